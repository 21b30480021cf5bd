// The DXF reader: line and pair scanning, value conversion, the sections in
// one pass, the layer table and the extents.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "tests/cad/dxf/dxf_fixture.h"

using namespace orv;
using namespace orv::dxftest;

namespace {

using TPairs = std::vector<std::pair<int, std::string>>;

// Collects the pairs by calling ReadGroupCode, which takes a code and its value line together, and
// then Line for that value. Only -2 stops the loop, since -1 is itself a code a text may hold (the
// "signs" case expects {-1, "B"}). The limit of 100 rounds makes a reader that never reports the
// end fail the comparison instead of hanging the test.
TPairs Scan(const std::string& Text) {
  DXF_MemorySource source(Text);
  TRecordingHost host;
  DXF_Reader r(source, host);
  TPairs out;
  for (int i = 0; i < 100; ++i) {
    const int code = r.ReadGroupCode();
    if (code == -2) break;
    out.emplace_back(code, r.Line());
  }
  return out;
}

// The message a read error shows, with its line number.
std::string At(const std::string& Text, int Line) {
  // The message and the line note are joined by CR LF whatever line breaks the text being read
  // uses, and the tests compare the whole string.
  return Text + "\r\nError occured at or near line number " + std::to_string(Line);
}

}  // namespace

TEST(DxfScanner, LinesAndPairs) {
  // 45 characters more than a value keeps. The pair {8, "L"} expected after it shows that the
  // surplus is dropped with its line and is not taken for the next group code.
  const std::string v300(300, 'a');
  struct Case {
    const char* Name;
    std::string Input;
    TPairs Expected;
  } cases[] = {
      {"LF", "0\nSECTION\n2\nHEADER\n", {{0, "SECTION"}, {2, "HEADER"}}},
      {"CR LF", "0\r\nSECTION\r\n2\r\nHEADER\r\n", {{0, "SECTION"}, {2, "HEADER"}}},
      {"lone CR", "0\rSECTION\r2\rHEADER\r", {{0, "SECTION"}, {2, "HEADER"}}},
      {"300-character value keeps 255", "1\n" + v300 + "\n8\nL\n", {{1, std::string(255, 'a')}, {8, "L"}}},
      {"blanks before the code", "  0\nX\n", {{0, "X"}}},
      {"a blank after the code ends the pairs", "0 \nX\n8\nL\n", {}},
      {"empty lines before a code, an empty value", "\n\n8\n\n0\nX\n", {{8, ""}, {0, "X"}}},
      {"signs", "+62\nA\n-1\nB\n", {{62, "A"}, {-1, "B"}}},
      {"two signs", "+-5\nA\n", {}},
      {"a last line without a break", "0\nEOF", {}},
      {"values are not trimmed", "1\n  a b \n", {{1, "  a b "}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Scan(c.Input), c.Expected) << c.Name;
}

TEST(DxfScanner, ValuesConvertLocaleFree) {
  struct Case {
    const char* Value;
    bool Ok;
    double Expected;
  } floats[] = {{"1.5", true, 1.5},  {"  -2e3", true, -2000}, {"+.5", true, 0.5}, {"7", true, 7},
                {"1,5", false, 0},   {"nan", false, 0},       {"inf", false, 0},  {"-inf", false, 0},
                {"1.5 ", false, 0},  {"", false, 0},          {"1e999", false, 0}, {"0x10", false, 0},
                {"- 1", false, 0},   {"infinity", false, 0}};
  for (const auto& c : floats) {
    const std::string text = std::string("10\n") + c.Value + "\n";
    DXF_MemorySource source(text);
    TRecordingHost host;
    DXF_Reader r(source, host);
    // ReadGroupCode has to come first: it fetches the value line that ValueFloat then converts.
    // The text is not judged as a number until that call, so even a bad value gives code 10 here.
    ASSERT_EQ(r.ReadGroupCode(), 10) << c.Value;
    if (c.Ok) {
      EXPECT_DOUBLE_EQ(r.ValueFloat(), c.Expected) << c.Value;
    } else {
      // Caught by hand because the message is compared too. ADD_FAILURE covers the path on which
      // nothing is thrown, which would otherwise pass unnoticed.
      try {
        r.ValueFloat();
        ADD_FAILURE() << c.Value << " converted";
      } catch (const DXF_read_exception& e) {
        EXPECT_EQ(e.what(), At("Invalid Floating point conversion", 2)) << c.Value;
      }
    }
  }
  // Integers follow the same rule for blanks as floats: allowed before the number, refused after
  // it. "4.0" is refused rather than cut to 4, and 99999999999 because it exceeds the 2147483647 a
  // 32-bit int holds.
  struct ICase {
    const char* Value;
    bool Ok;
    int Expected;
  } ints[] = {{"  42", true, 42}, {"-7", true, -7},          {"+3", true, 3}, {"4.0", false, 0},
              {"3 ", false, 0}, {"99999999999", false, 0}, {"", false, 0}};
  for (const auto& c : ints) {
    const std::string text = std::string("62\n") + c.Value + "\n";
    DXF_MemorySource source(text);
    TRecordingHost host;
    DXF_Reader r(source, host);
    ASSERT_EQ(r.ReadGroupCode(), 62) << c.Value;
    if (c.Ok) {
      EXPECT_EQ(r.ValueInteger(), c.Expected) << c.Value;
    } else {
      EXPECT_THROW(r.ValueInteger(), DXF_read_exception) << c.Value;
    }
  }
}

TEST(DxfSections, ErrorsCarryTheTrueLineNumber) {
  // A skipped CLASSES section first (lines 1-6): nothing is read twice, so
  // the bad value of the LINE stands on line 16.
  TDxf f;
  f.Section("CLASSES").EndSec();
  f.Section("ENTITIES").P(0, "LINE").P(8, "0").P(10, "1,5").P(20, 0.0).EndSec().Eof();
  for (const char* bad : {"1,5", "nan"}) {
    std::string text = f.Text;
    // Both replacements go in where the value stands and add no line break, so the expected line
    // number holds for each.
    text.replace(text.find("1,5"), 3, bad);
    TRecordingHost host;
    auto doc = Read(text, host);
    ASSERT_EQ(host.Messages.size(), 1u) << bad;
    EXPECT_EQ(host.Messages[0].K, TMessage::Warning);
    EXPECT_EQ(host.Messages[0].Text, At("Invalid Floating point conversion", 16)) << bad;
  }
}

TEST(DxfSections, OtherSectionsAnywhereAreSkipped) {
  TDxf f;
  f.Section("HEADER").P(9, "$ACADVER").P(1, "AC1018").EndSec();
  f.Section("CLASSES").P(0, "CLASS").P(1, "ACDBDICTIONARYWDFLT").EndSec();
  // A viewport table with its handle first and "*Active" in mixed case.
  f.Section("TABLES").P(0, "TABLE").P(2, "VPORT").P(5, "8").P(70, "1");
  f.P(0, "VPORT").P(5, "29").P(2, "*Active").P(70, "0").P(0, "ENDTAB");
  f.P(0, "TABLE").P(2, "LAYER").P(0, "LAYER").P(5, "10").P(2, "Walls").P(62, "3").P(0, "ENDTAB").EndSec();
  f.Section("BLOCKS").P(0, "BLOCK").P(8, "0").P(2, "B").P(10, 0.0).P(20, 0.0);
  f.Line(0, 0, 1, 0).P(0, "ENDBLK").EndSec();
  // One line lies directly in the section and one comes through the INSERT of block B, so the
  // drawing made below has two lines although the section has a single LINE.
  f.Section("ENTITIES").Line(0, 0, 10, 10, "Walls").P(0, "INSERT").P(8, "Walls").P(2, "B").P(10, 5.0).P(20, 5.0);
  f.EndSec();
  f.Section("OBJECTS").P(0, "DICTIONARY").P(5, "C").EndSec().Eof();
  TRecordingHost host;
  auto doc = Read(f.Text, host);
  // The streamed Messages[0] is evaluated only when the check fails, which is when there is a
  // message to show.
  EXPECT_TRUE(host.Messages.empty()) << host.Messages[0].Text;
  ASSERT_GE(doc->Layers.size(), 2u);
  EXPECT_EQ(doc->Layers[0]->Name, "Walls");
  EXPECT_EQ(doc->Layers[0]->Colour, 3);
  // A layer keeps one list for each kind of entity, in the order the kinds were first met on it.
  EXPECT_EQ(doc->Layers[0]->ListNames, (std::vector<std::string>{"Line_", "Insert_"}));
  EXPECT_EQ(doc->Layers[1]->Name, "0");
  TRecordingSink sink;
  doc->ConvertToDrawing(sink, DXF_Page{}, false, false);
  EXPECT_EQ(sink.Count("line"), 2);
}

TEST(DxfSections, MissingOrUnendedEntities) {
  // An entity cut off by the end of the file is a read error of its own
  // before the section's; the entities before it are kept.
  struct Case {
    const char* Name;
    std::string Text;
    // Two messages mean a warning for the LINE that was cut off, then the error for the section. A
    // file with no ENTITIES section gives the error alone.
    std::size_t Messages;
    // The entities kept. A LINE is complete only once the next code 0 pair has been read, so a
    // damaged ENDSEC pair costs the LINE just before it: two lines leave one, and a single line
    // leaves none.
    std::size_t Lines;
  } cases[] = {
      {"no ENTITIES section", TDxf().Section("HEADER").EndSec().Eof().Text, 1, 0},
      {"ENDSEC without its line break", TDxf().Section("ENTITIES").Line(0, 0, 1, 1).Line(0, 0, 2, 2).Raw("0\nENDSEC").Text,
       2, 1},
      {"the last line cut off", TDxf().Section("ENTITIES").Line(0, 0, 1, 1).Line(0, 0, 2, 2).Text + "0\nENDS", 2, 1},
      {"a group code with a blank after it", TDxf().Section("ENTITIES").Line(0, 0, 1, 1).Raw("0 \nENDSEC\n").Text, 2,
       0},
  };
  for (const auto& c : cases) {
    TRecordingHost host;
    auto doc = Read(c.Text, host);
    ASSERT_EQ(host.Messages.size(), c.Messages) << c.Name;
    if (c.Messages == 2) {
      // Searching backwards from position 0 can match only at the very start, so this tests for a
      // prefix; the rest of the message is left open.
      EXPECT_EQ(host.Messages[0].Text.rfind("Error reading LINE entity\r\n", 0), 0u) << c.Name;
    }
    EXPECT_EQ(host.Messages.back().K, TMessage::Error) << c.Name;
    EXPECT_EQ(host.Messages.back().Text, kDXFNoEntities) << c.Name;
    EXPECT_EQ(doc->TopLevelEntityCount(), static_cast<std::int64_t>(c.Lines)) << c.Name;
  }
}

TEST(DxfSections, LayerTableEntriesAndOrder) {
  TDxf f;
  f.Section("TABLES").P(0, "TABLE").P(2, "LAYER").P(70, "3");
  f.P(0, "LAYER").P(5, "A1").P(62, "3").P(2, "Walls");  // colour before the name
  f.P(0, "LAYER").P(5, "A2").P(62, "5");                // no name: no layer, its colour to none
  f.P(0, "LAYER").P(2, "Walls").P(62, "-4");            // a repeated name makes a second layer
  f.P(0, "ENDTAB").EndSec();
  f.Section("ENTITIES").Line(0, 0, 1, 1, "Walls").Line(0, 0, 2, 2, "Other").Line(0, 0, 3, 3, "").EndSec().Eof();
  TRecordingHost host;
  auto doc = Read(f.Text, host);
  EXPECT_TRUE(host.Messages.empty());
  std::vector<std::string> names;
  for (const auto& l : doc->Layers) names.push_back(l->Name);
  // Layers of the table come first, in its order. "Other" and the empty name are not in the table
  // and are appended when an entity first uses them.
  EXPECT_EQ(names, (std::vector<std::string>{"Walls", "Walls", "Other", ""}));
  EXPECT_EQ(doc->Layers[0]->Colour, 3);
  EXPECT_EQ(doc->Layers[1]->Colour, -4);
  // An entity goes to the first layer that bears its name, so the second "Walls" stays without
  // lists.
  EXPECT_EQ(doc->Layers[0]->Lists.size(), 1u);
  EXPECT_TRUE(doc->Layers[1]->Lists.empty());
  // By-layer colour from the first "Walls": green.
  EXPECT_EQ(doc->Layers[0]->Lists[0]->Entities[0]->Colour, RGBColor(0, 255, 0));
}

TEST(DxfSections, Extents) {
  struct Case {
    const char* Name;
    std::string Header;
    TDoublePoint Min, Max;
  } cases[] = {
      {"no header: grown from the origin", "", {0, 0, 0}, {30, 40, 0}},
      {"unset header (1e20, -1e20): the entities alone",
       TDxf().Section("HEADER").P(9, "$EXTMIN").P(10, "1e20").P(20, "1e20").P(30, "1e20")
           .P(9, "$EXTMAX").P(10, "-1e20").P(20, "-1e20").P(30, "-1e20").EndSec().Text,
       {10, 20, 0}, {30, 40, 0}},
      {"inverted header: the entities alone",
       TDxf().Section("HEADER").P(9, "$EXTMIN").P(10, 100.0).P(20, 100.0).P(9, "$EXTMAX").P(10, 0.5).P(20, 0.5)
           .EndSec().Text,
       {10, 20, 0}, {30, 40, 0}},
      {"a real header stays",
       TDxf().Section("HEADER").P(9, "$EXTMIN").P(10, 5.0).P(20, 6.0).P(9, "$EXTMAX").P(10, 500.0).P(20, 400.0)
           .EndSec().Text,
       {5, 6, 0}, {500, 400, 0}},
      {"$EXTMIN (0, 0) and a real $EXTMAX grow from both",
       TDxf().Section("HEADER").P(9, "$EXTMIN").P(10, 0.0).P(20, 0.0).P(9, "$EXTMAX").P(10, 50.0).P(20, 60.0)
           .EndSec().Text,
       {0, 0, 0}, {50, 60, 0}},
  };
  for (const auto& c : cases) {
    TRecordingHost host;
    // The line spans 10 to 30 in x and 20 to 40 in y. Grown from the origin that gives (0, 0) to
    // (30, 40); with an unset or inverted header the box is the line's own, (10, 20) to (30, 40).
    // The header text must come before the entities, as in a file.
    auto doc = Read(c.Header + TDxf().Section("ENTITIES").Line(10, 20, 30, 40).EndSec().Eof().Text, host);
    EXPECT_TRUE(host.Messages.empty()) << c.Name;
    EXPECT_DOUBLE_EQ(doc->ExtMin.x, c.Min.x) << c.Name;
    EXPECT_DOUBLE_EQ(doc->ExtMin.y, c.Min.y) << c.Name;
    EXPECT_DOUBLE_EQ(doc->ExtMax.x, c.Max.x) << c.Name;
    EXPECT_DOUBLE_EQ(doc->ExtMax.y, c.Max.y) << c.Name;
  }
}

TEST(DxfSections, ReadErrorOutsideTheEntitiesEndsTheReading) {
  // A bad colour in the layer table: one "DXF Read Error", no ENTITIES read.
  TDxf f;
  f.Section("TABLES").P(0, "TABLE").P(2, "LAYER").P(0, "LAYER").P(2, "A").P(62, "red").P(0, "ENDTAB").EndSec();
  f.Section("ENTITIES").Line(0, 0, 1, 1).EndSec().Eof();
  TRecordingHost host;
  auto doc = Read(f.Text, host);
  ASSERT_EQ(host.Messages.size(), 1u);
  EXPECT_EQ(host.Messages[0].K, TMessage::Error);
  EXPECT_EQ(host.Messages[0].Text, At("Invalid Integer conversion", 14));
  EXPECT_EQ(doc->TopLevelEntityCount(), 0);
}

TEST(DxfSections, WarningsOkGoesOnCancelAborts) {
  TDxf f;
  // The bad value spoils only its own entity: after OK, the reading goes on with the next one. Of
  // five entities the CIRCLE and the ARC are lost and three lines remain.
  f.Section("ENTITIES").Line(0, 0, 1, 1).P(0, "CIRCLE").P(8, "0").P(40, "x").Line(0, 0, 2, 2);
  f.P(0, "ARC").P(8, "0").P(50, "y").Line(0, 0, 3, 3).EndSec().Eof();
  {
    TRecordingHost host;  // OK to both
    auto doc = Read(f.Text, host);
    ASSERT_EQ(host.Messages.size(), 2u);
    EXPECT_EQ(host.Messages[0].K, TMessage::Warning);
    EXPECT_EQ(doc->TopLevelEntityCount(), 3);
  }
  {
    TRecordingHost host;
    // The first warning, for the CIRCLE, is answered with Cancel. The ARC is never reached, and
    // the document keeps the one line read before the CIRCLE.
    host.WarningAnswers = {false};
    auto doc = Read(f.Text, host);
    ASSERT_EQ(host.Messages.size(), 2u);
    EXPECT_EQ(host.Messages[1].K, TMessage::Error);
    EXPECT_EQ(host.Messages[1].Text, kDXFUserAborted);
    EXPECT_EQ(doc->TopLevelEntityCount(), 1);
  }
}

TEST(DxfSections, CancelWhileReading) {
  TDxf f;
  f.Section("ENTITIES");
  // Enough entities that the reading is still under way when the host cancels it.
  for (int i = 0; i < 400; ++i) f.Line(i, 0, i, 1);
  f.EndSec().Eof();
  TRecordingHost host;
  host.CancelReadingAt = 4096;
  // Cancelling leaves Read by an exception, so no document comes back, unlike Cancel on a warning,
  // which returns what was read so far.
  EXPECT_THROW(Read(f.Text, host), DXF_cancelled);
}

// The entities of kinds the reader does not take are counted by kind, in the
// order first met, in the ENTITIES section only; what the reader takes stays
// as it was, and an entity cut off by the file's end counts for nothing.
TEST(DxfSections, KindsPassedOverAreCountedInTheOrderMet) {
  auto lwpolyline = [](TDxf& f) {
    f.P(0, "LWPOLYLINE").P(8, "0").P(90, "2").P(70, "0").P(10, 0.0).P(20, 0.0).P(10, 5.0).P(20, 5.0);
  };
  TDxf f;
  // This polyline lies inside a block and must not be counted: three are written in all, and the
  // count expected below is 2.
  f.Section("BLOCKS").P(0, "BLOCK").P(8, "0").P(2, "B").P(10, 0.0).P(20, 0.0);
  lwpolyline(f);
  f.P(0, "ENDBLK").EndSec();
  f.Section("ENTITIES");
  lwpolyline(f);
  f.Line(0, 0, 1, 1);
  f.P(0, "HATCH").P(8, "0").P(2, "SOLID").P(91, "1").P(92, "2");
  lwpolyline(f);
  f.P(0, "MTEXT").P(8, "0").P(10, 1.0).P(20, 1.0).P(1, "note");
  f.EndSec().Eof();
  TRecordingHost host;
  auto doc = Read(f.Text, host);
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_EQ(doc->Skipped.Kinds, (std::vector<std::pair<std::string, std::int64_t>>{
                                    {"LWPOLYLINE", 2}, {"HATCH", 1}, {"MTEXT", 1}}));
  EXPECT_EQ(doc->TopLevelEntityCount(), 1);
  TRecordingSink sink;
  doc->ConvertToDrawing(sink, DXF_Page{}, false, false);
  EXPECT_EQ(sink.Figs.size(), 1u);

  TDxf cut;
  // No ENDSEC follows, so the polyline has no next code 0 pair to complete it and is not counted.
  cut.Section("ENTITIES").Line(0, 0, 1, 1);
  lwpolyline(cut);
  TRecordingHost cutHost;
  EXPECT_TRUE(Read(cut.Text, cutHost)->Skipped.Empty());
}

TEST(DxfSections, TheMessageNamesEachKindWithItsNumber) {
  auto of = [](std::vector<std::pair<std::string, std::int64_t>> Kinds) {
    DXF_Skipped s;
    s.Kinds = std::move(Kinds);
    return SkippedEntitiesMessage(s);
  };
  // The singular is used only for a total of one; "1 A, 1 B" already takes the plural. Up to six
  // kinds are all named. From seven on, the first five are named and the others summed by
  // entities, not by kinds: F with 2 and G with 3 give "5 other".
  struct Case {
    std::vector<std::pair<std::string, std::int64_t>> Kinds;
    const char* Text;
  } cases[] = {
      {{}, ""},
      {{{"HATCH", 1}}, "1 HATCH entity was not imported."},
      {{{"SPLINE", 2}}, "2 SPLINE entities were not imported."},
      {{{"LWPOLYLINE", 12}, {"HATCH", 1}}, "12 LWPOLYLINE and 1 HATCH entities were not imported."},
      {{{"LWPOLYLINE", 3}, {"MTEXT", 2}, {"HATCH", 1}}, "3 LWPOLYLINE, 2 MTEXT and 1 HATCH entities were not imported."},
      {{{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}, {"E", 1}, {"F", 1}}, "1 A, 1 B, 1 C, 1 D, 1 E and 1 F entities were not imported."},
      {{{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}, {"E", 1}, {"F", 2}, {"G", 3}},
       "1 A, 1 B, 1 C, 1 D, 1 E and 5 other entities were not imported."},
  };
  for (const auto& c : cases) EXPECT_EQ(of(c.Kinds), c.Text);

  // Endless made-up kinds: the first 64 are named, the rest summed.
  DXF_Skipped many;
  // K0 to K63 fill the 64 places, and K64 to K69 add 6 to the sum of the others.
  for (int i = 0; i < 70; ++i) many.Note("K" + std::to_string(i));
  many.Note("K0");
  // K69 found no place of its own, so meeting it again raises the sum to 7, while the repeated K0
  // raises its own count to 2. The total is 65 + 7 = 72.
  many.Note("K69");
  EXPECT_EQ(many.Kinds.size(), DXF_Skipped::kMaxKinds);
  EXPECT_EQ(many.Kinds[0].second, 2);
  EXPECT_EQ(many.OtherKinds, 7);
  EXPECT_EQ(many.Total(), 72);
  // The five named kinds account for 2 + 1 + 1 + 1 + 1 = 6 entities, and 72 - 6 leaves 66. That
  // figure joins the kinds kept but not named with those only summed.
  EXPECT_EQ(SkippedEntitiesMessage(many), "2 K0, 1 K1, 1 K2, 1 K3, 1 K4 and 66 other entities were not imported.");
}
