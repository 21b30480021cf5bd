// The figures of a calculation's result: which layers are emptied, what is
// drawn on "sdfdsf" and "slices" in which order, with which pen, brush and
// font, and the "View all FOS" labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/section/result_drawer.h"
#include "app/section/slice_figure.h"
#include "cad/model/drawing.h"
#include "cad/model/insertion.h"
#include "cad/figures/layer.h"
#include "cad/figures/polyline.h"
#include "cad/figures/text.h"
#include "section_fixture.h"

namespace orv::test {
namespace {

struct TDrawerFixture : TSectionFixture {
  std::int32_t Results = -1, Slices = -1, Other = -1;
  TDrawerFixture() {
    Other = D().AddLayer("surface");
    Results = D().AddLayer(kLayerResults);
    Slices = D().AddLayer(kLayerSlices);
    // What an earlier result left, and a figure of the section.
    TUndoRecordingOff off(D());
    orv::AddLine(D(), Results, 1, 0, 0, 1, 1, 0, clBlack, 0, false);
    orv::AddLine(D(), Slices, 1, 0, 0, 1, 1, 0, clBlack, 0, false);
    orv::AddLine(D(), Other, 1, 0, 0, 1, 1, 0, clBlack, 0, false);
  }
  std::vector<TFigure*> On(std::int32_t Layer) {
    std::vector<TFigure*> list;
    for (const auto& f : D().Figures())
      if (f->FLayer == D().GetLayer(Layer)) list.push_back(f.get());
    return list;
  }
};

TResultSlice Square(std::int32_t Number, double X) {
  TSlice s;
  s.FWeight = 10.0f * static_cast<float>(Number);
  return TResultSlice(Number, s, {DoublePoint(X, 0), DoublePoint(X + 1, 0), DoublePoint(X + 1, 1), DoublePoint(X, 1)});
}

TAnalysisResult CircleResult() {
  TAnalysisResult r;
  r.Critical.Kind = TSurfaceKind::Circle;
  r.Critical.Slices = {Square(1, 10), Square(2, 11), Square(3, 12)};
  r.Critical.RadiusLines = {{DoublePoint(10, 0), DoublePoint(12, 8)}, {DoublePoint(13, 0), DoublePoint(12, 8)}};
  // At 1:1000 a drawing unit is a metre.
  r.Critical.Circle = {DoublePoint(12, 8), 8.0, 1.234, 1000, TCircleCommand::ByCircle};
  return r;
}

TEST(ResultDrawer, ACriticalCircleReplacesBothResultLayers) {
  TDrawerFixture f;
  const std::int32_t undo = f.D().UndoCursor();
  DrawResult(f.D(), CircleResult());

  const std::vector<TFigure*> slices = f.On(f.Slices);
  ASSERT_EQ(slices.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    auto* s = dynamic_cast<TSliceFigure*>(slices[i]);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->FSliceNumber, static_cast<std::int32_t>(i) + 1);
    EXPECT_EQ(s->FWeight, 10.0f * static_cast<float>(i + 1));
    EXPECT_TRUE(s->FLockMove && s->FLockEdit);
  }
  // Two grey radius lines, then the three labels in their order.
  const std::vector<TFigure*> results = f.On(f.Results);
  ASSERT_EQ(results.size(), 5u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_STREQ(results[i]->ClassName(), "TLine");
    EXPECT_EQ(results[i]->FPenColor, clGray);
  }
  const char* texts[] = {"R=8.00 m", "C (12.000,8.000)", "F.O.S.: 1.234"};
  const double y[] = {12, 10, 14};
  for (int i = 0; i < 3; ++i) {
    auto* t = dynamic_cast<TText*>(results[2 + i]);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->FText, texts[i]);
    EXPECT_DOUBLE_EQ(t->GetRefPoint(1).x, 12);
    EXPECT_DOUBLE_EQ(t->GetRefPoint(1).y, y[i]);
    EXPECT_EQ(t->FFont.Name, "Tahoma");
    EXPECT_EQ(t->FHeight, 2.5);
  }
  EXPECT_EQ(f.On(f.Other).size(), 1u);
  EXPECT_EQ(f.D().UndoCursor(), undo);  // a result is no step to undo
}

TEST(ResultDrawer, SurfacesAndTheirLayers) {
  const struct {
    const char* Name;
    TSurfaceKind Kind;
    bool Trace;
    std::size_t ResultFigures;  // on "sdfdsf" afterwards
    std::size_t SliceFigures;   // on "slices" afterwards
  } cases[] = {
      // Each slice outlined on the results layer as well.
      {"specified or block surface", TSurfaceKind::Polygonal, false, 2, 2},
      // The best trial as an open red trace, the earlier results gone.
      {"irregular search with a best trial", TSurfaceKind::Searched, true, 1, 2},
      // No admissible trial: the results layer keeps what it had, the slices go.
      {"irregular search without one", TSurfaceKind::Searched, false, 1, 0},
      // A command that ended before it found a surface leaves both.
      {"no surface", TSurfaceKind::None, false, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TDrawerFixture f;
    TAnalysisResult r;
    r.Critical.Kind = c.Kind;
    if (c.Kind == TSurfaceKind::Polygonal || c.Trace) r.Critical.Slices = {Square(1, 10), Square(2, 11)};
    if (c.Trace) r.Critical.Trace = {DoublePoint(9, 2), DoublePoint(11, -1), DoublePoint(13, 2)};
    DrawResult(f.D(), r);
    const std::vector<TFigure*> results = f.On(f.Results);
    ASSERT_EQ(results.size(), c.ResultFigures);
    EXPECT_EQ(f.On(f.Slices).size(), c.SliceFigures);
    if (c.Kind == TSurfaceKind::Polygonal) {
      for (TFigure* p : results) {
        auto* outline = dynamic_cast<TPolyline*>(p);
        ASSERT_NE(outline, nullptr);
        EXPECT_TRUE(outline->FClosed);
        EXPECT_EQ(outline->FBrushStyle, 5);
        EXPECT_EQ(outline->FBrushColor, clSilver);
      }
      // Outline and slice figure by turns, in the order of the slices.
      std::vector<std::string> order;
      for (const auto& fig : f.D().Figures()) order.push_back(fig->ClassName());
      EXPECT_EQ(std::vector<std::string>(order.end() - 4, order.end()),
                (std::vector<std::string>{"TPolyline", TSliceFigure::kClassName, "TPolyline", TSliceFigure::kClassName}));
    }
    if (c.Trace) {
      auto* trace = dynamic_cast<TPolyline*>(results[0]);
      ASSERT_NE(trace, nullptr);
      EXPECT_FALSE(trace->FClosed);
      EXPECT_EQ(trace->FPenColor, clRed);
      EXPECT_EQ(trace->FPenWidth, 2);
      EXPECT_EQ(trace->CopyPoints().size(), 3u);
    }
    EXPECT_EQ(f.On(f.Other).size(), 1u);
  }
}

TEST(ResultDrawer, WithoutTheResultLayersNothingIsDrawnOrCleared) {
  TSectionFixture f;
  const std::int32_t other = f.D().AddLayer("surface");
  orv::AddLine(f.D(), other, 1, 0, 0, 1, 1, 0, clBlack, 0, false);
  const std::int32_t before = f.D().FigureCount();
  DrawResult(f.D(), CircleResult());
  EXPECT_EQ(f.D().FigureCount(), before);
}

TEST(ResultDrawer, FosLabelsNameEveryCircleWithAFactorOfSafety) {
  TDrawerFixture f;
  const auto trial = [](double fos, bool sentinel, bool names, double x) {
    TTrialOutcome t;
    t.ShownFos = fos;
    t.Sentinel = sentinel;
    t.NamesCircle = names;
    t.Centre = DoublePoint(x, 20);
    return t;
  };
  const std::vector<TTrialOutcome> trials = {trial(1.234, false, true, 5), trial(500, true, true, 6),
                                             trial(1.1, false, false, 7), trial(2.5, false, true, 8)};
  DrawFosLabels(f.D(), f.Results, trials);
  DrawFosLabels(f.D(), f.Results, trials);  // again: the labels are replaced, not doubled
  std::vector<std::string> texts;
  for (TFigure* fig : f.On(f.Results)) {
    if (fig->FCaption != kKindFos) continue;
    auto* t = dynamic_cast<TText*>(fig);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->FPenColor, clRed);
    EXPECT_EQ(t->FHeight, 1.5);
    EXPECT_EQ(t->FFont.Name, "Tahoma");
    texts.push_back(t->FText);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"1.234", "2.500"}));

  // "Clear results": both layers, and slice figures and labels wherever they are.
  auto stray = MakeResultSliceFigure(TSlice{}, 1, {DoublePoint(0, 0), DoublePoint(1, 0), DoublePoint(1, 1)},
                                     f.D().GetLayer(f.Other), &f.D());
  f.D().AppendFigure(std::move(stray));
  ClearResultFigures(f.D(), TResultLayers::Find(f.D()));
  EXPECT_TRUE(f.On(f.Results).empty());
  EXPECT_TRUE(f.On(f.Slices).empty());
  EXPECT_EQ(f.On(f.Other).size(), 1u);  // the section's line stays
}

// Many labels go in and out as one step each: one insertion event, no undo
// action and no repaint on the way in; one change report and no repaint on
// the way out, with the undo history letting go of labels it named; and
// "Clear results" repaints once.
TEST(ResultDrawer, FosLabelsGoInAndOutInOneStep) {
  TDrawerFixture f;
  std::vector<TTrialOutcome> trials(500);
  for (std::size_t i = 0; i < trials.size(); ++i) {
    trials[i].ShownFos = 1.0 + static_cast<double>(i) / 1000.0;
    trials[i].NamesCircle = true;
    trials[i].Centre = DoublePoint(static_cast<double>(i % 25), static_cast<double>(i / 25));
  }
  int inserted = 0, changed = 0;
  f.D().OnObjectInserted = [&](void*, TInsertReason) { ++inserted; };
  f.D().OnDocumentChanged = [&](void*, TFigure*) { ++changed; };
  const std::int64_t paints = f.cad.View()->PaintCount();
  const std::size_t undo = f.D().UndoList().size();
  DrawFosLabels(f.D(), f.Results, trials);
  EXPECT_EQ(inserted, 1);
  EXPECT_EQ(f.D().UndoList().size(), undo);
  EXPECT_EQ(f.cad.View()->PaintCount(), paints);
  std::vector<TFigure*> labels;
  for (TFigure* fig : f.On(f.Results))
    if (fig->FCaption == kKindFos) labels.push_back(fig);
  ASSERT_EQ(labels.size(), trials.size());
  EXPECT_EQ(static_cast<TText*>(labels[0])->FText, "1.000");
  EXPECT_EQ(static_cast<TText*>(labels[499])->FText, "1.499");

  // The user moved two labels and a line: the move names all three.
  labels[3]->SelectFigure();
  labels[7]->SelectFigure();
  f.On(f.Other)[0]->SelectFigure();
  f.D().SnapshotSelection(nullptr);
  ASSERT_EQ(f.D().UndoList().back()->Figures.size(), 3u);
  changed = 0;
  RemoveFosLabels(f.D());
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(f.cad.View()->PaintCount(), paints);
  for (const auto& fig : f.D().Figures()) EXPECT_NE(fig->FCaption, kKindFos);
  EXPECT_EQ(f.D().UndoList().back()->Figures, (std::vector<TFigure*>{f.On(f.Other)[0]}));
  f.D().Undo();

  DrawFosLabels(f.D(), f.Results, trials);
  const std::int64_t before = f.cad.View()->PaintCount();
  ClearResultFigures(f.D(), TResultLayers::Find(f.D()));
  EXPECT_EQ(f.cad.View()->PaintCount(), before + 1);
  EXPECT_TRUE(f.On(f.Results).empty());
  EXPECT_EQ(f.D().UndoCursor(), 0);
}

}  // namespace
}  // namespace orv::test
