// The report filler: values written as RTF text, the markers filled from the
// data, and templates it refuses with the marker and its line, within its
// bounds on nesting, output and repeated work.
#include <gtest/gtest.h>

#include <string>

#include "platform/report/rtf_template.h"

namespace orv {
namespace {

// A control character, C1 ones included, becomes one blank, except the tab, which becomes \tab.
// Beyond ASCII the text is written as signed 16-bit UTF-16 units, each followed by ? for readers
// that know no Unicode: 0xFFFD is 65533 - 65536 = -3, and U+1F600 splits into 0xD83D and 0xDE00,
// giving -10179 and -8704. A byte that belongs to no valid UTF-8 turns into one ?, so the three
// bytes of an encoded surrogate give three.
TEST(RtfText, WritesEveryValueAsPlainRtfText) {
  const struct {
    const char* Name;
    std::string Utf8;
    std::string Rtf;
  } rows[] = {
      {"printable ASCII", "Clay 12.50 kN/m", "Clay 12.50 kN/m"},
      {"braces and backslash", "Clay {soft} \\", "Clay \\{soft\\} \\\\"},
      {"a tab", "a\tb", "a\\tab b"},
      {"other controls", std::string("a\x01\r\nb\x7F", 6), "a   b "},
      {"a C1 control", "a\xC2\x85z", "a z"},
      {"Greek alpha", "\xCE\xB1", "\\u945?"},
      {"beyond 0x7FFF", "\xEF\xBF\xBD", "\\u-3?"},
      {"beyond the BMP", "\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"},
      {"not UTF-8", "a\xFF" "b\xC0\x80", "a?b??"},
      {"cut short", "\xE2\x82", "??"},
      {"a surrogate", "\xED\xA0\x80", "???"},
  };
  for (const auto& r : rows) EXPECT_EQ(RtfText(r.Utf8), r.Rtf) << r.Name;
}

// Built anew for each call, so that a test can change its copy. water1 has fields but no records,
// which lets field names be checked where nothing is repeated, and the second record of soils
// lacks its Des cell.
TReportData Data() {
  TReportData d;
  d.Variables = {{"Water_Exist", "True"}, {"Dry", "False"}, {"Title", "A {b}"}};
  d.Sets = {{"sur", {"PointNo", "X"}, {{"1", "0.000"}, {"2", "5.500"}}},
            {"water1", {"PointNo", "X"}, {}},
            {"soils", {"Id", "Des"}, {{"1", "Clay {soft} \\ \xCE\xB1"}, {"2"}}}};
  return d;
}

// A scan repeats its body once per record, and an inner scan of the same set hides the outer
// record until it closes: the inner one writes 12, then [sur.PointNo] is the outer 1 again, and
// the next round gives 12 and 2. Extra blanks may stand between or after the words, but a blank
// right after the opening bracket, or a line break inside, leaves the brackets as ordinary text.
TEST(FillRtfTemplate, FillsValuesConditionsAndScans) {
  const struct {
    const char* Name;
    const char* Template;
    const char* Filled;
  } rows[] = {
      {"no marker", "{\\rtf1 plain}", "{\\rtf1 plain}"},
      {"a variable", "{\\rtf1 [Water_Exist] [Title]}", "{\\rtf1 True A \\{b\\}}"},
      {"conditions", "[if Water_Exist]wet[endif][if Dry]dry[endif].", "wet."},
      {"a scan", "[scan sur]([sur.PointNo]:[sur.X])[endscan]", "(1:0.000)(2:5.500)"},
      {"an empty scan", "<[scan water1]\\row [water1.X][endscan]>", "<>"},
      {"a short row reads empty", "[scan soils][soils.Id]=[soils.Des];[endscan]",
       "1=Clay \\{soft\\} \\\\ \\u945?;2=;"},
      {"scans within scans", "[scan sur][scan soils][sur.PointNo][soils.Id] [endscan][endscan]",
       "11 12 21 22 "},
      {"a scan within a scan of its own set", "[scan sur][scan sur][sur.PointNo][endscan]/[sur.PointNo] [endscan]",
       "12/1 12/2 "},
      {"a scan inside a condition", "[if Dry][scan sur]x[endscan][endif][if Water_Exist][scan sur]y[endscan][endif]",
       "yy"},
      {"brackets that are no markers", "a[1] [ x [\\b y] [abc\n] \\'5b", "a[1] [ x [\\b y] [abc\n] \\'5b"},
      {"blanks around the words", "[scan  sur ][sur.PointNo][endscan ][ sur.X]", "12[ sur.X]"},
  };
  for (const auto& r : rows) {
    // A refusal is caught here so that it fails under its row's name and the remaining rows still
    // run.
    try {
      EXPECT_EQ(FillRtfTemplate(r.Template, Data()), r.Filled) << r.Name;
    } catch (const ERtfTemplateError& e) {
      ADD_FAILURE() << r.Name << ": " << e.what();
    }
  }
}

TEST(FillRtfTemplate, RefusesAWrongMarkerWithItsLine) {
  std::string deep;
  // One level more than the 16 allowed. Dry is False, so depth counts even inside a condition
  // whose text is left out.
  for (int i = 0; i < 17; ++i) deep += "[if Dry]";
  const struct {
    const char* Name;
    std::string Template;
    const char* Message;
    std::size_t Line;
  } rows[] = {
      {"unknown variable", "{\\rtf1\n\n[nope]}", "Unknown marker [nope] in line 3 of the report template.", 3},
      {"unknown set", "[scan nope]\n[endscan]", "Unknown marker [scan nope] in line 1 of the report template.", 1},
      {"unknown field in an empty set", "[scan water1]\n[water1.Z]\n[endscan]",
       "Unknown marker [water1.Z] in line 2 of the report template.", 2},
      {"a set as a condition", "[if sur]x[endif]", "Unknown marker [if sur] in line 1 of the report template.", 1},
      {"a word too many", "[scan sur soils]", "Unknown marker [scan sur soils] in line 1 of the report template.",
       1},
      {"a reserved word alone", "[scan]", "Unknown marker [scan] in line 1 of the report template.", 1},
      {"not a name", "[sur.X-1]", "Unknown marker [sur.X-1] in line 1 of the report template.", 1},
      {"a field outside its scan", "[scan soils]\n[sur.X][endscan]",
       "Marker [sur.X] outside its [scan sur] in line 2 of the report template.", 2},
      {"a scan never closed", "a\n[scan sur]\n[sur.X]", "Unbalanced marker [scan sur] in line 2 of the report template.",
       2},
      {"a condition never closed", "[if Dry]", "Unbalanced marker [if Dry] in line 1 of the report template.", 1},
      {"a close without an open", "x\n\n\n[endscan]", "Unbalanced marker [endscan] in line 4 of the report template.",
       4},
      {"closed by the other kind", "[scan sur]\n[endif]", "Unbalanced marker [endif] in line 2 of the report template.",
       2},
      {"nested too deep", deep,
       "Markers nested more than 16 deep at [if Dry] in line 1 of the report template.", 1},
  };
  for (const auto& r : rows) {
    try {
      FillRtfTemplate(r.Template, Data());
      ADD_FAILURE() << r.Name << ": filled";
    } catch (const ERtfTemplateError& e) {
      EXPECT_STREQ(e.what(), r.Message) << r.Name;
      EXPECT_EQ(e.Line(), r.Line) << r.Name;
    }
  }
}

TEST(FillRtfTemplate, StopsAtItsBoundsOnOutputAndRepeatedWork) {
  TTemplateLimits small;
  small.MaxOutput = 100;
  try {
    FillRtfTemplate(std::string(101, 'x'), Data(), small);
    ADD_FAILURE() << "filled beyond the output bound";
  } catch (const ERtfTemplateError& e) {
    EXPECT_STREQ(e.what(), "The report would be larger than 100 bytes.");
  }
  // The bound itself is still allowed: 100 bytes pass where 101 were refused.
  EXPECT_EQ(FillRtfTemplate(std::string(100, 'x'), Data(), small).size(), 100u);

  // Sixteen nested scans of a set of ten records write nothing but would
  // walk 10^16 records: the work bound ends it at once.
  TReportData ten = Data();
  ten.Sets[0].Rows.assign(10, {"1", "2"});
  std::string nested;
  // Sixteen is the deepest nesting allowed, so the depth check does not refuse the template before
  // the work bound is reached.
  for (int i = 0; i < 16; ++i) nested += "[scan sur]";
  for (int i = 0; i < 16; ++i) nested += "[endscan]";
  try {
    FillRtfTemplate(nested, ten);
    ADD_FAILURE() << "filled beyond the work bound";
  } catch (const ERtfTemplateError& e) {
    EXPECT_STREQ(e.what(), "The report template repeats its parts too often to be filled.");
  }
}

}  // namespace
}  // namespace orv
