// Locale-free number texts ("." as separator) as the program shows and
// stores numbers.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

// Fixed notation with `decimals` decimals when the value has at most `precision`
// digits before the point, else the exponent form (as a general format of
// `precision` significant digits). "." as separator.
std::string FormatFixed(double value, std::int32_t precision, std::int32_t decimals);
// General format with up to 15 significant digits: no trailing zeros, exponent
// form only for magnitudes below 1e-5 or of 1e15 and above.
std::string FormatGeneral(double value);

// The same texts made the long way, from 30 significant digits of the value
// rounded as they read: the measure the faster paths above are held to.
// Exposed for tests.
std::string FormatFixedByReference(double value, std::int32_t precision, std::int32_t decimals);
std::string FormatGeneralByReference(double value);

}  // namespace orv
