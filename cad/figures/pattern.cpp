/*
 * Stores, loads and draws line patterns: a small drawing laid along a line from S towards E. A
 * pattern owns at most one vector, which holds segments stroked as one continuous path and
 * separate objects drawn on their own. Both kinds of content go through PlacePatternPoint, which
 * carries pattern coordinates to the line. For the segments, MoveToStart has to run before
 * DrawSegmentsAlong, because stroking continues from the engine's current point. Loading accepts
 * the current form, recognised by its leading marker, and falls back to an older form that stores
 * lengths ten times larger.
 */
#include "cad/figures/pattern.h"

#include "cad/render/engine.h"
#include "foundation/geom/geometry.h"
#include "foundation/records/tagged.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orv {

namespace {

// A function-local static is built on first use, so a reader can be installed during static
// initialisation elsewhere. Until then it is empty, which LoadOldForm treats as a failed read.
TOldPatternGroupReader& OldGroupReader() {
  static TOldPatternGroupReader Reader;
  return Reader;
}

// These are the smallest sizes a record can take in the stream. The loaders divide the remaining
// bytes by them to reject impossible counts before allocating: with 100 bytes left, at most 100 /
// 17 = 5 segments can follow.
constexpr std::size_t kSegmentBytes = 1 + 2 * 8;        // kind, point
constexpr std::size_t kCurveExtraBytes = 4 * 8;         // two control points
constexpr std::size_t kObjectHeaderBytes = 1 + 4;       // kind, count
constexpr std::size_t kObjectPointBytes = 2 * 8;        // x, y
constexpr std::size_t kOldSegmentBytes = 1 + 2 * 4;     // kind, x, y in tenths
constexpr std::size_t kOldCurveExtraBytes = 4 * 4;

bool Fail(std::string& Error, const char* Text) {
  Error = Text;
  return false;
}

}  // namespace

void SetOldPatternGroupReader(TOldPatternGroupReader Reader) { OldGroupReader() = std::move(Reader); }

// ---------------------------------------------------------------------------
// Vector objects

std::unique_ptr<TVectorObject> TVectorObject::CreateSegment(const TDoublePoint& A, const TDoublePoint& B) {
  auto O = std::make_unique<TVectorObject>();
  O->Kind = voSegment;
  O->Points = {A, B};
  O->Count = 2;
  return O;
}

std::unique_ptr<TVectorObject> TVectorObject::CreateEllipse(const TDoublePoint& Centre, double RX, double RY) {
  auto O = std::make_unique<TVectorObject>();
  O->Kind = voEllipse;
  // The second entry holds the two radii, not a position, so it must not be rotated or shifted
  // like a point. PlacePoints relies on this.
  O->Points = {Centre, DoublePoint(RX, RY)};
  O->Count = 2;
  return O;
}

std::unique_ptr<TVectorObject> TVectorObject::CreateCircle(const TDoublePoint& Centre, double Radius) {
  auto O = std::make_unique<TVectorObject>();
  O->Kind = voCircle;
  O->Points = {Centre, DoublePoint(Radius, 0.0)};
  O->Count = 2;
  return O;
}

static std::unique_ptr<TVectorObject> MakePointObject(std::uint8_t Kind, int Count, const TDoublePointArr& Points) {
  auto O = std::make_unique<TVectorObject>();
  O->Kind = Kind;
  // The count is clamped to the points really supplied, so Count and Points agree: asking for 5
  // with 3 points gives 3, and a negative count gives an empty object.
  const std::size_t N = Count <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(Count), Points.size());
  O->Points.assign(Points.begin(), Points.begin() + static_cast<std::ptrdiff_t>(N));
  O->Count = static_cast<std::int32_t>(N);
  return O;
}

std::unique_ptr<TVectorObject> TVectorObject::CreatePolyline(int Count, const TDoublePointArr& Points) {
  return MakePointObject(voPolyline, Count, Points);
}

std::unique_ptr<TVectorObject> TVectorObject::CreatePolygon(int Count, const TDoublePointArr& Points) {
  return MakePointObject(voPolygon, Count, Points);
}

std::unique_ptr<TVectorObject> TVectorObject::CreateDot(const TDoublePoint& P) {
  auto O = std::make_unique<TVectorObject>();
  O->Kind = voDot;
  O->Points = {P};
  O->Count = 1;
  return O;
}

std::unique_ptr<TVectorObject> TVectorObject::Clone() const { return std::make_unique<TVectorObject>(*this); }

// Stretches along the line first, then rotates, then shifts to S; y is left unstretched, so the
// pattern keeps its height. With P (2, 1), S (10, 10), a quarter turn and Factor 2, x becomes 4
// and the result is (10 - 1, 10 + 4) = (9, 14). The z comes from S.
TDoublePoint PlacePatternPoint(const TDoublePoint& P, const TDoublePoint& S, double Theta, double Factor) {
  const double x = P.x * Factor;
  const double y = P.y;
  const double c = std::cos(Theta);
  const double s = std::sin(Theta);
  return TDoublePoint{S.x + x * c - y * s, S.y + x * s + y * c, S.z};
}

void TVectorObject::PlacePoints(std::uint8_t Kind, TDoublePointArr& Points, const TDoublePoint& S, double Theta,
                                double Factor) {
  if (Kind == voEllipse || Kind == voCircle) {
    if (!Points.empty()) Points[0] = PlacePatternPoint(Points[0], S, Theta, Factor);
    // Only the x radius is stretched, matching the unstretched y of ordinary points. The rotation
    // of an ellipse is left to DrawObjects, which passes the angle to the engine.
    if (Points.size() > 1) Points[1].x *= Factor;
    return;
  }
  for (TDoublePoint& P : Points) P = PlacePatternPoint(P, S, Theta, Factor);
}

// ---------------------------------------------------------------------------
// Vector

void TVector::AddPoint(const TDoublePoint& P) {
  TVectorSegment S;
  S.Kind = 0;
  S.Point = P;
  Segments.push_back(S);
}

void TVector::AddCurve(const TDoublePoint& P, const TDoublePoint& C1, const TDoublePoint& C2) {
  TVectorSegment S;
  S.Kind = 1;
  S.Point = P;
  S.Control1 = C1;
  S.Control2 = C2;
  Segments.push_back(S);
}

void TVector::AddObject(std::unique_ptr<TVectorObject> Object) {
  // Null is dropped here because Clone, DrawObjects and SaveToStream dereference the entries
  // without testing them.
  if (Object) Objects.push_back(std::move(Object));
}

std::unique_ptr<TVector> TVector::Clone() const {
  auto V = std::make_unique<TVector>(Offset);
  V->Segments = Segments;
  V->Objects.reserve(Objects.size());
  // The objects are held by unique pointers, so each must be cloned; the segments are plain values
  // and copy with the vector.
  for (const auto& O : Objects) V->Objects.push_back(O->Clone());
  return V;
}

void TVector::StrokeSegments(TDLDrawEngine& Engine, const TDoublePoint& S, double Factor,
                             const TDoublePoint& E) const {
  const double Theta = PointAngle(S, E);
  // Each segment starts where the previous one ended, and the first at the engine's current point.
  // Any kind other than 1 is stroked as a straight line.
  for (const TVectorSegment& Seg : Segments) {
    const TDoublePoint P = PlacePatternPoint(Seg.Point, S, Theta, Factor);
    if (Seg.Kind == 1) {
      const TDoublePoint C1 = PlacePatternPoint(Seg.Control1, S, Theta, Factor);
      const TDoublePoint C2 = PlacePatternPoint(Seg.Control2, S, Theta, Factor);
      Engine.BezierTo(C1.x, C1.y, C2.x, C2.y, P.x, P.y);
    } else {
      Engine.LineToPoint(P);
    }
  }
}

void TVector::DrawObjects(TDLDrawEngine& Engine, const TDoublePoint& S, double Factor, const TDoublePoint& E) const {
  const double Theta = PointAngle(S, E);
  for (const auto& O : Objects) {
    // Placing works on a copy, so the stored points stay in pattern coordinates and the same
    // object can be drawn again at another place.
    TDoublePointArr Pts = O->Points;
    TVectorObject::PlacePoints(O->Kind, Pts, S, Theta, Factor);
    switch (O->Kind) {
      case TVectorObject::voSegment:
        // The size tests are needed because a loaded object may combine any kind with any point
        // count. Too short an array, like an unknown kind, draws nothing.
        if (Pts.size() >= 2) Engine.DrawSegment(Pts[0], Pts[1]);
        break;
      case TVectorObject::voBezier:
        if (Pts.size() >= 4) Engine.DrawBezier(Pts[0], Pts[1], Pts[2], Pts[3]);
        break;
      case TVectorObject::voEllipse:
        if (Pts.size() >= 2) Engine.DrawRotatedEllipse(Pts[0], Pts[1].x, Pts[1].y, Theta);
        break;
      case TVectorObject::voCircle:
        if (Pts.size() >= 2) Engine.CircleOutline(Pts[0], Pts[1].x);
        break;
      case TVectorObject::voPolyline:
        if (!Pts.empty()) Engine.DrawPointArray(Pts, false);
        break;
      case TVectorObject::voPolygon:
        if (!Pts.empty()) Engine.DrawPointArray(Pts, true);
        break;
      case TVectorObject::voDot:
        if (!Pts.empty()) Engine.DrawDot(Pts[0]);
        break;
      default: break;
    }
  }
}

// ---------------------------------------------------------------------------
// Pattern

TPattern::TPattern(const TVector* V, double L, double G) : Gap(G), Length(L) {
  // The pattern takes its own copy, so the caller keeps ownership of V and may destroy it
  // afterwards.
  if (V != nullptr) Vector = V->Clone();
}

std::unique_ptr<TPattern> TPattern::Clone() const {
  auto P = std::make_unique<TPattern>(Vector.get(), Length, Gap);
  P->Name = Name;
  return P;
}

void TPattern::MoveToStart(TDLDrawEngine& Engine, const TDoublePoint& P) const {
  const double Off = Vector ? Vector->Offset : 0.0;
  Engine.MoveToPoint(TDoublePoint{P.x, P.y + Off, P.z});
}

void TPattern::DrawSegmentsAlong(TDLDrawEngine& Engine, const TDoublePoint& S, double Factor,
                                 const TDoublePoint& E) const {
  if (Vector) Vector->StrokeSegments(Engine, S, Factor, E);
}

void TPattern::DrawObjectsAlong(TDLDrawEngine& Engine, const TDoublePoint& S, double Factor,
                                const TDoublePoint& E) const {
  if (Vector) Vector->DrawObjects(Engine, S, Factor, E);
}

void TPattern::SaveToStream(TMemoryStream& S) const {
  // The marker must come first, since LoadFromStream chooses the form by it. The order of the
  // fields below has to match that reader, including Gap before Length.
  S.WriteI32(kStreamForm);
  S.WriteF64(Gap);
  S.WriteF64(Length);
  WriteStreamString(S, Name);
  // Nothing follows the name when there is no vector, and the loader recognises that case by
  // reaching the end of the data. Anything appended here would be read as a vector.
  if (!Vector) return;
  S.WriteF64(Vector->Offset);
  S.WriteU32(static_cast<std::uint32_t>(Vector->Segments.size()));
  for (const TVectorSegment& Seg : Vector->Segments) {
    S.WriteU8(Seg.Kind);
    S.WriteF64(Seg.Point.x);
    S.WriteF64(Seg.Point.y);
    if (Seg.Kind == 1) {
      S.WriteF64(Seg.Control1.x);
      S.WriteF64(Seg.Control1.y);
      S.WriteF64(Seg.Control2.x);
      S.WriteF64(Seg.Control2.y);
    }
  }
  S.WriteU32(static_cast<std::uint32_t>(Vector->Objects.size()));
  for (const auto& O : Vector->Objects) {
    const std::int32_t N = O->Count < 0 ? 0 : O->Count;
    S.WriteU8(O->Kind);
    S.WriteI32(N);
    for (std::int32_t i = 0; i < N; ++i) {
      // An object whose array is shorter than its count writes the origin for the rest.
      const TDoublePoint P = static_cast<std::size_t>(i) < O->Points.size() ? O->Points[i] : TDoublePoint{};
      S.WriteF64(P.x);
      S.WriteF64(P.y);
    }
  }
}

// Reads into this pattern directly, so a failed load can leave it partly replaced: lengths, name
// and the items read before the failure stay. ErrorOut is written only on failure and may be null.
bool TPattern::LoadFromStream(ByteSpan Bytes, std::string* ErrorOut) {
  std::string Error;
  TByteReader R(Bytes);
  std::int32_t Form = 0;
  bool Ok = true;
  if (R.ReadI32(Form) && Form == kStreamForm) {
    // The lambda lets every early exit pass through the shared error hand-over at the end.
    Ok = [&]() {
      double G = 0.0, L = 0.0;
      if (!R.ReadF64(G) || !R.ReadF64(L)) return Fail(Error, "The line pattern is cut off before its lengths.");
      Gap = G;
      Length = L;
      ReadStreamString(R, Name);
      // A pattern saved without a vector ends right after its name.
      if (R.AtEnd()) {
        Vector.reset();
        return true;
      }
      double Off = 0.0;
      if (!R.ReadF64(Off)) return Fail(Error, "The line pattern's vector is cut off.");
      Vector = std::make_unique<TVector>(Off);
      std::uint32_t NSeg = 0;
      if (!R.ReadU32(NSeg)) return Fail(Error, "The line pattern's vector is cut off.");
      // Dividing the remaining bytes avoids the overflow that multiplying a huge count could
      // cause, and keeps the reserve below bounded by the data size.
      if (NSeg > R.Remaining() / kSegmentBytes)
        return Fail(Error, "The line pattern's segment count exceeds its data.");
      Vector->Segments.reserve(NSeg);
      for (std::uint32_t i = 0; i < NSeg; ++i) {
        TVectorSegment Seg;
        if (!R.ReadU8(Seg.Kind) || !R.ReadF64(Seg.Point.x) || !R.ReadF64(Seg.Point.y))
          return Fail(Error, "The line pattern's segments are cut off.");
        if (Seg.Kind == 1) {
          // The count check above allowed for straight segments only, so a curve's 32 extra bytes
          // are checked here once, which covers the four reads that follow.
          if (R.Remaining() < kCurveExtraBytes) return Fail(Error, "The line pattern's segments are cut off.");
          R.ReadF64(Seg.Control1.x);
          R.ReadF64(Seg.Control1.y);
          R.ReadF64(Seg.Control2.x);
          R.ReadF64(Seg.Control2.y);
        }
        Vector->Segments.push_back(Seg);
      }
      std::uint32_t NObj = 0;
      if (!R.ReadU32(NObj)) return Fail(Error, "The line pattern's object count is missing.");
      if (NObj > R.Remaining() / kObjectHeaderBytes)
        return Fail(Error, "The line pattern's object count exceeds its data.");
      for (std::uint32_t i = 0; i < NObj; ++i) {
        auto O = std::make_unique<TVectorObject>();
        if (!R.ReadU8(O->Kind) || !R.ReadI32(O->Count))
          return Fail(Error, "The line pattern's objects are cut off.");
        if (O->Count < 0 || static_cast<std::uint32_t>(O->Count) > R.Remaining() / kObjectPointBytes)
          return Fail(Error, "A line pattern object's point count exceeds its data.");
        // The check above guarantees 16 bytes for each point, so the reads in the loop need no
        // tests of their own.
        O->Points.resize(static_cast<std::size_t>(O->Count));
        for (TDoublePoint& P : O->Points) {
          R.ReadF64(P.x);
          R.ReadF64(P.y);
        }
        Vector->Objects.push_back(std::move(O));
      }
      return true;
    }();
  } else {
    // The bytes tried as a marker belong to the first number of the older form, so reading must
    // restart from the beginning.
    R.SetPosition(0);
    Ok = LoadOldForm(R, Error);
  }
  if (!Ok && ErrorOut != nullptr) *ErrorOut = Error;
  return Ok;
}

bool TPattern::LoadOldForm(TByteReader& R, std::string& Error) {
  double G = 0.0, Unused = 0.0, L = 0.0;
  std::uint8_t Content = 0;
  if (!R.ReadF64(G) || !R.ReadF64(Unused) || !R.ReadF64(L) || !R.ReadU8(Content))
    return Fail(Error, "The line pattern (older form) is cut off before its content.");
  // The older form stores tenths: 25 becomes 2.5.
  Gap = G / 10.0;
  Length = L / 10.0;
  if (Content == 2) {
    auto V = std::make_unique<TVector>();
    double Width = 0.0;
    const TOldPatternGroupReader& Reader = OldGroupReader();
    // The drawing is read into a separate vector, so the pattern's present vector survives if the
    // reader is absent or fails. Gap and Length have already been replaced by then.
    if (!Reader || !Reader(R.Rest(), *V, Width)) {
      R.SkipToEnd();
      return Fail(Error, "The line pattern's figure drawing (older form) could not be read.");
    }
    R.SkipToEnd();
    // A zero length falls back to the drawing's width without its sign, then to 10: a width of -42
    // gives 42, a width of 0 gives 10.
    if (Length == 0.0) Length = std::fabs(Width);
    if (Length == 0.0) Length = 10.0;
    Vector = std::move(V);
    return true;
  }
  if (Content == 1) {
    std::int32_t Off = 0, NSeg = 0;
    if (!R.ReadI32(Off) || !R.ReadI32(NSeg)) return Fail(Error, "The line pattern's vector (older form) is cut off.");
    Vector = std::make_unique<TVector>(Off / 10.0);
    if (NSeg < 0 || static_cast<std::uint32_t>(NSeg) > R.Remaining() / kOldSegmentBytes)
      return Fail(Error, "The line pattern's segment count (older form) exceeds its data.");
    for (std::int32_t i = 0; i < NSeg; ++i) {
      TVectorSegment Seg;
      std::int32_t X = 0, Y = 0;
      if (!R.ReadU8(Seg.Kind) || !R.ReadI32(X) || !R.ReadI32(Y))
        return Fail(Error, "The line pattern's segments (older form) are cut off.");
      Seg.Point = DoublePoint(X / 10.0, Y / 10.0);
      if (Seg.Kind == 1) {
        if (R.Remaining() < kOldCurveExtraBytes)
          return Fail(Error, "The line pattern's segments (older form) are cut off.");
        std::int32_t A = 0, B = 0, C = 0, D = 0;
        R.ReadI32(A);
        R.ReadI32(B);
        R.ReadI32(C);
        R.ReadI32(D);
        Seg.Control1 = DoublePoint(A / 10.0, B / 10.0);
        Seg.Control2 = DoublePoint(C / 10.0, D / 10.0);
      }
      Vector->Segments.push_back(Seg);
    }
    return true;
  }
  // Any other content value means a pattern without a vector, which still loads successfully.
  Vector.reset();
  return true;
}

// ---------------------------------------------------------------------------

std::vector<std::unique_ptr<TPattern>> MakeDefaultPatterns() {
  std::vector<std::unique_ptr<TPattern>> List;
  // The pattern clones V, so the local vectors below may go out of scope after each call.
  auto Add = [&](const char* Name, const TVector& V, double Length, double Gap) {
    auto P = std::make_unique<TPattern>(&V, Length, Gap);
    P->Name = Name;
    List.push_back(std::move(P));
  };
  {
    TVector V;
    V.AddPoint(DoublePoint(2, 2));
    // The path ends on the base line at x = 4, equal to the length, so the shape fills its whole
    // period with no gap.
    V.AddPoint(DoublePoint(4, 0));
    Add("Zig Zag", V, 4.0, 0.0);
  }
  {
    TVector V;
    V.AddCurve(DoublePoint(3, 0), DoublePoint(0, 2), DoublePoint(3, 2));
    Add("Flower", V, 3.0, 0.0);
  }
  {
    TVector V;
    V.AddCurve(DoublePoint(3, 0), DoublePoint(0, 2), DoublePoint(3, 2));
    // The second curve starts at (3, 0), where the first ends, and its negative control heights
    // swing it to the other side of the line.
    V.AddCurve(DoublePoint(6, 0), DoublePoint(3, -2), DoublePoint(6, -2));
    Add("Sinus", V, 6.0, 0.0);
  }
  {
    TVector V;
    // Centre 1.5 with radius 1.5 spans x from 0 to 3, exactly the length; the gap of 0.5 is stored
    // separately.
    V.AddObject(TVectorObject::CreateCircle(DoublePoint(1.5, 0), 1.5));
    Add("Buttons", V, 3.0, 0.5);
  }
  {
    TVector V;
    const TDoublePointArr Sq = {DoublePoint(0, 0), DoublePoint(0, 3), DoublePoint(3, 3), DoublePoint(3, 0)};
    V.AddObject(TVectorObject::CreatePolygon(4, Sq));
    Add("Square", V, 3.0, 0.5);
  }
  {
    TVector V;
    V.AddCurve(DoublePoint(1.5, 0), DoublePoint(0, 1), DoublePoint(1.5, 1));
    V.AddCurve(DoublePoint(3, 0), DoublePoint(1.5, -1), DoublePoint(3, -1));
    Add("MiniSinus", V, 3.0, 0.0);
  }
  return List;
}

}  // namespace orv
