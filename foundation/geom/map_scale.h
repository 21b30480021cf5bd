// Drawing units and metres. A drawing is drawn at 1 : MapScale and its unit is
// the millimetre on paper, so one drawing unit is MapScale millimetres, that is
// MapScale / 1000 metres, in the field. Every length the program shows, reads
// or computes in metres goes through these functions; the map scale is taken
// as a double, which holds every int32_t scale exactly.
//
// The forms below are one conversion written in the orders its users compute
// it in, and they are not interchangeable to the last bit: for
// some lengths and scales x * s / 1000, x * (s / 1000), x * s * 0.001 and
// x * (s * 0.001) are four different doubles (0.1 unit at 1 : 9 gives three).
// Each caller keeps its own form, so that no result, text or pixel moves:
//  - UnitsToMetres and MetresToUnits convert one value, dividing last;
//  - MetresPerUnit and UnitsPerMetre are the factors a caller multiplies
//    several values by;
//  - the "ByThousandth" forms multiply by the double nearest 0.001 instead of
//    dividing by 1000: the slices' lengths, weights and water forces and some
//    read-outs are computed so. FieldMillimetresToMetres is their last step,
//    for a length already in the field's millimetres (units x MapScale).
// New code converts one value with UnitsToMetres or MetresToUnits, and
// several values by the factor MetresPerUnit or UnitsPerMetre: the plain
// arithmetic, in the order a reader expects. The "ByThousandth" forms stay
// for the callers whose numbers are computed so (the slices, the
// water forces, the read-outs named above): written in the other order, a
// length would move in its last bit and a stored result or a shown digit
// with it.
// Plain C++: the analysis and the figures use it alike.
#pragma once

namespace orv {

// units x MapScale / 1000.
constexpr double UnitsToMetres(double units, double mapScale) { return units * mapScale / 1000.0; }

// metres x 1000 / MapScale.
constexpr double MetresToUnits(double metres, double mapScale) { return metres * 1000.0 / mapScale; }

// The metres of one drawing unit: MapScale / 1000.
constexpr double MetresPerUnit(double mapScale) { return mapScale / 1000.0; }

// The drawing units of one metre: 1000 / MapScale.
constexpr double UnitsPerMetre(double mapScale) { return 1000.0 / mapScale; }

// A length in the field's millimetres, in metres: millimetres x 0.001.
constexpr double FieldMillimetresToMetres(double millimetres) { return millimetres * 0.001; }

// units x MapScale x 0.001.
constexpr double UnitsToMetresByThousandth(double units, double mapScale) {
  return FieldMillimetresToMetres(units * mapScale);
}

// The metres of one drawing unit as MapScale x 0.001.
constexpr double MetresPerUnitByThousandth(double mapScale) { return FieldMillimetresToMetres(mapScale); }

}  // namespace orv
