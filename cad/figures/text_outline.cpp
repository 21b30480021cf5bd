// A text's letter outlines: the text is drawn into the canvas's path at the
// current zoom, the path is read back point by point, and every contour
// becomes one polyline of straight and Bezier segments in drawing units. The
// knots therefore lie on the screen's pixel grid of the moment.
#include <memory>
#include <vector>

#include "cad/render/engine.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/group.h"
#include "cad/figures/polyline.h"
#include "cad/figures/text.h"

namespace orv {

namespace {

// One piece of the contour being read: straight, or a curve with its two
// control points (in drawing units).
struct TOutlinePiece {
  bool Curve = false;
  TDoublePoint Control1;
  TDoublePoint Control2;
};

class TOutlineBuilder {
 public:
  TOutlineBuilder(const TText& Text, TFigureGrp& Group) : FText(Text), FGroup(Group) {}

  void Add(const TPathPoint& Point, const TDoublePoint& P) {
    switch (Point.Type) {
      case PT_MOVETO:
        Finish();
        FClosed = false;
        FKnots.assign(1, P);
        break;
      case PT_LINETO | PT_CLOSEFIGURE:
        FClosed = true;
        [[fallthrough]];
      case PT_LINETO:
        FKnots.push_back(P);
        FPieces.push_back(TOutlinePiece{});
        break;
      case PT_BEZIERTO:
        if (++FPhase == 1) {
          FPieces.push_back(TOutlinePiece{true, P, P});
        } else if (FPhase == 2) {
          if (!FPieces.empty()) FPieces.back().Control2 = P;
        } else {
          FPhase = 0;
          FKnots.push_back(P);
        }
        break;
      case PT_BEZIERTO | PT_CLOSEFIGURE:
        FClosed = true;
        FPhase = 0;
        FKnots.push_back(P);
        break;
      default: break;
    }
  }

  // The contour read so far becomes a polyline of the group.
  void Finish() {
    if (FKnots.empty()) return;
    // A closed contour whose last knot is its start again closes through its
    // own closing segment instead of repeating the knot.
    if (FClosed && FKnots.size() > 2 && FKnots.back().x == FKnots.front().x && FKnots.back().y == FKnots.front().y)
      FKnots.pop_back();
    auto Line = TPolyline::Create(FKnots, FText.FPenWidth, 0, FText.FPenColor, 1, FText.FPenColor, 0, FClosed,
                                  FText.FLayer, 1, FText.FDrawing);
    for (std::size_t j = 0; j < FPieces.size(); ++j) {
      const TOutlinePiece& S = FPieces[j];
      const auto Index = static_cast<std::int32_t>(j) + 1;
      if (!S.Curve || Index > Line->FPointCount) continue;
      Line->SetSegmentKind(Index, TPlSegment::skCurve);
      Line->SetSegmentControls(Index, S.Control1, S.Control2);
    }
    FGroup.AddMember(std::move(Line));
    FKnots.clear();
    FPieces.clear();
    FPhase = 0;
    ++FMade;
  }

  int Made() const { return FMade; }

 private:
  const TText& FText;
  TFigureGrp& FGroup;
  TDoublePointArr FKnots;
  std::vector<TOutlinePiece> FPieces;
  bool FClosed = false;
  int FPhase = 0;
  int FMade = 0;
};

}  // namespace

std::unique_ptr<TFigure> TText::ExplodeFigure() {
  TDLDrawEngine* E = DrawingEngine();
  if (!FDrawing || !E) return nullptr;
  TCanvas& C = E->Canvas();
  const double D = DirectionFactor(*E);
  C.Pen.Mode = pmCopy;
  C.BeginPath();
  int OutHeight = 0, OutWidth = 0;
  E->DrawRotatedText(ReadPoint(1), D * FAngle2, FText, FFont, FHeight, FFontWidth, FSpacing, OutHeight, OutWidth);
  FTextHeight = OutHeight;
  FTextWidth = OutWidth;
  C.EndPath();
  const std::vector<TPathPoint> Path = C.GetPath();
  // The path was only read: nothing of it is drawn.
  C.AbortPath();

  auto Group = TFigureGrp::Create(FLayer, FDrawing);
  TOutlineBuilder Builder(*this, *Group);
  for (const TPathPoint& Point : Path) {
    TDoublePoint P = DoublePoint(Point.x, Point.y);
    E->ScreenToWorld(P.x, P.y, P.z);
    P.z = 0.0;
    Builder.Add(Point, P);
  }
  Builder.Finish();
  if (Builder.Made() == 0) return nullptr;
  Group->UpdateCorners();
  return Group;
}

}  // namespace orv
