// What a figure needs of the drawing it lives in: values and defaults, the
// layer and figure lists, grips, line joins, patterns, the host's user-draw and
// hit-test hooks, the figure and layer events, and the user prompts.
//
// The drawing document implements this interface; figures hold a plain
// pointer to it (none for rubber bands and edit copies). The defaults below
// are the answers of a drawing whose events are not assigned.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cad/render/canvas.h"
#include "cad/render/color.h"
#include "foundation/geom/figure_types.h"
#include "foundation/geom/types.h"
#include "platform/system/prompts.h"

namespace orv {

namespace emf {
class TEnhMetafile;
}

class TDLDrawEngine;
class TFigure;
class TFigureClass;
class TLayer;
class TLine;
class TMemoryStream;
class TModPoint;
class TPattern;

// What a host hangs on the drawing for its own figure classes (the program's
// section figures reach their shared section state through it). The drawing
// only keeps the pointer; the host owns the object and outlives the drawing's
// use of it.
class THostContext {
 public:
  virtual ~THostContext() = default;
};

// The values a figure made from a rubber band (or a new text) takes.
struct TDrawingDefaults {
  std::int32_t PenWidth = 1;
  std::uint8_t PenStyle = 0;
  TColor PenColor = clBlack;
  std::uint8_t BrushStyle = 1;
  TColor BrushColor = clWhite;
  TRowStyle RowStyle = TRowStyle::rsNone;
  TArcStyle ArcStyle = TArcStyle::asOpen;
  bool PLineClosed = false;
  TFont Font;
  double TextHeight = 2.5;
  std::string PictureFolder;
};

class IDrawingServices {
 public:
  virtual ~IDrawingServices() = default;

  // ---- Values -----------------------------------------------------------------
  virtual std::int32_t MapScale() const { return 50; }
  // The map scale a drawing file stored that the drawing could not take as
  // it stood (0 or below); empty when MapScale is the file's or was set since.
  virtual std::optional<std::int32_t> UnusedStoredMapScale() const { return std::nullopt; }
  virtual bool RecordUndo() const { return true; }
  virtual std::int32_t VerticalZero() const { return 0; }
  virtual std::int32_t HorizontalZero() const { return 0; }
  virtual double WorkWidth() const { return 0.0; }
  virtual double WorkHeight() const { return 0.0; }
  virtual TRulerSystem RulerSystem() const { return TRulerSystem::rsMetric; }
  virtual const TDrawingDefaults& Defaults() const = 0;
  // The view's rendering engine (world <-> screen conversions); none when the
  // drawing has no view yet.
  virtual TDLDrawEngine* Engine() const = 0;
  virtual std::int32_t ActiveLayerIndex() const { return 0; }
  // The user key of the active tool (the part after ">" of its name).
  virtual std::string ToolUserKey() const { return {}; }
  // The world point of the editor's last press; false when no editor runs the drawing.
  virtual bool EditorMouseDown(TDoublePoint& /*P*/) const { return false; }
  // The editor's grab offset: what the drop of the moving drag that is starting
  // adds to the pointer's travel. Nothing without an editor.
  virtual void SetEditorGrabOffset(double /*DX*/, double /*DY*/) {}
  // Shift state of the last mouse press.
  virtual TShiftState LastMouseShift() const { return 0; }

  // ---- Layers and figures --------------------------------------------------------
  virtual std::int32_t LayerCount() const = 0;
  virtual TLayer* LayerAt(std::int32_t Index) const = 0;  // none outside 0..count-1
  virtual std::int32_t IndexOfLayer(const TLayer* Layer) const = 0;  // -1 when absent
  virtual std::int32_t FigureCount() const = 0;
  virtual TFigure* FigureAt(std::int32_t Index) const = 0;  // none outside 0..count-1
  virtual std::int32_t IndexOfFigure(const TFigure* Figure) const = 0;  // -1 when absent
  // Sets the drawing's has-selection flag (selecting a figure, refreshing its grips).
  virtual void SetHasSelection() = 0;
  // Frees every undo action (a group does so before it replaces a member).
  virtual void ClearUndo() {}
  // Puts Replacement at Figure's index in the figure list: it takes Figure's
  // selection, and Figure leaves the list with its grips, its joins and every
  // undo action's reference to it. Figure is freed later, never inside this
  // call, so the caller may still be running in it. False, and nothing
  // changes, when Figure is not in the list.
  virtual bool ReplaceFigure(TFigure* Figure, std::unique_ptr<TFigure> Replacement);

  // ---- Commands of the editing tools ---------------------------------------------------
  // The tool figures hand the points the user gave to these commands of the
  // drawing's selection. A drawing without a command ignores it.
  virtual void MoveSelection(double /*DX*/, double /*DY*/) {}
  virtual void RotateSelection(const TDoublePoint& /*Centre*/, double /*Angle*/) {}
  virtual void MirrorSelection(const TDoublePoint& /*A*/, const TDoublePoint& /*B*/, bool /*Duplicates*/) {}
  virtual void DuplicateSelection(double /*DX*/, double /*DY*/) {}
  virtual void DuplicateAsBezier(double /*DX*/, double /*DY*/) {}
  virtual void ArrayRectSelection(std::int32_t /*Columns*/, std::int32_t /*Rows*/, double /*DX*/, double /*DY*/) {}
  virtual void ArrayPolarSelection(const TDoublePoint& /*Centre*/, double /*Step*/) {}
  virtual void KnifeCutSelection(const TDoublePoint& /*A*/, const TDoublePoint& /*B*/) {}
  // Reports the distance from A to B in the calibration unit (0 "nm" .. 5 "km").
  virtual void CalibrateLayer(const TDoublePoint& /*A*/, const TDoublePoint& /*B*/, std::uint8_t /*Unit*/) {}
  // Dissolves one group of the drawing as the drawing's ungroup command does
  // (one undo step). The group is kept alive until the calling operation has
  // returned, so a group may ask for its own ungrouping.
  virtual void UngroupFigure(TFigure* /*Group*/) {}

  // ---- Metafile import ------------------------------------------------------------------
  // Turns the metafile into editable figures on the layer, gathered into one
  // group placed with the lower-left corner of its bounds at (X, Y), centred
  // on the page for (-1, -1). Answers the group, already in the drawing and
  // selected; none when the metafile draws nothing or the drawing has no
  // import.
  virtual TFigure* ImportMetafile(std::int32_t /*LayerIndex*/, const emf::TEnhMetafile& /*Metafile*/, double /*X*/,
                                  double /*Y*/) {
    return nullptr;
  }

  // ---- Grips and joins --------------------------------------------------------------
  // Creates a grip, appends it to the drawing's grip list and answers it; the
  // drawing owns it until RemoveGrip.
  virtual TModPoint* AddGrip(TFigure* Figure, std::uint8_t Kind, std::uint8_t Shape, TColor Colour, double Size,
                             double X, double Y, std::int32_t Index, double Z, std::uint8_t Hidden,
                             std::uint8_t Extra) = 0;
  virtual void RemoveGrip(TModPoint* Grip) = 0;
  // Joins end EndIndex of Line to the figure under Point (Ctrl+Shift grip drops).
  virtual void JoinEndAtPoint(TLine* Line, std::int32_t EndIndex, const TDoublePoint& Point) = 0;

  // ---- Patterns ------------------------------------------------------------------------
  virtual std::int32_t GetPatternCount() const { return 0; }
  virtual const TPattern* GetPattern(std::int32_t /*Index*/) const { return nullptr; }
  virtual std::int32_t GetBrushPatternCount() const { return 0; }
  // Entry Index (from 0) of the drawing's brush-pattern list, nullptr outside
  // it. The drawing keeps every entry for its whole life, so a figure may hold on to one.
  virtual const QImage* GetBrushPattern(std::int32_t /*Index*/) const { return nullptr; }

  // ---- Host hooks -------------------------------------------------------------------------
  // The host draws a user-drawn figure; answers whether it drew.
  virtual bool DoUserDraw(const std::string& /*UserKey*/, TCanvas* /*DC*/, bool /*Greyed*/, TFigure* /*Figure*/) {
    return false;
  }
  // The host hit-tests a user-drawn figure; answers whether it tested (Answer then holds the result).
  virtual bool DoUserHitTest(const std::string& /*UserKey*/, TFigure* /*Figure*/, bool& /*Answer*/, double /*X*/,
                             double /*Y*/) {
    return false;
  }

  // ---- Events raised by the figures (each does nothing when unassigned) -------------------
  virtual void DoFigureModify(TFigure* /*Figure*/) {}
  virtual void DoFigureEdit(TFigure* /*Figure*/) {}
  virtual void DoLayerInitData(TLayer* /*Layer*/) {}
  // Answers false when no handler is assigned; otherwise the handler fills Stream.
  virtual bool DoLayerSaveData(TLayer* /*Layer*/, TMemoryStream& /*Stream*/) { return false; }
  // Stream is positioned at 0.
  virtual void DoLayerLoadData(TLayer* /*Layer*/, TMemoryStream& /*Stream*/) {}
  virtual void Repaint() {}

  // ---- Host context ---------------------------------------------------------------------------
  // The host's object for its figure classes; none unless the host set one.
  virtual THostContext* HostContext() const { return nullptr; }

  // ---- Rich text ------------------------------------------------------------------------------
  // Opens the rich-text editor on Rtf, a rich-text box's content as RTF
  // bytes, and waits for it to close. Answers true with the edited text as
  // RTF in Rtf when the editor kept an edit; a drawing without an editor
  // answers false and leaves Rtf as it was.
  virtual bool EditRichText(std::string& /*Rtf*/) { return false; }

  // ---- Prompts and the class registry ---------------------------------------------------------
  virtual IUserPrompts& Prompts() { return UserPrompts(); }
  // Adds the class to FigureClassList when it is not in it yet.
  virtual void RegisterFigureClass(const TFigureClass& Class);
};

// The prompts of a drawing, or the program's own for a figure in none (rubber
// bands, edit copies, figures read outside a drawing).
inline IUserPrompts& PromptsOf(IDrawingServices* Drawing) { return Drawing ? Drawing->Prompts() : UserPrompts(); }

// The defaults of a drawing, or those of a drawing whose events are not assigned.
inline TDrawingDefaults DefaultsOf(IDrawingServices* Drawing) {
  return Drawing ? Drawing->Defaults() : TDrawingDefaults{};
}

}  // namespace orv
