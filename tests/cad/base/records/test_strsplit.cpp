/*
 * Checks two text splitters against tables of input, expected count and expected parts.
 * SplitString cuts at one separator character and returns the number of parts. SplitCommand cuts
 * at blanks as well as commas and returns one less than the number of parts, so the command word
 * is not counted.
 */
#include <gtest/gtest.h>

#include "cad/base/records/strsplit.h"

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
    // The stale entry shows that a split replaces the old contents instead of appending to them.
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

struct CommandCase {
  const char* text;
  int count;
  TStringArray parts;
};

// Unlike SplitString, a separator at the very end adds no empty part: "CMD 1," gives two parts and
// count 1. Inside the text it does, so "CMD 10, 20" gives count 3.
TEST(SplitCommand, Table) {
  const std::vector<CommandCase> cases = {
      {"CMD 10,20", 2, {"CMD", "10", "20"}},
      {"CMD 10, 20", 3, {"CMD", "10", "", "20"}},
      {"CMD", 0, {"CMD"}},
      {"CMD ", 0, {"CMD"}},
      {"CMD 1,", 1, {"CMD", "1"}},
      {"CMD 0,0,100,50", 4, {"CMD", "0", "0", "100", "50"}},
      {"CMD  5", 2, {"CMD", "", "5"}},
      {" 5", 1, {"", "5"}},
      {"LINE 1 2 3", 3, {"LINE", "1", "2", "3"}},
  };
  for (const auto& c : cases) {
    TStringArray parts{"stale", "x"};
    EXPECT_EQ(SplitCommand(c.text, parts), c.count) << c.text;
    EXPECT_EQ(parts, c.parts) << c.text;
  }
}

TEST(SplitCommand, EmptyTextGivesMinusOne) {
  TStringArray parts{"keep"};
  EXPECT_EQ(SplitCommand("", parts), -1);
  EXPECT_EQ(parts, TStringArray{"keep"});
}

}  // namespace
}  // namespace orv
