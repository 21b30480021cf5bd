// TPolyline: a chain of knots joined by straight, curved (cubic Bezier) or
// circular-arc segments, open or closed. The base of the section figures
// (ground surface, soil profiles, water line, loads, slice figures), of the
// free-hand line and point figures, and the figure the explode operations of
// the other shapes make through BezierToPolyline.
//
// Segment i runs from knot i to the knot after it (knot 1 after the last);
// the last segment is drawn, hit and measured only when the polyline is
// closed. There is one segment per knot: every point appended to the
// current-point array appends a linear segment.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cad/figures/line.h"
#include "cad/figures/pattern.h"

class QImage;

namespace orv {

class TPlSegment {
 public:
  enum : std::uint8_t { skLinear = 0, skCurve = 1, skArc = 2 };

  std::int32_t FIndex = 0;
  std::uint8_t FKind = skLinear;
  TDoublePoint FControl1;  // curve: handle after the start knot; arc: the centre
  TDoublePoint FControl2;  // curve: handle before the end knot; arc: a copy of the centre
  std::uint8_t FSmooth = 1;
  std::uint8_t FInverted = 0;
  TDoublePoint FPieceStart;  // ends of a segment used on its own (split and offset pieces)
  TDoublePoint FPieceEnd;
  std::uint8_t FDimension = 0;

  TPlSegment() = default;
  explicit TPlSegment(std::int32_t Index) : FIndex(Index) {}

  // Index, kind, both control points, smooth and inverted flags.
  TPlSegment Clone() const;
  // Kind, control points and flags of S (the piece ends too).
  void Assign(const TPlSegment& S);
  void MoveBy(double DX, double DY);
  void RotateAbout(const TDoublePoint& Centre, double Angle);
  void MirrorAbout(const TDoublePoint& A, const TDoublePoint& B);
  void ScaleAbout(const TDoublePoint& Base, double FX, double FY);
};

// One item of the polyline's pop-up menu as a plain description: the host's
// menu code turns it into real menu items.
struct TPolylineMenuItem {
  std::string Caption;
  std::int32_t Tag = 0;
  bool Checked = false;
  std::vector<TPolylineMenuItem> Items;
};

// Grip kinds of a polyline beyond the base kinds.
inline constexpr std::uint8_t gkCurveHandle = 12;
inline constexpr std::uint8_t gkArcCentre = 14;

class TPolyline : public TLine {
 public:
  ORV_FIGURE_CLASS(TPolyline, TLine)
  // Base construction with the per-point hook on.
  TPolyline(TLayer* Layer, std::uint8_t Permanent, IDrawingServices* Drawing);
  ~TPolyline() override;

  std::uint8_t FShowHandles = 0;
  std::uint8_t FClosed = 0;
  TDoublePoint FCutStart;
  TDoublePoint FCutEnd;
  std::uint8_t FCutByLine = 0;
  std::unique_ptr<TPattern> FPenPattern;
  std::vector<TPlSegment> FSegments;
  const QImage* FBrushPattern = nullptr;  // the drawing's bitmap, not owned

  // A figure of class T (TPolyline or a subclass) through Points.
  template <class T = TPolyline>
  static std::unique_ptr<T> Create(const TDoublePointArr& Points, std::int32_t PenWidth, std::int32_t PenStyle,
                                   TColor PenColor, std::int32_t BrushStyle, TColor BrushColor,
                                   std::int32_t RowStyle, bool Closed, TLayer* Layer, std::uint8_t Permanent,
                                   IDrawingServices* Drawing) {
    std::unique_ptr<T> f = NewFigure<T>(Layer, Permanent, Drawing);
    f->InitDefaults();
    f->SetPolylineValues(Points, PenWidth, PenStyle, PenColor, BrushStyle, BrushColor, RowStyle, Closed);
    return f;
  }

  // A figure of class T made by a polyline tool: the band's first Count
  // points with the drawing's defaults, permanent, closed when Closed.
  template <class T = TPolyline>
  static std::unique_ptr<T> CreateFromBand(const TFigure& Band, std::int32_t Count, bool Closed, TLayer* Layer,
                                           IDrawingServices* Drawing) {
    std::unique_ptr<T> f = NewFigure<T>(Layer, 1, Drawing);
    f->InitDefaults();
    f->TakeBandPoints(Band, Count, Closed);
    return f;
  }
  // The band closed itself (a polyline band that came back to its start).
  static bool BandClosed(const TFigure& Band);

  // The rubber band of the polyline tools: an open lime polyline of class T
  // (pen 1, style 1, no layer, drawing or permanence) with two points at (X, Y).
  template <class T = TPolyline>
  static std::unique_ptr<T> CreateBand(double X, double Y) {
    const TDoublePoint P = DoublePoint(X, Y);
    return Create<T>({P, P}, 1, 1, clLime, 0, 0, 0, false, nullptr, 0, nullptr);
  }

  // A polyline of class T from a Bezier path (start point, then three points
  // per piece): knots at every third point, every segment a curve with the
  // path's control points. A closed path whose last knot repeats the first
  // drops it.
  template <class T = TPolyline>
  static std::unique_ptr<T> BezierToPolyline(const TDoublePointArr& Points, std::int32_t PenWidth,
                                             std::int32_t PenStyle, TColor PenColor, std::int32_t BrushStyle,
                                             TColor BrushColor, std::int32_t RowStyle, bool Closed, TLayer* Layer,
                                             std::uint8_t Permanent, IDrawingServices* Drawing) {
    std::unique_ptr<T> f = Create<T>(BezierKnots(Points, Closed), PenWidth, PenStyle, PenColor, BrushStyle,
                                     BrushColor, RowStyle, Closed, Layer, Permanent, Drawing);
    f->ApplyBezierControls(Points);
    return f;
  }

  // Installs the polyline makers the base operations use (edit copies of
  // kind 4, the exploded line) and registers the class.
  static void Install();

  // ---- Knots and segments (knots from 1; 0 is ignored where stated) -----------
  std::int32_t KnotAfter(std::int32_t I) const { return I >= FPointCount ? 1 : I + 1; }
  std::int32_t KnotBefore(std::int32_t I) const { return I <= 1 ? FPointCount : I - 1; }
  // Segment I, or none when it does not exist.
  TPlSegment* Segment(std::int32_t I);
  const TPlSegment* Segment(std::int32_t I) const;
  // Number of drawn segments: the point count when closed, one less when open.
  std::int32_t DrawnSegmentCount() const;

  void SetClosed(bool Value) { FClosed = Value ? 1 : 0; }
  void SetPenPattern(const TPattern* Pattern);
  void SetSegmentKind(std::int32_t I, std::uint8_t Kind);
  std::uint8_t GetSegmentKind(std::int32_t I) const;
  void CurveAll();
  void LineAll();
  void GetKnotHandles(std::int32_t I, TDoublePoint& Before, TDoublePoint& After) const;
  void SetKnotHandles(std::int32_t I, const TDoublePoint& Before, const TDoublePoint& After);
  void SetSegmentControls(std::int32_t I, const TDoublePoint& C1, const TDoublePoint& C2);
  void MoveKnotHandles(std::int32_t I, double DX, double DY);
  void SetSmoothKnot(std::int32_t I);
  void SetBrokenKnot(std::int32_t I);
  bool IsSmoothKnot(std::int32_t I) const;
  void InvertArc(std::int32_t I);
  void InsertKnot(std::int32_t I);
  void InsertPointAfter(std::int32_t I, const TDoublePoint& P);
  void DeleteKnot(std::int32_t I);
  void DivideSegment(std::int32_t I, std::int32_t N);
  void RoundCorner(std::int32_t I, double D);
  void ClearSegments() { FSegments.clear(); }

  // ---- Outline --------------------------------------------------------------------
  void BuildBezierPath(TDoublePointArr& Path) const;
  void GetBezierPath(TDoublePointArr& Path) const { BuildBezierPath(Path); }
  // True when any segment is not linear or a pen pattern is set.
  bool IsCurved() const;

  // ---- Overrides -----------------------------------------------------------------------
  void PointAddedWhileLoading() override;
  bool IsPolyline() const override { return true; }
  void InitDefaults() override;
  std::string GetTypeName() const override { return "Polyline"; }
  std::unique_ptr<TFigure> CloneFigure() override;
  std::unique_ptr<TFigure> MakeEditCopy() override;
  void RubberBandMove(std::int32_t Step, double X, double Y) override;
  bool RubberBandClick(std::int32_t Step, double X, double Y) override;
  bool RubberBandKey(std::int32_t& Step, std::uint16_t& Key, bool& Finished, TShiftState Shift) override;

  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  void DrawExtras(TDLDrawEngine& Engine) override;
  void BuildGrips(TGripList& List) override;
  void DrawGrips(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  void GripEnter(TModPoint* Grip) override;
  void GripLeave(TModPoint* Grip) override;
  // The copy shows the curve handles while a grip is dragged. An end knot
  // dropped with Ctrl and Shift held joins the figure under it.
  TGripMove MoveGrip(TFigure& Target, const TGripDrag& Drag) override;
  // Fills the menu with MenuItems (needs the host's widget menus; see MenuItems).
  void AddMenuItems(TFigureMenu* Menu, std::int32_t& BaseTag) override;
  void MenuCommand(std::int32_t Tag) override;
  void WriteRecord(TMemoryStream& Stream) override;
  void ReadTags(TByteReader& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;

  // One aligned dimension per segment whose dimension flag is set.
  void RebuildAttached() override;
  void MoveBy(double DX, double DY) override;
  void RotateAbout(const TDoublePoint& Centre, double Angle) override;
  void MirrorAbout(const TDoublePoint& A, const TDoublePoint& B) override;
  void ScaleAbout(const TDoublePoint& Base, double FX, double FY) override;
  void ApplyAxisZero(std::int32_t VertZero, std::int32_t HorzZero) override;
  void GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const override;
  bool HitTest(double X, double Y) override;
  bool FindSnapPoint(double& X, double& Y, double Scale) override;
  bool IntersectSegment(const TDoublePoint& A, const TDoublePoint& B, TDoublePointArr& Points) override;
  bool SplitAt(const TDoublePoint& P, TFigureList& Pieces) override;
  bool CutAtSegment(const TDoublePoint& A, const TDoublePoint& B, TFigureList& Pieces) override;
  void AddToVector(TVectorObjectList& List, const TDoublePoint& Origin) override;
  std::unique_ptr<TFigure> ExplodeFigure() override { return nullptr; }
  double GetLength() const override;
  double GetArea() const override;
  // A TPolyline (whatever this figure's class) through the joined offset
  // pieces of BuildOffsetSegments; none when no piece results.
  std::unique_ptr<TFigure> MakeOffsetCopy(double Distance) override;
  // Every drawn segment offset by Distance to the left of its direction (an
  // arc segment towards its centre, inverted ones away from it; a curve as
  // 500 straight pieces), skipping segments between coincident knots; the
  // pieces are then joined into one chain (JoinOffsetSegments), with a
  // straight bridge where two pieces do not cross.
  void BuildOffsetSegments(std::vector<TPlSegment>& Pieces, double Distance) const;

  // The pop-up menu for the current knot with tags from BaseTag; BaseTag is
  // then raised by 200.
  std::vector<TPolylineMenuItem> MenuItems(std::int32_t& BaseTag);
  std::int32_t FMenuBase = 0;

  bool SegmentHitTest(std::int32_t I, double X, double Y) const;
  void WriteSegmentBlob(TMemoryStream& Stream) const;
  // Entries with an index outside 1..count, or cut off, are skipped; answers
  // false when the blob was damaged.
  bool ReadSegmentBlob(ByteSpan Blob);

 protected:
  void SetPolylineValues(const TDoublePointArr& Points, std::int32_t PenWidth, std::int32_t PenStyle,
                         TColor PenColor, std::int32_t BrushStyle, TColor BrushColor, std::int32_t RowStyle,
                         bool Closed);
  void ApplyBezierControls(const TDoublePointArr& Points);
  static TDoublePointArr BezierKnots(const TDoublePointArr& Points, bool Closed);
  std::int32_t EndJoinIndex() const override { return FPointCount; }
  // One segment per knot and point arrays of the point count.
  void SyncSegments();

 private:
  // The band's first Count points with the drawing's defaults (CreateFromBand).
  void TakeBandPoints(const TFigure& Band, std::int32_t Count, bool Closed);
  // A knot after knot I (segments in step) whose segment and the next take
  // segment I's kind.
  void InsertKnotAt(std::int32_t I, const TDoublePoint& Point, const TDoublePoint& RefPoint);
  void AddRubberBandPoint(std::int32_t& Step);
  void ApplyOldHandles(ByteSpan Flags);
  void DragGrip(TPolyline& Target, TModPoint* Grip, double X, double Y) const;
};

// Makes A's end and B's start the crossing of the two pieces' lines or
// circles (of two crossings the one nearer to the joint); false, and nothing
// changes, when they do not cross.
bool JoinOffsetSegments(TPlSegment& A, TPlSegment& B);

// Splits the segment from S to E at P into two halves (FPieceStart/FPieceEnd
// set); false when P is not on the segment.
bool SplitSegment(const TPlSegment& Segment, const TDoublePoint& S, const TDoublePoint& E, const TDoublePoint& CutA,
                  const TDoublePoint& CutB, bool ByLine, TPlSegment& FirstHalf, TPlSegment& SecondHalf,
                  TDoublePoint& P);

class TPolylineClass : public TFigureClassFor<TPolyline, TLineClass> {
 public:
  // A two-point lime dashed polyline at (X, Y): no layer, no drawing.
  std::unique_ptr<TFigure> CreateRubberBand(double X, double Y) const override;
  // None below 4 rubber-band points; otherwise a TPolyline of the band's
  // first count - 2 points with the drawing's defaults.
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override;
};

// The class object of a polyline tool that draws figures of class F: the
// polyline tool's rubber band made of class F.
template <class F>
class TPolylineToolClass : public TFigureClassFor<F, TPolylineClass> {
 public:
  std::unique_ptr<TFigure> CreateRubberBand(double X, double Y) const override { return TPolyline::CreateBand<F>(X, Y); }
};

}  // namespace orv
