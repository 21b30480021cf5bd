// The drawing's metafile import: what each record makes, the device model
// (pens, saved states, map modes, extents, world transform), the group and
// its placement, one undo step, cancelling, and damaged metafiles.
#include "cad/model/metafile_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "cad/editor/drawbox.h"
#include "cad/model/drawing.h"
#include "cad/figures/arc.h"
#include "cad/figures/ellipse.h"
#include "cad/figures/group.h"
#include "cad/figures/polyline.h"
#include "cad/figures/rectangle.h"
#include "cad/figures/text.h"
#include "tests/support/metafile_builder.h"

using namespace orv;
using test::TEmfBuilder;
using test::TWmfBuilder;

namespace {

constexpr double pi = std::numbers::pi;

// 400 x 200 device units over a 100 x 50 mm frame: p = 4 pixels per mm.
TEmfBuilder Emf() { return TEmfBuilder({0, 0, 400, 200}, {0, 0, 10000, 5000}); }

emf::TEnhMetafile Load(const std::vector<std::uint8_t>& Bytes) {
  emf::TEnhMetafile m;
  std::string error;
  EXPECT_TRUE(m.LoadFromBytes(Bytes, error)) << error;
  return m;
}

// A document shown by a view with an A4 landscape page, y up.
struct TPage {
  TDLDrawBox View;
  TDLDrawing Doc{&View};
  int Inserted = 0;
  TPage() {
    View.SetWorkWidth(297);
    View.SetWorkHeight(210);
    View.SetVerticalZero(TVertZero::vzBottom);
    Doc.OnObjectInserted = [this](void*, TInsertReason) { ++Inserted; };
  }
  TFigureGrp* Import(const TEmfBuilder& B, double X = 0, double Y = 0, const TMetafileProgress& Progress = {}) {
    return dynamic_cast<TFigureGrp*>(ImportMetafile(Doc, 0, Load(B.Bytes()), X, Y, Progress));
  }
};

template <class F>
F* Member(TFigureGrp* G, std::size_t I) {
  if (!G || I >= G->FMembers.size()) return nullptr;
  return dynamic_cast<F*>(G->FMembers[I].get());
}

TDoubleRect Bounds(TFigure* F) {
  const TDoubleRect b = F->GetBoundsRect();
  return {std::min(b.x1, b.x2), std::min(b.y1, b.y2), std::max(b.x1, b.x2), std::max(b.y1, b.y2)};
}

}  // namespace

// A 100 x 50 pixel rectangle in MM_TEXT becomes one group of one rectangle,
// 100 / p by 50 / p millimetres, centred on the page; the group keeps its
// ratio, stays selected, and one undo removes the import.
TEST(MetafileImport, RectangleCentredOnThePageAsOneUndoStep) {
  TPage p;
  const emf::TEnhMetafile mf = Load(Emf().Rectangle({10, 20, 110, 70}).Eof().Bytes());
  IDrawingServices& services = p.Doc;
  auto* group = dynamic_cast<TFigureGrp*>(services.ImportMetafile(0, mf, -1, -1));
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(p.Doc.FigureCount(), 1);
  ASSERT_EQ(group->FMembers.size(), 1u);
  auto* rect = Member<TRectangle>(group, 0);
  ASSERT_NE(rect, nullptr);
  const TDoubleRect b = Bounds(rect);
  EXPECT_NEAR(b.x2 - b.x1, 25, 1e-9);
  EXPECT_NEAR(b.y2 - b.y1, 12.5, 1e-9);
  EXPECT_NEAR((b.x1 + b.x2) / 2, 148.5, 1e-9);
  EXPECT_NEAR((b.y1 + b.y2) / 2, 105, 1e-9);
  EXPECT_EQ(group->FKeepRatio, 1);
  EXPECT_TRUE(group->FSelected);
  EXPECT_EQ(p.Doc.Selection(), (std::vector<TFigure*>{group}));
  EXPECT_TRUE(p.Doc.Modified());
  EXPECT_EQ(p.Inserted, 1);  // once, for the group
  EXPECT_EQ(p.Doc.UndoList().size(), 1u);
  p.Doc.Undo();
  EXPECT_EQ(p.Doc.FigureCount(), 0);
  p.Doc.Redo();
  EXPECT_EQ(p.Doc.FigureCount(), 1);

  // Placed at a point: the lower-left corner of the bounds lands there.
  group = p.Import(Emf().Rectangle({10, 20, 110, 70}).Eof(), 30, 40);
  ASSERT_NE(group, nullptr);
  const TDoubleRect placed = Bounds(group);
  EXPECT_NEAR(placed.x1, 30, 1e-9);
  EXPECT_NEAR(placed.y1, 40, 1e-9);
}

TEST(MetafileImport, NothingDrawnGivesNoGroup) {
  TPage p;
  p.Doc.SetModified(false);
  EXPECT_EQ(p.Import(Emf().MoveTo(5, 5).TextW(1, 1, u"   ").Eof()), nullptr);
  EXPECT_EQ(p.Doc.FigureCount(), 0);
  EXPECT_EQ(p.Inserted, 0);
  EXPECT_TRUE(p.Doc.UndoList().empty());
  EXPECT_FALSE(p.Doc.Modified());
}

// MOVETOEX and LINETO gather a path; the next MOVETOEX or EOF makes it a
// polyline, closed (and filled solid) when it returns to its start.
TEST(MetafileImport, PathsBecomePolylines) {
  TPage p;
  TFigureGrp* g = p.Import(Emf().MoveTo(0, 0).LineTo(40, 0).LineTo(40, 20)   // open
                               .MoveTo(0, 40).LineTo(40, 40).LineTo(0, 60).LineTo(0, 40)  // returns
                               .MoveTo(0, 80)                                 // one point: nothing
                               .Eof());
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->FMembers.size(), 2u);
  auto* open = Member<TPolyline>(g, 0);
  auto* closed = Member<TPolyline>(g, 1);
  ASSERT_TRUE(open && closed);
  EXPECT_EQ(open->FPointCount, 3);
  EXPECT_EQ(open->FClosed, 0);
  // Device y grows downwards, the drawing's upwards: (40, 20) is 5 mm below (40, 0).
  EXPECT_NEAR(open->GetPoint(2).x - open->GetPoint(1).x, 10, 1e-9);
  EXPECT_NEAR(open->GetPoint(3).y - open->GetPoint(2).y, -5, 1e-9);
  EXPECT_EQ(closed->FClosed, 1);
  EXPECT_EQ(closed->FBrushStyle, 0);
  EXPECT_EQ(closed->FBrushColor, 0u);
  // The figures drawn before any pen was selected carry the clear pen.
  EXPECT_EQ(open->FPenStyle, 5);
}

// The pen of each figure follows SELECTOBJECT, SAVEDC and RESTOREDC; a
// width-0 pen is clear; stock objects and RESTOREDC outside the saved
// states change nothing.
TEST(MetafileImport, PenStateFollowsTheDeviceContext) {
  TPage p;
  TEmfBuilder b = Emf();
  b.Pen(1, 0, 3, 0xFF0000)  // blue (0x00BBGGRR)
      .Pen(2, 0, 2, 0x0000FF)  // red
      .Pen(3, 2, 0, 0x00FF00)  // width 0
      .ExtPen(4, 0x10000, 0, 0x00FF00)
      .Select(1)
      .Rectangle({0, 0, 4, 4})  // blue
      .SaveDC()
      .Select(2)
      .Rectangle({0, 0, 4, 4})  // red
      .RestoreDC(-1)
      .Rectangle({0, 0, 4, 4})  // blue again
      .Select(3)
      .Rectangle({0, 0, 4, 4})  // clear
      .Select(emf::BLACK_PEN)   // stock: ignored
      .SaveDC()
      .Select(2)
      .RestoreDC(5)   // not a saved state: ignored
      .RestoreDC(-3)  // deeper than the saved states: ignored
      .Rectangle({0, 0, 4, 4})  // still red
      .Select(4)
      .Rectangle({0, 0, 4, 4})  // extended pen: solid green, one pixel
      .Eof();
  TFigureGrp* g = p.Import(b);
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->FMembers.size(), 6u);
  struct Want {
    std::int32_t Width, Style;
    TColor Colour;
  };
  const Want want[] = {{3, 0, 0xFF0000}, {2, 0, 0x0000FF}, {3, 0, 0xFF0000},
                       {0, 5, 0x00FF00}, {2, 0, 0x0000FF}, {1, 0, 0x00FF00}};
  for (std::size_t i = 0; i < 6; ++i) {
    const TFigure* f = g->FMembers[i].get();
    EXPECT_EQ(f->FPenWidth, want[i].Width) << i;
    EXPECT_EQ(f->FPenStyle, want[i].Style) << i;
    EXPECT_EQ(f->FPenColor, want[i].Colour) << i;
  }
}

// Coordinates by map mode, extents, world transform and page axes.
TEST(MetafileImport, CoordinateConversion) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* Name;
    TEmfBuilder Setup;
    bool Right, Top;  // the page's axis origins
    double V;         // logical x and y
    double X, Y;      // expected drawing coordinates
  };
  const Case cases[] = {
      {"MM_TEXT", Emf(), false, false, 40, 10, 200},
      {"MM_TEXT, x from the right, y from the top", Emf(), true, true, 40, 287, 10},
      {"MM_LOMETRIC", Emf().MapMode(emf::MM_LOMETRIC), false, false, 100, 10, 10},
      {"MM_HIMETRIC", Emf().MapMode(emf::MM_HIMETRIC), false, false, 1000, 10, 10},
      {"MM_LOENGLISH", Emf().MapMode(emf::MM_LOENGLISH), false, false, 100, 25.4, 25.4},
      {"MM_HIENGLISH", Emf().MapMode(emf::MM_HIENGLISH), false, false, 1000, 25.4, 25.4},
      {"MM_TWIPS: an inch is 1440", Emf().MapMode(emf::MM_TWIPS), false, false, 1440, 25.4, 25.4},
      {"MM_ANISOTROPIC", Emf().MapMode(emf::MM_ANISOTROPIC).WindowExt(100, 100).ViewportExt(200, -200), false,
       false, 40, 20, 20},
      {"MM_ISOTROPIC, x reversed", Emf().MapMode(emf::MM_ISOTROPIC).WindowExt(-100, 100).ViewportExt(100, 100),
       false, false, 40, 287, 200},
      {"zero window extent ignored", Emf().MapMode(emf::MM_ANISOTROPIC).WindowExt(0, 50).ViewportExt(2, 2),
       false, false, 40, 20, 190},
      {"zero viewport extent ignored", Emf().MapMode(emf::MM_ANISOTROPIC).ViewportExt(3, 0), false, false, 40,
       10, 200},
      {"world transform: diagonal and offset", Emf().SetTransform(2, 0.5f, 0.5f, 2, 4, 8), false, false, 40, 21,
       188},
      {"NaN transform ignored", Emf().SetTransform(nan, 0, 0, 1, 0, 0), false, false, 40, 10, 200},
      {"left multiply: the record first", Emf().SetTransform(2, 0, 0, 2, 0, 0).ModifyTransform(1, 0, 0, 1, 4, 0, 2),
       false, false, 40, 22, 190},
      {"right multiply: the record after", Emf().SetTransform(2, 0, 0, 2, 0, 0).ModifyTransform(1, 0, 0, 1, 4, 0, 3),
       false, false, 40, 21, 190},
      {"modify to identity", Emf().SetTransform(2, 0, 0, 2, 9, 9).ModifyTransform(0, 0, 0, 0, 0, 0, 1), false,
       false, 40, 10, 200},
      {"modify by NaN ignored", Emf().ModifyTransform(nan, 0, 0, 1, 0, 0, 2), false, false, 40, 10, 200},
  };
  for (const Case& c : cases) {
    TPage p;
    p.View.SetHorizontalZero(c.Right ? THorzZero::vzRight : THorzZero::vzLeft);
    p.View.SetVerticalZero(c.Top ? TVertZero::vzTop : TVertZero::vzBottom);
    const emf::TEnhMetafile mf = Load(TEmfBuilder(c.Setup).Eof().Bytes());
    TMetafileImport import(p.Doc, 0, mf.Header());
    for (std::size_t i = 1; i < mf.Records().size(); ++i) import.MetafileRecordHandler(mf.Record(i));
    EXPECT_NEAR(import.MetafileToWorldX(c.V), c.X, 1e-6) << c.Name;
    EXPECT_NEAR(import.MetafileToWorldY(c.V), c.Y, 1e-6) << c.Name;
  }
}

TEST(MetafileImport, PixelsPerMillimetre) {
  struct Case {
    const char* Name;
    emf::TRect Bounds, Frame;
    double P;
  };
  const Case cases[] = {
      {"bounds over frame widths", {0, 0, 400, 200}, {0, 0, 10000, 5000}, 4},
      {"a vertical line: the heights", {5, 0, 5, 200}, {0, 0, 0, 5000}, 4},
      {"frame without width: the heights", {0, 0, 400, 300}, {0, 0, 0, 10000}, 3},
      {"nothing to go by: 96 dpi", {0, 0, 0, 0}, {0, 0, 0, 0}, 96 / 25.4},
  };
  for (const Case& c : cases) {
    emf::THeader h;
    h.Bounds = c.Bounds;
    h.Frame = c.Frame;
    EXPECT_DOUBLE_EQ(TMetafileImport::PixelsPerMm(h), c.P) << c.Name;
  }
}

// Texts: height |lfHeight| / p, the font's face; Western when every
// character fits it, else Greek, other characters "?"; blank texts none.
TEST(MetafileImport, TextsTakeTheirCharacterSetFromTheirCharacters) {
  struct Case {
    std::u16string Text;
    std::string Bytes;
    std::uint8_t Charset;
  };
  const Case cases[] = {
      {u"Héllo €", "H\xe9llo \x80", 0},
      {u" Αβγ", " \xc1\xe2\xe3", 161},
      {u"Жβ", "?\xe2", 161},
  };
  for (const Case& c : cases) {
    TPage p;
    TFigureGrp* g = p.Import(Emf().Font(1, -20, 162, u"Arial").TextW(40, 40, c.Text).TextW(0, 0, u" \t").Eof());
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->FMembers.size(), 1u);
    auto* t = Member<TText>(g, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->FText, c.Bytes);
    EXPECT_EQ(t->FFont.Charset, c.Charset);
    EXPECT_EQ(t->FFont.Name, "Arial");
    EXPECT_DOUBLE_EQ(t->FHeight, 5);
    EXPECT_EQ(t->FFont.Color, 0u);
  }
}

// Bezier records: knots every third point, the others the handles. The
// 16-bit forms close a curve that returns to its start and keep a piece
// whose handles sit on its knots straight; CLOSEFIGURE closes the last curve.
TEST(MetafileImport, BezierRecordsBecomeCurvedPolylines) {
  const std::vector<test::TMfPoint> returning{{0, 0}, {10, -10}, {30, -10}, {40, 0}, {40, 0}, {0, 0}, {0, 0}};
  TPage p;
  TFigureGrp* g = p.Import(Emf().Poly16(emf::EMR_POLYBEZIER16, returning)
                               .Poly(emf::EMR_POLYBEZIER, returning)
                               .MoveTo(0, 0)
                               .Poly16(emf::EMR_POLYBEZIERTO16, {{10, -10}, {30, -10}, {40, 0}})
                               .Rec(emf::EMR_CLOSEFIGURE, {})
                               .Eof());
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->FMembers.size(), 3u);
  auto* closed16 = Member<TPolyline>(g, 0);
  auto* open32 = Member<TPolyline>(g, 1);
  auto* to16 = Member<TPolyline>(g, 2);
  ASSERT_TRUE(closed16 && open32 && to16);
  EXPECT_EQ(closed16->FClosed, 1);
  EXPECT_EQ(closed16->FPointCount, 2);
  EXPECT_EQ(closed16->GetSegmentKind(1), TPlSegment::skCurve);
  EXPECT_EQ(closed16->GetSegmentKind(2), TPlSegment::skLinear);
  EXPECT_EQ(open32->FClosed, 0);
  EXPECT_EQ(open32->FPointCount, 3);
  EXPECT_EQ(open32->GetSegmentKind(1), TPlSegment::skCurve);
  EXPECT_EQ(open32->GetSegmentKind(2), TPlSegment::skCurve);
  // The first handle, 10 right and 10 up of the first knot (2.5 mm each).
  const TPlSegment* s = open32->Segment(1);
  EXPECT_NEAR(s->FControl1.x - open32->GetPoint(1).x, 2.5, 1e-9);
  EXPECT_NEAR(s->FControl1.y - open32->GetPoint(1).y, 2.5, 1e-9);
  EXPECT_EQ(to16->FPointCount, 2);
  EXPECT_EQ(to16->GetSegmentKind(1), TPlSegment::skCurve);
  EXPECT_EQ(to16->FClosed, 1);  // closed by CLOSEFIGURE
}

TEST(MetafileImport, ShapesPolygonsAndArcs) {
  TPage p;
  TFigureGrp* g =
      p.Import(Emf().Brush(1, 0, 0x00FFFF).Select(1)
                   .Ellipse({0, 0, 40, 20})
                   .Arc(emf::EMR_PIE, {0, 0, 40, 40}, {40, 20}, {20, 0})
                   .Arc(emf::EMR_CHORD, {0, 0, 40, 40}, {40, 20}, {20, 0})
                   .Poly16(emf::EMR_POLYGON16, {{0, 0}, {4, 0}, {4, 4}})
                   .Poly(emf::EMR_POLYGON, {{0, 0}, {4, 0}, {4, 4}})
                   .PolyPoly16(emf::EMR_POLYPOLYGON16, {2, 3}, {{0, 0}, {4, 0}, {0, 0}, {4, 0}, {4, 4}})
                   .Eof());
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->FMembers.size(), 7u);
  auto* e = Member<TEllipse>(g, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_DOUBLE_EQ(e->FRadiusX, 5);
  EXPECT_DOUBLE_EQ(e->FRadiusY, 2.5);
  EXPECT_EQ(e->FBrushColor, 0x00FFFFu);
  auto* pie = Member<TArc>(g, 1);
  auto* chord = Member<TArc>(g, 2);
  ASSERT_TRUE(pie && chord);
  EXPECT_EQ(pie->FArcStyle, TArcStyle::asPie);
  EXPECT_EQ(chord->FArcStyle, TArcStyle::asChord);
  EXPECT_DOUBLE_EQ(pie->FRadius, 5);
  // Start to the right of the centre, end above it (device y grows downwards).
  EXPECT_NEAR(pie->FStartAngle, 0, 1e-9);
  EXPECT_NEAR(pie->FEndAngle, pi / 2, 1e-9);
  // The 16-bit polygon takes the brush, the 32-bit one is filled black; the
  // poly-polygon's sub-lists each make a closed polyline.
  auto* poly16 = Member<TPolyline>(g, 3);
  auto* poly32 = Member<TPolyline>(g, 4);
  ASSERT_TRUE(poly16 && poly32);
  EXPECT_EQ(poly16->FBrushColor, 0x00FFFFu);
  EXPECT_EQ(poly32->FBrushColor, 0u);
  EXPECT_EQ(poly32->FBrushStyle, 0);
  EXPECT_EQ(poly16->FClosed, 1);
  auto* sub1 = Member<TPolyline>(g, 5);
  auto* sub2 = Member<TPolyline>(g, 6);
  ASSERT_TRUE(sub1 && sub2);
  EXPECT_EQ(sub1->FPointCount, 2);
  EXPECT_EQ(sub2->FPointCount, 3);
  EXPECT_EQ(sub2->FClosed, 1);
}

// A placeable WMF imports as its EMF twin: same units, same figures.
TEST(MetafileImport, WmfLineImportsAsItsEmfTwin) {
  // 400 x 200 units at 1016 per inch: a 1000 x 500 hundredths-of-mm frame.
  const auto wmf = TWmfBuilder({0, 0, 400, 200}, 1016).Pen(0, 2, 0x0000FF).Select(0).MoveTo(0, 0).LineTo(40, 20).Eof();
  const auto twin = TEmfBuilder({0, 0, 400, 200}, {0, 0, 1000, 500})
                        .Pen(1, 0, 2, 0x0000FF).Select(1).MoveTo(0, 0).LineTo(40, 20).Eof();
  TPage a, b;
  auto* ga = dynamic_cast<TFigureGrp*>(ImportMetafile(a.Doc, 0, Load(wmf.Bytes()), 10, 10));
  auto* gb = dynamic_cast<TFigureGrp*>(ImportMetafile(b.Doc, 0, Load(twin.Bytes()), 10, 10));
  ASSERT_TRUE(ga && gb);
  auto* la = Member<TPolyline>(ga, 0);
  auto* lb = Member<TPolyline>(gb, 0);
  ASSERT_TRUE(la && lb);
  ASSERT_EQ(la->FPointCount, 2);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_DOUBLE_EQ(la->GetPoint(i).x, lb->GetPoint(i).x);
    EXPECT_DOUBLE_EQ(la->GetPoint(i).y, lb->GetPoint(i).y);
  }
  EXPECT_NEAR(la->GetPoint(2).x - la->GetPoint(1).x, 1, 1e-9);  // 40 units at 40 per mm
  EXPECT_EQ(la->FPenColor, 0x0000FFu);
  EXPECT_EQ(la->FPenWidth, 2);
}

// Cancelling keeps what was made, grouped, as one undo step.
TEST(MetafileImport, CancelGroupsWhatWasMade) {
  TPage p;
  TEmfBuilder b = Emf();
  for (int i = 0; i < 600; ++i) b.Rectangle({i, 0, i + 4, 4});
  b.Eof();
  int calls = 0;
  TFigureGrp* g = p.Import(b, 0, 0, [&](std::int64_t Done, std::int64_t Total) {
    EXPECT_EQ(Total, 602);
    EXPECT_LE(Done, Total);
    return ++calls < 2;  // stop at the second report
  });
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->FMembers.size(), 255u);  // records 1 .. 255 before the second report at 256
  EXPECT_EQ(p.Doc.FigureCount(), 1);
  p.Doc.Undo();
  EXPECT_EQ(p.Doc.FigureCount(), 0);
}

// The figures' import (a metafile figure's "Clone As Edit-Objects") shows its
// progress through the dialogs whoever runs the document lends it, and can be
// stopped there; a document without them imports everything plainly.
TEST(MetafileImport, ProgressGoesThroughTheDocumentsDialogs) {
  struct TDialogs : IDocumentDialogs {
    int Made = 0;
    int Reports = 0;
    std::function<bool(std::int64_t, std::int64_t)> MetafileProgress() override {
      ++Made;
      return [this](std::int64_t, std::int64_t) { return ++Reports < 2; };
    }
  };
  TEmfBuilder b = Emf();
  for (int i = 0; i < 600; ++i) b.Rectangle({i, 0, i + 4, 4});
  b.Eof();
  const emf::TEnhMetafile mf = Load(b.Bytes());

  TPage plain;
  auto* all = dynamic_cast<TFigureGrp*>(static_cast<IDrawingServices&>(plain.Doc).ImportMetafile(0, mf, 0, 0));
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->FMembers.size(), 600u);

  TPage shown;
  TDialogs dialogs;
  shown.Doc.SetDialogs(&dialogs);
  auto* part = dynamic_cast<TFigureGrp*>(static_cast<IDrawingServices&>(shown.Doc).ImportMetafile(0, mf, 0, 0));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(dialogs.Made, 1);
  EXPECT_EQ(dialogs.Reports, 3);           // at records 0 and 256, then the closing report
  EXPECT_EQ(part->FMembers.size(), 255u);  // stopped at the second report
}

// Damaged and hostile metafiles: no fault, no hang; what came before the
// damage is imported and grouped.
TEST(MetafileImport, DamagedMetafilesKeepWhatCameBefore) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
    std::size_t Figures;
  };
  TEmfBuilder manyPens = Emf();
  for (std::uint32_t i = 1; i <= 600; ++i) manyPens.Pen(i, 0, 1, i == 600 ? 0x0000FF : 0);
  manyPens.Select(600).Rectangle({0, 0, 4, 4}).Eof();
  TEmfBuilder deepSaves = Emf();
  for (int i = 0; i < 600; ++i) deepSaves.SaveDC();
  deepSaves.RestoreDC(-600).RestoreDC(-1).Rectangle({0, 0, 4, 4}).Eof();
  const Case cases[] = {
      {"record size 0", Emf().Rectangle({0, 0, 4, 4}).RawRec(emf::EMR_LINETO, 0, {1, 1}).Rectangle({0, 0, 4, 4}).Eof().Bytes(), 1},
      {"short record", Emf().Rectangle({0, 0, 4, 4}).Rec(emf::EMR_RECTANGLE, {1, 2}).Rectangle({0, 0, 4, 4}).Eof().Bytes(), 1},
      {"count past the end", Emf().Rectangle({0, 0, 4, 4}).Rec(emf::EMR_POLYLINE16, {0, 0, 0, 0, 1000, 0}).Eof().Bytes(), 1},
      {"poly counts past the points", Emf().Rectangle({0, 0, 4, 4}).Rec(emf::EMR_POLYPOLYGON16, {0, 0, 0, 0, 1, 1, 9, 0}).Eof().Bytes(), 1},
      {"text nChars past the end", Emf().Rectangle({0, 0, 4, 4}).Rec(emf::EMR_EXTTEXTOUTW, {0, 0, 0, 0, 1, 0, 0, 0, 0, 99, 76, 0, 0, 0, 0, 0, 0, 0x410041}).Eof().Bytes(), 1},
      {"path cut short keeps its points", Emf().MoveTo(0, 0).LineTo(8, 8).RawRec(emf::EMR_LINETO, 12, {1, 1}).Bytes(), 1},
      {"600 pens", manyPens.Bytes(), 1},
      {"600 saved states", deepSaves.Bytes(), 1},
      {"RESTOREDC(+5)", Emf().RestoreDC(5).SaveDC().RestoreDC(5).Rectangle({0, 0, 4, 4}).Eof().Bytes(), 1},
      {"zero frame and extents", TEmfBuilder({0, 0, 0, 0}, {0, 0, 0, 0}).MapMode(emf::MM_ISOTROPIC).WindowExt(0, 0).ViewportExt(0, 0).Rectangle({0, 0, 4, 4}).Eof().Bytes(), 1},
      {"NaN transform", Emf().SetTransform(nan, nan, nan, nan, nan, nan).ModifyTransform(nan, 0, 0, nan, 0, 0, 3).Rectangle({0, 0, 4, 4}).Eof().Bytes(), 1},
      {"extreme coordinates", Emf().SetTransform(3e38f, 0, 0, 3e38f, 3e38f, 3e38f).Rectangle({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}).Eof().Bytes(), 1},
  };
  for (const Case& c : cases) {
    TPage p;
    auto* g = dynamic_cast<TFigureGrp*>(ImportMetafile(p.Doc, 0, Load(c.Bytes), -1, -1));
    ASSERT_NE(g, nullptr) << c.Name;
    EXPECT_EQ(g->FMembers.size(), c.Figures) << c.Name;
    const TDoubleRect b = Bounds(g);
    EXPECT_TRUE(std::isfinite(b.x1) && std::isfinite(b.y1) && std::isfinite(b.x2) && std::isfinite(b.y2)) << c.Name;
  }
  // The 600th pen was found and selected.
  TPage p;
  auto* g = dynamic_cast<TFigureGrp*>(ImportMetafile(p.Doc, 0, Load(manyPens.Bytes()), -1, -1));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->FMembers[0]->FPenColor, 0x0000FFu);
}
