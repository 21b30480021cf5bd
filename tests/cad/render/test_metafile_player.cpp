// The metafile player (what each kind of record does to the picture) and the
// two placements of a metafile in a box, checked by probes.
#include "cad/render/metafile_player.h"

#include <QPainter>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "cad/render/engine.h"
#include "render_test_util.h"
#include "tests/support/metafile_builder.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::TEmfBuilder;
using U = TEmfBuilder;

// These are COLORREF words as the metafile records store them, with red in the lowest byte, while
// the probes compare against QRgb values with red in the highest. The same red is therefore
// 0x0000FF in a record and 0xFF0000 in an expectation, and yellow is 0x00FFFF here and 0xFFFF00
// there.
constexpr std::uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kYellow = 0x00FFFF;

// The check inside is an EXPECT because a gtest ASSERT needs a function returning void. A refused
// metafile therefore comes back as null with its message already reported, and callers assert on
// the pointer before they dereference it.
std::shared_ptr<const TMetafilePlayer> Load(const std::vector<std::uint8_t>& Bytes) {
  std::string Error;
  auto P = TMetafilePlayer::FromBytes(ByteSpan(Bytes.data(), Bytes.size()), &Error);
  EXPECT_TRUE(P) << Error;
  return P;
}

// EXTTEXTOUTW with its own rectangle (the builder's has none).
TEmfBuilder& TextInRect(TEmfBuilder& B, std::int32_t X, std::int32_t Y, const std::u16string& Text,
                        std::uint32_t Options, test::TMfRect R) {
  // The 17 words below take 68 bytes, and with the 8 bytes of record type and size in front of
  // them the text begins at byte 76, the offset written after N. The advances follow the text,
  // which is padded to whole words: for "HH" that is 76 + 4 * (3 / 2) = 80.
  const std::uint32_t N = static_cast<std::uint32_t>(Text.size());
  std::vector<std::uint32_t> W{0, 0, 0, 0, 1, 0, 0, U::U(X), U::U(Y), N, 76, Options,
                               U::U(R.Left), U::U(R.Top), U::U(R.Right), U::U(R.Bottom), 76 + 4 * ((N + 1) / 2)};
  // Two UTF-16 units share a word, the first in the low half. With an odd count the high half of
  // the last word stays zero, which matches the rounding up in the advance offset.
  for (std::uint32_t i = 0; i < N; i += 2)
    W.push_back(std::uint32_t(Text[i]) | (i + 1 < N ? std::uint32_t(Text[i + 1]) << 16 : 0));
  // One advance of 14 units per character, so the spacing comes from the record and not from the
  // font's own widths.
  for (std::uint32_t i = 0; i < N; ++i) W.push_back(14);
  return B.Rec(84, W);
}

// The alpha byte is masked off, since an opaque pixel reads as 0xFFrrggbb and would never equal
// the six-digit colours in the tables.
QRgb At(const QImage& I, int X, int Y) { return I.pixel(X, Y) & 0xFFFFFF; }

// Only exact matches count, so pixels blended with the background at the edge of a glyph or line
// are left out. That is why the tests on text ask for a minimum number and not an exact one.
int CountColour(const QImage& I, QRgb C) {
  int N = 0;
  for (int y = 0; y < I.height(); ++y)
    for (int x = 0; x < I.width(); ++x) N += At(I, x, y) == C;
  return N;
}

// The corners run round the box from the one where the metafile's origin lands, 100 pixels along x
// and 50 along y. A logical point (25, 25) therefore shows at (35, 35), and every probe below
// carries this offset of 10. The hit region is dropped here; a test that needs it calls the engine
// itself.
void PlayInBox(TDLDrawEngine& Engine, const TMetafilePlayer& Player) {
  THitRegion Region;
  Engine.DrawMetafileInBox({10, 10}, {110, 10}, {110, 60}, {10, 60}, clBlack, 1, 5, &Player, true, Region);
}

// The builder's metafile is about 100 x 50 reference pixels; this box shows
// it at one pixel per logical unit, offset by 10.
class MetafilePlayerTest : public test::TImageTest<130, 80> {
protected:
  // The metafile of `Records` (then its end) played into a white image.
  void PlayRecords(const std::function<void(TEmfBuilder&)>& Records) {
    TEmfBuilder B;
    Records(B);
    // The end record is added here, so a case that writes its own gets a second one, with its
    // later records lying between the two.
    auto Player = Load(B.Eof().Bytes());
    ASSERT_TRUE(Player);
    // The image is whitened before every play, because one fixture serves a whole table of cases
    // and ink left from the previous case could satisfy a probe. Pixels are read only after the
    // canvas is released.
    Img.fill(Qt::white);
    Canvas.Bind(&Img);
    PlayInBox(Engine, *Player);
    Canvas.Release();
  }
};

// Each case builds a small metafile and looks at one pixel whose colour tells the right behaviour
// from the likely wrong one. White means that nothing was drawn there.
TEST_F(MetafilePlayerTest, RecordsDrawAsTheDeviceContextSays) {
  const float NaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* Name;
    std::function<void(TEmfBuilder&)> Records;
    int X, Y;
    QRgb Expected;
  };
  const Case Cases[] = {
      {"a created brush fills a rectangle",
       [](TEmfBuilder& B) { B.Brush(1, 0, kRed).Select(1).Rectangle({10, 10, 40, 40}); }, 35, 35, 0xFF0000},
      {"a stock brush", [](TEmfBuilder& B) { B.Select(0x80000004u).Rectangle({10, 10, 40, 40}); }, 35, 35, 0x000000},
      {"a deleted brush cannot be selected",
       [](TEmfBuilder& B) { B.Brush(1, 0, kRed).Delete(1).Select(1).Rectangle({10, 10, 40, 40}); }, 35, 35, 0xFFFFFF},
      {"RESTOREDC(-1) brings back the brush",
       [](TEmfBuilder& B) {
         // Brush 1 is current when the state is saved and brush 2 replaces it afterwards, so red
         // shows that the restore undid the second selection.
         B.Brush(1, 0, kRed).Brush(2, 0, kBlue).Select(1).SaveDC().Select(2).RestoreDC(-1).Rectangle({10, 10, 40, 40});
       },
       35, 35, 0xFF0000},
      {"RESTOREDC(+5) past the saved states is ignored",
       [](TEmfBuilder& B) {
         // Only one state has been saved, so number 5 does not exist. The restore must leave the
         // current brush alone, and the rectangle comes out blue.
         B.Brush(1, 0, kRed).Brush(2, 0, kBlue).Select(1).SaveDC().Select(2).RestoreDC(5).Rectangle({10, 10, 40, 40});
       },
       35, 35, 0x0000FF},
      {"window and viewport extents scale",
       [](TEmfBuilder& B) {
         // A window extent of 10 shown on a viewport extent of 20 doubles everything: 5..20
         // becomes 10..40, which is 20..50 in the picture. The probe at 45 lies outside the
         // unscaled rectangle, which would end at 30.
         B.MapMode(8).WindowExt(10, 10).ViewportExt(20, 20).Brush(1, 0, kRed).Select(1).Rectangle({5, 5, 20, 20});
       },
       45, 45, 0xFF0000},
      {"zero extents are ignored",
       [](TEmfBuilder& B) {
         // A window extent of zero would be a divisor in the scaling. As both records are ignored,
         // the scale stays one to one and the rectangle lands where it was given.
         B.MapMode(8).WindowExt(0, 0).ViewportExt(0, 5).Brush(1, 0, kRed).Select(1).Rectangle({10, 10, 40, 40});
       },
       35, 35, 0xFF0000},
      {"the world transform moves",
       [](TEmfBuilder& B) { B.SetTransform(1, 0, 0, 1, 50, 0).Brush(1, 0, kRed).Select(1).Rectangle({0, 10, 20, 30}); },
       70, 30, 0xFF0000},
      {"a non-finite transform is ignored",
       [NaN](TEmfBuilder& B) {
         // A NaN taken into the matrix would spread to every later coordinate, so the whole
         // transform is dropped and the previous one stays in force.
         B.SetTransform(NaN, 0, 0, 1, 0, 0).Brush(1, 0, kRed).Select(1).Rectangle({10, 10, 40, 40});
       },
       35, 35, 0xFF0000},
      {"a recorded path is filled",
       [](TEmfBuilder& B) {
         // Between records 59 and 60 the lines are gathered and not drawn. The figure is closed by
         // record 61 before the path ends, and record 63 then paints it with the current brush.
         B.Brush(1, 0, kRed).Select(1).Rec(59, {}).MoveTo(10, 10).LineTo(40, 10).LineTo(40, 40).LineTo(10, 40);
         B.Rec(61, {}).Rec(60, {}).Rec(63, {0, 0, 0, 0});
       },
       35, 35, 0xFF0000},
      {"a recorded path draws nothing until it is filled",
       [](TEmfBuilder& B) {
         // The probe is the logical point (30, 10), on the first segment. Lines drawn at once
         // would leave the default black pen there, so white proves that they were only recorded.
         B.Brush(1, 0, kRed).Select(1).Rec(59, {}).MoveTo(10, 10).LineTo(40, 10).LineTo(40, 40).Rec(60, {});
       },
       40, 20, 0xFFFFFF},
      {"an ellipse", [](TEmfBuilder& B) { B.Brush(1, 0, kRed).Select(1).Ellipse({10, 10, 50, 50}); }, 40, 40, 0xFF0000},
      {"a rounded rectangle",
       [](TEmfBuilder& B) { B.Brush(1, 0, kRed).Select(1).RoundRect({10, 10, 50, 50}, 10, 10); }, 40, 40, 0xFF0000},
      {"a pen draws a line",
       [](TEmfBuilder& B) { B.Pen(1, 0, 3, kBlue).Select(1).MoveTo(0, 20).LineTo(90, 20); }, 60, 30, 0x0000FF},
      {"records after EOF are not played",
       [](TEmfBuilder& B) { B.Eof().Brush(1, 0, kRed).Select(1).Rectangle({10, 10, 40, 40}); }, 35, 35, 0xFFFFFF},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    PlayRecords(K.Records);
    EXPECT_EQ(At(Img, K.X, K.Y), K.Expected);
  }
}

// EXTTEXTOUTA: the builder's EXTTEXTOUTW with 8-bit characters and no advances.
TEmfBuilder& TextA(TEmfBuilder& B, std::int32_t X, std::int32_t Y, const std::string& Text) {
  // The fixed part has the same 17 words as in TextInRect, so the text again starts at byte 76.
  // The zero in the last word is the offset of the advances and says that there are none.
  const std::uint32_t N = static_cast<std::uint32_t>(Text.size());
  std::vector<std::uint32_t> W{0, 0, 0, 0, 1, 0, 0, U::U(X), U::U(Y), N, 76, 0, 0, 0, 0, 0, 0};
  for (std::uint32_t i = 0; i < N; i += 4) {
    std::uint32_t Word = 0;
    // Four characters go into a word, the first in the lowest byte, so "HH" becomes 0x4848. The
    // cast through uint8_t keeps a character above 127 from being sign-extended over its
    // neighbours.
    for (std::uint32_t k = 0; k < 4 && i + k < N; ++k) Word |= std::uint32_t(std::uint8_t(Text[i + k])) << (8 * k);
    W.push_back(Word);
  }
  return B.Rec(83, W);
}

// The box of the pixels of one colour; empty when there are none.
QRect BoxOf(const QImage& I, QRgb C) {
  // The box grows by one pixel at a time from a null rectangle, which is also the result when no
  // pixel matches. QRect::right() is the last column inside the box, so callers compare it with a
  // pixel position directly.
  QRect B;
  for (int y = 0; y < I.height(); ++y)
    for (int x = 0; x < I.width(); ++x)
      if (At(I, x, y) == C) B = B.isNull() ? QRect(x, y, 1, 1) : B.united(QRect(x, y, 1, 1));
  return B;
}

// Every other kind of record the player takes, each shown by what it draws:
// the point records of 32 and 16 bits, the lists of polygons and lines, the
// origins, the fill mode, the arcs and their direction, the world transform's
// changes, the extended pen and the path records.
TEST_F(MetafilePlayerTest, EveryOtherRecordKindDrawsAsTheDeviceContextSays) {
  using P = std::vector<test::TMfPoint>;
  // In the picture this square covers 20..50 both ways, so (35, 35) is its centre and (35, 20)
  // lies on its top edge.
  const P Square{{10, 10}, {40, 10}, {40, 40}, {10, 40}};
  const P Across{{0, 20}, {90, 20}};
  // All four control points lie on one line, so the curve runs along the same pixels as Across and
  // can share its probe.
  const P Bezier{{0, 20}, {30, 20}, {60, 20}, {90, 20}};
  // Two squares, one inside the other, both drawn the same way round.
  const P Nested{{0, 0}, {60, 0}, {60, 40}, {0, 40}, {20, 10}, {40, 10}, {40, 30}, {20, 30}};
  // Positions are picture pixels, that is logical coordinates plus 10. Several probes per case
  // show both where ink must be and where it must not.
  struct Probe {
    int X, Y;
    QRgb Expected;
  };
  struct Case {
    const char* Name;
    std::function<void(TEmfBuilder&)> Records;
    std::vector<Probe> Probes;
  };
  // Brush and pen use different object numbers, 1 and 2, so Red(Blue(B)) leaves both selected.
  // Returning the builder lets a case go on chaining its records.
  const auto Red = [](TEmfBuilder& B) -> TEmfBuilder& { return B.Brush(1, 0, kRed).Select(1); };
  // The pen is 3 units wide, so a line at logical y 20 also covers the rows next to picture row 30
  // and the probe does not hang on rounding.
  const auto Blue = [](TEmfBuilder& B) -> TEmfBuilder& { return B.Pen(2, 0, 3, kBlue).Select(2); };
  const std::vector<Probe> Filled{{35, 35, 0xFF0000}}, Line{{60, 30, 0x0000FF}};
  // For the arcs, the box 10..50 has its centre at (40, 40) in the picture. From the right-hand
  // point to the top, counterclockwise takes the upper right quarter, where (50, 30) lies;
  // clockwise takes the other three, among them (30, 50). The two pie cases therefore expect
  // opposite colours at the same probes. A window origin of -50 shifts the drawing right by 50,
  // just as a viewport origin of +50 does.
  const Case Cases[] = {
      {"a polygon", [&](TEmfBuilder& B) { Red(B).Poly(3, Square); }, Filled},
      {"a polygon of 16 bits", [&](TEmfBuilder& B) { Red(B).Poly16(86, Square); }, Filled},
      {"a polyline is not filled", [&](TEmfBuilder& B) { Red(B).Poly(4, Square); },
       {{35, 35, 0xFFFFFF}, {35, 20, 0x000000}}},
      {"a polyline", [&](TEmfBuilder& B) { Blue(B).Poly(4, Across); }, Line},
      {"a polyline of 16 bits", [&](TEmfBuilder& B) { Blue(B).Poly16(87, Across); }, Line},
      {"a polyline from the current position",
       [&](TEmfBuilder& B) { Blue(B).MoveTo(0, 20).Poly(6, {{90, 20}}); }, Line},
      {"a polyline of 16 bits from the current position",
       [&](TEmfBuilder& B) { Blue(B).MoveTo(0, 20).Poly16(89, {{90, 20}}); }, Line},
      {"a Bezier curve", [&](TEmfBuilder& B) { Blue(B).Poly(2, Bezier); }, Line},
      {"a Bezier curve of 16 bits", [&](TEmfBuilder& B) { Blue(B).Poly16(85, Bezier); }, Line},
      {"a Bezier curve from the current position",
       [&](TEmfBuilder& B) { Blue(B).MoveTo(0, 20).Poly(5, {{30, 20}, {60, 20}, {90, 20}}); }, Line},
      {"a Bezier curve of 16 bits from the current position",
       [&](TEmfBuilder& B) { Blue(B).MoveTo(0, 20).Poly16(88, {{30, 20}, {60, 20}, {90, 20}}); }, Line},
      {"polygons of 32 bits, the inner one a hole as the fill mode alternates",
       [&](TEmfBuilder& B) {
         // After the four bounds words come the number of polygons, the total of points and the
         // count for each polygon: 2, 8, then 4 and 4. The fill mode is left at its default, which
         // alternates, so a point in the inner square lies inside both outlines and stays white.
         std::vector<std::uint32_t> W{0, 0, 0, 0, 2, 8, 4, 4};
         for (auto q : Nested) {
           W.push_back(U::U(q.X));
           W.push_back(U::U(q.Y));
         }
         Red(B).Rec(8, W);
       },
       {{15, 15, 0xFF0000}, {40, 30, 0xFFFFFF}}},
      {"polygons of 16 bits filled through as the fill mode winds",
       [&](TEmfBuilder& B) { Red(B).Rec(19, {2}).PolyPoly16(91, {4, 4}, Nested); },
       {{15, 15, 0xFF0000}, {40, 30, 0xFF0000}}},
      {"polylines of 16 bits are not filled",
       [&](TEmfBuilder& B) { Red(B).PolyPoly16(90, {4, 4}, Nested); }, {{15, 15, 0xFFFFFF}, {30, 10, 0x000000}}},
      {"polylines of 32 bits",
       [&](TEmfBuilder& B) {
         // The same layout for a single line: one polyline, two points in all, two in the first.
         std::vector<std::uint32_t> W{0, 0, 0, 0, 1, 2, 2};
         for (auto q : Across) {
           W.push_back(U::U(q.X));
           W.push_back(U::U(q.Y));
         }
         Blue(B).Rec(7, W);
       },
       Line},
      {"the window origin moves", [&](TEmfBuilder& B) { Red(B).Rec(10, {U::U(-50), 0}).Rectangle({0, 10, 20, 30}); },
       {{70, 30, 0xFF0000}, {20, 30, 0xFFFFFF}}},
      {"the viewport origin moves", [&](TEmfBuilder& B) { Red(B).Rec(12, {50, 0}).Rectangle({0, 10, 20, 30}); },
       {{70, 30, 0xFF0000}, {20, 30, 0xFFFFFF}}},
      {"a pie counterclockwise",
       [&](TEmfBuilder& B) { Red(B).Arc(47, {10, 10, 50, 50}, {50, 30}, {30, 10}); },
       {{50, 30, 0xFF0000}, {30, 50, 0xFFFFFF}}},
      {"a pie clockwise",
       [&](TEmfBuilder& B) { Red(B).Rec(57, {2}).Arc(47, {10, 10, 50, 50}, {50, 30}, {30, 10}); },
       {{50, 30, 0xFFFFFF}, {30, 50, 0xFF0000}}},
      {"a chord", [&](TEmfBuilder& B) { Red(B).Arc(46, {10, 10, 50, 50}, {50, 30}, {10, 30}); },
       {{40, 30, 0xFF0000}, {40, 50, 0xFFFFFF}}},
      {"an arc is not filled", [&](TEmfBuilder& B) { Red(Blue(B)).Arc(45, {10, 10, 50, 50}, {50, 30}, {10, 30}); },
       {{40, 30, 0xFFFFFF}, {40, 20, 0x0000FF}}},
      {"an arc from the current position",
       [&](TEmfBuilder& B) { Blue(B).MoveTo(0, 30).Rec(55, {30, 10, 70, 50, 30, 30, 70, 30}); },
       {{25, 40, 0x0000FF}, {60, 60, 0x0000FF}, {60, 20, 0xFFFFFF}}},
      {"the world transform multiplied on the left",
       [&](TEmfBuilder& B) { Red(B).ModifyTransform(1, 0, 0, 1, 50, 0, 2).Rectangle({0, 10, 20, 30}); },
       {{70, 30, 0xFF0000}, {20, 30, 0xFFFFFF}}},
      {"the world transform multiplied on the right",
       [&](TEmfBuilder& B) {
         // Doubling 0..10 gives 0..20 and moving it by 20 gives 20..40, which is 30..50 in the
         // picture and takes in 45. The other order would give 40..60, shown at 50..70, and would
         // colour 65 instead.
         Red(B).SetTransform(2, 0, 0, 1, 0, 0).ModifyTransform(1, 0, 0, 1, 20, 0, 3).Rectangle({0, 10, 10, 30});
       },
       {{45, 30, 0xFF0000}, {65, 30, 0xFFFFFF}}},  // scaled first, then moved
      {"the world transform reset",
       [&](TEmfBuilder& B) {
         // Mode 1 resets the matrix whatever values come with it. The six zeros make this visible:
         // had they been used, the rectangle would have shrunk to a point.
         Red(B).SetTransform(1, 0, 0, 1, 50, 0).ModifyTransform(0, 0, 0, 0, 0, 0, 1).Rectangle({0, 10, 20, 30});
       },
       {{70, 30, 0xFFFFFF}, {20, 30, 0xFF0000}}},
      {"a non-finite change of the world transform is ignored",
       [&](TEmfBuilder& B) {
         // With the change dropped as a whole, its shift by 50 must not take effect either, so the
         // rectangle stays at its own place.
         Red(B).ModifyTransform(std::numeric_limits<float>::infinity(), 0, 0, 1, 50, 0, 2).Rectangle({0, 10, 20, 30});
       },
       {{70, 30, 0xFFFFFF}, {20, 30, 0xFF0000}}},
      {"an extended pen",
       [](TEmfBuilder& B) { B.ExtPen(1, 0, 3, kBlue).Select(1).MoveTo(0, 20).LineTo(90, 20); }, Line},
      {"a path filled without its outline",
       [&](TEmfBuilder& B) {
         // The blue pen is selected on purpose: if the outline were drawn, the probe on the top
         // edge at (35, 20) would be blue and not red.
         Red(Blue(B)).Rec(59, {}).Poly(3, Square).Rec(60, {}).Rec(62, {0, 0, 0, 0});
       },
       {{35, 35, 0xFF0000}, {35, 20, 0xFF0000}}},
      {"a path stroked without filling",
       [&](TEmfBuilder& B) {
         // No line is drawn back to the start, so the left edge exists only through the closing
         // record 61. The probe at (20, 35) lies on that edge, while the centre shows that the
         // selected brush was not used.
         Red(Blue(B)).Rec(59, {}).MoveTo(10, 10).LineTo(40, 10).LineTo(40, 40).LineTo(10, 40).Rec(61, {});
         B.Rec(60, {}).Rec(64, {0, 0, 0, 0});
       },
       {{35, 35, 0xFFFFFF}, {35, 20, 0x0000FF}, {20, 35, 0x0000FF}}},
      {"an aborted path is not filled",
       [&](TEmfBuilder& B) { Red(B).Rec(59, {}).Poly(3, Square).Rec(68, {}).Rec(62, {0, 0, 0, 0}); },
       {{35, 35, 0xFFFFFF}}},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    PlayRecords(K.Records);
    // The coordinates go into the message because several probes share one case name.
    for (const Probe& Q : K.Probes) EXPECT_EQ(At(Img, Q.X, Q.Y), Q.Expected) << Q.X << "," << Q.Y;
  }
}

// A text of 8-bit characters starts at its reference, or with the alignment
// "right" ends there.
TEST_F(MetafilePlayerTest, ANarrowTextIsPlacedByItsAlignment) {
  struct Case {
    const char* Name;
    std::uint32_t Align;
    bool EndsAtTheReference;
  };
  // Both cases use the same text and reference point, so only the alignment decides on which side
  // of the point the ink falls.
  for (const Case& K : {Case{"left", 0, false}, Case{"right", 2, true}}) {
    SCOPED_TRACE(K.Name);
    PlayRecords([&](TEmfBuilder& B) {
      B.Font(1, -20, 0, u"Arial").Select(1).TextColour(kBlue).Rec(18, {1}).Rec(22, {K.Align});
      TextA(B, 50, 10, "HH");
    });
    const QRect Ink = BoxOf(Img, 0x0000FF);
    // An empty box has no meaningful edges, so a text that drew nothing stops the test here before
    // they are compared.
    ASSERT_FALSE(Ink.isNull());
    // The reference is at x 60 in the picture.
    if (K.EndsAtTheReference) {
      // The upper limit allows a pixel past the reference. The lower one shows that the text ends
      // close to it and not merely somewhere to its left.
      EXPECT_LE(Ink.right(), 61);
      EXPECT_GT(Ink.right(), 50);
    } else {
      // The mirror of the check above: the ink may start a pixel early, but no more than a few
      // pixels after the reference.
      EXPECT_GE(Ink.left(), 59);
      EXPECT_LT(Ink.left(), 70);
    }
  }
}

TEST_F(MetafilePlayerTest, TextTakesItsColourAndAHostileTextDrawsNothing) {
  TEmfBuilder B;
  // The reference (10, 10) shows at (20, 20), and two letters of height 20 fit in the rectangle
  // checked at the end.
  B.Font(1, -20, 0, u"Arial").Select(1).TextColour(kBlue).Rec(18, {1}).TextW(10, 10, u"HH");
  // A text whose font is billions of units high is left out.
  B.Font(2, -2000000000, 0, u"Arial").Select(2).TextW(0, 0, u"H");
  auto Player = Load(B.Eof().Bytes());
  ASSERT_TRUE(Player);
  PlayInBox(Engine, *Player);
  const QImage& I = Done();
  EXPECT_GT(CountColour(I, 0x0000FF), 20);
  // The box is taken over the ink of the whole picture, so any mark left by the oversized text
  // would stretch it past this rectangle and fail the test.
  EXPECT_TRUE(QRect(15, 15, 50, 30).contains(test::InkBox(I))) << test::InkBox(I).x() << "," << test::InkBox(I).y();
}

TEST_F(MetafilePlayerTest, PlayedRotatedATextPaintsNoOpaqueBackground) {
  TEmfBuilder B;
  // The text background is set to transparent, so any yellow comes from the opaque option of the
  // text's own rectangle and not from the background mode.
  B.Font(1, -20, 0, u"Arial").Select(1).TextColour(kBlue).Rec(18, {1}).Rec(25, {kYellow});
  TextInRect(B, 10, 10, u"HH", 0x0002, {5, 5, 60, 40});
  auto Player = Load(B.Eof().Bytes());
  ASSERT_TRUE(Player);
  PlayInBox(Engine, *Player);
  Canvas.Release();
  // The rectangle is 55 by 35, about 1900 pixels. The limit of 500 leaves ample room for the
  // letters over it.
  EXPECT_GT(CountColour(Img, 0xFFFF00), 500);

  // Without a fresh white image the yellow of the first play would still be there and the count of
  // zero below could not hold.
  Img.fill(Qt::white);
  Canvas.Bind(&Img);
  THitRegion Region;
  Engine.PlayMetafileRotated({10, 10}, {110, 10}, {110, 60}, {10, 60}, clBlack, 1, 5, Player.get(), Region);
  Canvas.Release();
  EXPECT_EQ(CountColour(Img, 0xFFFF00), 0);
  // Having no yellow would also be true of an empty picture, so the blue text must be seen as
  // well.
  EXPECT_GT(CountColour(Img, 0x0000FF), 20);
  EXPECT_TRUE(Region.Contains(60, 30));
}

// The left half of the metafile is red and the right half blue, which makes a mirrored picture
// easy to tell. Both calls get the same corners, with the first at x 110 and the second at x 10.
TEST_F(MetafilePlayerTest, ABoxWithP1RightOfP2IsMirroredUnlessPlayedRecordByRecord) {
  TEmfBuilder B;
  B.Brush(1, 0, kRed).Select(1).Rectangle({0, 0, 50, 50}).Brush(2, 0, kBlue).Select(2).Rectangle({50, 0, 100, 50});
  auto Player = Load(B.Eof().Bytes());
  ASSERT_TRUE(Player);
  THitRegion Region;
  Engine.DrawMetafileInBox({110, 10}, {10, 10}, {10, 60}, {110, 60}, clBlack, 1, 5, Player.get(), true, Region);
  Canvas.Release();
  // Measured from the first corner, x 30 is 80 units along and falls in the blue half, while x 90
  // is 20 units along and falls in the red one.
  EXPECT_EQ(At(Img, 30, 35), 0x0000FFu);
  EXPECT_EQ(At(Img, 90, 35), 0xFF0000u);

  Img.fill(Qt::white);
  Canvas.Bind(&Img);
  THitRegion Other;
  Engine.PlayMetafileRotated({110, 10}, {10, 10}, {10, 60}, {110, 60}, clBlack, 1, 5, Player.get(), Other);
  Canvas.Release();
  // Here the colours swap: the red half is on the left again, as if the corners had not been
  // reversed.
  EXPECT_EQ(At(Img, 30, 35), 0xFF0000u);
  EXPECT_EQ(At(Img, 90, 35), 0x0000FFu);
}

TEST(MetafilePlayer, SizeFromTheFrameAndBadBytesRefused) {
  // The bounds are in device pixels and the frame in hundredths of a millimetre, so 5000 by 2500
  // means 50 by 25 mm.
  auto Player = Load(TEmfBuilder({0, 0, 99, 49}, {0, 0, 5000, 2500}).Eof().Bytes());
  ASSERT_TRUE(Player);
  EXPECT_DOUBLE_EQ(Player->FrameWidthHmm(), 5000.0);
  EXPECT_DOUBLE_EQ(Player->FrameHeightHmm(), 2500.0);
  // 50 mm on a reference device of 1920 pixels over 508 mm.
  EXPECT_NEAR(Player->Size().width(), 50.0 * 1920 / 508, 1e-9);

  // Plain text of 21 bytes, shorter than the header of an enhanced metafile.
  const std::string Junk = "not a metafile at all";
  std::string Error;
  EXPECT_FALSE(TMetafilePlayer::FromBytes(ByteSpan(reinterpret_cast<const std::uint8_t*>(Junk.data()), Junk.size()),
                                          &Error));
  // A refusal must also give its reason, since Load prints this text when a metafile built by a
  // test is not accepted.
  EXPECT_FALSE(Error.empty());
}

}  // namespace
}  // namespace orv
