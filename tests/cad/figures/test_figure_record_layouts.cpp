// Stored forms of the figure classes: exact tag order and payloads of the
// group, rectangle and polyline records, and what their readers make of tags
// they do not know.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cad/figures/figure.h"
#include "cad/figures/group.h"
#include "cad/figures/layer.h"
#include "cad/figures/line.h"
#include "cad/figures/pattern.h"
#include "cad/figures/polyline.h"
#include "cad/figures/rectangle.h"
#include "foundation/records/tagged.h"
#include "tests/cad/figures/fake_drawing.h"

namespace orv {
namespace {

using test::TFakeDrawing;

ByteBuffer RecordOf(TFigure& F) {
  TMemoryStream S;
  F.WriteRecord(S);
  return S.TakeBytes();
}

// The items after "BaseEnd", as the figure reader sees them.
std::vector<TTaggedItem> ClassItems(const ByteBuffer& B) {
  static const std::string kEnd = "BaseEnd";
  std::vector<TTaggedItem> Items;
  auto It = std::search(B.begin(), B.end(), kEnd.begin(), kEnd.end());
  if (It == B.end()) return Items;
  const std::size_t At = static_cast<std::size_t>(It - B.begin()) + kEnd.size() + 1;
  ReadTaggedRecord(ByteSpan(B).subspan(At), kFigureTagRanges, [&](const TTaggedItem& I) { Items.push_back(I); });
  return Items;
}

std::vector<std::uint8_t> TagsOf(const std::vector<TTaggedItem>& Items) {
  std::vector<std::uint8_t> T;
  for (const auto& I : Items) T.push_back(I.Tag);
  return T;
}

// Where two records first differ (their common length when one is a prefix).
std::size_t FirstDiff(const ByteBuffer& A, const ByteBuffer& B) {
  const auto M = std::mismatch(A.begin(), A.end(), B.begin(), B.end());
  return static_cast<std::size_t>(M.first - A.begin());
}

template <class T>
std::unique_ptr<T> ReadAs(const ByteBuffer& B, IDrawingServices* D) {
  auto F = ReadFigureRecord(ByteSpan(B), D ? D->LayerAt(0) : nullptr, 1, D);
  auto* P = dynamic_cast<T*>(F.get());
  if (!P) return nullptr;
  F.release();
  return std::unique_ptr<T>(P);
}

// ---------------------------------------------------------------------------
// Rectangle: brush style, brush colour and the four side flags, in this order.

TEST(FigureRecordLayout, RectangleClassItemsInOrderWithTheirPayloads) {
  TFakeDrawing D;
  auto R = TRectangle::Create(2, 0, 0, 40, 20, 0, clBlack, 1, 0x00ABCDEF, D.LayerAt(0), 1, &D);
  R->FSideDim14 = 1;
  R->FSideDim23 = 0;
  const auto Items = ClassItems(RecordOf(*R));
  ASSERT_EQ(TagsOf(Items), (std::vector<std::uint8_t>{90, 20, 91, 92, 93, 94}));
  EXPECT_EQ(Items[0].AsByte(), 1);
  EXPECT_EQ(Items[1].AsInt32(), 0x00ABCDEF);
  EXPECT_EQ(Items[2].AsByte(), 1);
  EXPECT_EQ(Items[3].AsByte(), 0);
  EXPECT_EQ(Items[4].AsByte(), 1);
  EXPECT_EQ(Items[5].AsByte(), 0);
}

// Tags a class does not know, in every payload range, are read whole and
// dropped; the figure writes back exactly its own record.
TEST(FigureRecordLayout, UnknownClassTagsAreSkippedByTheirRange) {
  TFakeDrawing D;
  D.RegisterFigureClass(TRectangle::Class());
  D.RegisterFigureClass(TPolyline::Class());
  struct Case {
    const char* Name;
    std::unique_ptr<TFigure> Fig;
  };
  std::vector<Case> Cases;
  Cases.push_back({"line", TLine::Create(1, 0, 0, 10, 5, 0, clBlack, 0, D.LayerAt(0), 1, &D)});
  Cases.push_back({"rectangle", TRectangle::Create(1, 0, 0, 40, 20, 0, clBlack, 0, clWhite, D.LayerAt(0), 1, &D)});
  Cases.push_back({"polyline", TPolyline::Create({DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(10, 10)}, 1, 0,
                                                 clBlack, 1, clWhite, 0, false, D.LayerAt(0), 1, &D)});
  for (auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const ByteBuffer Clean = RecordOf(*C.Fig);
    TMemoryStream S;
    S.Write(ByteSpan(Clean));
    S.WriteU8(5);                       // no payload
    WriteTaggedInt32(88, S, 0x5A5A5A5A);
    WriteTaggedByte(119, S, 0xFE);
    WriteTaggedWord(130, S, 0x5ADC);   // two bytes that would read as tags
    const std::uint8_t Junk[3] = {220, 221, 90};
    WriteTaggedBlob(177, S, Junk, 3);
    WriteTaggedString(219, S, "BaseEnd");
    WriteTaggedDouble(239, S, 1.5);
    S.WriteU8(250);
    const ByteBuffer Extra = S.TakeBytes();
    auto F = ReadFigureRecord(ByteSpan(Extra), D.LayerAt(0), 1, &D);
    ASSERT_TRUE(F);
    EXPECT_EQ(RecordOf(*F), Clean);
  }
}

// ---------------------------------------------------------------------------
// Group: member count, Combined only when set, one nested record per member.

TEST(FigureRecordLayout, GroupRecordCarriesCountCombinedAndOneNestedRecordPerMember) {
  TFakeDrawing D;
  D.RegisterFigureClass(TFigureGrp::Class());
  D.RegisterFigureClass(TRectangle::Class());
  auto G = TFigureGrp::Create(D.LayerAt(0), &D);
  auto L = TLine::Create(1, 0, 0, 10, 5, 0, clBlack, 0, D.LayerAt(0), 1, &D);
  auto R = TRectangle::Create(1, 20, 0, 40, 20, 0, clBlack, 0, clWhite, D.LayerAt(0), 1, &D);
  const ByteBuffer LRec = RecordOf(*L);
  const ByteBuffer RRec = RecordOf(*R);
  G->AddMember(std::move(L));
  G->AddMember(std::move(R));
  G->UpdateCorners();

  const ByteBuffer Plain = RecordOf(*G);
  auto Items = ClassItems(Plain);
  ASSERT_EQ(TagsOf(Items), (std::vector<std::uint8_t>{20, 150, 150}));  // not Combined: no 90
  EXPECT_EQ(Items[0].AsInt32(), 2);
  EXPECT_EQ(ByteBuffer(Items[1].Blob.begin(), Items[1].Blob.end()), LRec);
  EXPECT_EQ(ByteBuffer(Items[2].Blob.begin(), Items[2].Blob.end()), RRec);

  G->FCombined = 1;
  const ByteBuffer B = RecordOf(*G);
  Items = ClassItems(B);
  ASSERT_EQ(TagsOf(Items), (std::vector<std::uint8_t>{20, 90, 150, 150}));
  EXPECT_EQ(Items[1].AsByte(), 1);

  auto Back = ReadAs<TFigureGrp>(B, &D);
  ASSERT_TRUE(Back);
  ASSERT_EQ(Back->FMembers.size(), 2u);
  EXPECT_EQ(Back->FCombined, 1);
  const ByteBuffer Again = RecordOf(*Back);
  EXPECT_EQ(Again.size(), B.size());
  EXPECT_EQ(FirstDiff(Again, B), B.size());
}

TEST(FigureRecordLayout, GroupSkipsAMemberOfAnUnknownClassAndIgnoresTheStoredCount) {
  TFakeDrawing D;
  D.RegisterFigureClass(TFigureGrp::Class());
  auto G = TFigureGrp::Create(D.LayerAt(0), &D);
  G->AddMember(TLine::Create(1, 0, 0, 10, 5, 0, clBlack, 0, D.LayerAt(0), 1, &D));
  G->AddMember(TLine::Create(1, 0, 5, 10, 0, 0, clBlack, 0, D.LayerAt(0), 1, &D));
  ByteBuffer B = RecordOf(*G);
  // Rename the first member's class to one nobody registered (same length).
  const std::string From = "TLine";
  auto It = std::search(B.begin() + 10, B.end(), From.begin(), From.end());
  ASSERT_NE(It, B.end());
  *(It + 1) = 'X';
  auto Back = ReadAs<TFigureGrp>(B, &D);
  ASSERT_TRUE(Back);
  ASSERT_EQ(Back->FMembers.size(), 1u);
  // The remaining member is the second line.
  EXPECT_DOUBLE_EQ(Back->FMembers[0]->ReadPoint(1).y, 5.0);
}

// ---------------------------------------------------------------------------
// Polyline segment blob.

TEST(FigureRecordLayout, SegmentBlobEntryLayoutIsLittleEndianInFieldOrder) {
  auto P = TPolyline::Create({DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(20, 10)}, 1, 0, clBlack, 1, clWhite,
                             0, false, nullptr, 1, nullptr);
  P->SetSegmentKind(2, TPlSegment::skCurve);
  P->Segment(2)->FControl1 = DoublePoint(12, 1);
  P->Segment(2)->FControl2 = DoublePoint(18, 9);
  P->Segment(2)->FSmooth = 1;
  P->SetSegmentKind(1, TPlSegment::skArc);
  P->Segment(1)->FControl1 = DoublePoint(5, -3);
  P->Segment(1)->FInverted = 1;
  TMemoryStream Got;
  P->WriteSegmentBlob(Got);
  TMemoryStream Want;
  Want.WriteI32(1);
  Want.WriteU8(2);
  Want.WriteF64(5);
  Want.WriteF64(-3);
  Want.WriteU8(1);
  Want.WriteI32(2);
  Want.WriteU8(1);
  Want.WriteF64(12);
  Want.WriteF64(1);
  Want.WriteF64(18);
  Want.WriteF64(9);
  Want.WriteU8(1);
  ASSERT_EQ(Got.Size(), 22u + 38u);
  EXPECT_EQ(Got.Bytes(), Want.Bytes());
  EXPECT_EQ(Got.Bytes()[0], 1);  // the index's low byte first
  EXPECT_EQ(Got.Bytes()[3], 0);
}

// An entry of kind 0 sets its segment linear and carries nothing more, so the
// entry after it still reads.
TEST(FigureRecordLayout, SegmentBlobLinearEntryIsIndexAndKindOnly) {
  auto P = TPolyline::Create({DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(20, 10)}, 1, 0, clBlack, 1, clWhite,
                             0, false, nullptr, 1, nullptr);
  P->SetSegmentKind(1, TPlSegment::skCurve);
  TMemoryStream B;
  B.WriteI32(1);
  B.WriteU8(0);
  B.WriteI32(2);
  B.WriteU8(2);
  B.WriteF64(15);
  B.WriteF64(5);
  B.WriteU8(0);
  EXPECT_TRUE(P->ReadSegmentBlob(B.View()));
  EXPECT_EQ(P->GetSegmentKind(1), TPlSegment::skLinear);
  ASSERT_EQ(P->GetSegmentKind(2), TPlSegment::skArc);
  EXPECT_DOUBLE_EQ(P->Segment(2)->FControl1.x, 15.0);
  EXPECT_DOUBLE_EQ(P->Segment(2)->FControl1.y, 5.0);
}


// ---------------------------------------------------------------------------
// Layer record, byte for byte, and the tags its reader does not know.

ByteBuffer Bytes(std::initializer_list<int> V) {
  ByteBuffer B;
  for (int v : V) B.push_back(static_cast<std::uint8_t>(v));
  return B;
}

TEST(FigureRecordLayout, LayerRecordBytes) {
  TLayer L("Ab");
  L.FDescription = "d";
  L.FMode = 1;
  L.FWorkHeight = 0x01020304;
  TMemoryStream S;
  WriteLayerRecord(L, S, nullptr);
  EXPECT_EQ(S.Bytes(), Bytes({180, 'A', 'b', 0, 181, 'd', 0, 90, 1, 23, 0x04, 0x03, 0x02, 0x01}));
}

TEST(FigureRecordLayout, LayerReaderDropsUnknownTagsAndStepsOverOtherRangesByOneByte) {
  TFakeDrawing D;
  TMemoryStream S;
  WriteTaggedString(180, S, "soil");
  WriteTaggedInt32(25, S, 77);           // unknown integer: read whole, dropped
  WriteTaggedByte(100, S, 9);            // unknown byte
  const std::uint8_t Host[2] = {7, 8};
  WriteTaggedBlob(160, S, Host, 2);      // a blob other than 151: not host data
  WriteTaggedString(190, S, "x");        // unknown text
  S.WriteU8(222);                        // a double tag carries nothing here:
  for (int i = 0; i < 8; ++i) S.WriteU8(5);  // its eight bytes read as empty tags
  S.WriteU8(135);                        // likewise a 2-byte tag
  WriteTaggedByte(90, S, 2);
  WriteTaggedInt32(22, S, 210);
  auto L = ReadLayerRecord(S.View(), nullptr, &D);
  ASSERT_TRUE(L);
  EXPECT_EQ(L->FName, "soil");
  EXPECT_EQ(L->FMode, 2);
  EXPECT_EQ(L->FWorkWidth, 210);
  EXPECT_EQ(L->FReserved21, 0);
  EXPECT_TRUE(L->FDescription.empty());
  EXPECT_TRUE(D.LoadedBytes.empty());
}

// ---------------------------------------------------------------------------
// Pattern stream, byte for byte.

TEST(FigureRecordLayout, PatternStreamBytes) {
  TVector V(0.5);
  V.AddCurve(DoublePoint(3, 0), DoublePoint(1, 2), DoublePoint(2, 2));
  V.AddPoint(DoublePoint(4, -1));
  V.AddObject(TVectorObject::CreateDot(DoublePoint(1, 1)));
  TPattern P(&V, 4.0, 0.25);
  P.Name = "Z";
  TMemoryStream Got;
  P.SaveToStream(Got);
  TMemoryStream W;
  W.WriteI32(100);
  W.WriteF64(0.25);  // gap first
  W.WriteF64(4.0);
  W.WriteU8('Z');
  W.WriteU8(0);
  W.WriteF64(0.5);
  W.WriteU32(2);
  W.WriteU8(1);
  for (double d : {3.0, 0.0, 1.0, 2.0, 2.0, 2.0}) W.WriteF64(d);  // point, then the two controls
  W.WriteU8(0);
  W.WriteF64(4.0);
  W.WriteF64(-1.0);
  W.WriteU32(1);
  W.WriteU8(6);
  W.WriteI32(1);
  W.WriteF64(1.0);
  W.WriteF64(1.0);
  EXPECT_EQ(Got.Bytes(), W.Bytes());
  EXPECT_EQ(Got.Bytes()[0], 100);
}

}  // namespace
}  // namespace orv
