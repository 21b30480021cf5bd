// The methods of slices on whole sections, checked against closed forms and
// against identities that any sound limit-equilibrium method meets, on the
// section and on its mirror image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/slopecalc_fixtures.h"
#include "tools/slopecalc/slopecalc.h"
#include "tests/support/result_lines.h"

namespace orv::slopecalc {
namespace {

using test::LoadFixture;

double Fos(const json& doc) {
  const json out = slopecalc::Run(doc);
  if (!out["minimumFos"].is_number()) {
    ADD_FAILURE() << "no factor of safety: " << out["info"];
    return std::nan("");
  }
  return out["minimumFos"].get<double>();
}

json With(json doc, const json& patch) {
  doc.merge_patch(patch);
  return doc;
}

// The same section reflected about x = 0, its lines still running left to
// right and its mass moving the other way.
json Mirrored(json doc) {
  const auto flip = [](json& pts, bool reverse) {
    for (json& p : pts) p[0] = -p[0].get<double>();
    if (reverse) std::reverse(pts.begin(), pts.end());
  };
  flip(doc["surface"], true);
  for (json& p : doc["profiles"]) flip(p["points"], false);
  if (doc.contains("water") && doc["water"].is_array()) flip(doc["water"], true);
  if (doc.contains("loads"))
    for (json& l : doc["loads"]) flip(l["points"], true);
  json& command = doc["command"];
  if (command.contains("centre")) command["centre"][0] = -command["centre"][0].get<double>();
  if (command.contains("points")) flip(command["points"], true);
  const std::int32_t direction = doc["params"].value("direction", 0);
  doc["params"]["direction"] = 1 - direction;
  return doc;
}

// The circle of a "circle" command as a fully specified polyline along its
// arc: the ground crossings and `pieces` - 1 points of the arc between them,
// equally spaced in x.
json AlongTheArc(const json& doc, int pieces) {
  const double xc = doc["command"]["centre"][0], yc = doc["command"]["centre"][1];
  const double R = doc["command"]["radius"];
  std::vector<std::pair<double, double>> crossings;
  const json& g = doc["surface"];
  for (std::size_t i = 0; i + 1 < g.size(); ++i) {
    const double x0 = g[i][0], y0 = g[i][1], x1 = g[i + 1][0], y1 = g[i + 1][1];
    // |p0 + s (p1 - p0) - c|^2 = R^2 for s in [0, 1)
    const double dx = x1 - x0, dy = y1 - y0, fx = x0 - xc, fy = y0 - yc;
    const double a = dx * dx + dy * dy, b = 2 * (fx * dx + fy * dy), c = fx * fx + fy * fy - R * R;
    const double disc = b * b - 4 * a * c;
    if (disc < 0) continue;
    for (const double s : {(-b - std::sqrt(disc)) / (2 * a), (-b + std::sqrt(disc)) / (2 * a)})
      if (s >= 0 && s < 1) crossings.push_back({x0 + s * dx, y0 + s * dy});
  }
  if (crossings.size() != 2) {
    ADD_FAILURE() << "the circle crosses the ground " << crossings.size() << " times";
    return doc;
  }
  json pts = json::array();
  const double xe = crossings.front().first, xx = crossings.back().first;
  pts.push_back({xe, crossings.front().second});
  for (int k = 1; k < pieces; ++k) {
    const double x = xe + (xx - xe) * k / pieces;
    pts.push_back({x, yc - std::sqrt(R * R - (x - xc) * (x - xc))});
  }
  pts.push_back({xx, crossings.back().second});
  json out = doc;
  out["command"] = {{"kind", "specified"}, {"points", pts}};
  return out;
}

// The wedge of plane_specified.json: the plane from (4, 20) to (40, 10) cuts
// off the triangle (4, 20) (20, 20) (40, 10) of the reference slope, area
// 16 * 10 / 2 = 80 m2, so W = 18 * 80 = 1440 kN/m; its base has length
// L = sqrt(36^2 + 10^2) = 37.363 m at beta = atan(10 / 36) = 15.52 degrees;
// c = 10 kPa, phi = 30 degrees. With the horizontal seismic force kh W along
// the movement and the weight reduced to (1 - kv) W, the balance along and
// normal to the plane gives
//   F = [c L + ((1 - kv) cos(beta) - kh sin(beta)) W tan(phi)] / [((1 - kv) sin(beta) + kh cos(beta)) W]
// kh 0.15:            (373.63 + 1329.66 * 0.57735) / 593.52 = 1.9230
// kv 0.1:             (373.63 + 1248.72 * 0.57735) / 346.86 = 3.1557
// kh 0.15 and kv 0.1: (373.63 + 1190.91 * 0.57735) / 554.98 = 1.9121
double PlaneClosedForm(double kh, double kv) {
  const double W = 18.0 * 80.0, L = std::sqrt(36.0 * 36.0 + 100.0), beta = std::atan(10.0 / 36.0);
  const double tanPhi = std::tan(30.0 * std::acos(-1.0) / 180.0);
  return (10.0 * L + ((1 - kv) * std::cos(beta) - kh * std::sin(beta)) * W * tanPhi) /
         (((1 - kv) * std::sin(beta) + kh * std::cos(beta)) * W);
}

// The circle of undrained_face_load.json without its load, under water
// standing at y = 14 m, solved on the free body of the soil and the water over
// it. With phi = 0 the base carries c = 20 kPa along the arc and the pore
// pressure acts through the centre, so F = c L R / M, where M is the moment
// about the centre (32, 32) that drives the mass (R = 23.4094 m, entry (11.900,
// 20), exit the toe (40, 10), L = R times the angle between them):
// - the soil, 18 kN/m3 above and below the water: 18 (g(x) - s(x)) per unit x,
//   arm 32 - x, with g the ground and s the arc;
// - the water over the face (x from 32 to 40): 9.81 (14 - g(x)), arm 32 - x;
// - the water beyond the toe pushes on the free body's vertical side at x = 40
//   with 9.81 * 4^2 / 2 = 78.48 kN/m at y = 10 + 4/3, against the movement,
//   on the arm 32 - 11.333 = 20.667 m.
// Integrated finely this gives F = 0.9043 (0.7885 without the water).
double UndrainedPondedFreeBody() {
  const double xc = 32, yc = 32, R = 23.4094, c = 20, gamma = 18, gw = 9.81, level = 14;
  const auto ground = [](double x) { return x <= 20 ? 20.0 : (x <= 40 ? 20 - (x - 20) / 2 : 10.0); };
  const double xe = xc - std::sqrt(R * R - 12 * 12), xx = xc + std::sqrt(R * R - 22 * 22);
  const int steps = 100000;
  const double dx = (xx - xe) / steps;
  double M = 0;
  for (int k = 0; k < steps; ++k) {
    const double x = xe + (k + 0.5) * dx;
    const double arc = yc - std::sqrt(R * R - (x - xc) * (x - xc));
    M += gamma * (ground(x) - arc) * (xc - x) * dx;
    M += gw * std::max(0.0, level - ground(x)) * (xc - x) * dx;
  }
  const double d = level - ground(xx);
  M -= gw * d * d / 2 * (yc - (ground(xx) + d / 3));
  const double L = R * (std::atan2(ground(xx) - yc, xx - xc) - std::atan2(ground(xe) - yc, xe - xc));
  return c * L * R / M;
}

using TPairs = std::vector<std::pair<double, double>>;

TEST(MethodsOnSections, ClosedFormsAndIdentities) {
  struct Case {
    std::string name;
    json doc;        // the run checked
    json reference;  // the run giving the expected value; null for `want`
    double want;
    double tolerance;  // relative
  };
  std::vector<Case> cases;
  // Each case also on the mirrored section.
  const auto add = [&](const std::string& name, const json& doc, const json& reference, double tol) {
    cases.push_back({name, doc, reference, 0.0, tol});
    cases.push_back({name + ", mirrored", Mirrored(doc), Mirrored(reference), 0.0, tol});
  };
  const auto addValue = [&](const std::string& name, const json& doc, double want, double tol) {
    cases.push_back({name, doc, nullptr, want, tol});
    cases.push_back({name + ", mirrored", Mirrored(doc), nullptr, want, tol});
  };

  // A planar surface of the fully specified command against its closed form.
  const json plane = LoadFixture("plane_specified.json");
  for (const auto& [kh, kv] : TPairs{{0.15, 0.0}, {0.0, 0.1}, {0.15, 0.1}}) {
    addValue("plane, kh " + json(kh).dump() + ", kv " + json(kv).dump(),
             With(plane, {{"params", {{"kh", kh}, {"kv", kv}}}}), PlaneClosedForm(kh, kv), 0.005);
  }

  // Carter's Method and Simplified Janbu (uncorrected) solve the same force
  // balance, seismic forces included.
  const json seismic = LoadFixture("seismic_circle.json");
  for (const auto& [kh, kv] : TPairs{{0.15, 0.0}, {0.15, 0.1}, {0.0, -0.1}}) {
    const json carter = With(seismic, {{"params", {{"method", 3}, {"kh", kh}, {"kv", kv}}}});
    add("Carter = Janbu, kh " + json(kh).dump() + ", kv " + json(kv).dump(), carter,
        With(carter, {{"params", {{"method", 1}}}}), 0.005);
  }

  // With phi = 0 the base normal forces do not enter: every method that keeps
  // moment equilibrium about the centre gives c L over the driving moment,
  // whatever it assumes between the slices. A load normal to the face, and
  // water ponded on the face up to y = 14 m.
  const json undrained = LoadFixture("undrained_face_load.json");
  const json ponded = With(undrained, {{"water", {{-10, 14}, {80, 14}}}});
  for (const auto& [what, doc] :
       std::vector<std::pair<std::string, json>>{{"face load", undrained}, {"face load and ponded water", ponded}}) {
    const json ordinary = With(doc, {{"params", {{"method", 0}}}});
    add("phi 0, " + what + ": Morgenstern-Price = Ordinary", With(doc, {{"params", {{"method", 4}}}}), ordinary,
        0.005);
    add("phi 0, " + what + ": Bishop = Ordinary", With(doc, {{"params", {{"method", 2}}}}), ordinary, 0.005);
  }
  // The ponded water alone, against the moments of the free body.
  const json pondedOnly = With(ponded, {{"loads", json::array()}});
  for (const std::int32_t method : {0, 2, 4}) {
    addValue("phi 0, ponded water: free body, method " + std::to_string(method),
             With(pondedOnly, {{"params", {{"method", method}}}}), UndrainedPondedFreeBody(), 0.005);
  }

  // A vertical acceleration on a homogeneous c-phi slope: the rigorous method
  // stays with Bishop's, as it does without one.
  for (const double kv : {0.1, -0.1}) {
    const json mp = With(seismic, {{"params", {{"method", 4}, {"kh", 0}, {"kv", kv}}}});
    add("kv " + json(kv).dump() + ": Morgenstern-Price = Bishop", mp, With(mp, {{"params", {{"method", 2}}}}),
        0.005);
  }

  // A slope under 10 m of still water has the factor of safety of the dry
  // slope at the buoyant unit weight 20 - 9.81 = 10.19: the water's pressure
  // on the ground and on the slip surface, with the saturated weight, adds
  // up to the buoyant weight.
  const json submerged = LoadFixture("submerged_slope.json");
  const json buoyant = LoadFixture("buoyant_dry_slope.json");
  for (const std::int32_t method : {1, 2, 4}) {
    const json m = {{"params", {{"method", method}}}};
    add("submerged = buoyant dry, method " + std::to_string(method), With(submerged, m), With(buoyant, m), 0.01);
  }

  // A circle and the same arc as a fine polyline, with water under the crest
  // and saturated unit weight 20 against 18: both weigh the soil under the
  // water line saturated. The circle by Simplified Janbu, whose force balance
  // the polyline's shares.
  const json arc = LoadFixture("saturated_arc.json");
  add("circle = polyline along it, saturated below the water", AlongTheArc(arc, 200), arc, 0.005);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double got = Fos(c.doc);
    const double want = c.reference.is_null() ? c.want : Fos(c.reference);
    EXPECT_NEAR(got, want, c.tolerance * std::fabs(want));
  }
}

// A grid search where water stands over the toe. Taken without the ponded
// water's pressure on the face, the pore forces there outweighed the normal
// forces and the Ordinary Method reported a negative minimum. With the water
// on the face no circle's resisting sum is negative; by any method the
// minimum is the lowest result line and none is negative.
TEST(MethodsOnSections, WaterOverTheToeGivesNoNegativeResult) {
  const json doc = LoadFixture("toe_water_grid.json");
  for (const std::int32_t method : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(method);
    const json out = slopecalc::Run(With(doc, {{"params", {{"method", method}}}}));
    ASSERT_TRUE(out["minimumFos"].is_number()) << out["info"];
    const double minimum = out["minimumFos"];
    EXPECT_GT(minimum, 0.0);
    double lowest = 1e300;
    for (const json& line : out["results"]) {
      double fos = 0;
      std::int32_t index = 0;
      ASSERT_TRUE(orv::test::ReadResultLine(line.get<std::string>(), fos, index)) << line;
      EXPECT_GE(fos, 0.0) << line;
      lowest = std::min(lowest, fos);
    }
    EXPECT_DOUBLE_EQ(minimum, lowest);
  }
}

}  // namespace
}  // namespace orv::slopecalc
