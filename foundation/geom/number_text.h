// Locale-free number texts ("." as separator) as the program shows, stores
// and reads numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

// Fixed notation with `decimals` decimals when the value has at most `precision`
// digits before the point, else the exponent form (as a general format of
// `precision` significant digits). "." as separator.
std::string FormatFixed(double value, std::int32_t precision, std::int32_t decimals);
// General format with up to 15 significant digits: no trailing zeros, exponent
// form only for magnitudes below 1e-5 or of 1e15 and above.
std::string FormatGeneral(double value);

// Decimal number with "." as separator; surrounding blanks and control
// characters are allowed. Empty when the text is not a finite number.
std::optional<double> ParseFloat(std::string_view text);
// Whole decimal number, blanks around it allowed; empty when the text is not
// one or out of range.
std::optional<std::int32_t> ParseInt(std::string_view text);

// The same texts made the long way, from 30 significant digits of the value
// rounded as they read: the measure the faster paths above are held to.
// Exposed for tests.
std::string FormatFixedByReference(double value, std::int32_t precision, std::int32_t decimals);
std::string FormatGeneralByReference(double value);

}  // namespace orv
