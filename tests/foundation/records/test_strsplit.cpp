/*
 * Checks SplitString, which returns the number of parts and fills a list with them. Each separator
 * found ends a part, so n separators give n + 1 parts, empty ones included: "," gives two. An
 * empty text is the exception, with a count of 0 and the list untouched.
 */
#include <gtest/gtest.h>

#include "foundation/records/strsplit.h"

namespace orv {
namespace {

struct SplitCase {
  const char* text;
  const char* sep;
  int count;
  TStringArray parts;
};

TEST(SplitString, Table) {
  const std::vector<SplitCase> cases = {
      {"a,b", ",", 2, {"a", "b"}},
      {"a,,b", ",", 3, {"a", "", "b"}},
      {"a,b,", ",", 3, {"a", "b", ""}},
      {",", ",", 2, {"", ""}},
      {",a", ",", 2, {"", "a"}},
      {"abc", ",", 1, {"abc"}},
      {"a;b", ";,", 2, {"a", "b"}},          // only the first separator character counts
      {"a,b", ";,", 1, {"a,b"}},
      {"a\r\nb,c", ",", 2, {"a \nb", "c"}},  // carriage return becomes a space, line feed stays
      {"a,b", "", 1, {"a,b"}},
      {"Line1,Line2", ",", 2, {"Line1", "Line2"}},
  };
  for (const auto& c : cases) {
    // The leftover entry shows that the list is replaced, not appended to; with appending, "a,b"
    // would leave three entries.
    TStringArray parts{"stale"};
    EXPECT_EQ(SplitString(c.text, c.sep, parts), c.count) << c.text;
    EXPECT_EQ(parts, c.parts) << c.text;
  }
}

TEST(SplitString, EmptyTextLeavesPartsAlone) {
  TStringArray parts{"keep", "me"};
  EXPECT_EQ(SplitString("", ",", parts), 0);
  EXPECT_EQ(parts, (TStringArray{"keep", "me"}));
}

}  // namespace
}  // namespace orv
