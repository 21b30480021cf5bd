// Line patterns of the older form whose drawing is a group record: the members
// become vector objects relative to the group's corner, the group's width
// gives the repeat length, and damaged or cut-off records are refused.
#include "cad/figures/group.h"
#include "cad/figures/line.h"
#include "cad/figures/pattern.h"
#include "cad/figures/polyline.h"

#include "foundation/records/stream.h"
#include "foundation/records/tagged.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

struct Installed {
  Installed() {
    FigureClassList().Register(TLine::Class());
    TPolyline::Install();
    TFigureGrp::Install();
  }
};

void ExpectPoint(const TDoublePoint& P, double X, double Y) {
  EXPECT_DOUBLE_EQ(P.x, X);
  EXPECT_DOUBLE_EQ(P.y, Y);
}

std::unique_ptr<TPolyline> MakePolyline(const TDoublePointArr& Points, bool Closed) {
  return TPolyline::Create(Points, 1, 0, clBlack, 0, clWhite, 0, Closed, nullptr, 1, nullptr);
}

// A group of a line (1, 2)-(5, 2), an open polyline (2, 3) (4, 6) (7, 3) and a
// group holding a closed triangle: bounds x 1 .. 7, y 2 .. 6.
ByteBuffer SampleGroupRecord() {
  auto G = TFigureGrp::Create(nullptr, nullptr);
  G->AddMember(TLine::Create(1, 1, 2, 5, 2, 0, clBlack, 0, nullptr, 1, nullptr));
  G->AddMember(MakePolyline({DoublePoint(2, 3), DoublePoint(4, 6), DoublePoint(7, 3)}, false));
  auto Inner = TFigureGrp::Create(nullptr, nullptr);
  Inner->AddMember(MakePolyline({DoublePoint(3, 4), DoublePoint(5, 4), DoublePoint(4, 5)}, true));
  G->AddMember(std::move(Inner));
  TMemoryStream S;
  G->WriteRecord(S);
  return S.TakeBytes();
}

// The older pattern stream: Gap, an unused value and Length in tenths, content kind 2, the record.
ByteBuffer OldGroupPattern(double GapTenths, double LengthTenths, ByteSpan Record) {
  TMemoryStream S;
  S.WriteF64(GapTenths);
  S.WriteF64(0.0);
  S.WriteF64(LengthTenths);
  S.WriteU8(2);
  S.Write(Record);
  return S.TakeBytes();
}

TEST(PatternGroup, MembersBecomeObjectsRelativeToTheGroupCorner) {
  const Installed Once;
  const ByteBuffer Rec = SampleGroupRecord();
  TPattern P(nullptr, 0, 0);
  std::string Err;
  ASSERT_TRUE(P.LoadFromStream(OldGroupPattern(5.0, 0.0, Rec), &Err)) << Err;
  EXPECT_DOUBLE_EQ(P.Gap, 0.5);
  EXPECT_DOUBLE_EQ(P.Length, 6.0);  // no length of its own: the group's width
  ASSERT_TRUE(P.Vector);
  EXPECT_DOUBLE_EQ(P.Vector->Offset, 0.0);
  EXPECT_TRUE(P.Vector->Segments.empty());
  ASSERT_EQ(P.Vector->Objects.size(), 3u);

  const TVectorObject& Line = *P.Vector->Objects[0];
  EXPECT_EQ(Line.Kind, TVectorObject::voSegment);
  ASSERT_EQ(Line.Points.size(), 2u);
  ExpectPoint(Line.Points[0], 0, 0);
  ExpectPoint(Line.Points[1], 4, 0);

  const TVectorObject& Open = *P.Vector->Objects[1];
  EXPECT_EQ(Open.Kind, TVectorObject::voPolyline);
  ASSERT_EQ(Open.Count, 3);
  ASSERT_EQ(Open.Points.size(), 3u);
  ExpectPoint(Open.Points[0], 1, 1);
  ExpectPoint(Open.Points[1], 3, 4);
  ExpectPoint(Open.Points[2], 6, 1);

  const TVectorObject& Closed = *P.Vector->Objects[2];  // from the inner group
  EXPECT_EQ(Closed.Kind, TVectorObject::voPolygon);
  ASSERT_EQ(Closed.Points.size(), 3u);
  ExpectPoint(Closed.Points[0], 2, 2);
  ExpectPoint(Closed.Points[2], 3, 3);

  // A length of its own is kept; the pattern then writes and reads back in the current form.
  TPattern Q(nullptr, 0, 0);
  ASSERT_TRUE(Q.LoadFromStream(OldGroupPattern(0.0, 25.0, Rec)));
  EXPECT_DOUBLE_EQ(Q.Length, 2.5);
  ASSERT_TRUE(Q.Vector);
  ASSERT_EQ(Q.Vector->Objects.size(), 3u);
  TMemoryStream Saved;
  Q.SaveToStream(Saved);
  TPattern R(nullptr, 0, 0);
  ASSERT_TRUE(R.LoadFromStream(Saved.View()));
  ASSERT_TRUE(R.Vector);
  ASSERT_EQ(R.Vector->Objects.size(), 3u);
  ExpectPoint(R.Vector->Objects[1]->Points[1], 3, 4);
}

TEST(PatternGroup, CutOffOrDamagedRecordsAreRefusedWithoutAFault) {
  const Installed Once;
  const ByteBuffer Rec = SampleGroupRecord();
  // Every cut leaves the record short of a member or of its member count.
  for (std::size_t Cut = 0; Cut < Rec.size(); ++Cut) {
    TPattern P(nullptr, 0, 0);
    std::string Err;
    EXPECT_FALSE(P.LoadFromStream(OldGroupPattern(0.0, 0.0, ByteSpan(Rec.data(), Cut)), &Err)) << Cut;
    EXPECT_FALSE(Err.empty()) << Cut;
    EXPECT_FALSE(P.Vector) << Cut;
  }
  // A figure record that is no group gives no drawing.
  {
    TMemoryStream L;
    TLine::Create(1, 0, 0, 3, 0, 0, clBlack, 0, nullptr, 1, nullptr)->WriteRecord(L);
    TPattern P(nullptr, 0, 0);
    EXPECT_FALSE(P.LoadFromStream(OldGroupPattern(0.0, 0.0, L.View())));
    EXPECT_FALSE(P.Vector);
  }
  // Any single byte set to 0xFF reads without a fault, and what reads writes again.
  for (std::size_t k = 0; k < Rec.size(); ++k) {
    ByteBuffer B = Rec;
    B[k] = 0xFF;
    TPattern P(nullptr, 0, 0);
    P.LoadFromStream(OldGroupPattern(0.0, 0.0, B));
    TMemoryStream S;
    P.SaveToStream(S);
  }
}

// A member polyline may carry an older-form pattern whose drawing is again a
// group: a deep chain of them reads in bounded depth.
TEST(PatternGroup, PatternsNestedInMemberPolylinesReadBounded) {
  const Installed Once;
  ByteBuffer Pattern = OldGroupPattern(0.0, 0.0, SampleGroupRecord());
  for (int Level = 0; Level < 64; ++Level) {
    TMemoryStream Member;
    MakePolyline({DoublePoint(0, 0), DoublePoint(2, 1)}, false)->WriteRecord(Member);
    WriteTaggedBlob(152, Member, ByteSpan(Pattern.data(), Pattern.size()));  // the polyline's own pattern
    // An empty group's record, then its member count and the member, kept byte for byte.
    TMemoryStream Rec;
    TFigureGrp::Create(nullptr, nullptr)->WriteRecord(Rec);
    WriteTaggedInt32(20, Rec, 1);
    WriteTaggedBlob(150, Rec, Member.View());
    Pattern = OldGroupPattern(0.0, 0.0, Rec.View());
  }
  TPattern P(nullptr, 0, 0);
  std::string Err;
  ASSERT_TRUE(P.LoadFromStream(Pattern, &Err)) << Err;
  EXPECT_DOUBLE_EQ(P.Length, 2.0);  // the width of the outer member
  ASSERT_TRUE(P.Vector);
  ASSERT_EQ(P.Vector->Objects.size(), 1u);
  EXPECT_EQ(P.Vector->Objects[0]->Kind, TVectorObject::voPolyline);
  ExpectPoint(P.Vector->Objects[0]->Points[1], 2, 1);

  // The member polyline of the outer drawing still has its own pattern.
  TByteReader R(Pattern);
  R.SetPosition(3 * 8 + 1);
  auto G = ReadFigureRecord(R.Rest(), nullptr, 0, nullptr);
  auto* Group = dynamic_cast<TFigureGrp*>(G.get());
  ASSERT_NE(Group, nullptr);
  ASSERT_EQ(Group->FMembers.size(), 1u);
  auto* Member = dynamic_cast<TPolyline*>(Group->FMembers[0].get());
  ASSERT_NE(Member, nullptr);
  ASSERT_TRUE(Member->FPenPattern);
  ASSERT_TRUE(Member->FPenPattern->Vector);
  EXPECT_EQ(Member->FPenPattern->Vector->Objects.size(), 1u);
}

}  // namespace
}  // namespace orv
