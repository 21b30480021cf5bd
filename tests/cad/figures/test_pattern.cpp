// Line patterns: copies, placement of a repeat and the pattern stream in its
// current and older tenth-unit forms, damaged streams included.
#include "cad/figures/pattern.h"

#include "foundation/records/stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace orv {
namespace {

// Serialises into a fresh memory stream and takes its bytes, so tests can compare whole patterns
// by their stored form, not field by field.
ByteBuffer Save(const TPattern& P) {
  TMemoryStream S;
  P.SaveToStream(S);
  return S.TakeBytes();
}

// The damaged-stream test computes fixed offsets from this content: a 17-byte point segment, a
// 49-byte curve segment, then the circle as first object. Changing the order or number of entries
// shifts those offsets.
TVector SampleVector() {
  TVector V(0.5);
  V.AddPoint(DoublePoint(1, 2));
  V.AddCurve(DoublePoint(4, 0), DoublePoint(1.5, 3), DoublePoint(3.5, -3));
  V.AddObject(TVectorObject::CreateCircle(DoublePoint(2, 0), 1));
  V.AddObject(TVectorObject::CreatePolygon(3, {DoublePoint(0, 0), DoublePoint(1, 1), DoublePoint(2, 0)}));
  V.AddObject(TVectorObject::CreateDot(DoublePoint(3, 3)));
  return V;
}

TEST(Pattern, CreateCopiesVectorAndCloneKeepsName) {
  TVector V = SampleVector();
  TPattern P(&V, 4.0, 1.0);
  EXPECT_TRUE(P.Name.empty());
  ASSERT_TRUE(P.Vector);
  // The pattern owns a copy of the vector, so V may change or go away without touching it.
  EXPECT_NE(P.Vector.get(), &V);
  EXPECT_EQ(P.Vector->Segments.size(), 2u);
  EXPECT_EQ(P.Vector->Objects.size(), 3u);
  P.Name = "Mine";
  auto C = P.Clone();
  EXPECT_EQ(C->Name, "Mine");
  EXPECT_EQ(C->Length, 4.0);
  EXPECT_EQ(C->Gap, 1.0);
  ASSERT_TRUE(C->Vector);
  // Cloning goes down to the single objects; sharing them would let a change in one pattern show
  // up in the other.
  EXPECT_NE(C->Vector->Objects[0].get(), P.Vector->Objects[0].get());
  EXPECT_EQ(Save(*C), Save(P));

  // A null vector is a valid pattern, so HasSegments must answer false here without reaching
  // through the pointer.
  TPattern Empty(nullptr, 2.0, 0.0);
  EXPECT_FALSE(Empty.Vector);
  EXPECT_FALSE(Empty.HasSegments());
}

TEST(Pattern, StreamRoundTripsByteExact) {
  TVector V = SampleVector();
  TPattern P(&V, 4.0, 1.25);
  // Five name bytes, one of them above 0x7F, plus the closing 0 make the 6 in the size below.
  P.Name = "Wave\xE9";
  const ByteBuffer B1 = Save(P);
  // marker, gap, length, name + 0, offset, count, 2 segments, count, 3 objects
  EXPECT_EQ(B1.size(), 4u + 8 + 8 + 6 + 8 + 4 + (17 + 49) + 4 + (5 + 32) + (5 + 48) + (5 + 16));
  // Starts empty with zero lengths, so whatever the checks find must have come from the stream.
  TPattern Q(nullptr, 0, 0);
  ASSERT_TRUE(Q.LoadFromStream(B1));
  EXPECT_EQ(Q.Name, P.Name);
  ASSERT_TRUE(Q.Vector);
  EXPECT_EQ(Q.Vector->Offset, 0.5);
  EXPECT_EQ(Q.Vector->Segments[1].Kind, 1);
  EXPECT_EQ(Q.Vector->Segments[1].Control2.y, -3.0);
  EXPECT_EQ(Q.Vector->Objects[1]->Count, 3);
  EXPECT_EQ(Save(Q), B1);
}

TEST(Pattern, PatternWithoutVectorIsMarkerLengthsAndNameOnly) {
  TPattern P(nullptr, 3.0, 0.5);
  P.Name = "N";
  const ByteBuffer B = Save(P);
  // That is 22 bytes. The stream simply ends after the name, and the reader takes the missing
  // offset and counts as "no vector", not as a cut-off field.
  EXPECT_EQ(B.size(), 4u + 8 + 8 + 2);
  TPattern Q(nullptr, 0, 0);
  std::string Err;
  ASSERT_TRUE(Q.LoadFromStream(B, &Err)) << Err;
  EXPECT_FALSE(Q.Vector);
  EXPECT_EQ(Q.Length, 3.0);
  EXPECT_EQ(Q.Gap, 0.5);
  EXPECT_EQ(Q.Name, "N");
  EXPECT_EQ(Save(Q), B);
}

TEST(Pattern, OlderTenthUnitVectorFormNormalisesToCurrentForm) {
  TMemoryStream S;
  S.WriteF64(5.0);    // gap in tenths
  S.WriteF64(123.0);  // not used
  S.WriteF64(40.0);   // length in tenths
  S.WriteU8(1);       // a vector follows
  S.WriteI32(-5);     // offset
  // Segment count. The first entry is a point, (20, 20) in tenths; the second is a curve written
  // as end point (40, 0), then controls (10, 15) and (30, -15). No object count follows in this
  // form.
  S.WriteI32(2);
  S.WriteU8(0);
  S.WriteI32(20);
  S.WriteI32(20);
  S.WriteU8(1);
  S.WriteI32(40);
  S.WriteI32(0);
  S.WriteI32(10);
  S.WriteI32(15);
  S.WriteI32(30);
  S.WriteI32(-15);
  TPattern P(nullptr, 0, 0);
  ASSERT_TRUE(P.LoadFromStream(S.View()));
  EXPECT_DOUBLE_EQ(P.Gap, 0.5);
  EXPECT_DOUBLE_EQ(P.Length, 4.0);
  ASSERT_TRUE(P.Vector);
  EXPECT_DOUBLE_EQ(P.Vector->Offset, -0.5);
  ASSERT_EQ(P.Vector->Segments.size(), 2u);
  EXPECT_DOUBLE_EQ(P.Vector->Segments[0].Point.x, 2.0);
  EXPECT_DOUBLE_EQ(P.Vector->Segments[1].Control1.y, 1.5);
  EXPECT_DOUBLE_EQ(P.Vector->Segments[1].Control2.y, -1.5);
  EXPECT_TRUE(P.Vector->Objects.empty());
  // Saving always uses the current form, so the second load goes through the other reader and must
  // give the same bytes again.
  const ByteBuffer Once = Save(P);
  TPattern Q(nullptr, 0, 0);
  ASSERT_TRUE(Q.LoadFromStream(Once));
  EXPECT_EQ(Save(Q), Once);
}

TEST(Pattern, OlderFormOtherContentHasNoVectorAndGroupNeedsItsReader) {
  TMemoryStream S;
  S.WriteF64(0.0);
  S.WriteF64(0.0);
  S.WriteF64(0.0);
  S.WriteU8(7);
  TPattern P(nullptr, 0, 0);
  EXPECT_TRUE(P.LoadFromStream(S.View()));
  EXPECT_FALSE(P.Vector);

  // Content kind 2 (a group figure record): width 0 and length 0 give 10.
  TMemoryStream G;
  G.WriteF64(0.0);
  G.WriteF64(0.0);
  G.WriteF64(0.0);
  G.WriteU8(2);
  G.WriteU8('x');
  // The reader is shared state outside the pattern. It accepts a one-byte record only, which shows
  // that the three doubles and the kind byte are stripped before it is called.
  SetOldPatternGroupReader([](ByteSpan Rec, TVector& V, double& Width) {
    V.AddObject(TVectorObject::CreateDot(DoublePoint(0, 0)));
    Width = 0.0;
    return Rec.size() == 1;
  });
  TPattern Q(nullptr, 0, 0);
  EXPECT_TRUE(Q.LoadFromStream(G.View()));
  EXPECT_EQ(Q.Length, 10.0);
  ASSERT_TRUE(Q.Vector);
  EXPECT_EQ(Q.Vector->Objects.size(), 1u);
  // With the reader cleared, the same bytes that loaded into Q must now be refused with a message.
  SetOldPatternGroupReader(nullptr);
  TPattern R(nullptr, 0, 0);
  std::string Err;
  EXPECT_FALSE(R.LoadFromStream(G.View(), &Err));
  EXPECT_FALSE(Err.empty());
}

// Damaged streams: counts beyond the bytes left and cut-off fields are refused
// with a message, never read out of range.
TEST(Pattern, DamagedStreamsAreRefused) {
  TVector V = SampleVector();
  TPattern P(&V, 4.0, 1.0);
  const ByteBuffer Good = Save(P);
  // Offset 29: marker, gap, length, the lone 0 of the empty name, then the vector's offset. Giving
  // P a name would move it.
  const std::size_t SegCountAt = 4 + 8 + 8 + 1 + 8;
  struct Case {
    const char* What;
    ByteBuffer Bytes;
  };
  std::vector<Case> Cases;
  {
    ByteBuffer B = Good;
    B[SegCountAt] = 0xFF;
    B[SegCountAt + 1] = 0xFF;
    B[SegCountAt + 2] = 0xFF;
    // The top byte 0x7F keeps the count positive, so a check for negative counts alone does not
    // catch it.
    B[SegCountAt + 3] = 0x7F;
    Cases.push_back({"huge segment count", B});
  }
  {
    ByteBuffer B = Good;
    // Count of the first object (circle): kind at 4+8+8+1+8+4+66+4.
    const std::size_t At = SegCountAt + 4 + 66 + 4 + 1;
    // At is 104: the segment count sits at 29, the 66 segment bytes start at 33, the object count
    // is at 99 and the circle's kind at 103.
    B[At] = 0xFF;
    B[At + 1] = 0xFF;
    B[At + 2] = 0xFF;
    B[At + 3] = 0xFF;  // -1
    Cases.push_back({"negative point count", B});
  }
  // The cuts fall in the marker, the gap, the offset, the first segment and the second. A cut at
  // 21, right after the name, would be a complete pattern without a vector.
  for (std::size_t cut : {3u, 10u, 26u, 40u, 60u}) {
    Cases.push_back({"cut off", ByteBuffer(Good.begin(), Good.begin() + static_cast<std::ptrdiff_t>(cut))});
  }
  for (const Case& C : Cases) {
    TPattern Q(nullptr, 0, 0);
    std::string Err;
    EXPECT_FALSE(Q.LoadFromStream(C.Bytes, &Err)) << C.What << " " << C.Bytes.size();
    EXPECT_FALSE(Err.empty()) << C.What;
  }
  // Every single byte set to 0xFF reads without a fault; what reads writes again.
  for (std::size_t k = 0; k < Good.size(); ++k) {
    ByteBuffer B = Good;
    B[k] = 0xFF;
    TPattern Q(nullptr, 0, 0);
    // The result is ignored because many changed bytes still read. Save runs after a refused load
    // too, so a failed load must leave a pattern that can be written.
    Q.LoadFromStream(B);
    Save(Q);
  }
}

TEST(Pattern, PlacementStretchesOnlyAlongTheLine) {
  // A repeat from (10, 0) towards (10, 5): turned by 90 degrees.
  const TDoublePoint S = DoublePoint(10, 0);
  // The x of 2 is stretched to 3 while y stays 1; turning (3, 1) by 90 degrees gives (-1, 3), and
  // adding S gives (9, 3).
  const TDoublePoint P = PlacePatternPoint(DoublePoint(2, 1), S, std::numbers::pi / 2, 1.5);
  EXPECT_NEAR(P.x, 9.0, 1e-12);
  EXPECT_NEAR(P.y, 3.0, 1e-12);

  TDoublePointArr Circle = {DoublePoint(1, 0), DoublePoint(2, 0)};
  TVectorObject::PlacePoints(TVectorObject::voCircle, Circle, S, 0.0, 1.5);
  EXPECT_DOUBLE_EQ(Circle[0].x, 11.5);
  EXPECT_DOUBLE_EQ(Circle[1].x, 3.0);  // radius 2 stretched to 3
  TDoublePointArr Ellipse = {DoublePoint(0, 0), DoublePoint(2, 1)};
  TVectorObject::PlacePoints(TVectorObject::voEllipse, Ellipse, S, 1.0, 1.5);
  // The second point holds the radii, so it is neither moved by S nor turned by the angle of 1.0;
  // only the x radius is stretched.
  EXPECT_DOUBLE_EQ(Ellipse[1].x, 3.0);
  EXPECT_DOUBLE_EQ(Ellipse[1].y, 1.0);
}

TEST(Pattern, DefaultPatternsInOrder) {
  const auto List = MakeDefaultPatterns();
  // The order matters as well as the names: the polyline tests pick patterns by index, such as 2
  // for "Sinus" and 3 for "Buttons".
  ASSERT_EQ(List.size(), 6u);
  const char* Names[] = {"Zig Zag", "Flower", "Sinus", "Buttons", "Square", "MiniSinus"};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(List[i]->Name, Names[i]);
  EXPECT_EQ(List[3]->Gap, 0.5);
  EXPECT_TRUE(List[3]->HasObjects());
  EXPECT_FALSE(List[3]->HasSegments());
  EXPECT_EQ(List[2]->Length, 6.0);
  EXPECT_EQ(List[2]->Vector->Segments.size(), 2u);
}

}  // namespace
}  // namespace orv
