// TFigure: the base of every drawable object of the CAD layer.
//
// A figure keeps its geometry in two parallel point arrays addressed from 1
// (the current points as drawn and the reference points a rotation starts
// from) beside an explicit point count, and carries pen, brush and arrowhead
// values, a name, a figure ID, a caption, a user key, optional custom data and
// fill bitmap, its grips while selected, the lines joined to it and the
// dimension figures attached to it. Everything that differs between figure
// kinds is a virtual operation; the base behaviour works by the class's shape
// kind (1 line, 2 box, 3 circle, 0 none).
//
// Creation: the constructor is the base construction only. NewFigure<T>()
// constructs and names a figure; the caller then runs InitDefaults() (every
// class sets its defaults there) and its own values. Classes offer static
// Create functions that do all three.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cad/render/canvas.h"
#include "cad/render/color.h"
#include "cad/figures/figure_class.h"
#include "cad/figures/pattern.h"
#include "foundation/geom/figure_types.h"
#include "foundation/geom/types.h"
#include "foundation/records/stream.h"
#include "foundation/records/tagged.h"

namespace orv {

class IDrawingServices;
class TFigureMenu;
class IUserPrompts;
class TDLDrawEngine;
class TFigure;
class TLayer;
class TLine;
class TModPoint;

using TGripList = std::vector<TModPoint*>;
using TFigureList = std::vector<std::unique_ptr<TFigure>>;

struct TIntPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// A value a record may carry: a non-number (degenerate geometry) is written as 0.
inline double FiniteOrZero(double V) { return std::isfinite(V) ? V : 0.0; }

// Colour markers of figures.
inline constexpr TColor kByLayerColor = -255;
inline constexpr TColor kUnsetColor = -1;

// The figures the base operations make of other classes (edit copies, rubber
// bands, the exploded line, attached dimensions). Those classes install their
// makers when they are registered; a maker that is not installed makes none.
struct TFigureMakers {
  // A box with corners P1..P4 (rubber bands and edit copies: no layer, no drawing).
  std::function<std::unique_ptr<TFigure>(const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
                                         const TDoublePoint& P4)>
      Box;
  // A circle (no layer, no drawing).
  std::function<std::unique_ptr<TFigure>(const TDoublePoint& Centre, double Radius)> Circle;
  // A closed polyline through the points (no layer, no drawing).
  std::function<std::unique_ptr<TFigure>(const TDoublePointArr& Points)> ClosedPolyline;
  // The Bezier path (3n + 1 points) as a polyline of curve segments with the
  // pen values and layer of Like, permanent, in Like's drawing, not closed.
  std::function<std::unique_ptr<TFigure>(const TDoublePointArr& Bezier, const TFigure& Like)> BezierPolyline;
  // An aligned dimension (no layer, permanent, in Drawing) through points 1, 2, 3.
  std::function<std::unique_ptr<TFigure>(const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
                                         IDrawingServices* Drawing)>
      AlignedDimension;
};
TFigureMakers& FigureMakers();

// The aligned dimension attached to side A-B: its third point lies 6 units
// from the middle of A-B on the side away from the middle of C-D (on A-B
// itself when the two middles coincide). None while no aligned-dimension
// maker is installed.
std::unique_ptr<TFigure> BuildAlignedDimension(const TDoublePoint& A, const TDoublePoint& B, const TDoublePoint& C,
                                               const TDoublePoint& D, IDrawingServices* Drawing);

// What a figure paints on a device, for passing it over where none of it can
// show: every pixel that its DrawFigure and DrawAttached put down lies in
// its world box grown by Margin device pixels on each side.
struct TPaintExtent {
  double MinX = 0.0;
  double MinY = 0.0;
  double MaxX = 0.0;
  double MaxY = 0.0;
  double Margin = 0.0;  // device pixels
};

// One step of a grip drag as the editor reports it: Grip (none from some
// callers) dragged to (X, Y) with the keys Flags held, the edit copy the
// editor made, and whether the copy previews the drag or the grip is dropped.
struct TGripDrag {
  IDrawingServices* Drawing = nullptr;
  TModPoint* Grip = nullptr;
  TFigure* EditCopy = nullptr;
  double X = 0.0;
  double Y = 0.0;
  TShiftState Flags = 0;
  bool Preview = false;
};

// Ctrl and Shift held over a drawing: a dropped end joins the figure under it.
inline bool JoinKeysHeld(const TGripDrag& Drag) {
  return Drag.Drawing && (Drag.Flags & ssCtrl) && (Drag.Flags & ssShift);
}

// What a figure's own grip step did.
enum class TGripMove : std::uint8_t {
  ByShape,  // the figure has no step of its own: the drag works by the edit-copy kind
  Moved,    // the grip moved in the target
  Refused,  // no grip the step moves, or a target it cannot move it in
};

class TFigure {
 public:
  static constexpr const char* kClassName = "TFigure";
  static const TFigureClass& Class();
  virtual const TFigureClass& FigureClass() const { return Class(); }

  // The base construction (steps of TFigure.Create); no InitDefaults, no name
  // yet (NewFigure gives it, since the class name is only known afterwards).
  TFigure(TLayer* Layer, std::uint8_t Permanent, IDrawingServices* Drawing);
  virtual ~TFigure();
  TFigure(const TFigure&) = delete;
  TFigure& operator=(const TFigure&) = delete;

  // ---- Fields (declaration order of the stored model) ----------------------------
  std::uint8_t FLockEdit = 0;
  std::uint8_t FLockMove = 0;
  std::uint8_t FLockSelect = 0;
  std::uint8_t FKeepRatio = 0;  // tag 90
  std::uint8_t FPathMember = 0;
  TDoublePointArr FRefPoints;
  TDoublePointArr FPoints;
  TGripList FGrips;
  std::uint8_t FTenthUnitPoints = 0;
  std::vector<TIntPoint> FIntPoints;  // tenth-unit curve handles of the older polyline form
  std::uint8_t FLoading = 0;
  std::uint8_t FHasAttached = 0;
  std::string FUserKey;  // tag 182
  std::string FName;
  std::string FClassName;
  double FAngle = 0.0;   // radians (tag 220)
  TDoublePoint FCenter;
  std::uint8_t FPermanent = 0;
  std::uint8_t FBoundsStale = 1;
  std::uint8_t FSelected = 0;
  std::uint8_t FFirstSelected = 0;
  std::int32_t FActiveIndex = 1;
  std::uint8_t FRemoved = 0;
  double FRadius = 0.0;  // tag 222
  std::uint8_t FRotateMode = 0;
  std::int32_t FVertZero = 0;
  std::int32_t FHorzZero = 0;
  std::optional<ByteBuffer> FFillBitmap;  // a BMP file image, kept as stored (tag 154)
  std::int32_t FUndoRefs = 0;
  std::vector<TLine*> FJoinedLines;  // lines joined to this figure, once per joined end
  std::int32_t FSelectSerial = 0;
  // Where the last double click that edited the figure was: a world point, or
  // the surface pixel when it was made in the detail window.
  TDoublePoint FEditPoint{};
  std::uint8_t FAltGripView = 0;
  TFigureList FAttached;  // attached dimension figures, owned
  std::int32_t FHandle = 0;
  std::int32_t FFigureId = 0;   // tag 29
  std::int32_t FReserved31 = 0; // tag 31
  TLayer* FLayer = nullptr;
  IDrawingServices* FDrawing = nullptr;
  std::int32_t FPenWidth = -1;  // tag 26
  TColor FPenColor = clBlack;   // tag 27
  std::int32_t FPenStyle = -1;  // tag 28
  std::int32_t FRowStyle = -1;  // tag 91
  double FAngle2 = 0.0;         // tag 221
  TColor FBrushColor = kUnsetColor;
  std::int32_t FBrushStyle = -1;
  std::int32_t FPointCount = 0;  // tag 24
  THitRegion FRegion;
  std::int32_t FReserved30 = 0;  // tag 30
  std::unique_ptr<TMemoryStream> FCustomData;  // tag 153
  std::string FCaption;                         // tag 181
  std::uint8_t FRegionHitTest = 0;

  // ---- Point accessors (index from 1) ---------------------------------------------------
  // Point I and its reference point moved by (DX, DY).
  void MovePointBy(std::int32_t I, double DX, double DY);
  // The extremes of points 1 to Count (Count at least 1).
  void PointExtremes(std::int32_t Count, double& MaxX, double& MaxY, double& MinX, double& MinY) const;
  TDoublePoint GetRefPoint(std::int32_t I) const;
  void SetRefPoint(std::int32_t I, const TDoublePoint& P);
  TDoublePoint ReadPoint(std::int32_t I) const;
  void WritePoint(std::int32_t I, const TDoublePoint& P);
  TDoublePoint GetPoint(std::int32_t I) const { return ReadPoint(I); }
  void SetPoint(std::int32_t I, const TDoublePoint& P) { WritePoint(I, P); }
  // Current and reference point I set together.
  void SetBothPoints(std::int32_t I, const TDoublePoint& P);
  TDoublePointArr CopyPoints() const;
  TDoublePointArr CopyFirstPoints(std::int32_t N) const;
  void ClearPoints();
  void FitPointArrays();
  TDoublePoint GetCenter() const;
  std::uint8_t GetShapeKind() const { return FigureClass().GetShapeKind(); }
  const char* ClassName() const { return FigureClass().Name(); }

  // ---- Virtual operations, in the order of the table ------------------------------------------
  virtual void SetPathMember(std::uint8_t Value) { FPathMember = Value; }
  virtual void GetCornerPoint1(TDoublePoint& P) const { P = ReadPoint(1); }
  virtual void GetCornerPoint2(TDoublePoint& P) const { P = ReadPoint(2); }
  virtual void GetCornerPoint3(TDoublePoint& P) const { P = ReadPoint(3); }
  virtual void GetCornerPoint4(TDoublePoint& P) const { P = ReadPoint(4); }
  virtual void BuildRotateGrips(TGripList& List);
  virtual void PointAddedWhileLoading() {}
  virtual void NotifyModified();
  virtual void ClearAttached();
  virtual void RebuildAttached() { ClearAttached(); }
  virtual void BuildGrips(TGripList& List);
  virtual std::unique_ptr<TFigure> MakeOffsetCopy(double /*Distance*/) { return nullptr; }
  virtual std::string GetTypeName() const { return "Figure"; }
  virtual void ApplyAxisZero(std::int32_t VertZero, std::int32_t HorzZero);
  virtual bool IsPolyline() const { return false; }
  virtual void InitDefaults();
  // Sets FName and FClassName from the class name and FHandle; answers FName.
  virtual std::string InitName();
  virtual bool EditFigure();
  virtual void GripEnter(TModPoint* /*Grip*/) {}
  virtual void GripLeave(TModPoint* /*Grip*/) {}
  virtual bool FindSnapPoint(double& X, double& Y, double Scale);
  virtual void GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const;
  virtual void GetRegionBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const;
  virtual TDoubleRect GetBoundsRect() const;
  // The extent of everything the figure paints. False when the figure
  // cannot bound it (the base's answer): it is then drawn wherever the view
  // is. A class answers only for itself, never for a class derived from it,
  // which may paint more.
  virtual bool GetPaintExtent(TPaintExtent& /*Extent*/) const { return false; }
  virtual void MoveBy(double DX, double DY);
  virtual void RotateAbout(const TDoublePoint& Centre, double Angle);
  virtual void MirrorAbout(const TDoublePoint& A, const TDoublePoint& B);
  virtual void ScaleAbout(const TDoublePoint& Base, double XFactor, double YFactor);
  virtual void SetStyleValue(std::uint8_t Index, std::int32_t Value);
  // Answers whether the figure took the value (a figure without text does not).
  virtual bool SetTextValue(std::int32_t /*Code*/, const std::string& /*Text*/, std::int32_t /*Flag*/,
                            std::int32_t /*Style*/, double /*Number*/) {
    return false;
  }
  // Hooks of the selection commands; a figure they do not concern answers false
  // and stays as it is, so a command works on a class without naming it.
  virtual bool ApplyArcStyle(TArcStyle /*Style*/) { return false; }
  virtual bool InvertArcDirection() { return false; }
  virtual bool FlipPicture(bool /*Horizontal*/) { return false; }
  virtual bool SetPictureTransparent(bool /*Value*/) { return false; }
  // Picture hooks of the clip commands, the selection's states and the magic
  // wand; a figure that is no picture answers false or none.
  virtual bool IsPicture() const { return false; }
  virtual bool PictureTransparent() const { return false; }
  virtual TFigure* PictureClipFigure() const { return nullptr; }
  // A picture takes Clip as its clip figure (Clip is then empty).
  virtual bool SetPictureClip(std::unique_ptr<TFigure>& /*Clip*/) { return false; }
  virtual std::unique_ptr<TFigure> TakePictureClip() { return nullptr; }
  // The outline of the region of similar colour around (X, Y) as a closed
  // polyline on the picture's layer; none where the point is not on the picture.
  virtual std::unique_ptr<TFigure> TracePicture(double /*X*/, double /*Y*/) { return nullptr; }
  // A circular arc answers its centre (joining arcs into a polyline).
  virtual bool ArcCentre(TDoublePoint& /*Centre*/) const { return false; }
  // An elliptic arc, which is joined through its exploded form.
  virtual bool IsEllipticArc() const { return false; }
  virtual bool HitTest(double X, double Y);
  virtual bool HitTestAlt(double /*X*/, double /*Y*/) { return false; }
  virtual std::unique_ptr<TFigure> CloneFigure();
  virtual void CopyGeometryTo(TFigure& Target) const;
  virtual void DrawFigure(TDLDrawEngine& /*Engine*/, std::uint8_t /*Greyed*/) {}
  virtual void DrawAttached(TDLDrawEngine& Engine, std::uint8_t Greyed);
  virtual void DrawPlain(TDLDrawEngine& Engine) { DrawFigure(Engine, 0); }
  virtual void CollectFaces() {}
  virtual void FreeRegion() { FRegion.Free(); }
  virtual void MarkStale() { FBoundsStale = 1; }
  virtual void SelectFigure();
  virtual void DeselectFigure();
  virtual void RefreshGrips();
  virtual void EnterRotateMode();
  virtual void DrawGrips(TDLDrawEngine& Engine, std::uint8_t Greyed);
  virtual void DrawExtras(TDLDrawEngine& Engine);
  virtual void DrawExtrasDetail(TDLDrawEngine& Engine) { DrawExtras(Engine); }
  virtual bool RubberBandClick(std::int32_t /*Step*/, double /*X*/, double /*Y*/) { return false; }
  virtual void RubberBandMove(std::int32_t /*Step*/, double /*X*/, double /*Y*/) {}
  virtual bool RubberBandKey(std::int32_t& /*Step*/, std::uint16_t& /*Key*/, bool& Finish, TShiftState /*Shift*/) {
    Finish = false;
    return false;
  }
  virtual std::unique_ptr<TFigure> MakeEditCopy();
  // The shape the base edit copy and grip drop work by: the shape kind, or 4
  // (a closed polyline through all points) for a skewed picture.
  virtual std::uint8_t EditCopyKind() const { return GetShapeKind(); }
  // Grip dragging: the editor previews a drag of Grip to (X, Y) on the edit
  // copy and drops it on the figure. Both ask MoveGrip first; where it answers
  // ByShape the base works by the edit-copy kind: the preview is the edit
  // copy's own, the drop takes the copy's points (box), its radius (circle)
  // or the grip's point (line, skewed picture). A drop always frees the hit
  // region and marks the bounds stale.
  virtual bool GripDragPreview(IDrawingServices* Drawing, TModPoint* Grip, TFigure* EditCopy, double X, double Y,
                               TShiftState Flags);
  virtual bool GripDragDone(IDrawingServices* Drawing, TModPoint* Grip, TFigure* EditCopy, double X, double Y,
                            TShiftState Flags);
  // The figure's own grip step: the drag applied to Target, which is the edit
  // copy while Drag.Preview and the figure itself when the grip is dropped.
  virtual TGripMove MoveGrip(TFigure& /*Target*/, const TGripDrag& /*Drag*/) { return TGripMove::ByShape; }
  virtual bool RotateByGripPreview(IDrawingServices* Drawing, TModPoint* Grip, std::unique_ptr<TFigure>& EditCopy,
                                   double X, double Y, TShiftState Flags);
  virtual void RotateByGrip(IDrawingServices* Drawing, TModPoint* Grip, TFigure* EditCopy, double X, double Y,
                            TShiftState Flags);
  virtual void GetFirstPoint(TDoublePoint& P) const { P = ReadPoint(1); }
  virtual void GetLastPoint(TDoublePoint& P) const { P = ReadPoint(FPointCount); }
  // Adds the figure's own pop-up items from BaseTag on and moves BaseTag past
  // them. Every item carries its tag as the action's data (QAction::setData);
  // the editor shows the items in its menu (figure_menu.h), reads the tag
  // there and hands it back to MenuCommand.
  virtual void AddMenuItems(TFigureMenu* /*Menu*/, std::int32_t& /*BaseTag*/) {}
  virtual void MenuCommand(std::int32_t /*Command*/) {}
  virtual void WriteRecord(TMemoryStream& Stream);
  virtual void ReadTags(TByteReader& Stream);
  // One class tag; Item holds the payload by the tag's range.
  virtual void ApplyTag(std::uint8_t /*Tag*/, const TTaggedItem& /*Item*/) {}
  virtual void AddToVector(TVectorObjectList& /*List*/, const TDoublePoint& /*Origin*/) {}
  virtual std::unique_ptr<TFigure> ExplodeFigure() { return nullptr; }
  virtual bool CutAtSegment(const TDoublePoint& A, const TDoublePoint& B, TFigureList& List);
  virtual bool SplitAtPoints(const TDoublePointArr& Points, TFigureList& List);
  virtual bool SplitAt(const TDoublePoint& /*P*/, TFigureList& /*List*/) { return false; }
  virtual bool IntersectSegment(const TDoublePoint& /*A*/, const TDoublePoint& /*B*/, TDoublePointArr& /*Points*/) {
    return false;
  }
  virtual bool IntersectsRect(const TDoubleRect& Rect, double& Distance) const;
  virtual double GetLength() const { return 0.0; }
  virtual double GetArea() const { return 0.0; }

  // ---- Record ------------------------------------------------------------------------------------
  // Reads the name and the base section (stream just after the class name),
  // then the class tags. Also restores a figure in place (undo).
  void ReadFigureBase(TByteReader& Stream);
  // The payload of tag 155.
  void ReadAttached(ByteSpan Payload, TLayer* Layer, IDrawingServices* Drawing);
  // The whole record in a new buffer.
  ByteBuffer RecordBytes();

  // ---- Plain helpers ---------------------------------------------------------------------------------
  bool PointInRegion(double X, double Y) const;
  void DrawGrip(TDLDrawEngine& Engine, std::uint8_t Greyed, const TModPoint& Grip) const;
  TDLDrawEngine* DrawingEngine() const;
  // The pen values (width, style, colour), and with them the brush values
  // (style, colour): the creation values of most classes.
  void SetPen(std::int32_t Width, std::int32_t Style, TColor Colour);
  void SetPenAndBrush(std::int32_t PenWidth, std::int32_t PenStyle, TColor PenColor, std::int32_t BrushStyle,
                      TColor BrushColor);
  // The colours the figure draws in: its own, the layer's for kByLayerColor
  // when it has a layer (LayerColors), and silver for both when greyed.
  void LayerColors(TColor& Pen, TColor& Brush) const;
  void DrawColors(std::uint8_t Greyed, TColor& Pen, TColor& Brush) const;
  // The prompts of the figure's drawing, or the program's own when it is in none.
  IUserPrompts& Prompts() const;
  // Frees every grip of the figure (through the drawing when it has one).
  void FreeGrips();
  // A new grip in List (through the drawing's AddGrip; kept by the figure without a drawing).
  TModPoint* AddGripTo(TGripList& List, std::uint8_t Kind, std::uint8_t Shape, TColor Colour, double X, double Y,
                       std::int32_t Index);

  // Depth of attached records read inside attached records.
  std::int32_t FReadDepth = 0;

 protected:
  // The rubber band of a figure drawn from point 1 to point 2: point 2
  // follows the pointer, and the second click puts it there and ends the band.
  void BandMoveSecondPoint(std::int32_t Step, double X, double Y);
  bool BandClickSecondPoint(std::int32_t Step, double X, double Y);
  // What a copy of a placed picture (bitmap or metafile) keeps besides its
  // content: the zero corners, pen, brush colour, second angle, the four
  // corners with their reference points, and the centre.
  void CopyPlacementTo(TFigure& Copy) const;
  // Removes Line from the joined-lines list once (one joined end).
  void RemoveJoinedLine(TLine* Line);
  friend class TLine;

 private:
  void BuildGripsByMode();
  void ApplyBaseItem(const TTaggedItem& Item, std::int32_t& LayerIndex, std::int32_t& IntCount, bool& Ended);
  // Rotation angle swept by a grip drag, snapped to right angles within 5 degrees.
  static double SnappedSweep(const TDoublePoint& Centre, const TModPoint& Grip, double X, double Y);

  std::vector<std::unique_ptr<TModPoint>> FOwnGrips;  // grips of a figure without a drawing
};

// Constructs a figure of class T (base construction) and names it.
template <class T>
std::unique_ptr<T> NewFigure(TLayer* Layer, std::uint8_t Permanent, IDrawingServices* Drawing) {
  std::unique_ptr<T> f(new T(Layer, Permanent, Drawing));
  f->InitName();
  return f;
}

template <class F, class Parent>
std::unique_ptr<TFigure> TFigureClassFor<F, Parent>::Construct(TLayer* Layer, std::uint8_t Permanent,
                                                               IDrawingServices* Drawing) const {
  return NewFigure<F>(Layer, Permanent, Drawing);
}

// Reads one figure record from the reader's position (its class name) to the
// end of its frame; none when the class is not registered (the reader is then
// just after the class name). Drawing may be none.
std::unique_ptr<TFigure> ReadFigureRecord(TByteReader& Stream, TLayer* Layer, std::uint8_t Permanent,
                                          IDrawingServices* Drawing);
std::unique_ptr<TFigure> ReadFigureRecord(ByteSpan Record, TLayer* Layer, std::uint8_t Permanent,
                                          IDrawingServices* Drawing);

// True when the figure has no layer or its layer is not hidden.
bool FigureLayerVisible(const TFigure& Figure);
// True when the figure's bounds lie inside the rectangle (corners in any order, edges included).
bool FigureInRect(TFigure& Figure, const TDoubleRect& Rect);
// The figure drawn with its rotation centre marked (while a rotation is dragged).
void DrawWithRotateCenter(TFigure& Figure, TDLDrawEngine& Engine, std::uint8_t Greyed);
// The knots the simplify command removes from a polyline, last first: the
// points at even positions 2, 4, ... below the last point that lie within 1.0
// of the segment between their neighbours, all decided on the unchanged
// figure. The polyline deletes them in this order.
std::vector<std::int32_t> SimplifyPolylineKnots(const TFigure& Figure);

// The process-wide selection counter: each selection takes the next number,
// so selected figures can be listed in the order they were picked.
std::int32_t SelectionCounter();
// Back to 0 (the document does this whenever it deselects everything).
void ResetSelectionCounter();

}  // namespace orv
