#include "foundation/records/strsplit.h"

#include <exception>
#include <string>

namespace orv {

int SplitString(std::string_view Text, std::string_view Separator, TStringArray& Parts) {
  if (Text.empty()) return 0;
  // Only the first separator character counts; an empty separator splits at nothing.
  const char sep = Separator.empty() ? '\0' : Separator.front();
  try {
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
    if (last == sep) out.emplace_back();
    Parts = std::move(out);
    return static_cast<int>(Parts.size());
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace orv
