// Transforms of the selection and the property commands on it.
#include "cad/model/transform_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <cmath>
#include <numbers>
#include <vector>

#include "cad/model/drawing.h"
#include "cad/model/edit_selection.h"
#include "cad/model/insertion.h"
#include "cad/model/property_commands.h"
#include "cad/model/selection.h"
#include "cad/figures/dimension.h"
#include "cad/figures/arc.h"
#include "cad/figures/group.h"
#include "cad/figures/line.h"
#include "cad/figures/polyline.h"
#include "cad/figures/text.h"
#include "cad/figures/wmf_object.h"
#include "tests/support/metafile_builder.h"

namespace orv {
namespace {

constexpr double kPi = std::numbers::pi;

// The records of every figure, in figure order.
std::vector<ByteBuffer> Records(TDLDrawing& D) {
  std::vector<ByteBuffer> r;
  for (const auto& f : D.Figures()) r.push_back(f->RecordBytes());
  return r;
}

TLine* Line(TDLDrawing& D, double X1, double Y1, double X2, double Y2, bool Select = true) {
  return AddLine(D, 0, 1, X1, Y1, X2, Y2, 0, clBlack, 0, Select);
}

TEST(TransformCommands, ArraysAndTheirLimits) {
  struct Case {
    const char* name;
    std::function<bool(TDLDrawing&)> run;
    bool done;
    int figures;  // after, from one selected line
  };
  const Case cases[] = {
      {"rect 3 x 2", [](TDLDrawing& D) { return ArrayRectSelection(D, 3, 2, 10, 5); }, true, 6},
      {"polar pi/2", [](TDLDrawing& D) { return ArrayPolarSelection(D, DoublePoint(0, 0), kPi / 2); }, true, 4},
      {"polar -pi/3", [](TDLDrawing& D) { return ArrayPolarSelection(D, DoublePoint(0, 0), -kPi / 3); }, true, 6},
      {"polar step 0", [](TDLDrawing& D) { return ArrayPolarSelection(D, DoublePoint(0, 0), 0.0); }, false, 1},
      {"polar step nan", [](TDLDrawing& D) { return ArrayPolarSelection(D, DoublePoint(0, 0), NAN); }, false, 1},
      {"polar tiny step", [](TDLDrawing& D) { return ArrayPolarSelection(D, DoublePoint(0, 0), 1e-9); }, false, 1},
      {"rect too many", [](TDLDrawing& D) { return ArrayRectSelection(D, 1000, 101, 1, 1); }, false, 1},
      {"rect 0 rows", [](TDLDrawing& D) { return ArrayRectSelection(D, 3, 0, 1, 1); }, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDLDrawing D;
    Line(D, 10, 0, 20, 0);
    D.RebuildSelectionState();
    D.ClearUndo();
    int inserted = 0;
    D.OnObjectInserted = [&](void*, TInsertReason) { ++inserted; };
    const auto before = Records(D);
    EXPECT_EQ(c.run(D), c.done);
    EXPECT_EQ(D.FigureCount(), c.figures);
    EXPECT_EQ(D.UndoCursor(), c.done ? 1 : 0);
    EXPECT_EQ(inserted, c.done ? 1 : 0);
    if (c.done) {
      // Copies stay unselected; one undo removes them all.
      EXPECT_FALSE(D.FigureAt(D.FigureCount() - 1)->FSelected);
      D.Undo();
      EXPECT_EQ(Records(D), before);
    }
  }
  // The offsets of the rectangular array and the angles of the polar one.
  TDLDrawing D;
  Line(D, 10, 0, 20, 0);
  D.RebuildSelectionState();
  ASSERT_TRUE(ArrayPolarSelection(D, DoublePoint(0, 0), -kPi / 3));
  EXPECT_NEAR(D.FigureAt(1)->ReadPoint(1).x, 10 * std::cos(-kPi / 3), 1e-9);
  EXPECT_NEAR(D.FigureAt(1)->ReadPoint(1).y, 10 * std::sin(-kPi / 3), 1e-9);
}

TEST(TransformCommands, MirrorDuplicateLeavesSourcesAndSelectsTheCopies) {
  TDLDrawing D;
  TLine* src = Line(D, 10, 10, 20, 10);
  D.RebuildSelectionState();
  D.ClearUndo();
  const auto before = Records(D);
  MirrorSelection(D, DoublePoint(0, 0), DoublePoint(0, 1), true);
  ASSERT_EQ(D.FigureCount(), 2);
  EXPECT_FALSE(src->FSelected);
  EXPECT_NEAR(src->ReadPoint(1).x, 10, 1e-12);
  TFigure* copy = D.FigureAt(1);
  EXPECT_TRUE(copy->FSelected);
  EXPECT_NEAR(copy->ReadPoint(1).x, -10, 1e-9);
  EXPECT_EQ(D.UndoCursor(), 1);  // one insert action, no modify action
  EXPECT_EQ(D.UndoList()[0]->Kind, TUndoKind::ukInsert);
  D.Undo();
  EXPECT_EQ(Records(D), before);
  // Without Duplicate the figure itself turns, and undo brings its record back.
  SelectAll(D, 0);
  D.ClearUndo();
  MirrorSelection(D, DoublePoint(0, 0), DoublePoint(0, 1), false);
  EXPECT_NEAR(src->ReadPoint(2).x, -20, 1e-9);
  D.Undo();
  EXPECT_EQ(Records(D), before);
}

TEST(PropertyCommands, TextValueTakenByATextSetsModifiedElseTheDrawingFont) {
  TDLDrawing D;
  AddText(D, 0, "abc", 10, 10, 0, 5, 0, "Arial", 0, clBlack, true);
  D.RebuildSelectionState();
  D.SetModified(false);
  D.ClearUndo();
  const auto before = Records(D);
  EXPECT_TRUE(ApplyTextValue(D, 12, {}, true, 0, 0));
  EXPECT_TRUE(static_cast<TText*>(D.FigureAt(0))->FFont.Style & fsBold);
  EXPECT_FALSE(D.Font().Style & fsBold);
  EXPECT_TRUE(D.Modified());  // the edit is not lost by a New without a question
  D.Undo();
  EXPECT_EQ(Records(D), before);
  // A line does not take text values: the drawing's font does, and no undo step is left.
  TDLDrawing L;
  Line(L, 0, 0, 10, 10);
  L.RebuildSelectionState();
  L.ClearUndo();
  EXPECT_FALSE(ApplyTextValue(L, 12, {}, true, 0, 0));
  EXPECT_TRUE(L.Font().Style & fsBold);
  EXPECT_EQ(L.UndoCursor(), 0);
}

TEST(PropertyCommands, DimensionsAloneTakeEveryTextValueAndLeaveTheDrawingFontAlone) {
  // Underline and strike-out mean nothing to a dimension's label; with only
  // dimensions selected they must not reach the drawing's default font.
  struct Case {
    std::int32_t Code;
    TFontStyles Bit;
  };
  for (const Case c : {Case{14, fsUnderline}, Case{15, fsStrikeOut}}) {
    SCOPED_TRACE(c.Code);
    TDLDrawing D;
    TFigure* a = D.AppendFigure(TADimLine::Create(DoublePoint(0, 0), DoublePoint(30, 0), DoublePoint(15, 8), &D));
    TFigure* b = D.AppendFigure(TArcDimLine::Create(D.GetLayer(0), 50, 50, 10, 0, 1, 1, &D));
    a->FSelected = b->FSelected = 1;
    D.RebuildSelectionState();
    const TFont before = D.Font();
    EXPECT_TRUE(ApplyTextValue(D, c.Code, {}, true, 0, 0));
    EXPECT_EQ(D.Font(), before);
    EXPECT_FALSE(D.Font().Style & c.Bit);
  }
}

TEST(PropertyCommands, StyleSettersWithAndWithoutASelection) {
  TDLDrawing D;
  TLine* l = Line(D, 0, 0, 10, 10);
  D.RebuildSelectionState();
  D.ClearUndo();
  const auto before = Records(D);
  int modified = 0;
  D.OnFigureModify = [&](void*, TFigure*) { ++modified; };
  D.SetDefaultPenColor(clRed);
  EXPECT_EQ(l->FPenColor, clRed);
  EXPECT_NE(D.DefaultPenColor(), clRed);
  EXPECT_EQ(modified, 1);
  D.Undo();
  EXPECT_EQ(Records(D), before);
  DeselectAll(D, 0);
  D.SetDefaultPenColor(clRed);
  EXPECT_EQ(D.DefaultPenColor(), clRed);
  // Closing polylines: none selected makes it the default, and no undo step.
  D.ClearUndo();
  D.SetDefaultPLineClosed(true);
  EXPECT_TRUE(D.DefaultPLineClosed());
  EXPECT_EQ(D.UndoCursor(), 0);
}

// The default setters for the text height, the closed polylines and the arc
// style act on a selection of their kind with one undo step: the height is
// the default too, the other two leave the default as it was.
TEST(PropertyCommands, TextPolylineAndArcDefaultsActOnTheSelection) {
  struct Case {
    const char* Name;
    std::function<TFigure*(TDLDrawing&)> Add;
    std::function<void(TDLDrawing&)> Set;
    std::function<bool(const TFigure&)> Changed;
    std::function<bool(const TDLDrawing&)> DefaultChanged;
  };
  const Case cases[] = {
      {"text height", [](TDLDrawing& D) { return AddText(D, 0, "a", 10, 10, 0, 8, 0, "Arial", 0, clBlack, true); },
       [](TDLDrawing& D) { D.SetDefaultTextHeight(12.5); },
       [](const TFigure& F) { return dynamic_cast<const TText&>(F).FHeight == 12.5; },
       [](const TDLDrawing& D) { return D.DefaultTextHeight() == 12.5; }},
      {"closed polylines",
       [](TDLDrawing& D) {
         return AddPolyline(D, 0, {DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(10, 10)}, 1, 0, clBlack, 0, 1,
                            clWhite, false, true);
       },
       [](TDLDrawing& D) { D.SetDefaultPLineClosed(!D.DefaultPLineClosed()); },
       [](const TFigure& F) { return dynamic_cast<const TPolyline&>(F).FClosed != 0; },
       [](const TDLDrawing& D) { return D.DefaultPLineClosed(); }},
      {"arc style",
       [](TDLDrawing& D) {
         return AddArc(D, 0, 1, 50, 50, 10, 0, 1, 0, clBlack, 1, clWhite, TArcStyle::asOpen, true);
       },
       [](TDLDrawing& D) { D.SetDefaultArcStyle(TArcStyle::asChord); },
       [](const TFigure& F) { return dynamic_cast<const TArc&>(F).FArcStyle == TArcStyle::asChord; },
       [](const TDLDrawing& D) { return D.DefaultArcStyle() == TArcStyle::asChord; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TDLDrawing D;
    D.SetDefaultPLineClosed(false);
    TFigure* f = c.Add(D);
    ASSERT_NE(f, nullptr);
    D.RebuildSelectionState();
    D.ClearUndo();
    const auto before = Records(D);
    c.Set(D);
    EXPECT_TRUE(c.Changed(*f));
    EXPECT_EQ(c.DefaultChanged(D), std::string(c.Name) == "text height");
    EXPECT_EQ(D.UndoCursor(), 1);
    D.Undo();
    EXPECT_EQ(Records(D), before);
  }
}

TEST(PropertyCommands, JoinEndAtPointTakesTheLowestOfStackedFigures) {
  TDLDrawing D;
  TLine* lower = Line(D, 0, 10, 20, 10, false);
  TLine* upper = Line(D, 0, 10, 20, 10, false);
  TLine* joined = Line(D, 10, 10, 10, 30, true);
  D.RebuildSelectionState();
  JoinSelectedEnds(D);
  EXPECT_EQ(joined->FStartJoin, lower);
  EXPECT_EQ(joined->FEndJoin, nullptr);
  (void)upper;
  ClearSelectedJoins(D);
  EXPECT_EQ(joined->FStartJoin, nullptr);
}

TEST(PropertyCommands, OffsetCopiesBecomeTheSelection) {
  TDLDrawing D;
  const TDoublePointArr sq{DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(10, 10), DoublePoint(0, 10)};
  AddPolyline(D, 0, sq, 1, 0, clBlack, 0, 0, clWhite, true, true);
  AddPolyline(D, 0, sq, 1, 0, clBlack, 0, 0, clWhite, true, true);
  D.RebuildSelectionState();
  D.ClearUndo();
  const auto before = Records(D);
  OffsetSelection(D, 3.0);
  ASSERT_EQ(D.FigureCount(), 4);
  EXPECT_FALSE(D.FigureAt(0)->FSelected);
  EXPECT_TRUE(D.FigureAt(2)->FSelected && D.FigureAt(3)->FSelected);
  EXPECT_EQ(D.UndoCursor(), 1);
  D.Undo();
  EXPECT_EQ(D.FigureCount(), 2);
}

TEST(TransformCommands, CrossingLinesCutEachOtherAndOneUndoRestoresThem) {
  TDLDrawing D;
  Line(D, 0, 10, 20, 10);
  Line(D, 10, 0, 10, 20);
  D.RebuildSelectionState();
  D.ClearUndo();
  const auto before = Records(D);
  CutSelectionAtLines(D);
  ASSERT_EQ(D.FigureCount(), 4);
  int atCrossing = 0;
  for (const auto& f : D.Figures()) {
    EXPECT_TRUE(f->FSelected);
    for (std::int32_t i = 1; i <= 2; ++i)
      if (std::abs(f->ReadPoint(i).x - 10) < 1e-9 && std::abs(f->ReadPoint(i).y - 10) < 1e-9) ++atCrossing;
  }
  EXPECT_EQ(atCrossing, 4);
  EXPECT_EQ(D.UndoCursor(), 1);
  D.Undo();
  EXPECT_EQ(Records(D), before);
}

TEST(TransformCommands, KnifeCutsOnlySelectedFiguresAndUndoRestoresTheOrder) {
  TDLDrawing D;
  Line(D, 0, 10, 20, 10, false);  // crossed, not selected
  Line(D, 0, 5, 20, 5, true);
  Line(D, 30, 0, 40, 0, false);
  D.RebuildSelectionState();
  D.ClearUndo();
  const auto before = Records(D);
  KnifeCutSelection(D, DoublePoint(10, 0), DoublePoint(10, 20));
  EXPECT_EQ(D.FigureCount(), 4);  // the selected line in two pieces
  D.Undo();
  EXPECT_EQ(Records(D), before);
  // A knife that crosses nothing records nothing.
  KnifeCutSelection(D, DoublePoint(50, 50), DoublePoint(60, 60));
  EXPECT_EQ(D.UndoCursor(), 0);
}

// A figure whose exploded form is a group the drawing already holds, as a
// metafile's import leaves it.
class THeldExplode : public TLine {
 public:
  using TLine::TLine;
  TFigure* Held = nullptr;
  std::unique_ptr<TFigure> ExplodeFigure() override { return std::unique_ptr<TFigure>(Held); }
};

TEST(TransformCommands, ExplodeRecordsAFormTheDrawingHoldsOnce) {
  TDLDrawing D;
  auto owner = TLine::Create<THeldExplode>(1, 0, 0, 10, 10, 0, clBlack, 0, D.GetLayer(0), 1, &D);
  owner->FSelected = 1;
  auto* src = static_cast<THeldExplode*>(D.AppendFigure(std::move(owner)));
  TFigure* held = Line(D, 0, 0, 5, 5, false);
  src->Held = held;
  D.RebuildSelectionState();
  D.ClearUndo();
  ExplodeSelection(D);
  ASSERT_EQ(D.FigureCount(), 1);  // the source gone, the held form listed once
  EXPECT_EQ(D.FigureAt(0), held);
  EXPECT_TRUE(held->FSelected);
  ASSERT_EQ(D.UndoCursor(), 1);
  EXPECT_EQ(D.UndoList()[0]->Kind, TUndoKind::ukReplace);
  src->Held = nullptr;
  // One undo brings the source back and takes the form away.
  D.Undo();
  ASSERT_EQ(D.FigureCount(), 1);
  EXPECT_EQ(D.FigureAt(0), src);
  // A class without an exploded form changes nothing and records nothing.
  D.ClearUndo();
  SelectAll(D, 0);
  ExplodeSelection(D);
  EXPECT_EQ(D.UndoCursor(), 0);
  EXPECT_EQ(D.FigureCount(), 1);
  // Duplicating as curves takes the held form the same way: listed once,
  // moved, selected, and one undo takes it out again.
  TFigure* held2 = Line(D, 0, 0, 5, 5, false);
  src->Held = held2;
  DeselectAll(D, 0);
  SelectByClick(D, 0, src, false);
  D.ClearUndo();
  DuplicateAsBezier(D, 10, 0);
  src->Held = nullptr;
  ASSERT_EQ(D.FigureCount(), 2);
  EXPECT_TRUE(held2->FSelected);
  EXPECT_NEAR(held2->ReadPoint(1).x, 10, 1e-12);
  EXPECT_EQ(D.UndoCursor(), 1);
  D.Undo();
  EXPECT_EQ(D.FigureCount(), 1);
}

TEST(PropertyCommands, SnappingReachesTenUnitsBeyondAFiguresBounds) {
  struct Case {
    double x;
    bool snaps;
  };
  // A vertex-like short line at (50, 50); a huge snap distance so only the bounds decide.
  for (const Case c : {Case{59, true}, Case{61, false}}) {
    TDLDrawing D;
    Line(D, 50, 50, 50, 50.001, false);
    double x = c.x, y = 50;
    bool asked = false;
    D.OnSnapToFigure = [&](void*, TFigure*, double&, double&) {
      asked = true;
      return false;
    };
    EXPECT_EQ(SnapToFigure(D, x, y, 1.0), c.snaps) << c.x;
    EXPECT_EQ(x, c.snaps ? 50.0 : c.x);
    EXPECT_FALSE(asked);
  }
  // A figure that does not snap the point leaves it to the host.
  TDLDrawing D;
  Line(D, 0, 0, 100, 0, false);
  double x = 50, y = 5;
  D.OnSnapToFigure = [](void*, TFigure*, double& X, double& Y) {
    X = 50;
    Y = 0;
    return true;
  };
  EXPECT_TRUE(SnapToFigure(D, x, y, 4.0));
  EXPECT_EQ(y, 0.0);
}

TEST(PropertyCommands, JoinIntoPolylineChains) {
  struct Case {
    const char* name;
    std::vector<std::array<double, 4>> lines;  // selected in this order
    bool joined;
    int points;
    bool closed;
    int figuresAfter;
  };
  const Case cases[] = {
      {"two lines sharing an end", {{0, 0, 10, 0}, {10, 0, 10, 10}}, true, 3, false, 1},
      {"second line drawn backwards", {{0, 0, 10, 0}, {10, 10, 10, 0}}, true, 3, false, 1},
      {"triangle", {{0, 0, 10, 0}, {10, 0, 5, 8}, {5, 8, 0, 0}}, true, 3, true, 1},
      {"a single line", {{0, 0, 10, 0}}, false, 0, false, 1},
      {"last selected touches none", {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 20, 10}, {50, 50, 60, 60}},
       true, 4, false, 1},
      {"first selected touches none", {{50, 50, 60, 60}, {0, 0, 10, 0}, {10, 0, 10, 10}}, false, 0, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDLDrawing D;
    std::vector<TFigure*> figs;
    for (const auto& l : c.lines) figs.push_back(Line(D, l[0], l[1], l[2], l[3], false));
    for (TFigure* f : figs) SelectByClick(D, 0, f, true);
    D.RebuildSelectionState();
    D.ClearUndo();
    const auto before = Records(D);
    TFigure* p = JoinIntoPolyline(D);
    EXPECT_EQ(p != nullptr, c.joined);
    EXPECT_EQ(D.FigureCount(), c.joined ? c.figuresAfter : static_cast<int>(c.lines.size()));
    if (!c.joined) {
      EXPECT_EQ(D.UndoCursor(), 0);
      continue;
    }
    auto* poly = dynamic_cast<TPolyline*>(p);
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->FPointCount, c.points);
    EXPECT_EQ(poly->FClosed != 0, c.closed);
    EXPECT_TRUE(poly->FSelected);
    // One undo brings every line back and takes the polyline away.
    D.Undo();
    EXPECT_EQ(Records(D), before);
  }
}

// What JoinIntoPolyline makes, as text: the pen, brush and row style, the
// layer, whether it is closed, the points, and each segment's kind with its
// control points (C: a curve, A: an arc about its centre) and inversion.
std::string Describe(TDLDrawing& D, const TPolyline& P) {
  auto num = [](double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.6g", std::fabs(v) < 5e-13 ? 0.0 : v);
    return std::string(b);
  };
  auto pt = [&](const TDoublePoint& q) { return "(" + num(q.x) + "," + num(q.y) + ")"; };
  int layer = -1;
  for (int i = 0; i < D.LayerCount(); ++i)
    if (D.GetLayer(i) == P.FLayer) layer = i;
  std::string s = "pen " + std::to_string(P.FPenWidth) + "/" + std::to_string(P.FPenStyle) + "/" +
                  std::to_string(P.FPenColor) + " brush " + std::to_string(P.FBrushStyle) + "/" +
                  std::to_string(P.FBrushColor) + " row " + std::to_string(P.FRowStyle) + " layer " +
                  std::to_string(layer) + (P.FClosed ? " closed" : " open") + ":";
  for (std::int32_t i = 1; i <= P.FPointCount; ++i) s += " " + pt(P.ReadPoint(i));
  s += " |";
  for (std::int32_t i = 1; i <= P.FPointCount; ++i) {
    const TPlSegment* g = P.Segment(i);
    if (!g) {
      s += " -";
      continue;
    }
    if (g->FKind == TPlSegment::skLinear) s += " L";
    if (g->FKind == TPlSegment::skCurve) s += " C" + pt(g->FControl1) + pt(g->FControl2);
    if (g->FKind == TPlSegment::skArc)
      s += " A" + pt(g->FControl1) + (SamePoint(g->FControl2, g->FControl1) ? "" : pt(g->FControl2));
    if (g->FInverted) s += "~";
  }
  return s;
}

// The paths of the join the chains of lines above leave out: figures the
// wrong way round at the start and further on, a branch that breaks the
// chain, arcs either way, polylines with curved and arc segments either way
// and closing the chain, an elliptic arc in its exploded form, a figure that
// is neither, the start's layer, the drawing's defaults, the event, and the
// undo steps with and without recording.
TEST(PropertyCommands, JoinIntoPolylineTakesArcsAndPolylinesEitherWayRound) {
  // An arc about (CX, CY) whose drawn ends are (X1, Y1) and (X2, Y2).
  auto arc = [](TDLDrawing& D, double CX, double CY, double X1, double Y1, double X2, double Y2) {
    TArc* a = AddArc(D, 0, 1, CX, CY, std::hypot(X1 - CX, Y1 - CY), 0, 1, 0, clBlack, 1, clWhite, TArcStyle::asOpen,
                     false);
    a->WritePoint(2, DoublePoint(X1, Y1));
    a->WritePoint(3, DoublePoint(X2, Y2));
    return static_cast<TFigure*>(a);
  };
  auto poly = [](TDLDrawing& D, const TDoublePointArr& Points, bool Closed = false) {
    return AddPolyline(D, 0, Points, 1, 0, clBlack, 0, 1, clWhite, Closed, false);
  };
  struct Case {
    const char* name;
    std::function<std::vector<TFigure*>(TDLDrawing&)> make;  // in the order of selection
    const char* joined;  // Describe of the result; none: nothing is joined
    int figuresAfter;
  };
  const Case cases[] = {
      {"the first line backwards",
       [](TDLDrawing& D) { return std::vector<TFigure*>{Line(D, 10, 0, 0, 0, false), Line(D, 10, 0, 10, 10, false)}; },
       "pen 1/0/0 brush 1/65535 row 0 layer 0 open: (0,0) (10,0) (10,10) | L L L", 1},
      {"the first two lines backwards",
       [](TDLDrawing& D) { return std::vector<TFigure*>{Line(D, 10, 0, 0, 0, false), Line(D, 10, 10, 10, 0, false)}; },
       "pen 1/0/0 brush 1/65535 row 0 layer 0 open: (0,0) (10,0) (10,10) | L L L", 1},
      {"the third line backwards",
       [](TDLDrawing& D) {
         return std::vector<TFigure*>{Line(D, 0, 0, 10, 0, false), Line(D, 10, 0, 10, 10, false),
                                      Line(D, 20, 10, 10, 10, false)};
       },
       "pen 1/0/0 brush 1/65535 row 0 layer 0 open: (0,0) (10,0) (10,10) (20,10) | L L L L", 1},
      {"a branch that does not go on from the end",
       [](TDLDrawing& D) {
         return std::vector<TFigure*>{Line(D, 0, 0, 10, 0, false), Line(D, 10, 0, 10, 10, false),
                                      Line(D, 10, 0, 20, 0, false)};
       },
       nullptr, 3},
      {"an arc either way round between lines",
       [&](TDLDrawing& D) {
         return std::vector<TFigure*>{Line(D, 0, 0, 10, 0, false), arc(D, 10, 10, 10, 0, 20, 10),
                                      Line(D, 20, 10, 20, 20, false), arc(D, 10, 20, 10, 30, 20, 20)};
       },
       "pen 1/0/0 brush 1/65535 row 0 layer 0 open: (0,0) (10,0) (20,10) (20,20) (10,30) | L A(10,10) L A(10,20)~ L",
       1},
      {"an arc that closes the chain",
       [&](TDLDrawing& D) {
         return std::vector<TFigure*>{Line(D, 0, 0, 10, 0, false), Line(D, 10, 0, 10, 10, false),
                                      arc(D, 10, 0, 10, 10, 0, 0)};
       },
       "pen 1/0/0 brush 1/65535 row 0 layer 0 closed: (0,0) (10,0) (10,10) | L L A(10,0)", 1},
      {"a polyline with a curve, backwards",
       [&](TDLDrawing& D) {
         TPolyline* p = poly(D, {DoublePoint(20, 0), DoublePoint(10, 0), DoublePoint(10, 10)});
         p->SetSegmentKind(1, TPlSegment::skCurve);
         p->SetSegmentControls(1, DoublePoint(17, -2), DoublePoint(13, -2));
         return std::vector<TFigure*>{Line(D, 0, 10, 10, 10, false), p};
       },
       "pen 1/0/0 brush 1/65535 row 0 layer 0 open: (0,10) (10,10) (10,0) (20,0) | L L C(13,-2)(17,-2) L", 1},
      // Both figures are walked backwards; the arc segment keeps its inversion.
      {"a polyline with an inverted arc segment that closes the chain",
       [&](TDLDrawing& D) {
         TPolyline* p = poly(D, {DoublePoint(10, 0), DoublePoint(5, 8), DoublePoint(0, 0)});
         p->SetSegmentKind(2, TPlSegment::skArc);
         p->SetSegmentControls(2, DoublePoint(2, 3), DoublePoint(2, 3));
         p->Segment(2)->FInverted = 1;
         return std::vector<TFigure*>{Line(D, 0, 0, 10, 0, false), p};
       },
       "pen 1/0/0 brush 1/65535 row 0 layer 0 closed: (10,0) (0,0) (5,8) | L A(2,3)~ L", 1},
      {"an elliptic arc in its exploded form, and a rectangle left out of the chain but deleted",
       [](TDLDrawing& D) {
         auto e = TElpArc::Create(1, 0, 0, 10, 5, 0, kPi / 2, 0, 0, clBlack, 1, clWhite, TArcStyle::asOpen,
                                  D.GetLayer(0), 1, &D);
         TDoublePoint end;
         e->ExplodeFigure()->GetLastPoint(end);
         TFigure* f = AddFigure(D, 0, std::move(e), false);
         TFigure* r = AddRectangle(D, 0, 1, 50, 50, 60, 60, 0, clBlack, 1, clWhite, false);
         return std::vector<TFigure*>{f, r, Line(D, end.x, end.y, 30, 30, false)};
       },
       "pen 1/0/0 brush 1/65535 row 0 layer 0 open: (10,0) (0,5) (30,30) | C(10,2.76142)(5.52285,5) L L", 1},
      {"on the start's layer with the drawing's defaults",
       [](TDLDrawing& D) {
         D.SetDefaultPenWidth(3);
         D.SetDefaultPenStyle(2);
         D.SetDefaultPenColor(clRed);
         D.SetDefaultBrushStyle(0);
         D.SetDefaultBrushColor(clAqua);
         D.SetDefaultRowStyle(TRowStyle::rsBothSolid);
         const std::int32_t second = D.AddLayer("second");
         TLine* start = AddLine(D, second, 1, 0, 0, 10, 0, 0, clBlack, 0, false);
         return std::vector<TFigure*>{start, Line(D, 10, 0, 10, 10, false), Line(D, 10, 10, 20, 10, false)};
       },
       "pen 3/2/255 brush 0/16776960 row 3 layer 1 open: (0,0) (10,0) (10,10) (20,10) | L L L L", 1},
  };
  for (const bool recording : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (recording ? "" : ", undo not recorded"));
      TDLDrawing D;
      const std::vector<TFigure*> figs = c.make(D);
      for (TFigure* f : figs) SelectByClick(D, 0, f, true);
      D.RebuildSelectionState();
      D.ClearUndo();
      D.SetRecordUndo(recording);
      std::vector<std::string> events;
      D.OnObjectInserted = [&](void*, TInsertReason R) {
        const TFigure* top = D.FigureAt(D.FigureCount() - 1);
        events.push_back(std::to_string(static_cast<int>(R)) + " " + std::to_string(D.FigureCount()) +
                         (top->FSelected ? " selected" : ""));
      };
      const auto before = Records(D);
      TFigure* p = JoinIntoPolyline(D);
      EXPECT_EQ(D.FigureCount(), c.figuresAfter);
      if (!c.joined) {
        EXPECT_EQ(p, nullptr);
        EXPECT_EQ(Records(D), before);
        EXPECT_EQ(D.UndoCursor(), 0);
        EXPECT_TRUE(events.empty());
        continue;
      }
      auto* poly = dynamic_cast<TPolyline*>(p);
      ASSERT_NE(poly, nullptr);
      ASSERT_EQ(D.FigureAt(D.FigureCount() - 1), p);
      EXPECT_EQ(Describe(D, *poly), c.joined);
      EXPECT_TRUE(poly->FSelected);
      EXPECT_TRUE(D.Modified());
      EXPECT_EQ(events, std::vector<std::string>{"0 1 selected"});
      if (!recording) {
        EXPECT_EQ(D.UndoCursor(), 0);
        continue;
      }
      // The deletion and the insertion: two steps, which one undo takes back and one redo does again.
      EXPECT_EQ(D.UndoCursor(), 2);
      const auto after = Records(D);
      D.Undo();
      EXPECT_EQ(Records(D), before);
      D.Redo();
      EXPECT_EQ(Records(D), after);
    }
  }
}

TEST(TransformCommands, ExplodingAMetafileListsItsImportOnceAndOneUndoBringsTheMetafileBack) {
  TDLDrawing D;
  const std::vector<std::uint8_t> Bytes =
      test::TEmfBuilder().Rectangle({0, 0, 50, 50}).Ellipse({60, 0, 90, 30}).Eof().Bytes();
  TWMFObject* M = AddMetafileObject(D, 0, ByteSpan(Bytes.data(), Bytes.size()), 10, 20, true);
  ASSERT_TRUE(M);
  D.RebuildSelectionState();
  D.ClearUndo();
  ExplodeSelection(D);
  ASSERT_EQ(D.FigureCount(), 1);
  TFigure* G = D.FigureAt(0);
  EXPECT_TRUE(dynamic_cast<TFigureGrp*>(G));
  EXPECT_TRUE(G->FSelected);
  // The import keeps its own step below the explode's; the explode's step
  // alone brings the metafile back and takes the group away.
  EXPECT_EQ(D.UndoCursor(), 2);
  for (int i = 0; i < 3; ++i) {
    D.Undo();
    ASSERT_EQ(D.FigureCount(), 1);
    EXPECT_EQ(D.FigureAt(0), M);
    D.Redo();
    ASSERT_EQ(D.FigureCount(), 1);
    EXPECT_EQ(D.FigureAt(0), G);
  }
}

TEST(TransformCommands, AMetafileInsideAGroupExplodesWithoutTheGroupHoldingTheImport) {
  // The metafile's exploded form goes into the drawing itself; the exploded
  // group keeps a copy of the metafile instead of a second owner of that form.
  for (const bool Bezier : {false, true}) {
    SCOPED_TRACE(Bezier ? "duplicate as curves" : "explode");
    TDLDrawing D;
    const std::vector<std::uint8_t> Bytes = test::TEmfBuilder().Rectangle({0, 0, 50, 50}).Eof().Bytes();
    ASSERT_TRUE(AddMetafileObject(D, 0, ByteSpan(Bytes.data(), Bytes.size()), 10, 20, true));
    Line(D, 0, 0, 30, 40);
    D.RebuildSelectionState();
    TFigure* Group = GroupSelection(D);
    ASSERT_TRUE(Group);
    if (Bezier)
      DuplicateAsBezier(D, 5, 5);
    else
      ExplodeSelection(D);
    for (const auto& F : D.Figures())
      if (auto* G = dynamic_cast<TFigureGrp*>(F.get())) {
        for (const auto& M : G->FMembers) EXPECT_LT(D.IndexOfFigure(M.get()), 0);
      }
    D.ClearUndo();
  }
}


}  // namespace
}  // namespace orv
