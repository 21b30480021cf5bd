// The methods of slices on whole sections, checked against closed forms and
// against identities that any sound limit-equilibrium method meets, each on
// the section and on its mirror image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/slopecalc_fixtures.h"
#include "tools/slopecalc/slopecalc.h"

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

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double got = Fos(c.doc);
    const double want = c.reference.is_null() ? c.want : Fos(c.reference);
    EXPECT_NEAR(got, want, c.tolerance * std::fabs(want));
  }
}

}  // namespace
}  // namespace orv::slopecalc
