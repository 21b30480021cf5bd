// Reading and writing the fields of the program's ";"-separated text lines
// (soil material records, result lines, slice-table lines). Numbers are read
// and written locale-free with "." as the decimal separator.
#pragma once

#include "foundation/geom/number_text.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orv {

// Raised when a field that must be a number is not one. The text reads like
// the platform's conversion message: "'abc' is not a valid floating point value".
class EConvertError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TStringManager {
public:
  // Token n (from 1) of s. Tokens are the maximal runs of characters that are
  // not in `separators`: leading separators are skipped and a run of several
  // counts as one. Empty past the end, and for n <= 0.
  static std::string GetToken(std::int32_t n, std::string_view s, std::string_view separators);
  // True when every character is a blank or a control character (code 32 or
  // less); true for the empty text.
  static bool IsBlank(std::string_view s);
  // s without leading and trailing blanks and control characters, each inner
  // run of them one blank; upper-cased through UpperCaseTable when asked.
  static std::string CompactSpaces(std::string_view s, bool upperCase);
  // Entry c is the upper case of byte c in code page 1253 (the program's text):
  // the Latin and Greek letters, accented ones to their accented capitals and
  // final sigma to sigma, the micro sign to capital mu. A letter whose capital
  // is no single byte of the code page (the two dialytika-tonos vowels) keeps
  // its byte, as does every other byte.
  static const std::array<unsigned char, 256>& UpperCaseTable();
};

// Number fields are read with ParseFloat and ParseInt (number_text.h). As
// ParseFloat, but raises EConvertError for a text that is not a number.
double StrToFloat(std::string_view text);

}  // namespace orv
