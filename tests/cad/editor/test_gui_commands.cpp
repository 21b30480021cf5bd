// The editor's numbered GUI commands and state broadcast, its key table and
// its pop-up menu.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QMimeData>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cad/editor/draftel.h"
#include "cad/model/insertion.h"
#include "cad/model/selection.h"
#include "cad/figures/arc.h"
#include "cad/figures/bmp_object.h"
#include "cad/figures/figure_menu.h"
#include "cad/figures/line.h"
#include "cad/figures/polyline.h"
#include "cad/figures/rectangle.h"
#include "cad/figures/text.h"
#include "editor_fixture.h"
#include "platform/system/scripted_prompts.h"
#include "platform/system/system.h"

namespace orv {
namespace {

using Editor = test::TEditorFixture;

// ---------------------------------------------------------------------------
// State broadcast

TEST(GUICommands, AssigningOnGUIEventReplaysEveryStateOnceInRegistrationOrder) {
  // The handler is set on a fresh editor, so what it hears comes from the assignment itself and
  // not from any command.
  Editor e;
  std::vector<std::int32_t> ids;
  e.cad.SetOnGUIEvent([&](void* Sender, std::int32_t Id, std::int32_t, const std::string&, double, bool) {
    EXPECT_EQ(Sender, &e.cad);
    ids.push_back(Id);
  });
  const std::vector<TEventEngine*> states = e.cad.GUIStatesInOrder();
  // The count is asserted first because the loop below uses one index for both lists.
  ASSERT_EQ(ids.size(), states.size());
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], states[i]->EventId());
  // Panel and view first (ruler visibility, grids), the document next, the editor's status texts last.
  auto pos = [&](std::int32_t Id) { return std::find(ids.begin(), ids.end(), Id) - ids.begin(); };
  EXPECT_LT(pos(135), pos(134));
  EXPECT_LT(pos(134), pos(TDLDrawing::gsPenWidth));
  EXPECT_LT(pos(TDLDrawing::gsPenWidth), pos(TDraftel::gsStatus1));
  EXPECT_EQ(ids.back(), TDraftel::gsStatus3);
  // Every state once.
  std::vector<std::int32_t> sorted = ids;
  // Sorting brings equal ids side by side, so one search for equal neighbours finds any state that
  // was sent twice.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST(GUICommands, GridToggleTwicePublishesInvertedThenStartValue) {
  Editor e;
  // The start value is read instead of assumed, so the test holds whichever way the grid is
  // switched by default.
  const bool start = e.cad.View()->Grids();
  std::vector<std::int32_t> published;
  e.cad.SetOnGUIEvent([&](void*, std::int32_t Id, std::int32_t Num, const std::string&, double, bool) {
    if (Id == 134) published.push_back(Num);
  });
  // Setting the handler has already replayed state 134 once. Without this the list would hold
  // three values instead of the two from the toggles.
  published.clear();
  e.cad.DoGUICommand(TGUICommand::ToggleGrids);
  e.cad.DoGUICommand(TGUICommand::ToggleGrids);
  // With the grid on at the start, the values are 0 and then 1.
  EXPECT_EQ(published, (std::vector<std::int32_t>{start ? 0 : 1, start ? 1 : 0}));
  EXPECT_EQ(e.cad.View()->Grids(), start);
}

TEST(GUICommands, DestroyedEditorLeavesNoSubscriberBehind) {
  std::size_t before = 0;
  {
    Editor e;
    // No handler has been set by this test, yet the first state has a subscriber, so there is a
    // connection that must be undone when the block ends and the editor is destroyed.
    before = e.cad.GUIStatesInOrder().front()->SubscriberCount();
    EXPECT_GE(before, 1u);
  }
  SUCCEED();  // the sanitizer build reports any call into the freed component
}

// ---------------------------------------------------------------------------
// The command table: arguments, command, effect and published state.

TEST(GUICommands, CommandTable) {
  // The steps run as arrange, command, check, all on one editor. The arrange step fills the FGUI
  // fields, because DoGUICommand takes nothing but the command and reads its arguments from them.
  struct Case {
    const char* name;
    std::function<void(Editor&)> arrange;  // fields and figures
    TGUICommand command;
    std::function<void(Editor&)> check;
  };
  const Case cases[] = {
      {"97 pen width from byte 0, nothing selected",
       [](Editor& e) { e.cad.FGUIByte = 0; }, TGUICommand::PenWidth,
       [](Editor& e) {
         // The byte is an index starting at zero and the width is one more: byte 0 means width 1.
         // The published state carries the index, not the width.
         EXPECT_EQ(e.D().DefaultPenWidth(), 1);
         EXPECT_EQ(e.D().GUIStates().Find(97)->NumVal(), 0);
       }},
      {"97 on a selected line sets its width, not the default",
       [](Editor& e) {
         // FSelected is written directly, which does not update the drawing's own record of the
         // selection. RebuildSelectionState has to follow, or the command would act as if nothing
         // were selected.
         e.AddLine(10, 10, 20, 20)->FSelected = 1;
         e.D().RebuildSelectionState();
         e.cad.FGUIByte = 4;
       },
       TGUICommand::PenWidth,
       [](Editor& e) {
         // Byte 4 gives width 5 on the selected line. The default width stays at 1, and the change
         // can be undone as one step.
         EXPECT_EQ(e.D().FigureAt(0)->FPenWidth, 5);
         EXPECT_EQ(e.D().DefaultPenWidth(), 1);
         EXPECT_EQ(e.UndoSteps(), 1);
       }},
      {"196 is no command", [](Editor&) {}, static_cast<TGUICommand>(196),
       [](Editor& e) {
         // The number is cast to the enumeration without being a command, so DoGUICommand must
         // pass over it and leave the drawing unmodified.
         EXPECT_EQ(e.D().FigureCount(), 0);
         EXPECT_FALSE(e.D().Modified());
       }},
      {"0 has no action", [](Editor&) {}, static_cast<TGUICommand>(0),
       [](Editor& e) { EXPECT_FALSE(e.D().Modified()); }},
      {"125 with index 18 is ignored",
       [](Editor& e) { e.cad.FGUIByte = 18; }, TGUICommand::Charset,
       [](Editor& e) {
         EXPECT_EQ(e.D().Font().Charset, TFont().Charset);
         EXPECT_FALSE(e.D().Modified());
       }},
      {"125 with index 17 sets the drawing font's character set",
       [](Editor& e) { e.cad.FGUIByte = 17; }, TGUICommand::Charset,
       [](Editor& e) {
         // 17 is the last index accepted, as the case before shows 18 being ignored. The lookup
         // function supplies the expected value, so the test repeats no character set number.
         std::uint8_t cs = 0;
         ASSERT_TRUE(CharsetAtIndex(17, cs));
         EXPECT_EQ(e.D().Font().Charset, cs);
       }},
      {"28 bold without a text makes the drawing font bold",
       [](Editor& e) { e.cad.FGUIFlag = true; }, TGUICommand::Bold,
       [](Editor& e) { EXPECT_TRUE(e.D().Font().Style & fsBold); }},
      {"118 with an empty name selects kind 3",
       [](Editor& e) { e.cad.FGUIFileName.clear(); }, TGUICommand::BlockFileTool,
       [](Editor& e) {
         // The tool is selected even without a file name. It then has nothing to insert, so a
         // click on the page adds no figure.
         EXPECT_EQ(e.cad.ToolKind(), TDraftel::tkBlockFile);
         EXPECT_EQ(e.cad.ToolClass(), "");
         e.Click(20, 20);
         EXPECT_EQ(e.D().FigureCount(), 0);
       }},
      {"13 selects the line tool", [](Editor&) {}, TGUICommand::LineTool,
       [](Editor& e) {
         EXPECT_EQ(e.cad.ToolKind(), TDraftel::tkCreate);
         EXPECT_EQ(e.cad.ToolClass(), "TLine");
       }},
      {"35 selects the mirror tool", [](Editor&) {}, TGUICommand::MirrorTool,
       [](Editor& e) {
         EXPECT_EQ(e.cad.ToolKind(), TDraftel::tkModify);
         EXPECT_EQ(e.cad.ToolClass(), "TMirror");
       }},
      {"143 with 2 names no ruler system", [](Editor& e) { e.cad.FGUIByte = 2; }, TGUICommand::RulerSystem,
       [](Editor& e) { EXPECT_EQ(e.cad.View()->RulerSystem(), TRulerSystem::rsMetric); }},
      {"78 zooms to 150", [](Editor&) {}, TGUICommand::Zoom150,
       [](Editor& e) { EXPECT_EQ(e.cad.View()->ZoomScale(), 150); }},
      {"46 with no arc makes pie the default, no undo", [](Editor&) {}, TGUICommand::PieArcs,
       [](Editor& e) {
         // A default is a setting for figures drawn later and not a change to a figure, so it
         // leaves the undo list empty.
         EXPECT_EQ(e.D().DefaultArcStyle(), TArcStyle::asPie);
         EXPECT_EQ(e.UndoSteps(), 0);
       }},
      {"46 on a selected arc", [](Editor& e) {
         // The final argument marks the arc as selected. It starts open, so that both the change
         // to pie and the way back by Undo can be seen.
         TArc* a = AddArc(e.D(), 0, 1, 50, 50, 10, 0, 1, 0, clBlack, 1, clWhite, TArcStyle::asOpen, true);
         ASSERT_NE(a, nullptr);
         e.D().RebuildSelectionState();
       }, TGUICommand::PieArcs,
       [](Editor& e) {
         EXPECT_EQ(static_cast<TArc*>(e.D().FigureAt(0))->FArcStyle, TArcStyle::asPie);
         // The default stays open: with an arc selected the command changes that arc and nothing
         // else.
         EXPECT_EQ(e.D().DefaultArcStyle(), TArcStyle::asOpen);
         e.D().Undo();
         EXPECT_EQ(static_cast<TArc*>(e.D().FigureAt(0))->FArcStyle, TArcStyle::asOpen);
       }},
      {"21 ends the running rubber band before undoing",
       [](Editor& e) {
         // Two clicks complete a line. The third one starts another, which leaves a tool figure
         // waiting for its end point when the command arrives.
         e.cad.SetTool(TDraftel::tkCreate, "TLine");
         e.Click(10, 10);
         e.Click(20, 20);
         e.Click(40, 40);  // a second line has begun
         ASSERT_NE(e.cad.ToolFigure(), nullptr);
       },
       TGUICommand::Undo,
       [](Editor& e) {
         // The unfinished line is dropped first and then the finished one is undone, so no figure
         // remains. The line tool itself stays chosen and is ready for a new first click.
         EXPECT_EQ(e.cad.ToolFigure(), nullptr);
         EXPECT_EQ(e.cad.ClickCount(), 0);
         EXPECT_EQ(e.D().FigureCount(), 0);
         EXPECT_EQ(e.cad.ToolKind(), TDraftel::tkCreate);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets an editor of its own, because defaults, tool and undo list would otherwise
    // carry over from one case to the next.
    Editor e;
    TScriptedPrompts prompts;
    e.D().SetPrompts(&prompts);
    // The flag is cleared before the arrange step, so a later check for an unmodified drawing
    // speaks about the command.
    e.D().SetModified(false);
    c.arrange(e);
    e.cad.DoGUICommand(c.command);
    c.check(e);
    EXPECT_EQ(prompts.UnansweredCount(), 0);
  }
}

// Every command of the table does something, and the ids the table leaves
// empty do nothing. Each id runs on the same small drawing (some figures of
// every kind selected, others not, a tool other than selecting, every
// argument field set, prompts cancelled); what the editor shows afterwards
// (figures, tool, states, zoom, page, undo, prompts, clipboard, dialogs) is
// compared with what it showed before.
class GUICommandEffects : public ::testing::Test {
 protected:
  // Builds the editor anew and replaces the one before, which makes the pointers to its figures
  // invalid. Picture and rectangle are therefore assigned again on each call.
  void Arrange() {
    editor = std::make_unique<test::TEditorFixture>();
    test::TEditorFixture& e = *editor;
    TDLDrawing& d = e.D();
    d.SetPrompts(&prompts);
    e.cad.OnTerminate = [] {};
    // Shown lists the formats on the clipboard, which is shared by the whole application. Left
    // over from an earlier Copy, they would hide the effect of the next one.
    QApplication::clipboard()->clear();
    // Two lines that meet, one of them across the polyline.
    AddLine(d, 0, 1, 10, 90, 60, 30, 0, clBlack, 0, true);
    AddLine(d, 0, 1, 60, 30, 95, 20, 0, clBlack, 0, true);
    AddArc(d, 0, 1, 50, 30, 10, 0, 1, 0, clBlack, 0, clWhite, TArcStyle::asOpen, true);
    AddPolyline(d, 0, {DoublePoint(10, 50), DoublePoint(50, 60), DoublePoint(90, 50)}, 1, 0, clBlack, 0, 0, clWhite,
                false, true);
    AddText(d, 0, "Label", 20, 80, 0, 5, 0, "Arial", 0, clBlack, true);
    QImage image(8, 8, QImage::Format_RGB888);
    image.fill(Qt::red);
    picture = AddFigure(d, 0, TBMPObject::CreateFromPicture(image, 60, 30, d.GetLayer(0), 1, &d), true);
    rectangle = AddRectangle(d, 0, 1, 55, 25, 75, 45, 0, clBlack, 0, clWhite, false);
    AddLine(d, 0, 1, 5, 95, 95, 95, 0, clBlack, 0, false);
    d.RebuildSelectionState();
    e.cad.SetTool(TDraftel::tkDelete, "");
    // A value equal to what the editor already holds would look like a command without effect.
    // Byte 1, for example, asks for pen width 2 where the default is 1.
    e.cad.FGUIInteger = 0x123456;
    e.cad.FGUIByte = 1;
    e.cad.FGUIString = "LINE 0,0,10,10";
    e.cad.FGUIFlag = true;
    e.cad.FGUIDouble = 7.5;
    e.cad.FGUIFileName.clear();
  }

  // Commands whose effect shows only from some other state.
  void ArrangeFor(TGUICommand Command) {
    using C = TGUICommand;
    test::TEditorFixture& e = *editor;
    TDLDrawing& d = e.D();
    // These preparations run as commands themselves and before the first snapshot, so their own
    // effects are not counted for the command under test.
    switch (Command) {
      case C::Redo: e.cad.DoGUICommand(C::Undo); break;                        // something to redo
      case C::Paste: e.cad.DoGUICommand(C::Copy); break;                       // something to paste
      case C::UngroupSelection: e.cad.DoGUICommand(C::GroupSelection); break;  // a group to ungroup
      case C::OpenArcs: e.cad.DoGUICommand(C::PieArcs); break;                 // an arc that is not open
      case C::StraightSegments: e.cad.DoGUICommand(C::CurvedSegments); break;  // curved segments to straighten
      case C::ZoomActualSize: e.cad.DoGUICommand(C::Zoom50); break;            // a zoom other than 100
      case C::ClipPicture:  // a clip needs exactly a picture and a closed figure
        // Arrange leaves the picture selected among several other figures. All are deselected
        // first, so that the selection holds exactly these two.
        DeselectAll(d, 0);
        picture->FSelected = 1;
        rectangle->FSelected = 1;
        d.RebuildSelectionState();
        break;
      default: break;
    }
  }

  // What the editor shows, as text.
  std::string Shown() {
    // Two of these texts are compared as a whole, so anything that changes by itself between two
    // calls must stay out. A new kind of effect has to be added here, or its command will seem to
    // do nothing.
    test::TEditorFixture& e = *editor;
    std::ostringstream s;
    TDLDrawing& d = e.D();
    TDLDrawBox& v = *e.cad.View();
    s << "tool " << e.cad.ToolKind() << ' ' << e.cad.ToolClass() << " zoom " << v.ZoomScale() << " step "
      << v.GridStep() << " page " << v.WorkWidth() << 'x' << v.WorkHeight() << " scale " << d.MapScale() << " undo "
      << d.UndoCursor() << " modified " << d.Modified() << " default arc " << int(d.DefaultArcStyle())
      << " closed " << d.DefaultPLineClosed() << " height " << d.DefaultTextHeight() << '\n';
    for (TEventEngine* g : e.cad.GUIStatesInOrder())
      s << "state " << g->EventId() << ' ' << g->NumVal() << ' ' << g->StrVal() << ' ' << g->DblVal() << ' '
        << g->Enabled() << '\n';
    for (std::int32_t i = 0; i < d.FigureCount(); ++i) {
      TFigure* f = d.FigureAt(i);
      // The figure's record without its id, which is made from the clock.
      const std::int32_t id = f->FFigureId;
      // Zero takes the place of the id only while the record is written. The id is put back right
      // after, so that looking at the drawing does not alter it.
      f->FFigureId = 0;
      TMemoryStream record;
      f->WriteRecord(record);
      f->FFigureId = id;
      s << "figure " << f->ClassName() << ' ' << int(f->FSelected) << ' ';
      for (std::uint8_t b : record.Bytes()) s << int(b) << ',';
      s << '\n';
    }
    for (const TPromptCall& c : prompts.Calls()) s << "prompt " << c.Caption.toStdString() << '\n';
    // Only the names of the formats are listed, not the data. That is enough to show Copy and Cut,
    // since the clipboard was empty before.
    if (const QMimeData* m = QApplication::clipboard()->mimeData())
      for (const QString& f : m->formats()) s << "clipboard " << f.toStdString() << '\n';
    return s.str();
  }

  // Held by pointer so that Arrange can replace the whole editor in the middle of a test.
  std::unique_ptr<test::TEditorFixture> editor;
  TScriptedPrompts prompts;
  // Both point to figures owned by the current drawing. They are used by ArrangeFor, directly
  // after Arrange has set them.
  TFigure* picture = nullptr;
  TFigure* rectangle = nullptr;
};

TEST_F(GUICommandEffects, TheTableActsAndItsGapsDoNot) {
  // The ids expected to do nothing. The ranges below include both ends, so {68, 72} adds five ids.
  // A command that gains an action must be taken out of here.
  std::set<std::uint32_t> idle = {0, 11, 84, 115, 116, 171, 182};
  const std::pair<std::uint32_t, std::uint32_t> idleRanges[] = {
      {68, 72},   {88, 90},   {99, 103},  {105, 111}, {119, 121},
      {127, 133}, {144, 146}, {150, 168}, {174, 180}, {196, 200}};
  for (const auto& [first, last] : idleRanges)
    for (std::uint32_t id = first; id <= last; ++id) idle.insert(id);
  bool untouched = false;  // the editor is as Arrange left it: the last command did nothing
  for (std::uint32_t id = 0; id <= 200; ++id) {
    const auto command = static_cast<TGUICommand>(id);
    // A new editor is needed only after a command that changed something. After an idle id the old
    // one still is as arranged, which saves rebuilding it.
    if (!untouched) Arrange();
    ArrangeFor(command);
    // The scripted prompts outlive the editors, and the preparation may have used them. Clearing
    // comes before the first snapshot, so prompts in the second one belong to this command.
    prompts.Clear();
    const std::string before = Shown();
    // The print preview is a modal window: it shows, and is closed at once.
    std::string modal;
    // The timer has to be started before the command, because a modal window keeps DoGUICommand
    // from returning. Its own event loop then runs the timer, which closes the window.
    QTimer::singleShot(0, [&modal] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        modal = w->metaObject()->className();
        w->close();
      }
    });
    editor->cad.DoGUICommand(command);
    // If no window opened, the timer is still pending and fires here. It must not outlive this
    // pass of the loop, because it writes to the local variable modal.
    QApplication::processEvents();
    // Opening and closing a window changes nothing that Shown reports, so its class name is added
    // to make it count as an effect.
    const std::string after = Shown() + modal;
    untouched = after == before;
    // The comparison works both ways: an idle id that acts fails, and so does a listed command
    // that leaves no trace.
    EXPECT_EQ(untouched, idle.count(id) == 1) << "command " << id;
  }
}

TEST(GUICommands, PromptCommandsConvertInchesAndApplyOnlyWhenConfirmed) {
  Editor e;
  TScriptedPrompts prompts;
  e.D().SetPrompts(&prompts);
  // 254 mm is exactly 10 inches, so the proposal is a round number. Confirming it must bring back
  // the same width without a rounding error.
  ASSERT_TRUE(e.cad.View()->SetWorkWidth(254.0));
  e.cad.View()->SetRulerSystem(TRulerSystem::rsWhitworth);
  prompts.AnswerText(QStringLiteral("10.000"));  // the proposal, confirmed as it stands
  e.cad.DoGUICommand(TGUICommand::PageWidth);
  ASSERT_EQ(prompts.Calls().size(), 1u);
  EXPECT_EQ(prompts.Calls()[0].Caption, QStringLiteral("Page Width..."));
  EXPECT_EQ(prompts.Calls()[0].Text, QStringLiteral("Enter the value as Inch"));
  EXPECT_EQ(prompts.Calls()[0].Initial, QStringLiteral("10.000"));
  EXPECT_DOUBLE_EQ(e.cad.View()->WorkWidth(), 254.0);

  prompts.AnswerText(QStringLiteral("5"));
  e.cad.DoGUICommand(TGUICommand::PageHeight);
  // The typed 5 is taken as inches: 5 * 25.4 = 127 mm. The page keeps its size in millimetres
  // whatever the ruler shows.
  EXPECT_DOUBLE_EQ(e.cad.View()->WorkHeight(), 127.0);

  // A cancelled prompt changes nothing.
  const double step = e.cad.View()->GridStep();
  prompts.AnswerCancel();
  e.cad.DoGUICommand(TGUICommand::GridStep);
  // The grid step has its own unit under the inch ruler, sixteenths, so its prompt differs from
  // that of the page sizes.
  EXPECT_EQ(prompts.Calls().back().Text, QStringLiteral("Enter the value as 1/16 Inch"));
  EXPECT_EQ(e.cad.View()->GridStep(), step);

  e.cad.View()->SetRulerSystem(TRulerSystem::rsMetric);
  prompts.AnswerText(QStringLiteral("100"));
  e.cad.DoGUICommand(TGUICommand::MapScale);
  EXPECT_EQ(prompts.Calls().back().Caption, QStringLiteral("Map Scale..."));
  // The map scale is a plain ratio, so the number is taken over as typed.
  EXPECT_EQ(e.D().MapScale(), 100);
}

// A settings store of the test's own, with the block folder in it.
class BlockFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FSettings.isValid());
    // This redirects INI settings of the user scope to the temporary folder. It has to come before
    // the settings object is created, since Qt does not apply a new path to objects that already
    // exist.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, FSettings.path());
    // Format, scope, organization and application, together with the group below, must match what
    // the editor reads. A difference in one of them would leave the editor without this block
    // folder.
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(kSettingsOrganization),
                QString::fromLatin1(kSettingsApplication));
    s.beginGroup(SettingsGroupOfKey(QString::fromLatin1(kDefaultSettingsKey)));
    s.setValue(QStringLiteral("BlockDir"), FBlocks.path());
  }
  QTemporaryDir FSettings, FBlocks;
};

TEST_F(BlockFolderTest, MakeBlockRefusesPathsAndWritesIntoTheBlockFolder) {
  Editor e;
  TScriptedPrompts prompts;
  e.D().SetPrompts(&prompts);
  std::vector<QString> saved;
  // The hook stands in for writing the block. It records the full path it is given and reports
  // success, so no block file is created.
  e.cad.SaveSelectionAsBlock = [&](TDLDrawing&, const QString& Name) {
    saved.push_back(Name);
    return true;
  };
  // A name may not lead out of the block folder or into another one: these have a separator, a
  // drive, a parent folder or nothing at all.
  for (const char* bad : {"../x", "", "a/b", "..", "c:\\x"}) {
    SCOPED_TRACE(bad);
    prompts.Clear();
    prompts.AnswerText(QString::fromLatin1(bad));
    // The second answer is for the error message that follows the bad name. That makes two
    // prompts, and the hook is not reached.
    prompts.AnswerMessage(TMsgResult::Ok);
    e.cad.DoGUICommand(TGUICommand::MakeBlock);
    ASSERT_EQ(prompts.Calls().size(), 2u);
    EXPECT_EQ(prompts.Calls()[0].Caption, QStringLiteral("Make Block"));
    EXPECT_EQ(prompts.Calls()[0].Text, QStringLiteral("Block Name"));
    EXPECT_EQ(prompts.Calls()[1].Icon, TMsgIcon::Error);
  }
  EXPECT_TRUE(saved.empty());
  prompts.Clear();
  prompts.AnswerText(QStringLiteral("door"));
  QTest::keyClick(e.Surface(), Qt::Key_M, Qt::ControlModifier);  // Ctrl+M is the same command
  ASSERT_EQ(saved.size(), 1u);
  // The name typed was just "door"; the folder from the settings and the .dfb extension are added
  // before the hook is called.
  EXPECT_EQ(saved[0], QDir(FBlocks.path()).filePath(QStringLiteral("door.dfb")));
  // Cancel asks nothing more.
  prompts.Clear();
  prompts.AnswerCancel();
  e.cad.DoGUICommand(TGUICommand::MakeBlock);
  EXPECT_EQ(prompts.Calls().size(), 1u);
  EXPECT_EQ(saved.size(), 1u);
}

// ---------------------------------------------------------------------------
// Keys

TEST(GUIKeys, ArrowsMoveTheSelectionByOneOrTwentyWithTheAxisFlipsAndTheVeto) {
  // Each row is pressed twice, once allowed and once refused. The expected shift is given in world
  // units, so it shows the sign flip that the zero corner causes.
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    TVertZero vz;
    THorzZero hz;
    double dx, dy;  // of the figure's first point in the world
  };
  // An arrow moves by 1 and with Ctrl by 20. With the zero at the top y grows downwards, so Up is
  // -1 there and +1 with the zero at the bottom. With the zero at the right the sign of x turns in
  // the same way.
  const Case cases[] = {
      {Qt::Key_Left, Qt::NoModifier, TVertZero::vzBottom, THorzZero::vzLeft, -1, 0},
      {Qt::Key_Right, Qt::ControlModifier, TVertZero::vzBottom, THorzZero::vzLeft, 20, 0},
      {Qt::Key_Up, Qt::NoModifier, TVertZero::vzBottom, THorzZero::vzLeft, 0, 1},
      {Qt::Key_Up, Qt::NoModifier, TVertZero::vzTop, THorzZero::vzLeft, 0, -1},
      {Qt::Key_Down, Qt::ControlModifier, TVertZero::vzBottom, THorzZero::vzLeft, 0, -20},
      {Qt::Key_Right, Qt::NoModifier, TVertZero::vzBottom, THorzZero::vzRight, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QKeySequence(c.key | c.mods).toString().toStdString());
    Editor e;
    e.cad.View()->SetVerticalZero(c.vz);
    e.cad.View()->SetHorizontalZero(c.hz);
    TLine* l = e.AddLine(40, 40, 50, 50);
    SelectAll(e.D(), 0);
    std::vector<std::pair<double, double>> asked;
    // This handler leaves the CanMove argument alone, and the move goes ahead. It is called once
    // for a key press, with the distances in x and y.
    e.cad.OnMoveByArrows = [&](void*, double DX, double DY, bool&) { asked.emplace_back(DX, DY); };
    QTest::keyClick(e.Surface(), c.key, c.mods);
    EXPECT_NEAR(l->ReadPoint(1).x, 40 + c.dx, 1e-9);
    EXPECT_NEAR(l->ReadPoint(1).y, 40 + c.dy, 1e-9);
    ASSERT_EQ(asked.size(), 1u);
    // The veto leaves the figure where it is.
    e.cad.OnMoveByArrows = [](void*, double, double, bool& CanMove) { CanMove = false; };
    // The expected position is the one after the first press, so the second press must have added
    // nothing.
    QTest::keyClick(e.Surface(), c.key, c.mods);
    EXPECT_NEAR(l->ReadPoint(1).x, 40 + c.dx, 1e-9);
    EXPECT_NEAR(l->ReadPoint(1).y, 40 + c.dy, 1e-9);
  }
}

TEST(GUIKeys, BuiltInKeysAreConsumedAndOnKeyStrokeMayStopThem) {
  Editor e;
  TScriptedPrompts prompts;
  e.D().SetPrompts(&prompts);
  e.AddLine(10, 10, 20, 20);
  e.AddLine(30, 30, 40, 40);
  // A letter without Ctrl does nothing and is taken.
  EXPECT_TRUE(e.cad.KeyCommand(Qt::Key_A, 0));
  // The return value only tells that the key was taken, not that it did something, so the
  // selection is checked as well.
  EXPECT_TRUE(e.D().Selection().empty());
  // A key outside the table is not taken.
  EXPECT_FALSE(e.cad.KeyCommand(Qt::Key_F5, 0));
  // Ctrl+A on the base layer selects on every layer; Ctrl+G groups, Ctrl+Shift+G ungroups.
  const std::int32_t other = e.D().AddLayer("other");
  AddLine(e.D(), other, 1, 60, 60, 70, 70, 0, clBlack, 0, false);
  // The 2 is the Ctrl bit of the shift argument, the same state that the simulated key clicks
  // produce with the Ctrl modifier.
  EXPECT_TRUE(e.cad.KeyCommand(Qt::Key_A, 2));
  // Two lines on the base layer and one on the added layer. An action limited to the current layer
  // would give 2.
  EXPECT_EQ(e.D().Selection().size(), 3u);
  QTest::keyClick(e.Surface(), Qt::Key_G, Qt::ControlModifier);
  // The group takes the place of its three members, so the drawing counts one figure until it is
  // ungrouped.
  EXPECT_EQ(e.D().FigureCount(), 1);
  QTest::keyClick(e.Surface(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(e.D().FigureCount(), 3);
  // Ctrl+Z undoes, Ctrl+Y redoes.
  const std::int32_t steps = e.UndoSteps();
  QTest::keyClick(e.Surface(), Qt::Key_Z, Qt::ControlModifier);
  // Undo takes back the ungrouping alone, the latest step, which brings the single group back.
  // Redo splits it into three again.
  EXPECT_EQ(e.UndoSteps(), steps - 1);
  EXPECT_EQ(e.D().FigureCount(), 1);
  QTest::keyClick(e.Surface(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(e.D().FigureCount(), 3);
  // Ctrl+3 sets the guide trace.
  QTest::keyClick(e.Surface(), Qt::Key_3, Qt::ControlModifier);
  EXPECT_EQ(e.cad.View()->GuideTrace(), TGuideTraces::gtThirty);
  // The host stops a key: nothing happens, and the key is taken.
  std::vector<int> heard;
  // CanHandle is passed by reference, and false stops the built-in action. The handler is asked
  // before the action runs.
  e.cad.OnKeyStroke = [&](void*, int Key, TShiftState Shift, bool& CanHandle) {
    heard.push_back(Key);
    EXPECT_EQ(Shift, ssCtrl);
    CanHandle = false;
  };
  EXPECT_TRUE(e.cad.KeyCommand(Qt::Key_0, 2));
  EXPECT_EQ(e.cad.View()->GuideTrace(), TGuideTraces::gtThirty);
  EXPECT_EQ(heard, std::vector<int>{Qt::Key_0});
  // Ctrl+L renames the first selected figure.
  e.cad.OnKeyStroke = nullptr;
  prompts.AnswerText(QStringLiteral("wall"));
  QTest::keyClick(e.Surface(), Qt::Key_L, Qt::ControlModifier);
  ASSERT_FALSE(prompts.Calls().empty());
  EXPECT_EQ(prompts.Calls().back().Caption, QStringLiteral("Edit Name"));
  // Selection().front() is the figure that was renamed. The redo before has left the figures
  // selected, which the command depends on.
  EXPECT_EQ(e.D().Selection().front()->FName, "wall");
  EXPECT_EQ(prompts.UnansweredCount(), 0);
}

TEST(GUIKeys, DeleteActsOnlyWhileTheComponentHasTheFocus) {
  Editor e;
  e.AddLine(10, 10, 20, 20);
  SelectAll(e.D(), 0);
  // A second window takes the focus away from the drawing, as a text field of the host program
  // would.
  QWidget other;
  other.show();
  other.setFocus();
  QApplication::setActiveWindow(&other);
  // Without the focus the key is still reported as taken, but the selected line must survive.
  EXPECT_TRUE(e.cad.KeyCommand(Qt::Key_Delete, 0));
  EXPECT_EQ(e.D().FigureCount(), 1);
  QApplication::setActiveWindow(&e.cad);
  e.Surface()->setFocus();
  // Some platforms, offscreen ones among them, may refuse the focus. The second half would then
  // fail for a reason outside the editor, so it is skipped.
  if (QApplication::focusWidget() != e.Surface()) GTEST_SKIP() << "the platform gives no keyboard focus";
  EXPECT_TRUE(e.cad.KeyCommand(Qt::Key_Delete, 0));
  EXPECT_EQ(e.D().FigureCount(), 0);
}

TEST(GUIKeys, CtrlKeysWinOverTheWindowsShortcutsWhileTheDrawingHasTheFocus) {
  Editor e;
  for (Qt::Key k : {Qt::Key_G, Qt::Key_Z, Qt::Key_C, Qt::Key_3}) {
    // Qt sends this event before it looks for a shortcut. A widget that accepts it receives the
    // key as an ordinary key press, and the window's shortcut does not fire.
    QKeyEvent over(QEvent::ShortcutOverride, k, Qt::ControlModifier);
    // The event is set to ignored first, so that an accepted state afterwards can come only from
    // the editor.
    over.ignore();
    QApplication::sendEvent(e.Surface(), &over);
    EXPECT_TRUE(over.isAccepted()) << k;
  }
  // F5 is not in the editor's key table, so the event stays ignored and a shortcut of the host
  // window may use the key.
  QKeyEvent plain(QEvent::ShortcutOverride, Qt::Key_F5, Qt::ControlModifier);
  plain.ignore();
  QApplication::sendEvent(e.Surface(), &plain);
  EXPECT_FALSE(plain.isAccepted());
}

// ---------------------------------------------------------------------------
// Pop-up menu

std::vector<std::pair<QString, int>> MenuItems(QMenu* Menu) {
  // Reads the top level only, and a submenu counts as one item. An item without a tag is listed as
  // -2, which keeps it apart from the tag 0 that a built-in item carries.
  std::vector<std::pair<QString, int>> items;
  for (QAction* a : Menu->actions())
    if (!a->isSeparator()) items.emplace_back(a->text(), a->data().isValid() ? a->data().toInt() : -2);
  return items;
}

// The item of that caption, in the menu or any of its submenus.
QAction* FindItem(QMenu* Menu, const QString& Caption) {
  for (QAction* a : Menu->actions()) {
    if (a->isSeparator()) continue;
    // An entry that opens a submenu is searched but never returned itself, so only items that can
    // be clicked are found. The first match in menu order wins.
    if (QMenu* sub = a->menu()) {
      if (QAction* found = FindItem(sub, Caption)) return found;
    } else if (a->text() == Caption) {
      return a;
    }
  }
  return nullptr;
}

// Selects the one figure, builds the pop-up menu and clicks the item.
bool ClickItem(Editor& E, TFigure* Figure, const char* Caption) {
  // The menu is built from the current selection, so other figures are deselected first. It is
  // built anew on each call, which means an item found earlier must not be kept.
  DeselectAll(E.D(), 0);
  Figure->FSelected = 1;
  E.D().RebuildSelectionState();
  // A menu that would not be shown counts as a failed click, just like a caption that is not
  // found.
  if (!E.cad.BuildPopupMenu(0, 0)) return false;
  QAction* item = FindItem(E.cad.PopupMenu(), QString::fromLatin1(Caption));
  if (!item) return false;
  item->trigger();
  return true;
}

// A line whose menu stands for the whole pop-up menu, as a figure that
// offers only its own choices does: it clears the menu it is given.
class TChoiceLine : public TLine {
 public:
  using TLine::TLine;
  // BaseTag is passed by reference and must go up by one for each item, the submenu's own entry
  // included. Starting at 20, First gets 20, More 21 and Second 22, and the next free tag is 23.
  void AddMenuItems(TFigureMenu* Menu, std::int32_t& BaseTag) override {
    Menu->clear();
    Menu->addAction(QStringLiteral("First"))->setData(BaseTag++);
    TFigureMenu* More = Menu->addMenu(QStringLiteral("More"));
    More->menuAction()->setData(BaseTag++);
    More->addAction(QStringLiteral("Second"))->setData(BaseTag++);
  }
  void MenuCommand(std::int32_t Command) override { Commands.push_back(Command); }
  // The tags in the order the figure received them, so a test can see which item reached it.
  std::vector<std::int32_t> Commands;
};

// The figure's items, submenus included, are shown and wired in the editor's
// menu; a figure that cleared its menu replaces the built-in items, and the
// host's items still follow.
TEST(GUIPopup, AFigureThatClearsItsMenuReplacesTheBuiltInItems) {
  Editor e;
  auto made = NewFigure<TChoiceLine>(e.D().GetLayer(0), 1, &e.D());
  made->InitDefaults();
  made->SetBothPoints(1, DoublePoint(10, 10));
  made->SetBothPoints(2, DoublePoint(40, 30));
  // The drawing takes ownership here and made becomes empty, so the figure is reached through the
  // returned pointer from now on.
  auto* line = static_cast<TChoiceLine*>(e.D().AppendFigure(std::move(made)));
  line->FSelected = 1;
  e.D().RebuildSelectionState();
  e.cad.CustomPopItems = "Alpha";
  ASSERT_TRUE(e.cad.BuildPopupMenu(20, 10));
  EXPECT_EQ(e.cad.PopupNextTag(), 23);
  // Second is missing from this list because it sits in the submenu. The host's item has 500
  // although the figure's tags ended at 22, as host tags have a range of their own.
  EXPECT_EQ(MenuItems(e.cad.PopupMenu()),
            (std::vector<std::pair<QString, int>>{{"First", 20}, {"More", 21}, {"Alpha", 500}}));
  FindItem(e.cad.PopupMenu(), QStringLiteral("Second"))->trigger();
  FindItem(e.cad.PopupMenu(), QStringLiteral("First"))->trigger();
  // The figure receives the full tags, not positions counted from 20, and in the order of the
  // clicks.
  EXPECT_EQ(line->Commands, (std::vector<std::int32_t>{22, 20}));
  // Built again, the menu holds the same items once.
  ASSERT_TRUE(e.cad.BuildPopupMenu(20, 10));
  EXPECT_EQ(MenuItems(e.cad.PopupMenu()).size(), 3u);
}

TEST(GUIPopup, FigureItemsFromTwentyHostItemsFromFiveHundred) {
  Editor e;
  TArc* arc = AddArc(e.D(), 0, 1, 50, 50, 20, 0, 1.5, 0, clBlack, 0, clWhite, TArcStyle::asOpen, true);
  e.D().RebuildSelectionState();
  ASSERT_EQ(e.D().Selection().size(), 1u);
  e.cad.CustomPopItems = "Alpha,Beta";
  std::vector<std::int32_t> host;
  e.cad.OnPopMenuClicked = [&](void*, std::int32_t I) { host.push_back(I); };
  ASSERT_TRUE(e.cad.BuildPopupMenu(20, 10));
  EXPECT_EQ(e.cad.PopupNextTag(), 24);  // the arc's four items
  const auto items = MenuItems(e.cad.PopupMenu());
  // A caption that is not in the top level gives -1, which no item carries as its tag in this
  // menu.
  auto tagOf = [&](const char* Caption) {
    for (const auto& [text, tag] : items)
      if (text == QString::fromLatin1(Caption)) return tag;
    return -1;
  };
  EXPECT_EQ(tagOf("Open Arc"), 20);
  EXPECT_EQ(tagOf("Pie Arc"), 21);
  EXPECT_EQ(tagOf("Invert Arc"), 23);
  EXPECT_EQ(tagOf("Alpha"), 500);
  EXPECT_EQ(tagOf("Beta"), 501);
  EXPECT_EQ(tagOf("Zoom"), 0);
  EXPECT_EQ(tagOf("Rotate Selection"), 8);
  EXPECT_EQ(tagOf("Group Selection"), -1);  // one figure only
  // Clicking: the figure's own item goes to the figure, the host's to the host.
  for (QAction* a : e.cad.PopupMenu()->actions())
    if (a->text() == QStringLiteral("Pie Arc") || a->text() == QStringLiteral("Beta")) a->trigger();
  EXPECT_EQ(arc->FArcStyle, TArcStyle::asPie);
  // The host hears the position in its own list: Beta has tag 501, and 501 - 500 = 1.
  EXPECT_EQ(host, std::vector<std::int32_t>{1});
  // A submenu's items are wired too.
  FindItem(e.cad.PopupMenu(), QStringLiteral("Zoom 50%"))->trigger();
  EXPECT_EQ(e.cad.View()->ZoomScale(), 50);
  // Lock and unlock.
  e.cad.PopupItemClick(9);
  // Item 9 locks moving and editing together, and item 10 releases both again.
  EXPECT_TRUE(arc->FLockMove && arc->FLockEdit);
  e.cad.PopupItemClick(10);
  EXPECT_FALSE(arc->FLockMove || arc->FLockEdit);
}

// Every figure's own items reach it through the menu, as one undo step.
TEST(GUIPopup, RealFiguresTakeTheirOwnItems) {
  Editor e;
  TArc* arc = AddArc(e.D(), 0, 1, 50, 50, 20, 0, 1.5, 0, clBlack, 0, clWhite, TArcStyle::asOpen, false);
  TText* text = AddText(e.D(), 0, "Label", 10, 80, 0, 5, 0, "Arial", 0, clBlack, false);
  QImage picture(8, 8, QImage::Format_RGB888);
  picture.fill(Qt::red);
  auto* bitmap = static_cast<TBMPObject*>(
      e.D().AppendFigure(TBMPObject::CreateFromPicture(picture, 60, 30, e.D().GetLayer(0), 1, &e.D())));
  // Done reads the one field that the item is meant to change, so the loop can test it before and
  // after the click.
  struct Case {
    const char* What;
    TFigure* Figure;
    const char* Caption;
    std::function<bool()> Done;
  };
  // The order matters for the arc: the second case starts from the pie that the first one left.
  // Bitmap items are also applied one after the other to the same figure.
  const Case cases[] = {
      {"arc", arc, "Pie Arc", [&] { return arc->FArcStyle == TArcStyle::asPie; }},
      {"arc again", arc, "fmChordArc", [&] { return arc->FArcStyle == TArcStyle::asChord; }},
      {"text", text, "Outlined", [&] { return text->FOutlined == 1; }},
      {"picture", bitmap, "Transparent", [&] { return bitmap->FTransparent == 1; }},
      {"picture flipped", bitmap, "Flip Vertical", [&] { return bitmap->FFlippedV == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const std::int32_t steps = e.UndoSteps();
    // The property must be unset before the click. If it were set already, the check after the
    // click would prove nothing.
    ASSERT_FALSE(c.Done());
    ASSERT_TRUE(ClickItem(e, c.Figure, c.Caption));
    EXPECT_TRUE(c.Done());
    EXPECT_EQ(e.UndoSteps(), steps + 1);
  }
}

// A host adds a fill bitmap; a closed polyline's "Brush Pattern" menu offers
// it and the polyline is filled with it.
TEST(GUIPopup, PolylineTakesAHostAddedBrushPattern) {
  Editor e;
  TPolyline* p = AddPolygon(e.D(), 0, {DoublePoint(20, 20), DoublePoint(80, 20), DoublePoint(80, 80), DoublePoint(20, 80)},
                            1, 0, clBlack, 0, clWhite, false);
  // The pattern menu is offered for a closed outline, which has an inside to fill, so this is made
  // sure of first.
  ASSERT_TRUE(p && p->FClosed);
  p->FSelected = 1;
  e.D().RebuildSelectionState();
  ASSERT_TRUE(e.cad.BuildPopupMenu(0, 0));
  EXPECT_NE(FindItem(e.cad.PopupMenu(), QStringLiteral("No Brush Pattern")), nullptr);
  EXPECT_EQ(FindItem(e.cad.PopupMenu(), QStringLiteral("Brush1")), nullptr);  // the list starts empty
  EXPECT_EQ(e.D().AddBrushPattern(QImage()), -1);  // an empty bitmap is no pattern
  QImage magenta(8, 8, QImage::Format_RGB888);
  magenta.fill(QColor(255, 0, 255));
  // Patterns are numbered from 0 in the drawing, while the menu captions count from 1, so pattern
  // 0 appears as Brush1.
  ASSERT_EQ(e.D().AddBrushPattern(magenta), 0);
  ASSERT_EQ(e.D().GetBrushPatternCount(), 1);
  ASSERT_TRUE(ClickItem(e, p, "Brush1"));
  // The polyline refers to the drawing's own pattern object and not to a copy, so the two pointers
  // are equal.
  EXPECT_EQ(p->FBrushPattern, e.D().GetBrushPattern(0));
  // The mark of a selected figure could cover the pixel to be read, so the figure is deselected
  // and the view repainted before the back buffer is looked at.
  DeselectAll(e.D(), 0);
  e.D().Refresh();
  // The centre of the square, 30 units from its sides, so neither the outline nor rounding can
  // reach this pixel.
  const QPointF inside = e.Px(50, 50);
  EXPECT_EQ(e.cad.View()->BackBuffer().pixelColor(inside.toPoint()), QColor(255, 0, 255));
  // "No Brush Pattern" takes it away again.
  ASSERT_TRUE(ClickItem(e, p, "No Brush Pattern"));
  EXPECT_EQ(p->FBrushPattern, nullptr);
  DeselectAll(e.D(), 0);
  e.D().Refresh();
  // White is the fill colour given to the polygon, and it shows again once the pattern pointer is
  // null.
  EXPECT_EQ(e.cad.View()->BackBuffer().pixelColor(inside.toPoint()), QColor(255, 255, 255));
}

TEST(GUIPopup, NoneAndCancelStyles) {
  Editor e;
  e.cad.PopStyle = TDraftel::TPopStyle::psNone;
  EXPECT_FALSE(e.cad.BuildPopupMenu(0, 0));  // an empty menu is not shown
  e.cad.CustomPopItems = "A,,B,";
  ASSERT_TRUE(e.cad.BuildPopupMenu(0, 0));
  // No figure is selected and the built-in items are off, so no tag was given out. The host's
  // items do not count here.
  EXPECT_EQ(e.cad.PopupNextTag(), 0);
  const auto items = MenuItems(e.cad.PopupMenu());
  ASSERT_EQ(items.size(), 3u);  // the empty middle part is an item, the empty last part none
  EXPECT_EQ(items[1].first, QString());
  // The empty middle item uses up tag 501, so B has 502. The host can therefore match each tag to
  // the position in the string it supplied.
  EXPECT_EQ(items[2].second, 502);
  e.cad.PopStyle = TDraftel::TPopStyle::psCancel;
  // The host's items are still set, but this style suppresses the menu altogether, unlike psNone,
  // which leaves out only the built-in part.
  EXPECT_FALSE(e.cad.BuildPopupMenu(0, 0));
}

}  // namespace
}  // namespace orv
