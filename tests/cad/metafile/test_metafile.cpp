/*
 * Checks how metafile bytes are loaded, walked into a record index and decoded one record at a
 * time. Builders make the input in memory, and damage is added by patching, cutting or extending
 * the byte vector or by writing wrong sizes and counts. Load parses the bytes, Types reduces the
 * index to its record types, and Record(i) feeds the decoders. Index 0 is the header, so the first
 * record a test adds has number 1. Damage in the header refuses the whole input, while damage
 * further on keeps the records before it and sets Truncated.
 */
#include "cad/metafile/metafile.h"

#include <gtest/gtest.h>

#include "tests/support/metafile_builder.h"

namespace orv::emf {
namespace {

using test::TEmfBuilder;
using test::TWmfBuilder;

std::vector<std::uint32_t> Types(const TEnhMetafile& M) {
  std::vector<std::uint32_t> t;
  for (const TRecordRef& r : M.Records()) t.push_back(r.Type);
  return t;
}

TEnhMetafile Load(const std::vector<std::uint8_t>& Bytes) {
  TEnhMetafile m;
  std::string error;
  // ASSERT cannot be used in a function that returns a value, so a failed load is reported and m
  // is returned anyway. Tests that index records check the count or the types for themselves.
  EXPECT_TRUE(m.LoadFromBytes(Bytes, error)) << error;
  return m;
}

TEST(Metafile, EmfHeaderAndRecordIndex) {
  const auto bytes = TEmfBuilder({0, 0, 99, 49}, {0, 0, 2645, 1322}).MoveTo(1, 2).LineTo(3, 4).Eof().Bytes();
  const TEnhMetafile m = Load(bytes);
  EXPECT_EQ(m.Header().Bounds, (TRect{0, 0, 99, 49}));
  EXPECT_EQ(m.Header().Frame, (TRect{0, 0, 2645, 1322}));
  EXPECT_DOUBLE_EQ(m.WidthHmm(), 2645);
  EXPECT_DOUBLE_EQ(m.HeightHmm(), 1322);
  EXPECT_EQ(Types(m), (std::vector<std::uint32_t>{EMR_HEADER, EMR_MOVETOEX, EMR_LINETO, EMR_EOF}));
  EXPECT_FALSE(m.Truncated());
  EXPECT_FALSE(m.WasPlaceableWmf());
  // An EMF is kept as it came, so both accessors give the input. They differ for a converted WMF,
  // where SourceBytes stays the original.
  EXPECT_EQ(m.Bytes(), bytes);
  EXPECT_EQ(m.SourceBytes(), bytes);
  EXPECT_EQ(DecodePair(m.Record(2)), (TPoint{3, 4}));
  // Records after EOF are not walked.
  const TEnhMetafile after = Load(TEmfBuilder().Eof().MoveTo(1, 1).Bytes());
  EXPECT_EQ(Types(after), (std::vector<std::uint32_t>{EMR_HEADER, EMR_EOF}));
}

// A record whose size cannot be right ends the walk; what came before stays.
TEST(Metafile, DamagedRecordEndsTheWalk) {
  struct Case {
    const char* Name;
    std::uint32_t Size;
  };
  // A record needs at least 8 bytes for its type and size, a size that is a multiple of 4, and an
  // end within the file. Each case breaks one of these rules; a size of 0 would also keep the walk
  // on the same spot.
  for (const Case& c : {Case{"size 0", 0}, Case{"size 4", 4}, Case{"not a multiple of 4", 14},
                        Case{"past the end", 4096}}) {
    TEmfBuilder b;
    // RawRec writes the stated size whatever the data. The valid LineTo and Eof behind it must not
    // appear, since without a believable size there is no telling where the next record starts.
    b.MoveTo(0, 0).RawRec(EMR_LINETO, c.Size, {5, 5}).LineTo(9, 9).Eof();
    const TEnhMetafile m = Load(b.Bytes());
    EXPECT_EQ(Types(m), (std::vector<std::uint32_t>{EMR_HEADER, EMR_MOVETOEX})) << c.Name;
    EXPECT_TRUE(m.Truncated()) << c.Name;
  }
  // Cut short in the middle of a record, and no EOF at all.
  auto cut = TEmfBuilder().MoveTo(0, 0).LineTo(9, 9).Eof().Bytes();
  // An EMF end record takes 20 bytes and a LineTo 16, so removing 30 leaves 6 bytes of the LineTo,
  // fewer than its type and size need.
  cut.resize(cut.size() - 30);
  const TEnhMetafile m = Load(cut);
  EXPECT_EQ(Types(m), (std::vector<std::uint32_t>{EMR_HEADER, EMR_MOVETOEX}));
  EXPECT_TRUE(m.Truncated());
  // Here the records are whole and just the end record is absent. That alone counts as truncated.
  EXPECT_TRUE(Load(TEmfBuilder().MoveTo(0, 0).Bytes()).Truncated());
}

TEST(Metafile, NotAMetafileIsRefusedWithAMessage) {
  auto badSignature = TEmfBuilder().Eof().Bytes();
  // Offset 40 is the first byte of the EMF signature.
  badSignature[40] = 'X';
  auto badHeaderSize = TEmfBuilder().Eof().Bytes();
  // The size is a little-endian number below 256, so clearing its low byte makes the whole value
  // zero.
  badHeaderSize[4] = 0;  // header size 0
  // The second argument is the units per inch. Zero leaves no way to turn the bounds into a
  // physical size.
  auto wmfNoInch = TWmfBuilder({0, 0, 100, 100}, 0).Eof().Bytes();
  auto wmfShort = TWmfBuilder().Bytes();
  // The placeable header takes 22 bytes and the standard WMF header 18 more, so 30 bytes end
  // inside the second.
  wmfShort.resize(30);
  const std::vector<std::uint8_t> text{'h', 'e', 'l', 'l', 'o'};
  for (const auto& bytes : {std::vector<std::uint8_t>{}, text, badSignature, badHeaderSize, wmfNoInch, wmfShort}) {
    TEnhMetafile m;
    std::string error;
    EXPECT_FALSE(m.LoadFromBytes(bytes, error));
    EXPECT_FALSE(error.empty());
    // A refused load must leave the object empty, with no half-built index behind.
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_TRUE(m.Records().empty());
  }
}

TEST(Metafile, DecodersReadTheirRecords) {
  // The numbers differ from field to field, so a decoder that reads the wrong offset gives a
  // visibly wrong value. Negative values check sign extension, and 100000 checks that the long
  // form is not cut to 16 bits.
  TEmfBuilder b;
  b.Poly16(EMR_POLYLINE16, {{1, -2}, {-300, 400}})
      .Poly(EMR_POLYGON, {{100000, -5}, {7, 8}, {9, 10}})
      .PolyPoly16(EMR_POLYPOLYGON16, {2, 1}, {{1, 1}, {2, 2}, {3, 3}})
      .Pen(3, 0, 7, 0x0000FF)
      .ExtPen(4, 0x10000, 5, 0x00FF00)
      .Brush(5, 2, 0xFF0000, 3)
      .Font(6, -24, 161, u"Arial")
      .TextW(10, 20, u"Aβ")
      .SetTransform(2, 0, 0, 3, 4, 5)
      .ModifyTransform(1, 0, 0, 1, 6, 7, MWT_RIGHTMULTIPLY)
      .Arc(EMR_PIE, {0, 0, 10, 20}, {1, 2}, {3, 4})
      .RoundRect({1, 2, 3, 4}, 5, 6)
      .RestoreDC(-2)
      .Eof();
  const TEnhMetafile m = Load(b.Bytes());
  // Header, thirteen records and the end record. The fixed indexes below depend on the order in
  // which the builder was called.
  ASSERT_EQ(m.Records().size(), 15u);
  auto poly16 = DecodePoly(m.Record(1));
  ASSERT_TRUE(poly16);
  EXPECT_EQ(poly16->Points, (std::vector<TPoint>{{1, -2}, {-300, 400}}));
  auto poly = DecodePoly(m.Record(2));
  ASSERT_TRUE(poly);
  EXPECT_EQ(poly->Points.front(), (TPoint{100000, -5}));
  auto pp = DecodePolyPoly(m.Record(3));
  ASSERT_TRUE(pp);
  // The counts split one shared point list: the first polygon takes two points and the second
  // takes the third.
  EXPECT_EQ(pp->Counts, (std::vector<std::uint32_t>{2, 1}));
  EXPECT_EQ(pp->Points.size(), 3u);
  auto pen = DecodePen(m.Record(4));
  ASSERT_TRUE(pen);
  EXPECT_EQ(pen->Index, 3u);
  EXPECT_EQ(pen->Width, 7u);
  EXPECT_EQ(pen->Colour, 0x0000FFu);
  auto extPen = DecodePen(m.Record(5));
  ASSERT_TRUE(extPen);
  EXPECT_EQ(extPen->Index, 4u);
  EXPECT_EQ(extPen->Style, 0x10000u);
  EXPECT_EQ(extPen->Width, 5u);
  EXPECT_EQ(extPen->Colour, 0x00FF00u);
  auto brush = DecodeBrush(m.Record(6));
  ASSERT_TRUE(brush);
  EXPECT_EQ(brush->Style, 2u);
  EXPECT_EQ(brush->Colour, 0xFF0000u);
  EXPECT_EQ(brush->Hatch, 3u);
  auto font = DecodeFont(m.Record(7));
  ASSERT_TRUE(font);
  EXPECT_EQ(font->Height, -24);
  // The character set is one byte and 161 is above 127, so it has to be read as unsigned; as
  // signed it would be -95.
  EXPECT_EQ(font->CharSet, 161);
  EXPECT_EQ(font->FaceName, u"Arial");
  auto text = DecodeText(m.Record(8));
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->IsWide);
  EXPECT_EQ(text->Wide, u"Aβ");
  EXPECT_EQ(text->Reference, (TPoint{10, 20}));
  EXPECT_EQ(text->Dx, (std::vector<std::int32_t>{10, 10}));
  auto xf = DecodeSetTransform(m.Record(9));
  ASSERT_TRUE(xf);
  EXPECT_EQ(xf->M22, 3.0f);
  EXPECT_EQ(xf->Dy, 5.0f);
  auto mod = DecodeModifyTransform(m.Record(10));
  ASSERT_TRUE(mod);
  EXPECT_EQ(mod->Mode, MWT_RIGHTMULTIPLY);
  EXPECT_EQ(mod->Xform.Dx, 6.0f);
  auto arc = DecodeArc(m.Record(11));
  ASSERT_TRUE(arc);
  EXPECT_EQ(arc->Box, (TRect{0, 0, 10, 20}));
  EXPECT_EQ(arc->End, (TPoint{3, 4}));
  auto rr = DecodeRoundRect(m.Record(12));
  ASSERT_TRUE(rr);
  EXPECT_EQ(rr->Corner, (TPoint{5, 6}));
  // DecodeValue answers an unsigned word, so -2 arrives as 0xFFFFFFFE and needs the cast to become
  // a relative level again.
  EXPECT_EQ(static_cast<std::int32_t>(*DecodeValue(m.Record(13))), -2);
  // A decoder asked about another record type answers bad.
  EXPECT_FALSE(DecodePen(m.Record(6)));
  EXPECT_FALSE(DecodePoly(m.Record(3)));
  EXPECT_FALSE(DecodeText(m.Record(14)));
}

// Counts, offsets and character counts that point past their record make
// the decoder answer bad rather than read outside it.
TEST(Metafile, DecodersRefuseWhatDoesNotFit) {
  const auto U = TEmfBuilder::U;
  struct Case {
    const char* Name;
    std::uint32_t Type;
    std::vector<std::uint32_t> Words;
  };
  // Several counts are chosen to wrap in 32 bits. 0x40000000 counts of 4 bytes come to 0 bytes,
  // and the polygon counts 0xFFFFFFFF and 2 add up to 1, which equals the stated total. Checks
  // done in 32 bits would accept both, so sizes have to be compared without overflow. The other
  // cases are records too short for their fixed fields, or offsets that lead outside.
  const std::vector<Case> cases{
      {"points count past the end", EMR_POLYLINE16, {0, 0, 0, 0, 1000, 0}},
      {"huge points count", EMR_POLYGON, {0, 0, 0, 0, 0xFFFFFFFF, 0, 0}},
      {"poly counts past the end", EMR_POLYPOLYLINE16, {0, 0, 0, 0, 0x40000000, 1, 1, 0}},
      {"poly counts above the points", EMR_POLYPOLYGON16, {0, 0, 0, 0, 1, 1, 5, 0}},
      {"poly counts overflowing", EMR_POLYPOLYGON16, {0, 0, 0, 0, 2, 1, 0xFFFFFFFF, 2, 0}},
      {"nChars past the end", EMR_EXTTEXTOUTW, {0, 0, 0, 0, 1, 0, 0, 0, 0, 50, 76, 0, 0, 0, 0, 0, 0, 0x410041}},
      {"string offset past the end", EMR_EXTTEXTOUTW, {0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0x7FFFFFF0, 0, 0, 0, 0, 0, 0}},
      {"advances past the end", EMR_EXTTEXTOUTA, {0, 0, 0, 0, 1, 0, 0, 0, 0, 4, 76, 0, 0, 0, 0, 0, 80, 0x41414141}},
      {"text without its rectangle", EMR_EXTTEXTOUTW, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 76, 0}},
      {"short font", EMR_EXTCREATEFONTINDIRECTW, {1, U(-12), 0, 0}},
      {"short pen", EMR_CREATEPEN, {1, 0, 1}},
      {"short ext pen", EMR_EXTCREATEPEN, {1, 0, 0, 0, 0, 0}},
      {"short brush", EMR_CREATEBRUSHINDIRECT, {1, 0}},
      {"short transform", EMR_SETWORLDTRANSFORM, {0, 0, 0}},
      {"modify without mode", EMR_MODIFYWORLDTRANSFORM, {0, 0, 0, 0, 0, 0}},
      {"short arc", EMR_ARC, {0, 0, 10, 10, 1, 1}},
      {"short box", EMR_RECTANGLE, {0, 0, 10}},
      {"short pair", EMR_LINETO, {5}},
      {"no value", EMR_SETMAPMODE, {}},
  };
  for (const Case& c : cases) {
    TEnhMetafile m = Load(TEmfBuilder().Rec(c.Type, c.Words).Eof().Bytes());
    // The record's own size is right, so the walk indexes it between header and end. Refusing the
    // contents is left to the decoders.
    ASSERT_EQ(m.Records().size(), 3u) << c.Name;
    const TRecord r = m.Record(1);
    // With no decoder accepting, the chain runs to its end, so each one is tried on each case,
    // including those of other types.
    const bool any = DecodePoly(r) || DecodePolyPoly(r) || DecodeText(r) || DecodeFont(r) || DecodePen(r) ||
                     DecodeBrush(r) || DecodeSetTransform(r) || DecodeModifyTransform(r) || DecodeArc(r) ||
                     DecodeBox(r) || DecodePair(r) || DecodeValue(r);
    EXPECT_FALSE(any) << c.Name;
  }
}

// A placeable WMF becomes the EMF forms of its records: the same drawing in
// the same logical units, object slots numbered from 1, y after x.
TEST(Metafile, PlaceableWmfBecomesEmf) {
  TWmfBuilder w({-10, 0, 990, 500}, 1000);
  w.Pen(0, 3, 0x0000FF)
      .Select(0)
      .MoveTo(5, 6)
      .LineTo(70, 80)
      .Rectangle({1, 2, 30, 40})
      .Delete(0)
      .Pen(0, 1, 0x00FF00)   // takes the freed slot again
      .Select(7)             // nothing in slot 7: dropped
      .Rec(0x0B41, {0, 0})   // a bitmap record: not converted
      .Rec(0x0521, {2, 0x4241, 11, 12})  // TEXTOUT "AB" at (12, 11)
      .Eof();
  const auto wmf = w.Bytes();
  // Slots are the subtle part: a WMF gives a new object the lowest free slot, starting at 0, while
  // the EMF form counts from 1. The pen in slot 0 becomes object 1, and after the delete the
  // second pen becomes object 1 as well.
  const TEnhMetafile m = Load(wmf);
  EXPECT_TRUE(m.WasPlaceableWmf());
  EXPECT_FALSE(m.Truncated());
  EXPECT_EQ(m.SourceBytes(), wmf);
  EXPECT_EQ(m.Header().Bounds, (TRect{-10, 0, 990, 500}));
  // At 1000 units per inch, one unit is 2.54 hundredths of a millimetre. The edges -10, 990 and
  // 500 become -25.4, 2514.6 and 1270, rounded to the nearest whole number. The width is then 2515
  // + 25 = 2540.
  EXPECT_EQ(m.Header().Frame, (TRect{-25, 0, 2515, 1270}));
  EXPECT_DOUBLE_EQ(m.WidthHmm(), 2540);
  EXPECT_DOUBLE_EQ(m.HeightHmm(), 1270);
  // Selecting the empty slot and the bitmap record leave no trace here, yet Truncated stays false:
  // a dropped record is not damage.
  EXPECT_EQ(Types(m), (std::vector<std::uint32_t>{EMR_HEADER, EMR_CREATEPEN, EMR_SELECTOBJECT, EMR_MOVETOEX,
                                                  EMR_LINETO, EMR_RECTANGLE, EMR_DELETEOBJECT, EMR_CREATEPEN,
                                                  EMR_EXTTEXTOUTA, EMR_EOF}));
  auto pen = DecodePen(m.Record(1));
  ASSERT_TRUE(pen);
  EXPECT_EQ(pen->Index, 1u);
  EXPECT_EQ(pen->Width, 3u);
  EXPECT_EQ(pen->Colour, 0x0000FFu);
  EXPECT_EQ(*DecodeValue(m.Record(2)), 1u);
  // A WMF stores y before x, so the parameters have to be swapped. Without that the point would
  // read (6, 5).
  EXPECT_EQ(DecodePair(m.Record(3)), (TPoint{5, 6}));
  EXPECT_EQ(DecodePair(m.Record(4)), (TPoint{70, 80}));
  EXPECT_EQ(DecodeBox(m.Record(5)), (TRect{1, 2, 30, 40}));
  EXPECT_EQ(DecodePen(m.Record(7))->Index, 1u);
  auto text = DecodeText(m.Record(8));
  ASSERT_TRUE(text);
  // The word 0x4241 holds the letters low byte first, 0x41 for A and 0x42 for B.
  EXPECT_EQ(text->Narrow, "AB");
  EXPECT_EQ(text->Reference, (TPoint{12, 11}));
  // The EMF form is a metafile of its own: loading it again gives the same.
  const TEnhMetafile again = Load(m.Bytes());
  EXPECT_EQ(Types(again), Types(m));
  EXPECT_FALSE(again.Truncated());
}

TEST(Metafile, DamagedWmfRecordEndsTheConversion) {
  struct Case {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
  };
  auto zeroSize = TWmfBuilder().MoveTo(1, 1).Bytes();
  zeroSize.insert(zeroSize.end(), {0, 0, 0, 0, 0x13, 0x02});  // size 0: would never advance
  auto pastEnd = TWmfBuilder().MoveTo(1, 1).Bytes();
  // WMF sizes count 16-bit words, so 0xFF claims 510 bytes where ten follow.
  pastEnd.insert(pastEnd.end(), {0xFF, 0, 0, 0, 0x13, 0x02, 1, 0, 1, 0});
  // Function 0x0213 is a line-to and needs two parameters but gets one. The good LineTo after it
  // must not be converted either, because conversion stops at the first damage.
  const auto shortParams = TWmfBuilder().MoveTo(1, 1).Rec(0x0213, {4}).LineTo(2, 2).Eof().Bytes();
  // The polyline claims 500 points and carries one.
  const auto polyPastEnd = TWmfBuilder().MoveTo(1, 1).Rec(0x0325, {500, 1, 1}).Eof().Bytes();
  const auto noEof = TWmfBuilder().MoveTo(1, 1).Bytes();
  for (const Case& c : {Case{"size 0", zeroSize}, Case{"past the end", pastEnd}, Case{"short parameters", shortParams},
                        Case{"points past the end", polyPastEnd}, Case{"no EOF", noEof}}) {
    const TEnhMetafile m = Load(c.Bytes);
    // An end record is written even when the source stops badly, so the EMF form is complete in
    // itself. The damage is told by Truncated alone.
    EXPECT_EQ(Types(m), (std::vector<std::uint32_t>{EMR_HEADER, EMR_MOVETOEX, EMR_EOF})) << c.Name;
    EXPECT_TRUE(m.Truncated()) << c.Name;
  }
}

}  // namespace
}  // namespace orv::emf
