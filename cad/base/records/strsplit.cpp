/*
 * Cuts text into strings in one pass, gathering characters in a buffer that moves into the list at
 * each separator and, if not empty, once more at the end.
 */
#include "cad/base/records/strsplit.h"

#include <exception>
#include <string>

namespace orv {

int SplitString(std::string_view Text, std::string_view Separator, TStringArray& Parts) {
  if (Text.empty()) return 0;
  // Only the first separator character counts; an empty separator splits at nothing.
  const char sep = Separator.empty() ? '\0' : Separator.front();
  try {
    // Filled aside, so a failed allocation leaves Parts as it was.
    TStringArray out;
    std::string field;
    for (char c : Text) {
      if (c == '\r') c = ' ';
      if (c == sep) {
        out.push_back(std::move(field));
        field.clear();
      } else {
        field.push_back(c);
      }
    }
    if (!field.empty()) out.push_back(std::move(field));
    // The last character as scanned: a carriage return there is a space too.
    const char last = Text.back() == '\r' ? ' ' : Text.back();
    // The buffer is empty after a closing separator, so the push above skipped it: split at a
    // comma, "a,b," has given a and b so far, and this adds the empty third element.
    if (last == sep) out.emplace_back();
    Parts = std::move(out);
    return static_cast<int>(Parts.size());
  } catch (const std::exception&) {
    return 0;
  }
}

int SplitCommand(std::string_view Text, TStringArray& Parts) {
  if (Text.empty()) return -1;
  const std::size_t space = Text.find(' ');
  const std::string_view command = Text.substr(0, space);
  // Text must not view a string held in Parts: this assignment replaces those strings while the
  // rest of Text is still to be read.
  Parts.assign(1, std::string(command));
  if (space == std::string_view::npos) return 0;
  const std::string_view rest = Text.substr(space + 1);
  if (rest.empty()) return 0;
  std::string param;
  for (char c : rest) {
    if (c == ',' || c == ' ') {
      Parts.push_back(std::move(param));
      param.clear();
    } else {
      param.push_back(c);
    }
  }
  if (!param.empty()) Parts.push_back(std::move(param));
  return static_cast<int>(Parts.size()) - 1;
}

}  // namespace orv
