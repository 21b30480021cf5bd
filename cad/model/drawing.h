// TDLDrawing: the drawing document. It owns the layers (layer 0 "Base Layer"
// lives as long as the document), the z-ordered list of figures, the grips of
// the selected figures, the undo history, the named line patterns and the
// drawing's defaults; it keeps the map scale, registers the figure classes,
// reports to its host through events and publishes the state of its selection
// as GUI states.
//
// The document is no widget. It is shown by at most one view, which it knows
// only as IDrawingView and serves as IViewClient (drawing_view.h): the view
// asks it to draw the page content and the selection layer. Figures see it
// through IDrawingServices. Without a view the document still works: it only
// has no engine to draw with. Its dialogs (the rich-text editor, progress)
// are those of the IDocumentDialogs its editor lends it.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "cad/model/drawing_view.h"
#include "cad/model/drawing_file.h"
#include "cad/model/figure_index.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/figure.h"
#include "cad/figures/layer.h"
#include "cad/figures/pattern.h"
#include "foundation/records/event_engine.h"
#include "foundation/records/undo_action.h"

namespace orv {

enum class TMapRescale : std::int32_t { rsNever, rsAlways, rsAskUser };
enum class TRulerMode : std::int32_t { rmPage, rmWorld };

// Why a figure entered the drawing (passed by its ordinal).
enum class TInsertReason : std::int32_t { irInserted = 0, irPasted = 1, irRead = 2 };

// What the host's face handlers collect; the host defines what a face holds.
class TFace {
 public:
  virtual ~TFace() = default;
};
using TFaceList = std::vector<std::unique_ptr<TFace>>;

using TLayerList = std::vector<std::unique_ptr<TLayer>>;
using TUndoList = std::vector<std::unique_ptr<TUndoAction>>;

// Event types; Sender is always the document.
using TInsertEvent = std::function<void(void* Sender, TInsertReason Reason)>;
using TFigureEvent = std::function<void(void* Sender, TFigure* Figure)>;
using TFigureDeleteEvent = std::function<void(void* Sender, TFigure* Figure, bool& CanDelete)>;
using TMoveEvent = std::function<void(void* Sender, TFigure* Figure, double DX, double DY)>;
using TCustomUndoEvent = std::function<void(void* Sender, bool IsRedo)>;
using TSnapEvent = std::function<bool(void* Sender, TFigure* SnapFigure, double& X, double& Y)>;
using TUserDrawEvent = std::function<void(void* Sender, const std::string& CName, TCanvas* DC, TFigure* Figure,
                                          bool IsGrayed, bool& Drawed)>;
using TUserHitEvent = std::function<void(void* Sender, const std::string& CName, TFigure* Figure, double X,
                                         double Y, bool& Test, bool& Tested)>;
using TCollectFacesEvent = std::function<void(void* Sender, TFaceList& Faces)>;
using TCollectFigureFacesEvent = std::function<void(void* Sender, TFigure* Figure, TFaceList& Faces)>;
using TBeforeMoveAllEvent = std::function<void(void* Sender, double& DX, double& DY)>;
using TAfterMoveAllEvent = std::function<void(void* Sender, double DX, double DY)>;
using TLayerInitDataEvent = std::function<void(void* Sender, TLayer* Layer)>;
using TLayerStreamEvent = std::function<void(void* Sender, TLayer* Layer, TMemoryStream& Stream)>;
using TCalibrateLayerEvent = std::function<void(void* Sender, TLayer* Layer, double Dist, std::uint8_t CUnit)>;

// Counts of the selected figures by kind, filled by CollectSelected.
struct TSelectionCounts {
  std::int32_t Pictures = 0;
  std::int32_t Lines = 0;  // lines and everything derived from them, polylines included
  std::int32_t Polylines = 0;
  std::int32_t Arcs = 0;
  std::int32_t Circles = 0;
  std::int32_t Ellipses = 0;
  std::int32_t Rectangles = 0;
  std::int32_t Vertices = 0;
  std::int32_t Groups = 0;
  std::int32_t DimLines = 0;
};

// The values published for the GUI (and the index of a character set in it).
std::int32_t CharsetIndex(std::uint8_t Charset);
// The character set at Index of that table; false (Charset untouched) outside 0..17.
bool CharsetAtIndex(std::int32_t Index, std::uint8_t& Charset);

class TText;

// The dialogs the document opens through whoever runs it (the editor
// component, or a host): the document itself shows no window. Without them
// nothing is edited and long work shows no progress.
class IDocumentDialogs {
 public:
  virtual ~IDocumentDialogs() = default;
  // The rich-text editor on the RTF bytes of a rich-text box, modal; its
  // questions go through Prompts. True (Rtf replaced) when the edit was taken.
  virtual bool EditRichText(std::string& /*Rtf*/, IUserPrompts& /*Prompts*/) { return false; }
  // The progress of a metafile import: records walked of their number; false
  // stops the import. None: no progress shown.
  virtual std::function<bool(std::int64_t Done, std::int64_t Total)> MetafileProgress() { return {}; }
};

// What the editor running a drawing lends the drawing's figures: its last
// press, its grab offset and the user key of its tool.
class IEditorLink {
 public:
  virtual ~IEditorLink() = default;
  virtual TDoublePoint MouseDownPoint() const = 0;
  virtual void SetGrabOffset(double DX, double DY) = 0;
  virtual std::string ToolUserKey() const = 0;
  // The shift state of the last press (1 Shift, 2 Alt, 4 Ctrl, 8 left, 16 right).
  virtual TShiftState MouseFlags() const { return 0; }
  // Ends the running tool as Esc does (undo and redo start with it).
  virtual void CancelTool() {}
};

class TDLDrawing : public IDrawingServices, public IViewClient {
 public:
  // The document; shown by View when one is given (see AttachView).
  explicit TDLDrawing(IDrawingView* View = nullptr);
  ~TDLDrawing() override;
  TDLDrawing(const TDLDrawing&) = delete;
  TDLDrawing& operator=(const TDLDrawing&) = delete;

  static constexpr const char* kBaseLayerName = "Base Layer";
  static constexpr std::int32_t kFileVersion = 290;
  static constexpr const char* kRescaleQuestion = "Draftel will Rescale the drawing according to MapScale change.";

  // ---- The view ---------------------------------------------------------------------------------
  // Shows the document in View (none: no view). The view's map-scale copy,
  // axis corners and repaint flag are set up; layers take the view's engine.
  void AttachView(IDrawingView* View);
  IDrawingView* View() const { return FView; }

  // ---- Published properties -------------------------------------------------------------------------
  TColor DefaultPenColor() const { return FDefaults.PenColor; }
  void SetDefaultPenColor(TColor Value);
  TColor DefaultBrushColor() const { return FDefaults.BrushColor; }
  void SetDefaultBrushColor(TColor Value);
  std::int32_t DefaultPenWidth() const { return FDefaults.PenWidth; }
  void SetDefaultPenWidth(std::int32_t Value);
  std::int32_t DefaultPenStyle() const { return FDefaults.PenStyle; }
  void SetDefaultPenStyle(std::int32_t Value);
  std::int32_t DefaultBrushStyle() const { return FDefaults.BrushStyle; }
  void SetDefaultBrushStyle(std::int32_t Value);
  TRowStyle DefaultRowStyle() const { return FDefaults.RowStyle; }
  void SetDefaultRowStyle(TRowStyle Value);
  double DefaultTextHeight() const { return FDefaults.TextHeight; }
  void SetDefaultTextHeight(double Value);
  bool DefaultPLineClosed() const { return FDefaults.PLineClosed; }
  void SetDefaultPLineClosed(bool Value);
  TArcStyle DefaultArcStyle() const { return FDefaults.ArcStyle; }
  void SetDefaultArcStyle(TArcStyle Value);
  std::int32_t SelectedCount() const { return static_cast<std::int32_t>(FSelection.size()); }
  std::int32_t MapScale() const override { return FMapScale; }
  // Steps of the map-scale change: 0 becomes 1, a negative scale is refused;
  // the figures are rescaled by RescaleToMap.
  void SetMapScale(std::int32_t Value);
  // A drawing file's stored scale, taken as SetMapScale takes it; one that is
  // no scale (0 or below) is also remembered, so that what reads the drawing
  // in real units can refuse it instead of working at a scale nobody chose.
  // Setting a scale forgets it.
  void SetStoredMapScale(std::int32_t Value);
  std::optional<std::int32_t> UnusedStoredMapScale() const override { return FUnusedStoredMapScale; }
  TMapRescale RescaleToMap() const { return FRescaleToMap; }
  void SetRescaleToMap(TMapRescale Value) { FRescaleToMap = Value; }
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }
  const TFont& Font() const { return FDefaults.Font; }
  void SetFont(const TFont& Value) { FDefaults.Font = Value; }
  bool KeyCommands() const { return FKeyCommands; }
  void SetKeyCommands(bool Value) { FKeyCommands = Value; }
  // True only while the stored flag is set and no custom undo handler is assigned.
  bool RecordUndo() const override { return FRecordUndo && !OnCustomUndo; }
  void SetRecordUndo(bool Value) { FRecordUndo = Value; }
  // The stored flag alone.
  bool RecordUndoSetting() const { return FRecordUndo; }
  std::int32_t UndoCount() const { return FUndoCount; }
  void SetUndoCount(std::int32_t Value) { FUndoCount = Value; }
  const std::string& DefaultPictureFolder() const { return FDefaults.PictureFolder; }
  bool SaveWithPreview() const { return FSaveWithPreview; }
  void SetSaveWithPreview(bool Value) { FSaveWithPreview = Value; }
  TRulerMode RulerMode() const { return FRulerMode; }
  void SetRulerMode(TRulerMode Value);
  bool ZoomRect() const { return FZoomRect; }
  void SetZoomRect(bool Value) { FZoomRect = Value; }
  bool RangeCheck() const { return FRangeCheck; }
  void SetRangeCheck(bool Value);
  bool AutoTilePrint() const { return FAutoTilePrint; }
  void SetAutoTilePrint(bool Value) { FAutoTilePrint = Value; }
  bool FigureGuides() const { return FFigureGuides; }
  void SetFigureGuides(bool Value);

  // ---- Layers -----------------------------------------------------------------------------------------
  // A new layer (name cut to 20 characters) with the view's engine and axis
  // corners; raises OnLayerInitData; answers its index.
  std::int32_t AddLayer(const std::string& Name);
  // False for layer 0 or an index outside the list. Frees the layer's
  // figures (the undo history, which may refer to them, is cleared first).
  bool DeleteLayer(std::int32_t Index);
  void DeleteLayersButBase();
  // Deletes the figures of one layer, or of every layer for index 0.
  void ClearLayer(std::int32_t Index, bool RecordUndo);
  // None outside 0..LayerCount - 1.
  TLayer* GetLayer(std::int32_t Index) const;
  const TLayerList& Layers() const { return FLayers; }

  // ---- Figures -----------------------------------------------------------------------------------------
  const TFigureList& Figures() const { return FFigures; }
  // Appends a figure on top of the z-order and answers it (no event, no undo,
  // no repaint): the base of the insertion operations.
  TFigure* AppendFigure(std::unique_ptr<TFigure> Figure);
  // Appends figures on top of the z-order in their order, in one step (no
  // event, no undo, no repaint).
  void AppendFigures(TFigureList Figures);
  // Takes every figure that Which selects out of the figure list in one pass
  // and frees it, deselected and forgotten by the undo history; then, when
  // any went, raises OnDocumentChanged once and sets the modified flag. No
  // other event, no undo, no repaint. Answers how many went.
  std::size_t RemoveFigures(const std::function<bool(const TFigure&)>& Which);
  // Frees every figure, last first; no event, no undo.
  void DeleteAllFigures();
  // Takes a figure out of the figure list as it is (still selected, not marked
  // removed; no event, no undo); none when it is not in the list.
  std::unique_ptr<TFigure> ExtractFigure(const TFigure* Figure);
  // Puts a figure into the figure list at Index (clamped; -1 appends) and answers it.
  TFigure* InsertFigure(std::int32_t Index, std::unique_ptr<TFigure> Figure);
  // Frees the figures that ReplaceFigure took out of the list. The next
  // Refresh, Undo or Redo does it too, once no figure operation is running.
  void FreeRetiredFigures() { FRetired.clear(); }
  std::size_t RetiredFigureCount() const { return FRetired.size(); }
  // Draws every figure in z-order through the view's engine: hidden layers are
  // skipped, greyed layers drawn greyed; with OnlyVisible only the figures
  // whose bounds meet the visible area. Figures that paint nothing on the
  // engine's device (found through the paint index) are passed over.
  void DrawFigures(bool OnlyVisible);
  // Draws the selected figures not on hidden layers (groups always; greyed on greyed layers) into Engine.
  void DrawSelectedFigures(TDLDrawEngine& Engine);
  // Scales every figure about the lower-left corner of the drawing's bounds (no undo).
  void ScaleAllFigures(double SX, double SY);

  // ---- Figure helpers for the host ------------------------------------------------------------------------
  static double GetFigureAngle(const TFigure* Figure) { return Figure ? Figure->FAngle2 : 0.0; }
  void RotateFigure(TFigure* Figure, double Angle);
  // A text's font name, height, or colour (the pen colour with it); each
  // marks the text's box stale. Nothing for none.
  static void SetTextFontName(TText* Text, const std::string& Name);
  static void SetTextHeight(TText* Text, double Height);
  static void SetTextColor(TText* Text, TColor Color);
  std::int32_t GetFileVersion() const { return kFileVersion; }
  // The first figure, in figure order, named exactly Name; none when there is none.
  TFigure* FindFigureByName(std::string_view Name) const;

  // ---- Drawing files (drawing_file.cpp) --------------------------------------------------------
  // The whole container from the signature on: the preview (when
  // SaveWithPreview), the page settings, layers, figures, joins and the custom
  // stream. Raises OnObjectSaved per figure and OnCustomStreamUpdate.
  void SaveToStream(TMemoryStream& Stream);
  // The container written to FileName through a temporary file (the old file
  // stays whole when writing fails); then the undo history is discarded and
  // the modified flag cleared. False with the system's reason.
  bool SaveToFile(const QString& FileName, QString* Error = nullptr);
  // What a completed save does to the document: no undo history, not modified.
  void MarkSaved();
  // Reads the file aside and, only when it is whole, takes it (TakeFileContent).
  // False with the reason; the document is then unchanged.
  bool LoadFromFile(const QString& FileName, QString* Error = nullptr);
  bool LoadFromStream(ByteSpan Bytes, std::string* Error = nullptr);
  // Replaces the drawing by a file read aside, in one step: the figures, the
  // undo history and the guides go (OnBeforeClear first), the file's page
  // settings are applied in file order, its layers replace the layer list (a
  // file without layers gets the base layer), its figures are appended in file
  // order with OnObjectInserted (reason 2) after each, its custom stream
  // replaces the document's (none when it has none), then the drawing is not
  // modified and is repainted. Content is left empty.
  void TakeFileContent(TDrawingFileContent& Content);
  // The page picture stored in drawing files: the whole page at
  // min(85 / WorkWidth, 100 / WorkHeight) pixels per drawing unit.
  QImage MakePreviewBitmap();
  // The host's opaque stream, kept and written back with the drawing; none until a file brings one.
  TMemoryStream* CustomStream() const { return FCustomStream.get(); }
  void SetCustomStream(std::unique_ptr<TMemoryStream> Stream) { FCustomStream = std::move(Stream); }

  // ---- Selection (the selection commands build on these) ----------------------------------------------------
  const std::vector<TFigure*>& Selection() const { return FSelection; }
  bool HasSelection() const { return FHasSelection; }
  void ClearHasSelection() { FHasSelection = false; }
  const TSelectionCounts& SelectionCounts() const { return FCounts; }
  // Appends the selected figures in z-order (List is not emptied) and counts them by kind.
  void CollectSelected(std::vector<TFigure*>& List);
  // Deselects a figure of this drawing and repaints the selection.
  void DeselectFigure(TFigure* Figure);
  // Status text and OnSelectionChange.
  virtual void SelectionChanged();
  // Repaints the selection layer from the clean frame (without a view: rebuilds the selection state).
  virtual void RedrawSelection();
  // The grips only, over the clean frame, then SelectionChanged (grip blinking).
  virtual void RedrawDetail();
  // Set while the grips are being blinked: OnSelectionChange is not raised then.
  void SetBlinkRepaint(bool Value) { FBlinkRepaint = Value; }
  // Rebuilds FSelection from the figures' flags and publishes its GUI states.
  void RebuildSelectionState();
  const std::vector<std::unique_ptr<TModPoint>>& Grips() const { return FGrips; }
  // While a grip batch is open, removed grips are only noted and leave the
  // grip list in one pass when the batch closes: selecting or deselecting
  // every figure of a large drawing would otherwise shift the list once per
  // grip. Batches nest; nothing may read the grip list inside one.
  void BeginGripBatch() { ++FGripBatch; }
  void EndGripBatch();
  TDoubleRect GetSelectionBounds() override;
  TDoubleRect GetDrawingBounds() override;

  // Values shared by the selection (none: -1, for the pen width any value below 1).
  std::int32_t SelectionPenStyle() const;
  std::int32_t SelectionPenWidth() const;
  TColor SelectionPenColor() const;
  std::int32_t SelectionRowStyle() const;
  std::int32_t SelectionBrushStyle() const;
  TColor SelectionBrushColor() const;
  std::int32_t SelectionPolylineClosed() const;  // 1, 0 or -1
  std::int32_t SelectionJoined() const;          // 1, 0 or -1
  double SelectionTextHeight() const;            // -1 when none
  // The font of the one selected text or text panel; the drawing's font when
  // none or several are selected.
  const TFont& SelectionFont() const;
  std::int32_t SelectionArcStyle() const;        // -1 when none

  // ---- Undo history (undo and redo come with their commands) --------------------------------------------------
  const TUndoList& UndoList() const { return FUndoList; }
  std::int32_t UndoCursor() const { return FUndoCursor; }
  // Drops what could be redone, appends the action and keeps at most UndoCount actions.
  virtual void AddUndoAction(std::unique_ptr<TUndoAction> Action);
  // Frees an action: the figures it kept go with it, the others lose its reference.
  virtual void FreeUndoAction(std::unique_ptr<TUndoAction> Action);
  void ClearUndo() override;
  // Undo and redo, one step each; a chained action steps with its neighbour (undo_drawing.cpp).
  void Undo();
  void Redo();
  // When recording: an insert action for the figure with the given chain value.
  void RecordInsertUndo(TFigure* Figure, std::int32_t Chain);
  // When recording: a modify action holding the figure, or (none) every selected
  // figure each followed by the lines joined to it, with their records.
  void SnapshotSelection(TFigure* Figure);
  // Adds the figure and its current record to a modify action the caller builds.
  static void SnapshotFigure(TUndoAction& Action, TFigure* Figure);
  // NewFigures (already in the list) take the place of Replaced (still in the
  // list): the replaced figures leave the list, kept with their indices in one
  // replace action while recording (none when both lists are empty), freed otherwise.
  void ReplaceFigures(const std::vector<TFigure*>& NewFigures, const std::vector<TFigure*>& Replaced);
  // A figure freed without an undo step: no action refers to it any more.
  void ForgetInUndo(const TFigure* Figure);
  // The same for many figures, in one pass over the history.
  void ForgetInUndo(const std::unordered_set<const TFigure*>& Figures);
  // Everything recorded from BeginUndoStep to the matching EndUndoStep is
  // undone and redone in one step: the actions are chained to each other.
  // Steps nest; the outermost pair decides. A step in which something was
  // undone again chains nothing (its actions no longer stand together).
  void BeginUndoStep();
  void EndUndoStep();

  // ---- Painting and faces --------------------------------------------------------------------------------------
  // Faces of every figure not on a hidden layer (groups always), then OnCollectFaces.
  void CollectFaces();
  const TFaceList& Faces() const { return FFaces; }
  // PaintSurface regardless of the repaint flag.
  void RepaintNow();
  // The drawing's GUI states (the view's registry finds them too).
  const TGUIRegistry& GUIStates() const { return FGUIStates; }

  // ---- IViewClient -------------------------------------------------------------------------------------------
  std::int32_t GetLayerCount() const override { return LayerCount(); }
  void ActiveLayerChanged(std::int32_t Index) override;
  void FreeFigureRegions() override;
  void AxisZeroChanged() override;
  void Changed() override {}
  void Refresh() override;
  // Refresh after a zoom, a scroll or a change of the rulers: the paint
  // index stands, as no figure changed.
  void ViewMoved() override;
  void DrawPageContent() override;
  void DrawSelectionLayer() override;
  void SurfacePainted() override;
  TEventEngine* FindGUIEngine(std::int32_t Id) const override { return FGUIStates.Find(Id); }
  bool Modified() const override { return FModified; }
  void SetModified(bool Value) override { FModified = Value; }
  void ViewDestroyed() override;
  TModPoint* FindDetailGrip(std::int32_t X, std::int32_t Y) override;
  TModPoint* FindIsometricGrip(std::int32_t X, std::int32_t Y) override;
  TFigure* FigureAtPixel(std::int32_t Layer, std::int32_t X, std::int32_t Y, bool InDetail) override;
  // Whether the figure is hit where it is drawn at the surface pixel, in the
  // detail window (InDetail) or the isometric view, at that view's own scale.
  bool HitsAtPixel(TFigure& Figure, std::int32_t X, std::int32_t Y, bool InDetail);
  double GetCrossingCentre(const TDoubleRect& Rect) override;
  bool GetFigureExtents(double& MinX, double& MinY, double& MaxX, double& MaxY) override;

  // ---- IDrawingServices --------------------------------------------------------------------------------------
  std::int32_t VerticalZero() const override;
  std::int32_t HorizontalZero() const override;
  double WorkWidth() const override;
  double WorkHeight() const override;
  TRulerSystem RulerSystem() const override;
  const TDrawingDefaults& Defaults() const override { return FDefaults; }
  TDLDrawEngine* Engine() const override;
  std::int32_t ActiveLayerIndex() const override;
  std::int32_t LayerCount() const override { return static_cast<std::int32_t>(FLayers.size()); }
  TLayer* LayerAt(std::int32_t Index) const override { return GetLayer(Index); }
  std::int32_t IndexOfLayer(const TLayer* Layer) const override;
  std::int32_t FigureCount() const override { return static_cast<std::int32_t>(FFigures.size()); }
  TFigure* FigureAt(std::int32_t Index) const override;
  std::int32_t IndexOfFigure(const TFigure* Figure) const override;
  // The replacement takes the figure's index and selection; the figure loses
  // its grips and joins, every undo action forgets it, and it waits in the
  // retired list until FreeRetiredFigures.
  bool ReplaceFigure(TFigure* Figure, std::unique_ptr<TFigure> Replacement) override;
  void SetHasSelection() override { FHasSelection = true; }
  TModPoint* AddGrip(TFigure* Figure, std::uint8_t Kind, std::uint8_t Shape, TColor Colour, double Size, double X,
                     double Y, std::int32_t Index, double Z, std::uint8_t Hidden, std::uint8_t Extra) override;
  void RemoveGrip(TModPoint* Grip) override;
  // Joins the line's end EndIndex (1 or its point count) to the lowest other
  // figure the point hits; no hit leaves the joins (property_commands.cpp).
  void JoinEndAtPoint(TLine* Line, std::int32_t EndIndex, const TDoublePoint& Point) override;
  std::int32_t GetPatternCount() const override { return static_cast<std::int32_t>(FPatterns.size()); }
  const TPattern* GetPattern(std::int32_t Index) const override;
  std::int32_t GetBrushPatternCount() const override { return static_cast<std::int32_t>(FBrushPatterns.size()); }
  const QImage* GetBrushPattern(std::int32_t Index) const override;
  // The host adds a fill bitmap to the brush-pattern list, where the polylines'
  // "Brush Pattern" menu offers it; answers its index, or -1 for an empty bitmap.
  std::int32_t AddBrushPattern(const QImage& Bitmap);
  bool DoUserDraw(const std::string& UserKey, TCanvas* DC, bool Greyed, TFigure* Figure) override;
  bool DoUserHitTest(const std::string& UserKey, TFigure* Figure, bool& Answer, double X, double Y) override;
  void DoFigureModify(TFigure* Figure) override;
  void DoFigureEdit(TFigure* Figure) override;
  void DoLayerInitData(TLayer* Layer) override;
  bool DoLayerSaveData(TLayer* Layer, TMemoryStream& Stream) override;
  void DoLayerLoadData(TLayer* Layer, TMemoryStream& Stream) override;
  void Repaint() override { Refresh(); }
  THostContext* HostContext() const override { return FHostContext; }
  // The host's object for its figure classes (not owned; none clears it).
  void SetHostContext(THostContext* Context) { FHostContext = Context; }
  // The questions and messages of the drawing and its figures go to Value
  // (not owned); none: the installed prompts.
  IUserPrompts& Prompts() override { return FPrompts ? *FPrompts : UserPrompts(); }
  void SetPrompts(IUserPrompts* Value) { FPrompts = Value; }
  // The rich-text editor of the dialogs set with SetDialogs, its questions
  // through Prompts(); without them nothing is edited (false).
  bool EditRichText(std::string& Rtf) override;
  // The dialogs of whoever runs the document (not owned; none clears them).
  void SetDialogs(IDocumentDialogs* Dialogs) { FDialogs = Dialogs; }
  IDocumentDialogs* Dialogs() const { return FDialogs; }
  std::string ToolUserKey() const override { return FEditorLink ? FEditorLink->ToolUserKey() : std::string(); }
  TShiftState LastMouseShift() const override { return FEditorLink ? FEditorLink->MouseFlags() : 0; }
  bool EditorMouseDown(TDoublePoint& P) const override;
  void SetEditorGrabOffset(double DX, double DY) override;
  // The editor that runs this drawing (not owned; none clears it).
  void SetEditorLink(IEditorLink* Link) { FEditorLink = Link; }
  // Ends the editor's running tool (nothing without an editor).
  void CancelTool() {
    if (FEditorLink) FEditorLink->CancelTool();
  }

  // ---- Commands of the editing tools (tool_commands.cpp) -------------------------------------------
  // The move and the rotation of the selection (one undo step each), the
  // calibration read-out (OnCalibrateLayer with the active layer and the
  // distance in the plane) and the ungrouping of one group. The tools' other
  // commands are not the drawing's yet: they do nothing.
  void MoveSelection(double DX, double DY) override;
  void RotateSelection(const TDoublePoint& Centre, double Angle) override;
  void CalibrateLayer(const TDoublePoint& A, const TDoublePoint& B, std::uint8_t Unit) override;
  void UngroupFigure(TFigure* Group) override;
  void MirrorSelection(const TDoublePoint& A, const TDoublePoint& B, bool Duplicates) override;
  void DuplicateSelection(double DX, double DY) override;
  void DuplicateAsBezier(double DX, double DY) override;
  void ArrayRectSelection(std::int32_t Columns, std::int32_t Rows, double DX, double DY) override;
  void ArrayPolarSelection(const TDoublePoint& Centre, double Step) override;
  void KnifeCutSelection(const TDoublePoint& A, const TDoublePoint& B) override;
  // The metafile import (metafile_import.cpp), showing its progress through
  // the document's dialogs when it has them.
  TFigure* ImportMetafile(std::int32_t LayerIndex, const emf::TEnhMetafile& Metafile, double X, double Y) override;
  // Keeps a figure that left the drawing inside its own operation alive until
  // the next Refresh, Undo or Redo.
  void RetireFigure(std::unique_ptr<TFigure> Figure) {
    if (Figure) FRetired.push_back(std::move(Figure));
  }

  // ---- Events ------------------------------------------------------------------------------------------------
  TNotifyEvent OnSelectionChange;
  TInsertEvent OnObjectInserted;
  TMoveEvent OnFigureMoved;
  TFigureEvent OnFigureModify;
  TFigureEvent OnFigureSelect;
  TFigureEvent OnFigureEdit;
  TFigureDeleteEvent OnBeforeDelete;
  TNotifyEvent OnAfterDelete;
  TNotifyEvent OnBeforeClear;
  TNotifyEvent OnBeforeUndo, OnAfterUndo;
  // After each redo step (redo raises neither undo event).
  TNotifyEvent OnAfterRedo;
  TCustomUndoEvent OnCustomUndo;
  TSnapEvent OnSnapToFigure;
  TNotifyEvent OnSurfacePaint;
  TNotifyEvent OnMapScaleChanged;
  // After a map-scale change has rescaled the figures (or left them).
  TNotifyEvent OnAfterMapScale;
  TUserDrawEvent OnUserDraw;
  TUserHitEvent OnUserHitTest;
  TCollectFacesEvent OnCollectFaces;
  TCollectFigureFacesEvent OnCollectFigureFaces;
  TFigureEvent OnObjectSaved;
  TFigureEvent OnBeforeModify;
  TFigureEvent OnBeforeMove;
  TBeforeMoveAllEvent OnBeforeMoveAll;
  TAfterMoveAllEvent OnAfterMoveAll;
  TLayerInitDataEvent OnLayerInitData;
  TLayerStreamEvent OnLayerSaveData, OnLayerLoadData;
  TCalibrateLayerEvent OnCalibrateLayer;
  TNotifyEvent OnCustomStreamUpdate, OnCustomStreamLoaded;
  // One report for whoever keeps data derived from the figures, raised when a
  // change of the figures is done: after a figure was moved (with the figure,
  // after OnFigureMoved) or modified (after OnFigureModify); without a figure
  // after a deletion (once, after the last OnAfterDelete of the figures that
  // went together), each undo or redo step, a map-scale change and a file
  // read in whole, when any figure may have changed. Insertions are reported
  // by OnObjectInserted alone.
  TFigureEvent OnDocumentChanged;
  // Raises OnDocumentChanged: the drawing's own commands do, and so does code
  // that changes figures by hand (Figure: the one it changed, if one).
  void DocumentChanged(TFigure* Figure = nullptr) {
    FiguresChanged();
    if (OnDocumentChanged && !FDestroying) OnDocumentChanged(this, Figure);
  }
  // The figures may have changed where they paint: the paint index is made
  // again at the next repaint. Every change of the figure list does this;
  // code that changes figures in place and repaints by Refresh need not.
  void FiguresChanged() { FPaintIndex.Invalidate(); }

  // GUI state ids of the document.
  enum : std::int32_t {
    gsBold = 28, gsItalic = 29, gsUnderline = 30, gsStrikeOut = 31, gsPicturesTransparent = 50,
    gsPicturesClipped = 51, gsLinesJoined = 52, gsPolylinesClosed = 56, gsFontColor = 91, gsPenColor = 92,
    gsBrushColor = 93, gsPenStyle = 94, gsBrushStyle = 95, gsRowStyle = 96, gsPenWidth = 97, gsFontName = 98,
    gsArcStyle = 104, gsCharset = 125, gsTextHeight = 126, gsToolChanged = 128, gsArcsSelected = 174,
    gsPicturesSelected = 175, gsLinesSelected = 176, gsPolylinesSelected = 177, gsGroupsSelected = 178,
    gsAnySelected = 179, gsRulerMode = 185
  };

 protected:
  // Gives a style value to every selected figure (kinds 0 pen colour, 1 pen
  // width, 2 brush colour, 3 pen style, 4 brush style, 5 row style).
  virtual void ApplyStyleValue(std::uint8_t Kind, std::int32_t Value);

 private:
  void CreateGUIStates();
  // The grips of the selected figures not on hidden layers, inside the drawing area.
  void DrawSelectionOverlay();
  // The figures' extras (fill bitmap, caption) while FigureGuides is on.
  void DrawFigureExtras();
  // The detail window's frame, grid, guides and figures (while it is shown).
  void DrawDetailWindow();
  void PublishSelectionState();
  void SetStateEnabled(std::int32_t Id, bool Enabled);
  void PublishNum(std::int32_t Id, std::int32_t Value);
  void StyleDefault(std::uint8_t Kind, std::int32_t Value, std::int32_t& Default, std::int32_t StateId,
                    std::int32_t Published);
  void MarkModified();
  // Figure I leaves FFigures: deselected, marked removed, out of FSelection.
  std::unique_ptr<TFigure> DetachFigureAt(std::size_t I);
  // A figure taken out of the list, with the index it had there.
  struct TTakenFigure {
    std::unique_ptr<TFigure> Figure;
    std::int32_t Index = 0;
  };
  // Every figure Which selects leaves FFigures as DetachFigureAt takes one,
  // all in one pass; answered from the top of the z-order down.
  std::vector<TTakenFigure> TakeFigures(const std::function<bool(const TFigure&)>& Which);
  // Frees figures TakeFigures took, each followed by OnAfterDelete.
  void FreeTakenFigures(std::vector<TTakenFigure>& Taken);
  bool LayerHidden(const TFigure& Figure) const;
  bool LayerGreyed(const TFigure& Figure) const;
  void FreeAllFigures();

  // Cleared by ViewDestroyed when the view goes first.
  IDrawingView* FView = nullptr;
  TLayerList FLayers;
  TFigureList FFigures;
  // Which figures paint where: kept while the figures stay as they are, so
  // that a repaint of part of a crowded drawing passes over the rest.
  TFigureIndex FPaintIndex;
  std::vector<std::uint8_t> FPainted;  // per figure, whether the repaint draws it
  // Figures replaced inside their own operations (a circle scaled into an
  // ellipse), kept alive until that operation has returned.
  TFigureList FRetired;
  std::vector<TFigure*> FSelection;
  bool FHasSelection = false;
  std::vector<std::unique_ptr<TModPoint>> FGrips;
  std::int32_t FGripBatch = 0;
  std::unordered_set<const TModPoint*> FRemovedGrips;
  TUndoList FUndoList;
  std::int32_t FUndoCursor = 0;
  std::vector<std::unique_ptr<TPattern>> FPatterns;
  // Host-added fill bitmaps; never removed, since polylines refer to them.
  std::vector<std::unique_ptr<const QImage>> FBrushPatterns;
  TFaceList FFaces;
  TSelectionCounts FCounts;
  TGUIRegistry FGUIStates;

  TDrawingDefaults FDefaults;
  std::int32_t FMapScale = 50;
  std::optional<std::int32_t> FUnusedStoredMapScale;
  TMapRescale FRescaleToMap = TMapRescale::rsNever;
  bool FAutoSelect = true;
  bool FKeyCommands = true;
  bool FRecordUndo = true;
  std::int32_t FUndoCount = 24;
  bool FSaveWithPreview = true;
  TRulerMode FRulerMode = TRulerMode::rmPage;
  bool FZoomRect = false;
  bool FRangeCheck = false;
  bool FAutoTilePrint = true;
  bool FFigureGuides = true;
  bool FModified = false;
  std::int32_t FActiveLayerNoView = 0;
  // The axis corners while no view shows the document. A file read aside for a
  // document starts from that document's corners and takes the file's own, so
  // that its figures are made for the corners the document will have.
  TVertZero FVerticalZeroNoView = TVertZero::vzTop;
  THorzZero FHorizontalZeroNoView = THorzZero::vzLeft;
  THostContext* FHostContext = nullptr;
  IUserPrompts* FPrompts = nullptr;
  std::int32_t FUndoStepDepth = 0;
  std::int32_t FUndoStepAdded = 0;  // actions pushed since the outermost BeginUndoStep
  IEditorLink* FEditorLink = nullptr;
  IDocumentDialogs* FDialogs = nullptr;
  bool FDestroying = false;
  bool FBlinkRepaint = false;
  std::unique_ptr<TMemoryStream> FCustomStream;

  // The drawing-file reader fills a staging document's layer list.
  friend struct TDrawingFileAccess;
  void ApplyDocumentSetting(const TDocumentSetting& Setting);
  // Takes a file's axis corner settings while no view shows the document.
  void ApplyAxisZeroNoView(const TDocumentSetting& Setting);
};

// One undo step for the lifetime of the object (BeginUndoStep, EndUndoStep).
class TUndoStep {
 public:
  explicit TUndoStep(TDLDrawing& Drawing) : FDrawing(Drawing) { FDrawing.BeginUndoStep(); }
  ~TUndoStep() { FDrawing.EndUndoStep(); }
  TUndoStep(const TUndoStep&) = delete;
  TUndoStep& operator=(const TUndoStep&) = delete;

 private:
  TDLDrawing& FDrawing;
};

// Undo recording off for the lifetime of the object; the stored setting comes back after.
class TUndoRecordingOff {
 public:
  explicit TUndoRecordingOff(TDLDrawing& Drawing) : FDrawing(Drawing), FSaved(Drawing.RecordUndoSetting()) {
    FDrawing.SetRecordUndo(false);
  }
  ~TUndoRecordingOff() { FDrawing.SetRecordUndo(FSaved); }
  TUndoRecordingOff(const TUndoRecordingOff&) = delete;
  TUndoRecordingOff& operator=(const TUndoRecordingOff&) = delete;

 private:
  TDLDrawing& FDrawing;
  bool FSaved;
};

// Holds a grip batch of the drawing open for its lifetime.
class TGripBatch {
 public:
  explicit TGripBatch(TDLDrawing& Drawing) : FDrawing(Drawing) { FDrawing.BeginGripBatch(); }
  ~TGripBatch() { FDrawing.EndGripBatch(); }
  TGripBatch(const TGripBatch&) = delete;
  TGripBatch& operator=(const TGripBatch&) = delete;

 private:
  TDLDrawing& FDrawing;
};

// Repainting of the drawing's view off for the lifetime of the object (a long
// import), back as it was afterwards, also after an error.
class TRepaintOff {
 public:
  explicit TRepaintOff(TDLDrawing& Drawing) : FView(Drawing.View()) {
    if (FView) {
      FWas = FView->RepaintEnabled();
      FView->SetRepaintEnabled(false);
    }
  }
  ~TRepaintOff() {
    if (FView) FView->SetRepaintEnabled(FWas);
  }
  TRepaintOff(const TRepaintOff&) = delete;
  TRepaintOff& operator=(const TRepaintOff&) = delete;

 private:
  IDrawingView* FView;
  bool FWas = true;
};

}  // namespace orv
