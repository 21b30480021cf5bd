// libFuzzer target: the byte buffer decoded into a slope section, calculation
// parameters and one command, run through the analysis with a recording host.
// Coordinates, soil materials, parameters and command values come from the bytes
// and include damaged ones (NaN, infinities, huge values, out-of-range material
// numbers, non-numeric soil fields, unknown methods). Nothing may crash, hang or
// trip a sanitizer; the results themselves are not checked.
//
// Layout (every read past the end gives 0 bytes):
//   u8 map scale selector
//   u8 surface count (2..12), then that many points
//   u8 profile count (0..4), each: u8 material selector, u8 count (3..10), points
//   u8 soil count (0..3), each: u8 form, then its fields
//   u8 water flag and count, points
//   u8 load count (0..2), each: u8 count (1..4), points, number magnitude, u8 orientation
//   parameters, then u8 command selector (0 to 12) and the command's values:
//   0-4 a circle, 5 the circle dialog, 6 a specified surface, 7 the grid search,
//   8 tangent to a line, 9 through a control point, 10 the random circular
//   search, 11 the irregular search, 12 the block line. The searches get small
//   counts, and a host that presses Cancel after a fixed number of message
//   pumps keeps every run short whatever the bytes ask for.
// A number is an int16 (little endian) in tenths; a few top codes stand for
// NaN, infinities and extreme values. Points are in metres.
// Where the input's last byte is GrowthMark, the four bytes before it are no
// part of the layout above: they grow the section into the sizes whose cost
// grows with them (TGrowth): each profile's outline traced up to 32 times
// over and its edges cut into up to 16 pieces, up to 256 copies of the
// profiles (up to MaxProfilePoints vertices in all), a water line drawn there
// and back up to 16 times, and the segments of the ground and of the water
// line cut into up to 16 pieces. Where the last byte is WaveMark, the five
// bytes before it are the same four and one more: every edge of the ground
// and of each profile's outline cut into up to MaxWavePoints pieces in all,
// the points between its ends moved a little to either side in turn, so that
// a finely surveyed ground of tens of thousands of vertices, its outlines
// simple, comes out of a few bytes.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "analysis/calculation/analysis.h"
#include "analysis/commands/circle_commands.h"
#include "analysis/commands/surface_commands.h"
#include "analysis/searches/block_search.h"
#include "analysis/searches/centre_grid.h"
#include "analysis/searches/circular_search.h"
#include "analysis/searches/irregular_search.h"
#include "analysis/searches/specified_surface.h"
#include "analysis/section/section.h"
#include "analysis/support/random_source.h"
#include "analysis/support/recording_host.h"

namespace {

using orv::TDoublePoint;
using orv::TDoublePointArr;

// Reads small values off the front of the input.
class TConsumer {
public:
  TConsumer(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}

  std::uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }

  // lo + byte mod (hi - lo + 1).
  std::int32_t Int(std::int32_t lo, std::int32_t hi) {
    return lo + static_cast<std::int32_t>(Byte() % static_cast<std::uint32_t>(hi - lo + 1));
  }

  // An int16 in tenths, or one of the special values.
  double Number() {
    const std::uint16_t lo = Byte();
    const std::uint16_t hi = Byte();
    const auto v = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
    switch (v) {
      case 32767: return std::numeric_limits<double>::quiet_NaN();
      case 32766: return std::numeric_limits<double>::infinity();
      case 32765: return -std::numeric_limits<double>::infinity();
      case 32764: return 1e300;
      case 32763: return -1e300;
      case 32762: return 1e-300;
      case 32761: return std::numeric_limits<double>::max();
      case 32760: return std::numeric_limits<double>::denorm_min();
      case 32759: return 1e12;
      case 32758: return -1e12;
      case -32768: return -std::numeric_limits<double>::max();
      default: return v / 10.0;
    }
  }

  std::string Text(std::size_t maxLen) {
    const std::size_t n = Byte() % (maxLen + 1);
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(Byte()));
    return s;
  }

private:
  const std::uint8_t* FData;
  std::size_t FSize;
  std::size_t FPos = 0;
};

// Presses "Cancel calculations" after a fixed number of message pumps, so the
// searches stop after a bounded amount of work, and at the latest once
// MaxSeconds have passed: the pumps come at most every 20 ms, and on a
// section of tens of thousands of vertices each step between them may take
// long, so the count alone would let a run outlast the fuzzer's time for one
// input.
class TBoundedHost : public orv::TRecordingHost {
public:
  std::int32_t MaxPumps = 400;
  static constexpr double MaxSeconds = 3.0;
  void ProcessMessages() override {
    if (++FPumps >= MaxPumps) CancelFlag = true;
  }
  bool Cancelled() const override {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count() >= MaxSeconds)
      FTimeUp = true;
    return CancelFlag || FTimeUp;
  }
  void InfoAdd(const std::string& line) override {
    // Only the count matters here; the lines of a long search are not kept.
    if (Info.size() < 64) Info.push_back(line);
  }

private:
  std::int32_t FPumps = 0;
  std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
  mutable bool FTimeUp = false;
};

// Metres to drawing units for the section's scale (a fixed factor when the
// scale itself is not valid).
struct TUnits {
  double K = 20.0;
  TDoublePoint Point(TConsumer& in) const {
    const double x = in.Number();
    const double y = in.Number();
    return {x * K, y * K, 0.0};
  }
  TDoublePointArr Points(TConsumer& in, std::int32_t n) const {
    TDoublePointArr pts;
    for (std::int32_t i = 0; i < n; ++i) pts.push_back(Point(in));
    return pts;
  }
};

// The growth of the section the end of the input asks for.
constexpr std::uint8_t GrowthMark = 0xA5;
constexpr std::uint8_t WaveMark = 0xA6;
constexpr std::size_t MaxProfilePoints = 40000;
constexpr std::size_t MaxWavePoints = 60000;

struct TGrowth {
  std::size_t Traced = 1, Pieces = 1, Copies = 1, WaterTrips = 1, GroundPieces = 1;
  std::size_t Waves = 0;  // pieces of the wavy edges, over all the edges of a line

  // From the input's end, which it then cuts off `size`.
  TGrowth(const std::uint8_t* data, std::size_t& size) {
    const bool waves = size >= 6 && data[size - 1] == WaveMark;
    if (!waves && (size < 5 || data[size - 1] != GrowthMark)) return;
    const std::size_t cut = waves ? 6 : 5;
    const std::uint8_t* g = data + size - cut;
    Traced = 1 + g[0] % 32u;
    Pieces = 1 + g[1] % 16u;
    Copies = 1 + g[2];
    WaterTrips = 1 + g[3] % 16u;
    GroundPieces = 1 + g[3] / 16u;
    if (waves) Waves = std::min<std::size_t>(MaxWavePoints, 1 + g[4] * 240u);
    size -= cut;
  }
};

// Each edge of a line (and of its closing edge, for an outline) cut into
// `pieces` equal ones.
TDoublePointArr CutEdges(const TDoublePointArr& points, std::size_t pieces, bool closed) {
  if (pieces <= 1 || points.size() < 2) return points;
  TDoublePointArr out;
  const std::size_t n = points.size(), edges = closed ? n : n - 1;
  for (std::size_t i = 0; i < edges; ++i) {
    const TDoublePoint& a = points[i];
    const TDoublePoint& b = points[(i + 1) % n];
    for (std::size_t k = 0; k < pieces; ++k) {
      const double t = static_cast<double>(k) / static_cast<double>(pieces);
      out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), 0.0});
    }
  }
  if (!closed) out.push_back(points.back());
  return out;
}

// A line (an outline where `closed`) whose edges are cut into about `total`
// pieces in all, each edge by its share of the length, the points between
// an edge's ends moved off it in turn to either side by a tenth of a piece:
// across the edge, or with `upAndDown` up and down (the ground, whose x must
// keep running one way).
TDoublePointArr WaveEdges(const TDoublePointArr& points, std::size_t total, bool closed, bool upAndDown) {
  const std::size_t n = points.size();
  if (total <= 1 || n < 2) return points;
  const std::size_t edges = closed ? n : n - 1;
  double length = 0.0;
  for (std::size_t i = 0; i < edges; ++i)
    length += std::hypot(points[(i + 1) % n].x - points[i].x, points[(i + 1) % n].y - points[i].y);
  if (!(length > 0.0) || !std::isfinite(length)) return points;
  TDoublePointArr out;
  for (std::size_t i = 0; i < edges; ++i) {
    const TDoublePoint& a = points[i];
    const TDoublePoint& b = points[(i + 1) % n];
    const double dx = b.x - a.x, dy = b.y - a.y, l = std::hypot(dx, dy);
    const auto pieces = static_cast<std::size_t>(std::clamp(static_cast<double>(total) * l / length, 1.0,
                                                            static_cast<double>(total)));
    out.push_back(a);
    for (std::size_t k = 1; k < pieces; ++k) {
      const double t = static_cast<double>(k) / static_cast<double>(pieces);
      const double off = (k % 2 == 0 ? 0.1 : -0.1) / static_cast<double>(pieces);
      const double ox = upAndDown ? 0.0 : -dy * off, oy = upAndDown ? l * off : dx * off;
      out.push_back({a.x + t * dx + ox, a.y + t * dy + oy, 0.0});
    }
  }
  if (!closed) out.push_back(points.back());
  return out;
}

std::string NumberText(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// One soil material: its four numbers, each as raw bytes, or as numbers with
// one of them replaced by text.
orv::TSoilMaterial SoilMaterial(TConsumer& in) {
  const std::int32_t form = in.Int(0, 2);
  std::string texts[4];
  for (std::string& t : texts) t = form == 1 ? in.Text(10) : NumberText(in.Number());
  if (form == 2) texts[static_cast<std::size_t>(in.Int(0, 3))] = in.Text(8);
  orv::TSoilMaterial m;
  m.UnitWeight = orv::TSoilValue(texts[0]);
  m.SaturatedWeight = orv::TSoilValue(texts[1]);
  m.FrictionAngle = orv::TSoilValue(texts[2]);
  m.Cohesion = orv::TSoilValue(texts[3]);
  m.Description = "Soil";
  return m;
}

std::int32_t Material(TConsumer& in) {
  const std::uint8_t b = in.Byte();
  if (b == 255) return std::numeric_limits<std::int32_t>::max();
  if (b == 254) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(b % 8) - 1;  // -1 .. 6
}

// The grid search's radius decrement in metres: most often one that gives a
// few radii per node (and so a cheap run), else a damaged one.
double GridDecrement(TConsumer& in, const orv::TAnalysis& a, const orv::TCentersData& c, double toMetres) {
  const std::uint8_t d = in.Byte();
  if (d >= 200) {
    const double bad[] = {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(), 1e300, -1e-300};
    return bad[d % 6];
  }
  const auto grid = orv::BuildCenterGrid(c);
  double rMin = std::numeric_limits<double>::infinity(), rMax = 0.0;
  for (const auto& row : grid) {
    for (const TDoublePoint& p : row) {
      const TDoublePoint& f = a.Section.SurfaceFirstPoint();
      const TDoublePoint& l = a.Section.SurfaceLastPoint();
      const double r = std::min(std::hypot(p.x - f.x, p.y - f.y), std::hypot(p.x - l.x, p.y - l.y));
      rMin = std::min(rMin, r);
      rMax = std::max(rMax, r);
    }
  }
  const double k = 1 + d % 8;
  // Too many radii at the farthest node: a decrement larger than the nearest
  // node's distance, which the command refuses at once.
  if (!(rMax / rMin * k <= 64.0)) return rMax / k * toMetres * 2.0 + 1.0;
  return 0.999 * rMin / k * toMetres;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TGrowth growth(data, size);
  TConsumer in(data, size);
  TBoundedHost host;
  orv::TAnalysis a(host);
  orv::TSectionData& s = a.Section;

  const std::int32_t scales[] = {50, 100, 200, 500, 1, 1000, 0, -50};
  s.MapScale = scales[in.Byte() % 8];
  TUnits units;
  if (s.MapScale > 0) units.K = 1000.0 / s.MapScale;
  const double toMetres = 1.0 / units.K;

  s.SurfacePoints = CutEdges(units.Points(in, in.Int(2, 12)), growth.GroundPieces, false);
  s.SurfacePoints = WaveEdges(s.SurfacePoints, growth.Waves, false, true);

  const std::int32_t profiles = in.Int(0, 4);
  std::size_t points = 0;
  for (std::int32_t i = 0; i < profiles; ++i) {
    orv::TSoilProfileData p;
    p.FMaterial = Material(in);
    // The profiles' outlines, traced as often as asked, share the wave's points.
    const std::size_t waves = growth.Waves / growth.Traced / static_cast<std::size_t>(profiles);
    const TDoublePointArr once =
        WaveEdges(CutEdges(units.Points(in, in.Int(3, 10)), growth.Pieces, true), waves, true, false);
    for (std::size_t k = 0; k < growth.Traced; ++k) p.Points.insert(p.Points.end(), once.begin(), once.end());
    points += p.Points.size();
    s.Profiles.push_back(std::move(p));
  }
  const std::size_t room = MaxProfilePoints / std::max<std::size_t>(points, 1);
  const std::size_t copies = std::min(growth.Copies, std::max<std::size_t>(room, 1));
  for (std::size_t k = 1; k < copies; ++k)
    for (std::int32_t i = 0; i < profiles; ++i) s.Profiles.push_back(s.Profiles[static_cast<std::size_t>(i)]);

  const std::int32_t soils = in.Int(0, 3);
  for (std::int32_t i = 0; i < soils; ++i) s.FSoils.push_back(SoilMaterial(in));

  const std::uint8_t water = in.Byte();
  if (water & 1) {
    const TDoublePointArr line = CutEdges(units.Points(in, (water >> 1) % 9), growth.GroundPieces, false);
    for (std::size_t k = 0; k < growth.WaterTrips; ++k) {
      s.WaterLine.insert(s.WaterLine.end(), line.begin(), line.end());
      if (k + 1 < growth.WaterTrips) s.WaterLine.insert(s.WaterLine.end(), line.rbegin(), line.rend());
    }
    if (s.HasWaterLine()) s.WaterPolygon = orv::BuildWaterPolygon(s);
  }

  const std::int32_t loads = in.Int(0, 2);
  for (std::int32_t i = 0; i < loads; ++i) {
    orv::TLoadData l;
    l.Points = units.Points(in, in.Int(1, 4));
    l.FMagnitude1 = in.Number();
    l.FOrientation = in.Int(0, 2);
    s.Loads.push_back(std::move(l));
  }

  // Parameters.
  a.Params.FMethod = in.Int(0, 5);
  a.Params.FDirection = in.Int(0, 2);
  {
    const std::uint8_t b = in.Byte();
    a.Params.FNumSlices = b == 255 ? -3 : b % 61;  // 0 .. 60
  }
  a.Params.FTolerance = static_cast<float>(in.Number() / 1000.0);
  a.Params.FMinDepth = static_cast<float>(in.Number());
  a.Params.CheckMalpha = (in.Byte() & 1) != 0;
  a.Params.FCFactor = static_cast<float>(in.Number() / 100.0);
  a.Params.FPhiFactor = static_cast<float>(in.Number() / 100.0);
  a.Params.FKh = static_cast<float>(in.Number() / 100.0);
  a.Params.FKv = static_cast<float>(in.Number() / 100.0);
  a.Params.FFunctionType = in.Int(0, 4);
  a.Params.FFunctionMu = static_cast<float>(in.Number());
  a.Params.FFunctionNu = static_cast<float>(in.Number());

  // The command.
  const std::int32_t command = in.Int(0, 12);
  const auto grid = [&] {
    orv::TCentersData c;
    c.P1 = units.Point(in);
    c.P2 = units.Point(in);
    c.P4 = units.Point(in);
    c.FXIntervals = in.Int(-1, 3);
    c.FYIntervals = in.Int(-1, 3);
    return c;
  };
  // A count typed into a dialog field: small, or text that is no number.
  const auto countText = [&](std::int32_t hi) {
    const std::uint8_t b = in.Byte();
    if (b == 255) return in.Text(6);
    if (b == 254) return std::string("2147483647");
    return std::to_string(static_cast<std::int32_t>(b % (hi + 2)) - 1);  // -1 .. hi
  };
  if (command <= 4) {
    const TDoublePoint centre = units.Point(in);
    const double radius = in.Number() * units.K;
    ComputeByCircle(a, centre, radius);
  } else if (command == 5) {
    // "Compute by circle" through its dialog, by distance or by a control point.
    orv::TCircleDialogAnswer answer;
    answer.CenterX = in.Number();
    answer.CenterY = in.Number();
    answer.ByDistance = (in.Byte() & 1) != 0;
    answer.Distance = in.Number();
    const std::int32_t points = in.Int(0, 2);
    for (std::int32_t i = 0; i < points; ++i) s.ControlPoints.push_back({in.Int(0, 3), units.Point(in)});
    answer.ControlPoint = in.Text(4);
    host.CircleAnswers.push_back(answer);
    full_circleExecute(a);
  } else if (command == 6) {
    s.SpecificSurface = units.Points(in, in.Int(0, 8));
    orv::Fullyspecified1Click(a);
  } else if (command == 7) {
    orv::TCentersData c;
    c.P1 = units.Point(in);
    c.P2 = units.Point(in);
    c.P4 = units.Point(in);
    c.FXIntervals = in.Int(-1, 2);
    c.FYIntervals = in.Int(-1, 2);
    s.Centers.push_back(c);
    host.AutoGridAnswers.push_back(GridDecrement(in, a, c, toMetres));
    orv::Gridsearch1Click(a);
  } else if (command == 8) {
    s.Centers.push_back(grid());
    s.TangentLines.push_back(units.Points(in, 2));
    orv::Computetangenttopoint1Click(a);
  } else if (command == 9) {
    s.Centers.push_back(grid());
    const std::int32_t points = in.Int(0, 3);
    for (std::int32_t i = 0; i < points; ++i) s.ControlPoints.push_back({in.Int(0, 3), units.Point(in)});
    if (in.Byte() & 1) host.ControlPointAnswers.push_back(in.Int(0, 3));
    orv::Computebyonepoint1Click(a);
  } else if (command == 10) {
    orv::TCircularSearchAnswer answer;
    answer.Count = countText(6);
    answer.Slices = countText(40);
    const std::uint8_t ranges = in.Byte();
    answer.EntryBetween = (ranges & 1) != 0;
    answer.EntryXMin = in.Number();
    answer.EntryXMax = in.Number();
    answer.ExitBetween = (ranges & 2) != 0;
    answer.ExitXMin = in.Number();
    answer.ExitXMax = in.Number();
    host.CircularSearchAnswers.push_back(answer);
    orv::TFixedSeedRandom random(in.Byte());
    orv::Circularsurfaces1Click(a, random);
  } else if (command == 11) {
    // Every walk step solves the surface several times: a few pumps only.
    host.MaxPumps = 4;
    orv::TIrregularSearchParams p;
    p.Trials = in.Int(0, 2);
    p.Slices = in.Int(1, 30);
    p.Vertices = in.Int(3, 5);  // 3 tests the clamping to 4 .. 20
    const std::uint8_t flags = in.Byte();
    p.ConcaveOnly = (flags & 1) != 0;
    p.EntranceLimits = (flags & 2) != 0;
    p.ExitLimits = (flags & 4) != 0;
    p.EntranceMin = static_cast<float>(in.Number());
    p.EntranceMax = static_cast<float>(in.Number());
    p.ExitMin = static_cast<float>(in.Number());
    p.ExitMax = static_cast<float>(in.Number());
    orv::TFixedSeedRandom random(in.Byte());
    orv::RunIrregularSearch(a, random, p);
  } else {
    orv::TBlockLineData line;
    line.Points = units.Points(in, 2);
    // Angles in whole degrees, now and then beyond any range.
    for (std::int32_t* angle : {&line.FLeftMinAngle, &line.FLeftMaxAngle, &line.FRightMinAngle, &line.FRightMaxAngle}) {
      const std::uint8_t b = in.Byte();
      *angle = b == 255 ? std::numeric_limits<std::int32_t>::max()
                        : (b == 254 ? std::numeric_limits<std::int32_t>::min() : static_cast<std::int32_t>(b) * 2 - 200);
    }
    const std::uint8_t n = in.Byte();
    line.FNumSurfaces = n == 255 ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(n % 6) - 1;
    s.BlockLines.push_back(line);
    orv::TFixedSeedRandom random(in.Byte());
    orv::calc_block_lineExecute(a, random);
  }
  return 0;
}
