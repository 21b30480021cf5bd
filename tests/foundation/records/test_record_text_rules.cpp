// Stored forms of the record layer: the splitters' carriage-return rule at the
// end of a text, and string items at the read cap inside a record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/records/strsplit.h"
#include "foundation/records/tagged.h"

namespace orv {
namespace {

// Carriage returns are spaces before anything is split, also when one is the
// last character of the text.
TEST(SplitString, CarriageReturnAtTheEndIsASpace) {
  struct Case {
    const char* text;
    const char* sep;
    int count;
    TStringArray parts;
  };
  const std::vector<Case> cases = {
      {"a \r", " ", 3, {"a", "", ""}},  // the trailing return is a trailing separator
      {"a\r", " ", 2, {"a", ""}},
      {"a\r", "\r", 1, {"a "}},          // a return never separates
      {"a\rb", "\r", 1, {"a b"}},
      {"a,b\r", ",", 2, {"a", "b "}},
  };
  for (const auto& c : cases) {
    TStringArray parts{"stale"};
    EXPECT_EQ(SplitString(c.text, c.sep, parts), c.count) << c.text;
    EXPECT_EQ(parts, c.parts) << c.text;
  }
}

}  // namespace
}  // namespace orv
