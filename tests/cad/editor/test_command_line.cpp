// The editor's text command line.
#include "cad/editor/command_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "cad/editor/draftel.h"
#include "cad/model/selection.h"
#include "cad/figures/arc.h"
#include "cad/figures/ellipse.h"
#include "cad/figures/line.h"
#include "editor_fixture.h"
#include "platform/system/scripted_prompts.h"

namespace orv {
namespace {

using Editor = test::TEditorFixture;

// Both functions run without an editor and fill the caller's variables. The first blank ends the
// command, and from there blanks and commas alike end a parameter. Three blanks therefore give an
// empty command, then two empty parameters, with nothing kept after the last separator.
TEST(CommandLine, Splitting) {
  struct Case {
    const char* line;
    const char* command;
    std::vector<std::string> params;
  };
  const Case cases[] = {
      {"LINE 0,0,1,1", "LINE", {"0", "0", "1", "1"}},
      {"LINE 0, 0", "LINE", {"0", "", "0"}},  // every separator ends a parameter
      {"CIRC 1 2 3,", "CIRC", {"1", "2", "3"}},  // a trailing empty part is dropped
      {"SALL", "SALL", {}},
      {"SALL ", "SALL", {}},
      {"CMD  5", "CMD", {"", "5"}},  // two blanks: an empty parameter between them
      {" 5", "", {"5"}},
      {"   ", "", {"", ""}},
      {"MOVE 1,5,2", "MOVE", {"1", "5", "2"}},  // "," splits, whatever the locale
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string command;
    std::vector<std::string> params;
    SplitCommandLine(c.line, command, params);
    EXPECT_EQ(command, c.command);
    EXPECT_EQ(params, c.params);
  }
  double v = 0;
  EXPECT_TRUE(ParseCommandNumber("2.5", v));
  EXPECT_EQ(v, 2.5);
  EXPECT_TRUE(ParseCommandNumber("-1e2", v));
  EXPECT_EQ(v, -100.0);
  // The whole text has to be one finite number: "1.5.2" fails although it starts with a valid one,
  // and "1e999" fails because it overflows a double.
  for (const char* bad : {"", "2,5", "x", "1.5.2", "nan", "inf", "1e999"}) EXPECT_FALSE(ParseCommandNumber(bad, v)) << bad;
}

struct TRun {
  Editor e;
  TScriptedPrompts prompts;
  // Set before any command runs, so that messages are recorded here and the tests can read them
  // back.
  TRun() { e.D().SetPrompts(&prompts); }
  void Do(const std::string& Line) { e.cad.ExecuteCommandLine(Line); }
  std::vector<QString> Messages() const {
    std::vector<QString> m;
    for (const auto& c : prompts.Calls()) m.push_back(c.Text);
    return m;
  }
  // The newest figure is the last in the drawing; an empty drawing gives null, which ExpectPoint
  // checks for.
  TFigure* Last() { return e.D().FigureCount() ? e.D().FigureAt(e.D().FigureCount() - 1) : nullptr; }
};

// Points count from 1. A failed ASSERT leaves only this helper, so the calling test carries on
// after it.
void ExpectPoint(const TFigure* F, std::int32_t I, double X, double Y) {
  ASSERT_NE(F, nullptr);
  EXPECT_NEAR(F->ReadPoint(I).x, X, 1e-9) << "point " << I;
  EXPECT_NEAR(F->ReadPoint(I).y, Y, 1e-9) << "point " << I;
}

TEST(CommandLine, LinesAndTheLastPoint) {
  TRun r;
  // With MM the numbers are drawing units as they stand; without it a 1 becomes 10, as the next
  // test shows.
  r.Do("MM");
  r.Do("LINE 1,1,5,5");
  r.Do("LINE 10,20");  // from the last point
  ExpectPoint(r.Last(), 1, 5, 5);
  ExpectPoint(r.Last(), 2, 10, 20);
  r.Do("LINE 0,0,2,3");
  r.Do("LINE >10,5");  // relative mode stays for the second parameter
  ExpectPoint(r.Last(), 1, 2, 3);
  ExpectPoint(r.Last(), 2, 12, 8);
  // "<" subtracts from the last point: 12 - 2 = 10 and 8 - 1 = 7.
  r.Do("LINE <2,<1");
  ExpectPoint(r.Last(), 2, 10, 7);
  r.Do("CIRCLE 10,20,5");
  // The radius replaces the centre's 10 as the last X, while the last Y stays at the centre's 20.
  EXPECT_EQ(r.e.cad.CommandLineState().LastX, 5);
  EXPECT_EQ(r.e.cad.CommandLineState().LastY, 20);
  EXPECT_TRUE(r.Messages().empty());
  // Every figure is selected on the active layer.
  EXPECT_TRUE(r.Last()->FSelected);
}

TEST(CommandLine, UnitsAndFlags) {
  TRun r;
  r.Do("LINE 0,0,1,1");  // centimetres by default
  ExpectPoint(r.Last(), 2, 10, 10);
  r.Do("RSC 100");
  EXPECT_EQ(r.e.D().MapScale(), 100);
  r.Do("line 0,0,1000,0");  // real scale: / 100, then * 10
  ExpectPoint(r.Last(), 2, 100, 0);
  r.Do("PSC");
  // With four parameters the start angle is left out and taken as 0, so 90 is the end angle. The
  // five-parameter form below gives both.
  r.Do("ARC 0,0,10,90");  // degrees by default
  auto* a = dynamic_cast<TArc*>(r.Last());
  ASSERT_NE(a, nullptr);
  EXPECT_NEAR(a->FStartAngle, 0.0, 1e-12);
  EXPECT_NEAR(a->FEndAngle, std::numbers::pi / 2, 1e-12);
  EXPECT_EQ(a->FArcStyle, TArcStyle::asOpen);
  r.Do("RAD");
  r.Do("ARC 0,0,1,0.5,1");
  a = dynamic_cast<TArc*>(r.Last());
  ASSERT_NE(a, nullptr);
  // This also proves that a second arc was added, since the first one starts at 0.
  EXPECT_NEAR(a->FStartAngle, 0.5, 1e-12);
  EXPECT_TRUE(r.Messages().empty());
}

TEST(CommandLine, CountsAndErrors) {
  struct Case {
    const char* line;
    int figures;  // added
    const char* message;  // none: nullptr
  };
  // A wrong parameter count adds no figure, but an unreadable number need not stop the command:
  // the ARC with "x" reports it once and still adds its arc.
  const Case cases[] = {
      {"", 0, nullptr},
      {"   ", 0, "Unknown Command"},
      {"DRAW 1,2", 0, "Unknown Command"},
      {"POLYLINE 1", 0, "Wrong Parameter count for the command"},
      {"POLYLINE 0,0,1,1,7", 1, nullptr},  // the odd last parameter is ignored
      {"POLYGON 0,0,1,0,1,1", 1, nullptr},
      {"LINE 1,2,3", 0, "Wrong Parameter count for the command"},
      {"RECT 0,0,2,2", 1, nullptr},
      {"ELP 5,5,2,1", 1, nullptr},
      {"ARC 0,0,x,90", 1, "Invalid parameter"},
      {"RSC 1.5", 0, "Invalid parameter"},
      {"SALL 1", 0, "Wrong Parameter count for the command"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A new editor for each case, so the figure count and the messages come from this line alone.
    TRun r;
    r.prompts.AnswerMessage(TMsgResult::Ok);
    r.Do(c.line);
    EXPECT_EQ(r.e.D().FigureCount(), c.figures);
    if (c.message) {
      // The size must be asserted before element 0 is read.
      ASSERT_EQ(r.Messages().size(), 1u);
      EXPECT_EQ(r.Messages()[0], QString::fromLatin1(c.message));
    } else {
      EXPECT_TRUE(r.Messages().empty());
    }
  }
  TRun r;
  r.Do("POLYLINE 0,0,1,1,7");
  EXPECT_EQ(r.Last()->FPointCount, 2);
  r.Do("RSC 1.5");  // the map scale stays
  EXPECT_EQ(r.e.D().MapScale(), 50);
}

TEST(CommandLine, MoveRotateAndSelectAll) {
  TRun r;
  r.Do("MM");
  r.Do("LINE 0,0,10,0");
  // Works without a select command because a newly drawn figure is already selected.
  r.Do("MOVE 1,2");
  ExpectPoint(r.Last(), 1, 1, 2);
  r.Do("ROT 89.6");  // rounded to 90 degrees, about the centre of the bounds
  // The moved line runs from (1,2) to (11,2), so its centre is (6,2). A quarter turn takes the
  // offset (-5,0) to (0,-5), which gives (6,-3).
  ExpectPoint(r.Last(), 1, 6, -3);
  ExpectPoint(r.Last(), 2, 6, 7);
  // The line is still selected from drawing; without this, the count after SELECTALL would prove
  // nothing.
  DeselectAll(r.e.D(), 0);
  r.Do("SELECTALL");
  EXPECT_EQ(r.e.D().Selection().size(), 1u);
  // One undo step each for the move and the rotation.
  r.e.D().Undo();
  // One undo takes back the rotation but keeps the move; a shared step would have returned the
  // point to (0,0). The selection changes in between use up no undo step.
  ExpectPoint(r.Last(), 1, 1, 2);
}

}  // namespace
}  // namespace orv
