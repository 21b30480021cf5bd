// Line patterns: a small vector drawing repeated along a stroked line instead
// of a plain pen (a zig-zag, a row of circles, a wave). The drawing keeps a
// list of named patterns, a polyline can carry its own copy and stores it in
// its record, and the shape routines lay the repeats along each piece.
//
// Pattern coordinates are relative to the start of one repeat, x along the
// line and y to its left (y up). Only the along-the-line coordinate stretches.
#pragma once

#include "cad/render/shapes.h"
#include "foundation/geom/types.h"
#include "foundation/records/stream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orv {

class TDLDrawEngine;

// One piece of the continuous path of a repeat: kind 0 a line to Point, kind 1
// a cubic Bezier to Point through Control1 and Control2.
struct TVectorSegment {
  std::uint8_t Kind = 0;
  TDoublePoint Point;
  TDoublePoint Control1;
  TDoublePoint Control2;
};

// A separate shape drawn in every repeat.
class TVectorObject {
 public:
  enum : std::uint8_t { voSegment = 0, voBezier = 1, voEllipse = 2, voCircle = 3, voPolyline = 4,
                        voPolygon = 5, voDot = 6 };

  std::uint8_t Kind = voSegment;
  TDoublePointArr Points;
  std::int32_t Count = 0;

  static std::unique_ptr<TVectorObject> CreateSegment(const TDoublePoint& A, const TDoublePoint& B);
  // Points: the centre and (RX, RY).
  static std::unique_ptr<TVectorObject> CreateEllipse(const TDoublePoint& Centre, double RX, double RY);
  // Points: the centre and (Radius, 0).
  static std::unique_ptr<TVectorObject> CreateCircle(const TDoublePoint& Centre, double Radius);
  // The first Count points of Points (fewer when the array is shorter).
  static std::unique_ptr<TVectorObject> CreatePolyline(int Count, const TDoublePointArr& Points);
  static std::unique_ptr<TVectorObject> CreatePolygon(int Count, const TDoublePointArr& Points);
  static std::unique_ptr<TVectorObject> CreateDot(const TDoublePoint& P);

  std::unique_ptr<TVectorObject> Clone() const;

  // Places the points of an object of Kind for a repeat starting at S turned by
  // Theta and stretched by Factor: ellipse and circle radii are only stretched,
  // every other point is stretched along x, turned and moved to S.
  static void PlacePoints(std::uint8_t Kind, TDoublePointArr& Points, const TDoublePoint& S, double Theta,
                          double Factor);
};

using TVectorObjectList = std::vector<std::unique_ptr<TVectorObject>>;

// The drawing of one repeat: a continuous path and separate shapes.
class TVector {
 public:
  explicit TVector(double Offset = 0.0) : Offset(Offset) {}

  // Before the first repeat the pen goes to the line's first point raised by
  // Offset in world y (not turned with the line).
  double Offset = 0.0;
  std::vector<TVectorSegment> Segments;
  TVectorObjectList Objects;

  void AddPoint(const TDoublePoint& P);
  void AddCurve(const TDoublePoint& P, const TDoublePoint& C1, const TDoublePoint& C2);
  void AddObject(std::unique_ptr<TVectorObject> Object);
  std::unique_ptr<TVector> Clone() const;

  void StrokeSegments(TDLDrawEngine& Engine, const TDoublePoint& S, double Factor, const TDoublePoint& E) const;
  void DrawObjects(TDLDrawEngine& Engine, const TDoublePoint& S, double Factor, const TDoublePoint& E) const;
};

// S + (p.x * Factor, p.y) turned about S by Theta (z of S kept).
TDoublePoint PlacePatternPoint(const TDoublePoint& P, const TDoublePoint& S, double Theta, double Factor);

// Reads the group figure record of the older pattern form (content kind 2):
// every member adds itself to Vector relative to the group's reference corner,
// and Width receives the group's bounds width. Answers false when the record
// cannot be read. Installed by the figure model once groups exist.
using TOldPatternGroupReader = std::function<bool(ByteSpan Record, TVector& Vector, double& Width)>;
void SetOldPatternGroupReader(TOldPatternGroupReader Reader);

class TPattern : public TLinePattern {
 public:
  // The form marker of the current stream; anything else is the older tenth-unit form.
  static constexpr std::int32_t kStreamForm = 100;

  // A deep copy of Vector (none when Vector is null); the name is empty.
  TPattern(const TVector* Vector, double Length, double Gap);
  TPattern(const TPattern&) = delete;
  TPattern& operator=(const TPattern&) = delete;

  std::string Name;
  double Gap = 0.0;
  std::unique_ptr<TVector> Vector;
  double Length = 0.0;

  // A copy with its own vector, Length, Gap and Name.
  std::unique_ptr<TPattern> Clone() const;

  void SaveToStream(TMemoryStream& Stream) const;
  // Reads the current form or, when the first four bytes do not hold the form
  // marker, the older tenth-unit form from the start. The stream ending right
  // after the name means no vector. Answers false with Error set when the
  // bytes are damaged (a count beyond the bytes left, a cut-off field); what
  // was read before the damage is kept.
  bool LoadFromStream(ByteSpan Bytes, std::string* Error = nullptr);

  // TLinePattern
  double UnitLength() const override { return Length; }
  double GapLength() const override { return Gap; }
  bool HasSegments() const override { return Vector && !Vector->Segments.empty(); }
  bool HasObjects() const override { return Vector && !Vector->Objects.empty(); }
  void MoveToStart(TDLDrawEngine& Engine, const TDoublePoint& P) const override;
  void DrawSegmentsAlong(TDLDrawEngine& Engine, const TDoublePoint& S, double Factor,
                         const TDoublePoint& E) const override;
  void DrawObjectsAlong(TDLDrawEngine& Engine, const TDoublePoint& S, double Factor,
                        const TDoublePoint& E) const override;

 private:
  bool LoadOldForm(TByteReader& R, std::string& Error);
};

// The six patterns a new drawing offers, in order: "Zig Zag", "Flower",
// "Sinus", "Buttons", "Square", "MiniSinus".
std::vector<std::unique_ptr<TPattern>> MakeDefaultPatterns();

}  // namespace orv
