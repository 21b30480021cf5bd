// The figure record and the layer record: the exact bytes of a line, round
// trips, older forms and damaged records.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include "cad/render/engine.h"
#include "cad/figures/arc.h"
#include "cad/figures/bmp_object.h"
#include "cad/figures/dimension.h"
#include "cad/figures/figure.h"
#include "cad/figures/freehand.h"
#include "cad/figures/layer.h"
#include "cad/figures/line.h"
#include "cad/figures/text.h"
#include "cad/figures/user_figures.h"
#include "cad/figures/vertex.h"
#include "cad/figures/wmf_object.h"
#include "foundation/records/tagged.h"
#include "tests/cad/figures/fake_drawing.h"
#include "tests/cad/figures/hex_fixture.h"

namespace orv {
namespace {

using test::LoadHexFixture;
using test::TFakeDrawing;

// Hand-built records.
class RecordBuilder {
 public:
  // The constructor writes the two untagged strings that open a figure record, the class name and
  // then the figure name. Tagged items can only follow them, so the chained calls build the rest
  // in call order. The default class is TLine, which lets tests cast the result to TLine without a
  // check.
  explicit RecordBuilder(const std::string& Class = "TLine", const std::string& Name = "Line1") {
    WriteStreamString(S, Class);
    WriteStreamString(S, Name);
  }
  RecordBuilder& Int(std::uint8_t Tag, std::int32_t V) {
    WriteTaggedInt32(Tag, S, V);
    return *this;
  }
  RecordBuilder& Byte(std::uint8_t Tag, std::uint8_t V) {
    WriteTaggedByte(Tag, S, V);
    return *this;
  }
  RecordBuilder& Dbl(std::uint8_t Tag, double V) {
    WriteTaggedDouble(Tag, S, V);
    return *this;
  }
  RecordBuilder& Text(std::uint8_t Tag, const std::string& V) {
    WriteTaggedString(Tag, S, V);
    return *this;
  }
  RecordBuilder& Blob(std::uint8_t Tag, const ByteBuffer& B) {
    WriteTaggedBlob(Tag, S, ByteSpan(B.data(), B.size()));
    return *this;
  }
  RecordBuilder& Raw(const ByteBuffer& B) {
    S.Write(ByteSpan(B.data(), B.size()));
    return *this;
  }
  // Ends the base section. Tags are reused after this point with class-specific meanings, so where
  // this call sits in a chain decides how each item is read: 220 before it is the angle, after it
  // the first arrow size of a line.
  RecordBuilder& BaseEnd() { return Text(180, "BaseEnd"); }
  ByteBuffer Bytes() const { return S.Bytes(); }

  TMemoryStream S;
};

// Gives the bare little payload with no tag or length in front; Blob adds those. Used for the
// older integer point pairs under tag 150.
ByteBuffer Ints(std::initializer_list<std::int32_t> V) {
  TMemoryStream s;
  for (std::int32_t v : V) s.WriteI32(v);
  return s.Bytes();
}
ByteBuffer Doubles(std::initializer_list<double> V) {
  TMemoryStream s;
  for (double v : V) s.WriteF64(v);
  return s.Bytes();
}

// Without a layer argument the figure gets its layer only from the index stored in the record. The
// result is null when the record's class is not registered, so tests that expect a figure assert
// it first.
std::unique_ptr<TFigure> Read(const ByteBuffer& B, IDrawingServices* D, TLayer* Layer = nullptr) {
  return ReadFigureRecord(ByteSpan(B.data(), B.size()), Layer, 1, D);
}

std::unique_ptr<TLine> FixtureLine(TFakeDrawing& D) {
  // Name and figure ID are part of the record, so both are set to fixed values after Create;
  // otherwise the bytes could not match the stored fixture.
  auto l = TLine::Create(1, 0, 0, 10, 5, 0, clBlue, 0, D.LayerAt(0), 1, &D);
  l->FName = "Line7";
  l->FFigureId = 1234;
  return l;
}

TEST(FigureRecord, LineIsByteExactAgainstTheHandBuiltFixture) {
  TFakeDrawing d;
  auto l = FixtureLine(d);
  const ByteBuffer expected = LoadHexFixture("tline_record.hex");
  // Stops here if the fixture gave no bytes, so that the comparison is made against real content.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(l->RecordBytes(), expected);
}

TEST(FigureRecord, ReadWriteIsIdentity) {
  // Two layers are needed: the record stores index 0 while layer 1 is handed to the reader, and
  // only then can the test tell which of the two was used.
  TFakeDrawing d(2);
  const ByteBuffer fixture = LoadHexFixture("tline_record.hex");
  auto f = Read(fixture, &d, d.LayerAt(1));
  ASSERT_TRUE(f);
  auto* l = dynamic_cast<TLine*>(f.get());
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->FName, "Line7");
  EXPECT_EQ(l->FFigureId, 1234);
  EXPECT_EQ(l->FPointCount, 2);
  EXPECT_EQ(l->GetPoint(2).x, 10);
  EXPECT_EQ(l->GetPoint(2).y, 5);
  EXPECT_EQ(l->FPenColor, clBlue);
  EXPECT_EQ(l->FLayer, d.LayerAt(0));  // the stored index wins over the given layer
  EXPECT_EQ(l->FArrowSize1, 1.2);
  EXPECT_EQ(l->FArrowSize2, 3.5);
  EXPECT_EQ(l->FLoading, 1);
  // Writing the figure again must give the file's bytes, which also covers the fields not checked
  // one by one above.
  EXPECT_EQ(l->RecordBytes(), fixture);
}

// Every text, point, free-hand, coil and user-drawn figure writes back what it read, byte for byte.
TEST(FigureRecord, WriteReadWriteIsIdentityForTheDrawnClasses) {
  // The reader finds a class by the name in the record and returns null for one that is not
  // registered, so these classes must be installed before the loop below reads them back.
  for (auto Install : {&TPolyline::Install, &TRectangle::Install, &TCircle::Install, &TArc::Install,
                       &TEllipse::Install, &THellical::Install, &TFreeHand::Install, &TVertex::Install,
                       &TCircleVertex::Install, &TText::Install, &TTextPanel::Install, &TPointSet::Install,
                       &TAngleLine::Install, &TUserLine::Install, &TUserPolyline::Install, &TUserRectangle::Install,
                       &TUserVertex::Install, &TUserCircle::Install, &TUserArc::Install, &TUserEllipse::Install})
    Install();
  TFakeDrawing d;
  TLayer* L = d.LayerAt(0);
  const TDoublePointArr P3{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
  std::vector<std::unique_ptr<TFigure>> figures;
  // The first two characters lie above 0x7F, so the round trip also covers text that is not plain
  // ASCII, together with its charset.
  auto text = TText::Create("\xC1\xE2 ab", 10, 20, 2.5, 1.5, "Arial", GREEK_CHARSET, clBlue, L, 1, &d);
  text->FFont.Style = fsBold | fsStrikeOut | fsUnderline;
  text->FOutlined = 1;
  text->FSpacing = 0.5;
  text->FAngle2 = 0.3;
  text->FBrushStyle = 0;
  figures.push_back(std::move(text));
  auto panel = TTextPanel::Create(DoublePoint(0, 0), DoublePoint(40, 20), L, 1, &d);
  panel->FText = "one\r\ntwo";
  panel->FAlignment = 6;
  panel->FFont.Charset = GREEK_CHARSET;
  panel->FFont.Style = fsItalic | fsUnderline;
  figures.push_back(std::move(panel));
  figures.push_back(TVertex::Create(L, 5, 6, 1, &d));
  figures.push_back(TVertex::Create<TCircleVertex>(L, 5, 6, 1, &d));
  figures.push_back(TPolyline::Create<TPointSet>(P3, 1, 0, clRed, 1, clWhite, 0, true, L, 1, &d));
  figures.push_back(TPolyline::Create<TAngleLine>(P3, 1, 0, clRed, 1, clWhite, 0, false, L, 1, &d));
  figures.push_back(TPolyline::Create<TFreeHand>(P3, 1, 0, clRed, 1, clWhite, 0, false, L, 1, &d));
  figures.push_back(THellical::Create(1, 0, 0, 3, 4, 0, clBlack, 0, L, 1, &d));
  figures.push_back(TLine::Create<TUserLine>(1, 0, 0, 10, 5, 0, clBlack, 0, L, 1, &d));
  figures.push_back(TPolyline::Create<TUserPolyline>(P3, 1, 0, clBlack, 1, clWhite, 0, true, L, 1, &d));
  figures.push_back(TRectangle::Create<TUserRectangle>(1, 0, 0, 10, 5, 0, clBlack, 1, clWhite, L, 1, &d));
  figures.push_back(TVertex::Create<TUserVertex>(L, 3, 4, 1, &d));
  // These three are made through their class objects instead of a Create function, so defaults,
  // centre point and radius have to be set here before the figure is written.
  for (const TFigureClass* c : {&TUserCircle::Class(), &TUserArc::Class(), &TUserEllipse::Class()}) {
    auto f = c->Construct(L, 1, &d);
    f->InitDefaults();
    f->SetBothPoints(1, DoublePoint(5, 5));
    f->FRadius = 3;
    figures.push_back(std::move(f));
  }
  for (auto& f : figures) {
    SCOPED_TRACE(f->ClassName());
    // A user figure without a key gets one, so that the key has content to lose if the writer or
    // reader dropped it.
    if (f->FUserKey.empty() && std::string(f->ClassName()).starts_with("TUser")) f->FUserKey = "pipe";
    const ByteBuffer first = f->RecordBytes();
    // No layer is passed in; the layer index in the record has to find it again, or the second
    // write would differ from the first.
    auto back = ReadFigureRecord(ByteSpan(first.data(), first.size()), nullptr, 1, &d);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->ClassName(), f->ClassName());
    // Comparing whole records catches any stored field that the reader drops or changes. A field
    // the writer leaves out would not show here, because both records would lack it.
    EXPECT_EQ(back->RecordBytes(), first);
  }
}

// The class name a record carries comes from the figure's class object: each
// class object answers its own class's name, constructs figures of that class
// and keeps the shape kind its tool draws with.
TEST(FigureRecord, ClassObjectsNameAndConstructTheirOwnClass) {
  struct TCase {
    // Held by reference because the loop compares the address of this object with the one the
    // constructed figure reports.
    const TFigureClass& Class;
    const char* Name;
    std::uint8_t Kind;
  };
  const TCase Cases[] = {
      {TLine::Class(), "TLine", 1},           {TPolyline::Class(), "TPolyline", 1},
      {TRectangle::Class(), "TRectangle", 2}, {TCircle::Class(), "TCircle", 3},
      {TEllipse::Class(), "TEllipse", 0},     {TArc::Class(), "TArc", 0},
      {TElpArc::Class(), "TElpArc", 0},       {TVertex::Class(), "TVertex", 0},
      {TCircleVertex::Class(), "TCircleVertex", 0}, {TPointSet::Class(), "TPointSet", 1},
      {TAngleLine::Class(), "TAngleLine", 1}, {TFreeHand::Class(), "TFreeHand", 1},
      {THellical::Class(), "THellical", 1},   {TText::Class(), "TText", 2},
      {TTextPanel::Class(), "TTextPanel", 2}, {TBMPObject::Class(), "TBMPObject", 2},
      {TWMFObject::Class(), "TWMFObject", 2}, {TDimLine::Class(), "TDimLine", 0},
      {THDimLine::Class(), "THDimLine", 0},   {TArcDimLine::Class(), "TArcDimLine", 0},
      {TUserLine::Class(), "TUserLine", 1},   {TUserPolyline::Class(), "TUserPolyline", 1},
      {TUserRectangle::Class(), "TUserRectangle", 2}, {TUserVertex::Class(), "TUserVertex", 0},
      {TUserCircle::Class(), "TUserCircle", 3}, {TUserArc::Class(), "TUserArc", 0},
      {TUserEllipse::Class(), "TUserEllipse", 0},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_STREQ(c.Class.Name(), c.Name);
    EXPECT_EQ(c.Class.GetShapeKind(), c.Kind);
    // The right side is true for TWMFObject alone, so a class that newly completes on creation
    // fails here until this expectation is changed.
    EXPECT_EQ(c.Class.CompleteOnCreate(), std::string(c.Name) == "TWMFObject");
    // Construct has to work with neither layer nor drawing.
    auto f = c.Class.Construct(nullptr, 0, nullptr);
    ASSERT_TRUE(f);
    EXPECT_STREQ(f->ClassName(), c.Name);
    // Compares addresses, not names: a figure must report the very class object that constructed
    // it, so a subclass that forgets its own override and reports its parent's object is caught.
    EXPECT_EQ(&f->FigureClass(), &c.Class);
  }
}

TEST(FigureRecord, CloneThroughTheRecordKeepsNameAndId) {
  TFakeDrawing d;
  auto l = FixtureLine(d);
  l->FCaption = "surface";
  l->FCustomData = std::make_unique<TMemoryStream>(ByteBuffer{1, 2, 3});
  // The qualified call bypasses the line's own CloneFigure and runs the base version, which copies
  // by writing and reading a record. A plain call would test the direct copy checked further down.
  auto c = l->TFigure::CloneFigure();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->FName, "Line7");
  EXPECT_EQ(c->FFigureId, 1234);
  EXPECT_EQ(c->FCaption, "surface");
  ASSERT_TRUE(c->FCustomData);
  EXPECT_EQ(c->FCustomData->Bytes(), (ByteBuffer{1, 2, 3}));
  // The handle is not carried over by the record; each figure object has its own, even when the
  // records are equal.
  EXPECT_NE(c->FHandle, l->FHandle);
  EXPECT_EQ(c->RecordBytes(), l->RecordBytes());

  // The line's own clone is a direct copy with a new name and figure ID.
  auto direct = l->CloneFigure();
  // Unlike the copy through the record, this one takes the geometry but neither the name nor the
  // caption.
  EXPECT_NE(direct->FName, "Line7");
  EXPECT_EQ(direct->FCaption, "");
  EXPECT_EQ(direct->GetPoint(2).x, 10);
}

TEST(FigureRecord, NegativeRowStyleIsWrittenAsZero) {
  // The -1 is the row style. Layer and drawing are both null, so this also writes a record for a
  // figure that belongs to no drawing.
  auto l = TLine::Create(1, 0, 0, 1, 1, 0, clBlack, -1, nullptr, 1, nullptr);
  const ByteBuffer b = l->RecordBytes();
  EXPECT_EQ(l->FRowStyle, 0);
  // class name, name, 90 xx, then 91 00
  const std::size_t at = 6 + l->FName.size() + 1 + 2;
  // The offset adds 6 for "TLine" and its ending zero, the name and its zero, and 2 for tag 90
  // with its byte. For a five-letter name that is 6 + 5 + 1 + 2 = 14, so tag 91 is at 14 and its
  // value at 15.
  EXPECT_EQ(b[at], 91);
  EXPECT_EQ(b[at + 1], 0);
}

TEST(FigureRecord, UnregisteredClassGivesNoneAndTheListContinues) {
  TFakeDrawing d;
  TMemoryStream list;
  WriteRecordList(list, {RecordBuilder("TNoSuchFigure", "X1").Int(24, 0).BaseEnd().Bytes(),
                         FixtureLine(d)->RecordBytes()});
  TByteReader r(list);
  std::vector<ByteSpan> records;
  // The list is split into records before any of them is read as a figure, so a record that cannot
  // be built does not shift the start of the next one.
  ASSERT_TRUE(ReadRecordList(r, records));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(ReadFigureRecord(records[0], nullptr, 1, &d), nullptr);
  auto second = ReadFigureRecord(records[1], nullptr, 1, &d);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->FName, "Line7");
}

TEST(FigureRecord, ReaderTolerance) {
  TFakeDrawing d(2);
  TLayer* given = d.LayerAt(1);

  // "BaseEnd" under tag 181 is the caption and ends the base section: the
  // following 220 is the class's arrowhead size, not the angle.
  auto a = Read(RecordBuilder().Text(181, "BaseEnd").Dbl(220, 2.0).Dbl(221, 6.0).Bytes(), &d);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->FCaption, "BaseEnd");
  EXPECT_EQ(a->FAngle, 0.0);
  EXPECT_EQ(static_cast<TLine*>(a.get())->FArrowSize1, 2.0);
  EXPECT_EQ(static_cast<TLine*>(a.get())->FArrowSize2, 6.0);

  // Older angles in tenths of a degree.
  auto b = Read(RecordBuilder().Int(22, 900).Int(23, -450).BaseEnd().Bytes(), &d);
  // 900 tenths are 90 degrees, or pi/2; -450 tenths are -45 degrees, or -pi/4. The sign is kept.
  EXPECT_DOUBLE_EQ(b->FAngle, std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(b->FAngle2, -std::numbers::pi / 4);

  // Older tenth-unit points.
  auto c = Read(RecordBuilder().Int(24, 3).Blob(150, Ints({15, -20, 1, 2, 30, 40})).BaseEnd().Bytes(), &d);
  // The six integers form three x, y pairs, each value divided by ten: 15 and -20 become 1.5 and
  // -2.0, and the last 40 becomes 4.0. The figure also remembers that its points came in this
  // form.
  EXPECT_EQ(c->FTenthUnitPoints, 1);
  EXPECT_EQ(c->FPointCount, 3);
  EXPECT_DOUBLE_EQ(c->GetPoint(1).x, 1.5);
  EXPECT_DOUBLE_EQ(c->GetPoint(1).y, -2.0);
  EXPECT_DOUBLE_EQ(c->GetPoint(3).y, 4.0);

  // A tag-150 item shorter than the count: its pairs only, and the tags after it still read.
  auto c2 = Read(RecordBuilder().Int(24, 3).Blob(150, Ints({15, -20})).Text(181, "after").BaseEnd().Bytes(), &d);
  EXPECT_DOUBLE_EQ(c2->GetPoint(1).x, 1.5);
  EXPECT_EQ(c2->FPoints.size(), 1u);  // no second pair was stored
  EXPECT_EQ(c2->FPointCount, 1);      // the count covers the stored points only
  EXPECT_EQ(c2->FCaption, "after");

  // A huge count without points never makes the figure walk or write points it does not have.
  auto h = Read(RecordBuilder().Int(24, 0x7FFFFFFF).BaseEnd().Bytes(), &d);
  EXPECT_EQ(h->FPointCount, 1);
  h->MoveBy(1, 1);
  // A point takes 16 bytes under tag 152, so writing the claimed count would need about 34 GB. A
  // record under 200 bytes shows that only points really held are written.
  EXPECT_LT(h->RecordBytes().size(), 200u);
  // A negative count is read as zero.
  EXPECT_EQ(Read(RecordBuilder().Int(24, -4).BaseEnd().Bytes(), &d)->FPointCount, 0);

  // Tag 152 overrides tag 24; a length that is not a multiple of 16 keeps its whole points.
  auto e = Read(RecordBuilder().Int(24, 5).Blob(152, Doubles({1, 2, 3, 4})).BaseEnd().Bytes(), &d);
  // Four doubles are 32 bytes, so two points, and the stored count of 5 has no effect.
  EXPECT_EQ(e->FPointCount, 2);
  ByteBuffer odd = Doubles({7, 8});
  // Four spare bytes make the blob 20 long: one whole point and a rest. 0xB5 is 181, the caption
  // tag, so a reader that stopped after the whole point instead of stepping over the full blob
  // would take the rest for captions and lose "kept".
  odd.insert(odd.end(), {0xB5, 0xB5, 0xB5, 0xB5});
  auto e2 = Read(RecordBuilder().Blob(152, odd).Text(181, "kept").BaseEnd().Bytes(), &d);
  EXPECT_EQ(e2->FPointCount, 1);
  EXPECT_EQ(e2->GetPoint(1).y, 8);
  EXPECT_EQ(e2->FCaption, "kept");

  // A layer index outside the drawing keeps the given layer; one inside takes it.
  EXPECT_EQ(Read(RecordBuilder().Int(21, 7).BaseEnd().Bytes(), &d, given)->FLayer, given);
  // The drawing has layers 0 and 1 only, so 7 and -1 both fall outside, one on each side.
  EXPECT_EQ(Read(RecordBuilder().Int(21, -1).BaseEnd().Bytes(), &d, given)->FLayer, given);
  EXPECT_EQ(Read(RecordBuilder().Int(21, 0).BaseEnd().Bytes(), &d, given)->FLayer, d.LayerAt(0));

  // Bytes flags as stored.
  auto f = Read(RecordBuilder().Byte(90, 2).Byte(91, 200).Byte(92, 3).BaseEnd().Bytes(), &d);
  // The two flags come back as 0 or 1, here 2 as 0 and 3 as 1, while the row style keeps its full
  // byte value.
  EXPECT_EQ(f->FKeepRatio, 0);
  EXPECT_EQ(f->FRowStyle, 200);
  EXPECT_EQ(f->FHasAttached, 1);
}

// A count (tag 24) after the points (tag 152) counts fewer than the record
// holds. The points it leaves out are not kept: the figure's bounds would
// still read the first of them while a move, a scale and the next write pass
// them by, so the figure would stand elsewhere than its own record puts it.
TEST(FigureRecord, PointsBeyondTheCountAreNotKept) {
  // The records below name TArc, which must be registered or the read gives null.
  TArc::Install();
  TFakeDrawing d;
  const struct {
    const char* Class;
    std::int32_t Count;
  } cases[] = {{"TArc", 0}, {"TLine", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Class);
    // The order matters: points first, count second. Only the first of the four points differs, at
    // 7e10 and 8e10; the others lie at 9e10, so any of them left in the figure would push the
    // bounds to 9e10 or more and fail the last two checks.
    const ByteBuffer record = RecordBuilder(c.Class)
                                  .Blob(152, Doubles({7e10, 8e10, 9e10, 9e10, 9e10, 9e10, 9e10, 9e10}))
                                  .Int(24, c.Count)
                                  .BaseEnd()
                                  .Bytes();
    auto f = Read(record, &d);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->FPointCount, c.Count);
    EXPECT_EQ(f->FPoints.size(), static_cast<std::size_t>(c.Count));
    f->MoveBy(5, 5);
    const ByteBuffer again = f->RecordBytes();
    auto back = Read(again, &d);
    ASSERT_TRUE(back);
    const TDoubleRect a = f->GetBoundsRect(), b = back->GetBoundsRect();
    EXPECT_EQ(a.x1, b.x1);
    EXPECT_EQ(a.y1, b.y1);
    EXPECT_EQ(a.x2, b.x2);
    EXPECT_EQ(a.y2, b.y2);
    EXPECT_LT(a.x2, 9e10);  // nothing of the left-out points
    EXPECT_LT(a.y2, 9e10);
  }
}

TEST(FigureRecord, FillBitmapAndCustomDataKeepTheirBytes) {
  TFakeDrawing d;
  auto l = FixtureLine(d);
  l->FFillBitmap = ByteBuffer{'B', 'M', 1, 2, 3, 0, 0xFF};  // kept as stored, decoded only to draw
  l->FCustomData = std::make_unique<TMemoryStream>(ByteBuffer{4, 5});
  // Moves the stream off its start so the test can see that writing the record leaves the caller's
  // position at 1. The stream in the figure read back starts at 0.
  l->FCustomData->SetPosition(1);
  const ByteBuffer b = l->RecordBytes();
  EXPECT_EQ(l->FCustomData->Position(), 1u);
  auto r = Read(b, &d);
  ASSERT_TRUE(r->FFillBitmap);
  EXPECT_EQ(*r->FFillBitmap, *l->FFillBitmap);
  EXPECT_EQ(r->FCustomData->Position(), 0u);
  EXPECT_EQ(r->RecordBytes(), b);
  TDLDrawEngine engine;
  // Nothing is checked after this call; the test passes if it returns without failing on the bad
  // picture.
  r->DrawExtras(engine);  // an undecodable picture draws nothing
}

TEST(FigureRecord, MissingBaseEndStopsAtTheEndOfTheRecord) {
  TFakeDrawing d;
  // No class section follows, and the figure is still returned with the items read so far.
  auto f = Read(RecordBuilder().Int(26, 4).Text(181, "cap").Bytes(), &d);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->FPenWidth, 4);
  EXPECT_EQ(f->FCaption, "cap");
}

TEST(FigureRecord, EveryTruncationAndBitFlipReadsWithoutFault) {
  TFakeDrawing d;
  auto l = FixtureLine(d);
  // An attached figure and custom data put a nested record and further lengths into the bytes, so
  // the damage below also reaches those readers.
  auto inner = TLine::Create(1, 1, 1, 2, 2, 0, clBlack, 0, nullptr, 1, &d);
  l->FAttached.push_back(std::move(inner));
  l->FCustomData = std::make_unique<TMemoryStream>(ByteBuffer{9, 8, 7});
  const ByteBuffer good = l->RecordBytes();
  for (std::size_t n = 0; n < good.size(); ++n) {
    ByteBuffer cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    auto f = Read(cut, &d);
    // A null result is fine for a damaged record. When a figure does come back it is written
    // again, because that walks its points, attached figures and data and would expose a count
    // that does not match what is held.
    if (f) f->RecordBytes();
  }
  for (std::size_t i = 0; i < good.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      // A fresh copy for each flip, so exactly one bit differs from the good record each time.
      ByteBuffer b = good;
      b[i] ^= static_cast<std::uint8_t>(1u << bit);
      auto f = Read(b, &d);
      if (f) f->RecordBytes();
    }
  }
  // There is no value to compare: reaching this line without a crash or an exception is the
  // result.
  SUCCEED();
}

TEST(FigureRecord, AttachedFiguresTravelWithTheirOwner) {
  TFakeDrawing d;
  auto l = FixtureLine(d);
  l->FAttached.push_back(TLine::Create(1, 1, 1, 2, 2, 0, clBlack, 0, nullptr, 1, &d));
  l->FAttached.push_back(TLine::Create(1, 3, 3, 4, 4, 0, clBlack, 0, nullptr, 1, &d));
  const ByteBuffer b = l->RecordBytes();
  auto r = Read(b, &d);
  ASSERT_EQ(r->FAttached.size(), 2u);
  EXPECT_EQ(r->FHasAttached, 1);
  EXPECT_EQ(r->FAttached[1]->GetPoint(2).x, 4);
  // The attached lines were made without a layer and come back without one, although their owner
  // has a layer.
  EXPECT_EQ(r->FAttached[1]->FLayer, nullptr);

  // An attached record of an unknown class is dropped, the others are kept.
  TMemoryStream att;
  // The payload of tag 155 is a 32-bit count, then for each figure a 32-bit length and its record.
  // The length is what lets the reader step over a class it does not know.
  att.WriteU32(2);
  const ByteBuffer unknown = RecordBuilder("TNoSuch", "N").BaseEnd().Bytes();
  att.WriteU32(static_cast<std::uint32_t>(unknown.size()));
  att.Write(ByteSpan(unknown.data(), unknown.size()));
  const ByteBuffer known = l->FAttached[0]->RecordBytes();
  att.WriteU32(static_cast<std::uint32_t>(known.size()));
  att.Write(ByteSpan(known.data(), known.size()));
  auto s = Read(RecordBuilder().Blob(155, att.Bytes()).BaseEnd().Bytes(), &d);
  ASSERT_EQ(s->FAttached.size(), 1u);
  // x = 1 identifies the survivor as the first attached line, so the unknown record was skipped
  // without damaging the one after it.
  EXPECT_EQ(s->FAttached[0]->GetPoint(1).x, 1);
}

TEST(FigureRecord, RestoringInPlaceKeepsHandleSelectionAndJoins) {
  TFakeDrawing d;
  auto target = FixtureLine(d);
  auto l = FixtureLine(d);
  l->SetStartJoin(target.get());
  // The state to return to: end point at x = 10 and no caption.
  const ByteBuffer before = l->RecordBytes();
  const std::int32_t handle = l->FHandle;
  l->MoveBy(100, 0);  // the start join keeps the line movable
  l->FCaption = "changed";
  TByteReader r(ByteSpan(before.data(), before.size()));
  std::string cls;
  // ReadFigureBase starts at the figure name, so the class name must be taken off the stream
  // first. It only serves to choose a class, and here the object already exists.
  ReadStreamString(r, cls);
  l->ReadFigureBase(r);
  EXPECT_EQ(l->GetPoint(2).x, 10);
  // Restoring also clears: the caption set after the snapshot goes back to empty instead of
  // surviving.
  EXPECT_EQ(l->FCaption, "");
  EXPECT_EQ(l->FHandle, handle);
  // Handle and join belong to the live object, so code that holds either can go on using it after
  // a restore.
  EXPECT_EQ(l->FStartJoin, target.get());
}

TEST(FigureRecord, DegenerateGeometryNeverWritesANonNumber) {
  TFakeDrawing d;
  auto l = FixtureLine(d);
  l->FAngle = std::nan("");
  l->FRadius = INFINITY;
  l->SetPoint(2, DoublePoint(std::nan(""), 1));
  auto r = Read(l->RecordBytes(), &d);
  EXPECT_EQ(r->FAngle, 0.0);
  EXPECT_EQ(r->FRadius, 0.0);
  // Each coordinate is handled by itself: the non-number x reads back as 0 while the good y of the
  // same point keeps its 1.
  EXPECT_EQ(r->GetPoint(2).x, 0.0);
  EXPECT_EQ(r->GetPoint(2).y, 1.0);

  // A zero-length line's dimension is built without a non-number.
  FigureMakers().AlignedDimension = [](const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
                                        IDrawingServices* Drawing) -> std::unique_ptr<TFigure> {
    // The maker builds a plain line that keeps the three points it is given, so the checks below
    // can read exactly what RebuildAttached passed in.
    auto dim = TLine::Create(1, P1.x, P1.y, P2.x, P2.y, 0, clBlack, 0, nullptr, 1, Drawing);
    dim->SetPoint(3, P3);
    // Create makes two points, so the count is raised by hand to take in the third.
    dim->FPointCount = 3;
    return dim;
  };
  auto z = TLine::Create(1, 5, 5, 5, 5, 0, clBlack, 0, nullptr, 1, &d);
  // Both ends are at (5, 5), so there is no direction to offset along, and dividing by the length
  // would give a non-number.
  z->RebuildAttached();
  ASSERT_EQ(z->FAttached.size(), 1u);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_TRUE(std::isfinite(z->FAttached[0]->GetPoint(i).x));
    EXPECT_TRUE(std::isfinite(z->FAttached[0]->GetPoint(i).y));
  }
  // A measurable line: the third point is 6 units from the middle, away from the 5.0 offset.
  auto m = TLine::Create(1, 0, 0, 10, 0, 0, clBlack, 0, nullptr, 1, &d);
  m->RebuildAttached();
  ASSERT_EQ(m->FAttached.size(), 1u);
  const TDoublePoint p3 = m->FAttached[0]->GetPoint(3);
  TDoublePoint c, e;
  OffsetSegment(DoublePoint(0, 0), DoublePoint(10, 0), c, e, 5.0);
  EXPECT_NEAR(std::abs(p3.y), 6.0, 1e-9);
  // Only the relation is fixed, not which side is which: c comes from offsetting the same segment
  // by 5.0, and a negative product means that p3 lies across the line from it.
  EXPECT_LT(p3.y * c.y, 0);  // opposite sides
  // The makers are shared by the whole process, so the function is taken out again before other
  // tests run.
  FigureMakers().AlignedDimension = nullptr;
}

// ---------------------------------------------------------------------------
// Layer records

std::vector<std::uint8_t> TagsOf(const ByteBuffer& Record) {
  std::vector<std::uint8_t> tags;
  // The layer range table decides how many bytes belong to each tag. Figure records use a table of
  // their own, so the two must not be swapped.
  ReadTaggedRecord(ByteSpan(Record.data(), Record.size()), kLayerTagRanges,
                   [&](const TTaggedItem& item) { tags.push_back(item.Tag); });
  return tags;
}

TEST(LayerRecord, NameIsCutToTwentyCharacters) {
  TLayer layer("ABCDEFGHIJKLMNOPQRSTUVWXY");
  // The constructor already cuts the 25 letters to 20, before any record is written.
  EXPECT_EQ(layer.FName, "ABCDEFGHIJKLMNOPQRST");
  TMemoryStream s;
  WriteLayerRecord(layer, s, nullptr);
  auto back = ReadLayerRecord(s.View(), nullptr, nullptr);
  EXPECT_EQ(back->FName, "ABCDEFGHIJKLMNOPQRST");
  // A longer name in a record is cut on reading too.
  TMemoryStream r;
  WriteTaggedString(180, r, "0123456789012345678901234");
  EXPECT_EQ(ReadLayerRecord(r.View(), nullptr, nullptr)->FName, "01234567890123456789");
}

TEST(LayerRecord, ModeAndDescriptionWriteExactlyThreeTags) {
  TFakeDrawing d;
  TLayer layer("soil");
  layer.FMode = 2;
  layer.FDescription = "x";
  // Set only to show that it is not stored: no tag appears for it, and the layer read back has the
  // black default instead of blue.
  layer.FPenColor = clBlue;
  TMemoryStream s;
  WriteLayerRecord(layer, s, &d);
  EXPECT_EQ(TagsOf(s.Bytes()), (std::vector<std::uint8_t>{180, 181, 90}));
  auto back = ReadLayerRecord(s.View(), nullptr, &d);
  EXPECT_EQ(back->FName, "soil");
  EXPECT_EQ(back->FDescription, "x");
  EXPECT_EQ(back->FMode, 2);
  EXPECT_EQ(back->FPenColor, clBlack);
  EXPECT_EQ(back->FBrushColor, 255);
  EXPECT_EQ(d.InitData.size(), 1u);
}

TEST(LayerRecord, WorkSizeAndHostData) {
  TFakeDrawing d;
  TLayer layer("a");
  // These three fields bring in tags 22, 23 and 21. The layer in the test above left them alone
  // and wrote none of the three.
  layer.FWorkWidth = 420;
  layer.FWorkHeight = 297;
  layer.FReserved21 = 5;
  layer.FCustomData = std::make_unique<TLayerData>();

  // A host handler that writes nothing gives no tag 151; no handler neither.
  d.HasSaveHandler = true;
  TMemoryStream s1;
  WriteLayerRecord(layer, s1, &d);
  // Items come in a fixed order, name, description and mode first, then 21 to 23, with host data
  // last. The damaged record below relies on tag 151 being at the end.
  EXPECT_EQ(TagsOf(s1.Bytes()), (std::vector<std::uint8_t>{180, 181, 90, 21, 22, 23}));

  d.SaveBytes = {1, 2, 3};
  TMemoryStream s2;
  WriteLayerRecord(layer, s2, &d);
  EXPECT_EQ(TagsOf(s2.Bytes()), (std::vector<std::uint8_t>{180, 181, 90, 21, 22, 23, 151}));
  auto back = ReadLayerRecord(s2.View(), nullptr, &d);
  EXPECT_EQ(back->FWorkWidth, 420);
  EXPECT_EQ(back->FWorkHeight, 297);
  EXPECT_EQ(back->FReserved21, 5);
  EXPECT_EQ(d.LoadedBytes, (ByteBuffer{1, 2, 3}));

  // A blob length beyond the record ends the reading with what was read.
  ByteBuffer damaged = s2.Bytes();
  // The last item takes 8 bytes: the tag, a 4-byte length and 3 data bytes. Seven from the end is
  // therefore the low byte of the length, which changes from 3 to 255.
  damaged[damaged.size() - 7] = 0xFF;  // tag 151 now claims 255 bytes
  auto part = ReadLayerRecord(ByteSpan(damaged.data(), damaged.size()), nullptr, &d);
  // Tag 23 comes before the damaged item, so the height was already read and is kept.
  EXPECT_EQ(part->FWorkHeight, 297);
}

}  // namespace
}  // namespace orv
