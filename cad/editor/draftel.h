// TDraftel: the editor component the host window places. It owns one drawing
// document and the view that shows it, and runs the mouse tools on the view's
// surface: selecting (by click or rubber rectangle), zooming to an area,
// deleting, moving the whole drawing, and drawing new figures of any
// registered class through the class's own rubber band. While a button is held
// it moves the selection or drags one grip of a selected figure, shown as an
// outline drawn in XOR over the frame. It reports the pointer's position and
// the length and angle of the running segment as status texts, and edits a
// figure on double click.
//
// The tool figure (rubber band, selection box, edit copy) belongs to the
// editor, never to the drawing. The overlay is state: whether the tool figure
// is drawn in the current frame is remembered, and a repaint of the frame
// draws it again, so drawing it twice always erases it.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QMimeData;

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cad/model/editor_types.h"
#include "cad/editor/drawbox.h"
#include "cad/model/drawing.h"
#include "cad/editor/gui_commands.h"
#include "cad/figures/figure_menu.h"
#include "foundation/geom/figure_types.h"
#include "foundation/geom/types.h"

class QMenu;
class QDragEnterEvent;
class QDropEvent;

namespace orv {

class TFigure;
class TFigureClass;
class TModPoint;
class TDraftelClient;
class TEventEngine;

// Pointer state shared by the tools and the drags.
struct TMouseState {
  double MouseDownX = 0.0;  // where the drag was armed
  double MouseDownY = 0.0;
  double LastMouseX = 0.0;  // the previous drag step
  double LastMouseY = 0.0;
  double GrabOffsetX = 0.0;  // added to a moving drop; 0 when a drag begins
  double GrabOffsetY = 0.0;
  bool MouseArmed = false;  // the button is down and the first move starts a drag
  // 0 idle, 1 moving the selection, 2 dragging a grip, 8 moving the whole drawing.
  std::int32_t MouseMode = 0;
};

// BeforeFigureInsert: InsertState 0 inserts the figure, 2 frees it; with any
// other value the handler takes the figure (moves it out of Figure); a figure
// it leaves behind is freed.
using TBeforeInsertEvent =
    std::function<void(void* Sender, std::unique_ptr<TFigure>& Figure, std::int32_t& InsertState)>;
using TStatusMessagesEvent = std::function<void(void* Sender, const std::string& Status1, const std::string& Status2,
                                                const std::string& Status3, const std::string& Status4)>;
using TTraceDrawEvent = std::function<void(void* Sender, TFigure* Figure)>;

class TDraftel : public QWidget {
 public:
  explicit TDraftel(QWidget* Parent = nullptr);
  ~TDraftel() override;
  TDraftel(const TDraftel&) = delete;
  TDraftel& operator=(const TDraftel&) = delete;

  // Tool kinds.
  enum : std::int32_t {
    tkSelect = 0, tkZoomArea = 1, tkBlockDialog = 2, tkBlockFile = 3, tkCreate = 4, tkModify = 5, tkPicture = 6,
    tkDetailArea = 7, tkMoveAll = 8, tkDelete = 9, tkMagicWand = 10
  };
  // GUI states of the status texts.
  enum : std::int32_t { gsStatus1 = 166, gsStatus2 = 167, gsStatus3 = 168 };

  TDLDrawing* Drawing() const { return FDrawing.get(); }
  TDLDrawBox* View() const { return FView; }

  // ---- Settings ---------------------------------------------------------------------------
  // False: every surface hook does nothing.
  void SetMouseCommands(bool Value) { FMouseCommands = Value; }
  void SetMirrorStraight(bool Value) { FMirrorStraight = Value; }

  // ---- Tools -------------------------------------------------------------------------------
  // Selects a tool with no tool value. For kind 4 a name "Class>Key" names the
  // class and the user-figure key.
  void SetTool(std::int32_t Kind, const std::string& ClassName);
  void ChangeTool(std::int32_t Kind, const std::string& ClassName, void* Value);
  // Esc: abandons the running figure (its tool stays), or with no figure
  // running returns to the select tool.
  void CancelTool();
  void ToolFinished();
  void ClearToolFigure();
  // Draws the tool figure in XOR over the frame; a second call erases it.
  void DrawOverlay();

  std::int32_t ToolKind() const { return FToolKind; }
  const std::string& ToolClass() const { return FToolClass; }
  const std::string& UserFigureKey() const { return FUserFigureKey; }
  TFigure* ToolFigure() const { return FToolFigure.get(); }
  std::int32_t ClickCount() const { return FClickCount; }
  bool OverlayShown() const { return FOverlayShown; }
  // The grip of the last press of the select tool while it is still in the drawing's grip list.
  TModPoint* GrabbedGrip() const;
  const TMouseState& Mouse() const { return FMouse; }
  TMouseState& Mouse() { return FMouse; }
  TShiftState MouseFlags() const { return FMouseFlags; }
  bool Dragging() const { return FDragging; }

  // ---- Surface hooks (world points, already snapped) -----------------------------------------
  void SurfaceMouseDown(TMouseButton Button, TShiftState Shift, double X, double Y);
  void SurfaceMouseMove(TShiftState Shift, double X, double Y);
  void SurfaceMouseUp(TMouseButton Button, TShiftState Shift, double X, double Y);
  void SurfaceDblClick();
  // A drag from a block palette (its data holds a block path) is taken while
  // the mouse commands are on; the drop inserts that block file at the point.
  bool SurfaceDragOver(const QMimeData* Data) const;
  void SurfaceDragDrop(const QMimeData* Data, double X, double Y);

  // ---- Drags ------------------------------------------------------------------------------------
  void BeginMouseDrag();
  void DragStep(double X, double Y);
  void DropDrag(double X, double Y);
  void GripDragStep(double X, double Y);
  void GripDragFinish(double X, double Y);

  // ---- Status texts ------------------------------------------------------------------------------
  // Stores Text as the third status text and reports the texts.
  void SetStatusText(const std::string& Text);
  void RaiseStatusMessages();
  const std::string& Status1() const { return FStatus1; }
  const std::string& Status2() const { return FStatus2; }
  const std::string& Status3() const { return FStatus3; }

  // Snaps a world point as the surface does (grid, guides).
  void SnapPoint(double& X, double& Y) const;
  // A key of the surface with its modifier mask (1 Shift, 2 Ctrl, 4 Alt): a
  // running rubber band hears it first, then OnKeyStroke, then the built-in
  // key table (Esc, the arrows, Delete while focused, the Ctrl keys). Ctrl+N,
  // Ctrl+O and Ctrl+S go to OnFileKey when a host assigned it, else to the
  // editor's own file commands. Answers whether the key was taken.
  bool KeyCommand(int Key, std::int32_t Mask);
  // Whether KeyCommand takes the key. While the drawing has the focus such a
  // key reaches the editor before any shortcut of the host window.
  bool TakesKey(int Key, std::int32_t Mask) const;
  void Refresh();

  // The file the drawing (or the host's project) was last opened from or
  // saved to; empty while it has none. Command 118 reads a block file name here.
  QString FGUIFileName;

  // ---- Numbered GUI commands (gui_commands.cpp) ------------------------------------------------
  // The arguments of the next command, written by the host first.
  std::int32_t FGUIInteger = 0;  // colours
  std::uint8_t FGUIByte = 0;     // styles, enumeration values, list indexes
  std::string FGUIString;        // a font name or a command line
  bool FGUIFlag = false;         // on or off
  double FGUIDouble = 0.0;       // a text height
  // Runs a numbered command (gui_commands.h); a number without an action does nothing.
  void DoGUICommand(TGUICommand Command);
  using TGUIEvent = std::function<void(void* Sender, std::int32_t EventId, std::int32_t NumVal,
                                       const std::string& StrVal, double DblVal, bool Enabled)>;
  // Stores the handler and, when there is one, replays every GUI state to it
  // in registration order (panel and view, document, editor).
  void SetOnGUIEvent(TGUIEvent Handler);
  const TGUIEvent& OnGUIEvent() const { return FOnGUIEvent; }
  // Every GUI state of the component, in registration order.
  std::vector<TEventEngine*> GUIStatesInOrder() const;

  // Make block: asks for a name and saves the selection as a block file in
  // BlockFolder(); a name that is empty or reaches outside the folder is refused.
  bool MakeBlock();
  // The "BlockDir" setting, or a per-user folder under the program's data location.
  static QString BlockFolder();
  // The block-file services of the drawing, provided where block files are
  // built: saving the selection as a block file, inserting a block file at a
  // point of the active layer, inserting a drawing's figures as one group.
  std::function<bool(TDLDrawing& Drawing, const QString& FileName)> SaveSelectionAsBlock;
  std::function<bool(TDLDrawing& Drawing, const QString& FileName, double X, double Y)> InsertBlockFile;
  std::function<bool(TDLDrawing& Drawing, const QString& FileName)> InsertDrawingFile;

  // ---- Command line (command_line.cpp) -----------------------------------------------------------
  // Draws figures from a typed command such as "LINE 0,0,10,10".
  virtual void ExecuteCommandLine(const std::string& Line);
  struct TCommandLineState {
    bool RealScale = false;   // lengths divided by the map scale
    bool Centimetres = true;  // lengths times 10
    bool Degrees = true;      // angles in degrees
    double LastX = 0.0, LastY = 0.0;
  };
  TCommandLineState& CommandLineState() { return FCommandLine; }

  // ---- Pop-up menu (popup_menu.cpp) ------------------------------------------------------------------
  enum class TPopStyle { psStandart, psNone, psCancel };
  TPopStyle PopStyle = TPopStyle::psStandart;
  bool DrawingPop = true;
  std::string CustomPopItems;  // the host's captions, separated by ","
  // Builds the menu of a right click at the world point; answers false (no
  // menu to show) with psCancel or when no item was built.
  bool BuildPopupMenu(double X, double Y);
  // Builds and shows the menu at the world point.
  void ShowPopupMenu(double X, double Y);
  QMenu* PopupMenu() const { return FPopupMenu; }
  std::int32_t PopupNextTag() const { return FPopupNextTag; }
  void PopupItemClick(std::int32_t Tag);
  std::function<void(void* Sender, std::int32_t MenuIndex)> OnPopMenuClicked;

  // ---- Keys ----------------------------------------------------------------------------------------
  // Raised first for every key; CanHandle false stops the built-in keys.
  std::function<void(void* Sender, int Key, TShiftState Shift, bool& CanHandle)> OnKeyStroke;
  std::function<void(void* Sender, double DX, double DY, bool& CanMove)> OnMoveByArrows;

  // ---- Drawing files (file_commands.cpp) -------------------------------------------------------------
  const QString& FileName() const { return FFileName; }
  // Untitled: no name yet, or the "Drawing" name the component gave it.
  bool Untitled() const;
  // "Drawing" and the next number of a counter all editors share.
  static QString NextDrawingName();
  // Each answers false when the user cancelled or the file could not be
  // written or read; the file name changes only after a completed save or load.
  bool FileNew();
  bool FileOpen();
  bool FileSave();
  bool FileSaveAs();
  bool FileExit();
  bool FileImport();
  // The print dialog on the shared printer; when confirmed the page prints
  // under the file name as the job's title.
  bool FilePrint();
  // The page exported as SVG or (a name ending in .bmp) as a Windows bitmap.
  bool FileExport();
  // Asks to save changes; false: the caller stops (Cancel, or the save failed).
  bool SaveQuestion(bool Exiting);
  bool OpenDroppedDrawing(const QString& FileName);
  enum class TFileDropStyle { dfsNone, dfsManual, dfsAutomatic };
  void SetAcceptFiles(TFileDropStyle Value);
  void DropFiles(const QStringList& FileList, const TDoublePoint& DropPoint);
  void SetOnFileNameChange(TNotifyEvent Handler);
  std::function<void(void* Sender, const QStringList& FileList, const TDoublePoint& DropPoint)> OnDropFiles;
  // The DXF entry of Import, provided where DXF files are read.
  std::function<bool(TDLDrawing& Drawing, const QString& FileName)> ImportDXF;
  // Exit's request to end the program (none: the application quits).
  std::function<void()> OnTerminate;
  static constexpr const char* kDefaultExt = "dfd";
  static constexpr const char* kOpenTitle = "Open Draftel Drawing";
  static constexpr const char* kSaveTitle = "Save Draftel Drawing";
  static constexpr const char* kFilter = "Draftel Drawings|*.dfd";

  // ---- Events --------------------------------------------------------------------------------------
  // The file keys of the drawing. A host whose project is more than this
  // drawing (its own layers, files beside it) answers them with its own file
  // commands; without a host handler the editor leaves them alone.
  enum class TFileKey { New, Open, Save };
  std::function<void(TFileKey Key)> OnFileKey;
  TNotifyEvent OnToolChanged;
  TBeforeInsertEvent BeforeFigureInsert;
  TStatusMessagesEvent OnStatusMessages;
  TTraceDrawEvent OnTraceDraw;

 private:
  friend class TDraftelClient;
  void InsertToolFigure(TShiftState Modifier);
  void OpenRubberRect(double X, double Y);
  void ConstrainToToolPoint(double& X, double& Y) const;
  // The steps of a release (SurfaceMouseUp) for each kind of tool.
  void ReleaseSelectRectangle(double X, double Y);
  void ReleaseAreaRectangle(std::int32_t PressCount, double X, double Y);
  void ReleaseBlockTool(bool Right, TShiftState Shift, double X, double Y);
  void ReleasePictureTool(bool Right, TShiftState Shift, double X, double Y);
  void ReleaseFigureTool(bool Right, TShiftState Shift, double X, double Y);
  // The tool figure of a first click; true when its class is complete with it.
  bool StartToolFigure(double X, double Y);
  void UpdateStatusTexts(double X, double Y);
  void GripStatusTexts(TModPoint* Grip, double X, double Y);
  void SetCursorForTool();
  void PublishStatus();
  void EraseOverlay();
  void ShowOverlay();
  // Draws the tool figure over the frame; false when nothing was drawn.
  bool PaintOverlay();
  bool GripInList(const TModPoint* Grip) const;
  std::string FormatNumber(double Value) const;

  TDLDrawBox* FView = nullptr;  // child widget
  std::unique_ptr<TDLDrawing> FDrawing;
  std::unique_ptr<TDraftelClient> FClient;

  bool FMouseCommands = true;
  bool FMirrorStraight = false;
  std::int32_t FToolKind = 0;
  std::string FToolClass;
  std::string FUserFigureKey;
  void* FToolValue = nullptr;
  std::unique_ptr<TFigure> FToolFigure;
  TShiftState FToolShift = 0;  // the tool figure's shift state
  const TFigureClass* FCurrentClass = nullptr;
  std::int32_t FClickCount = 0;
  std::uint8_t FRubberState = 15;
  TDoublePoint FRubberStart;
  TModPoint* FGrabbedGrip = nullptr;  // compared only; read through GrabbedGrip()
  double FLastPressX = 0.0;
  double FLastPressY = 0.0;
  bool FDblClickPending = false;
  TShiftState FMouseFlags = 0;
  bool FDragging = false;
  bool FOverlayShown = false;
  TMouseState FMouse;
  std::string FStatus1, FStatus2, FStatus3;

  void GUIStateChanged(std::int32_t EventId, std::int32_t NumVal, const std::string& StrVal, double DblVal,
                       bool Enabled);
  void SubscribeGUIStates();
  void UnsubscribeGUIStates();
  bool PromptGUIValue(TGUICommand Command);
  TGUIEvent FOnGUIEvent;
  bool SaveDrawingAs(bool AskOverwrite);
  bool SaveToNamedFile(const QString& Name);
  bool LoadNamedFile(const QString& Name);
  void ClearPopupMenu();
  TCommandLineState FCommandLine;
  QMenu* FPopupMenu = nullptr;  // child object
  // The selected figure's items shown in the pop-up menu.
  std::unique_ptr<TFigureMenu> FFigureMenu;
  std::int32_t FPopupNextTag = 0;
  QString FFileName;
  TNotifyEvent FOnFileNameChange;
  TFileDropStyle FAcceptFiles = TFileDropStyle::dfsNone;

 protected:
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  std::vector<TEventEngine*> FSubscribed;  // the states the component listens to
};

}  // namespace orv
