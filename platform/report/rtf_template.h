// The report filler: an RTF template with markers in its plain text runs,
// filled from named values and record sets.
//
// Markers (names are case-sensitive identifiers):
//   [Name]                 the value of the variable Name
//   [if Name] ... [endif]  the part between is kept when Name is "True"
//   [scan Set] ... [endscan]
//                          the part between is repeated for every record of Set
//   [Set.Field]            the field of the current record; only inside [scan Set]
// A "[" that is not followed by a letter, or whose "]" does not follow on the
// same line, is plain text. Every other bracketed word must be one of the
// markers above, naming a variable, set or field that the data hold.
//
// Every value is written as RTF text (RtfText), so a value cannot change the
// document's structure. The whole template is checked before anything is
// written: an unknown or unbalanced marker anywhere is an error, even inside
// a scan of an empty set. Nesting, output size and the work of repeated scans
// are bounded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// Values are UTF-8 text.
struct TReportVariable {
  std::string Name;
  std::string Value;
};

struct TRecordSet {
  std::string Name;
  std::vector<std::string> Fields;
  // One value per field; a row shorter than Fields reads empty for the rest.
  std::vector<std::vector<std::string>> Rows;
};

struct TReportData {
  std::vector<TReportVariable> Variables;
  std::vector<TRecordSet> Sets;
};

struct TTemplateLimits {
  std::size_t MaxDepth = 16;                     // nested [if] and [scan] blocks
  std::size_t MaxOutput = 64u * 1024u * 1024u;   // bytes of the filled document
  std::size_t MaxSteps = 2'000'000;              // template pieces written, repeats included
};

// A template that cannot be filled. The message names the marker and its line
// (from 1) where there is one; Line is 0 otherwise.
class ERtfTemplateError : public std::runtime_error {
 public:
  ERtfTemplateError(const std::string& Message, std::size_t Line) : std::runtime_error(Message), FLine(Line) {}
  std::size_t Line() const { return FLine; }

 private:
  std::size_t FLine;
};

// The template filled with the data. Raises ERtfTemplateError.
std::string FillRtfTemplate(std::string_view Template, const TReportData& Data, const TTemplateLimits& Limits = {});

// UTF-8 text as RTF text: "\", "{" and "}" escaped, a tab as \tab, every other
// control character (C0, DEL, C1) as a space, printable ASCII as it is and
// every other character as \uN? (N the signed 16-bit UTF-16 unit, two of them
// for a character beyond the BMP). A byte that is no part of valid UTF-8 is
// written as "?".
std::string RtfText(std::string_view Utf8);

}  // namespace orv
