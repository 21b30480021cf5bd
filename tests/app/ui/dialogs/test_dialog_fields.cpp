// The decimal fields of every dialog refuse at OK what is not a number: the
// text typed into each of them, OK pressed, gives a message that names the
// field and quotes the text, the focus on the field, the dialog still open
// and nothing stored.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/section/axes.h"
#include "app/section/section_host.h"
#include "app/ui/dialogs/axes_dialog.h"
#include "app/ui/dialogs/calc_params.h"
#include "app/ui/dialogs/circle_properties.h"
#include "app/ui/dialogs/circular_search_dialog.h"
#include "app/ui/dialogs/control_point_coordinates.h"
#include "app/ui/dialogs/distributed_load.h"
#include "app/ui/dialogs/function_type.h"
#include "app/ui/dialogs/grid_properties.h"
#include "app/ui/dialogs/grid_search_dialog.h"
#include "app/ui/dialogs/irregular_search_dialog.h"
#include "app/ui/dialogs/layers_data.h"
#include "app/ui/dialogs/move_objects_dialog.h"
#include "app/ui/dialogs/point_props.h"
#include "app/ui/widgets/number_edit.h"
#include "platform/system/scripted_prompts.h"
#include "tests/app/modal_answer.h"

namespace orv::test {
namespace {

// A dialog as its command shows it.
struct TDialogUnderTest {
  // Used only in the trace that tells which dialog a failure belongs to.
  const char* Name;
  // Builds a new dialog for each field tried, so text left by one case cannot reach the next. The
  // prompts are passed by reference and have to outlive the dialog.
  std::function<std::unique_ptr<QDialog>(IUserPrompts&)> Make;
  // Shows the dialog modally through its Execute: whether it was accepted,
  // and whether what it hands back is as it was before.
  std::function<void(QDialog&, bool& Accepted, bool& Unchanged)> Execute;
  // Makes every decimal field of the dialog one it takes (a choice that
  // enables it).
  std::function<void(QDialog&)> Prepare;
  // Object name of the OK button, looked up with findChild. The match is case-sensitive and the
  // dialogs differ ("Xibutton1", "xibutton1", "BitBtn1"), so it has to be spelled exactly.
  const char* Ok;
  // The decimal fields: object name and the name the message gives.
  std::vector<std::pair<const char*, QString>> Fields;
};

// An unchecked downcast. It holds because the Execute and Prepare of a row receive only the dialog
// that the same row's Make built; T has to be that type.
template <class T>
T& As(QDialog& D) {
  return static_cast<T&>(D);
}

// One row per dialog, walked by the first test below. "Calculation parameters" has to stay the
// first row, since the second test takes it with front().
std::vector<TDialogUnderTest> Dialogs() {
  // For dialogs whose listed fields need no choice made before they can be typed into.
  const auto none = [](QDialog&) {};
  return {
      {"Calculation parameters", [](IUserPrompts& P) { return std::make_unique<Tcalc_params>(P); },
       [](QDialog& D, bool& Accepted, bool& Unchanged) {
         // The whole structure is compared with a copy, so a change to any field that its equality
         // covers counts as a store, not just a change to the field under test.
         TCalculationParameters p;
         const TCalculationParameters before = p;
         Accepted = As<Tcalc_params>(D).Execute(p);
         Unchanged = p == before;
       },
       [](QDialog& D) { As<Tcalc_params>(D).CheckBox2->setChecked(true); }, "Xibutton1",
       {{"NumericEditor7", "Tolerance"},
        {"NumericEditor8", "Min. depth"},
        {"NumericEditor2", "Effective cohesion (c')"},
        {"NumericEditor3", QString::fromUtf8("Effective friction angle (\u03C6')")},
        {"NumericEditor4", "Horizontal seismic coefficient"},
        {"NumericEditor5", "Vertical seismic coefficient"}}},
      {"Function type selection", [](IUserPrompts& P) { return std::make_unique<Tfunction_type>(P); },
       [](QDialog& D, bool& Accepted, bool& Unchanged) {
         TCalculationParameters p;
         const TCalculationParameters before = p;
         Accepted = As<Tfunction_type>(D).Execute(p, 0.0, 10.0);
         Unchanged = p == before;
       },
       [](QDialog& D) { As<Tfunction_type>(D).Items[2]->click(); }, "xibutton1",
       {{"NumericEditor1", QString::fromUtf8("\u03BC")}, {"NumericEditor2", QString::fromUtf8("\u03BD")}}},
      {"Circle properties", [](IUserPrompts& P) { return std::make_unique<TForm9>(P); },
       [](QDialog& D, bool& Accepted, bool& Unchanged) {
         TCircleDialogAnswer a;
         // -7.0 is a marker put in before the showing: if OK wrote a coordinate or the distance,
         // the marker would be replaced. The rows below use the same value for the same purpose.
         a.CenterX = a.CenterY = a.Distance = -7.0;
         Accepted = As<TForm9>(D).Execute({1, 2}, a);
         Unchanged = a.CenterX == -7.0 && a.CenterY == -7.0 && a.Distance == -7.0;
       },
       [](QDialog& D) { As<TForm9>(D).RadioButton1->setChecked(true); }, "Xibutton1",
       {{"NumericEditor1", "X center coord"}, {"NumericEditor2", "Y center coord"}, {"NumericEditor3", "Distance"}}},
      {"Auto search parameters (circles)", [](IUserPrompts& P) { return std::make_unique<TForm7>(P); },
       [](QDialog& D, bool& Accepted, bool& Unchanged) {
         TCircularSearchAnswer a;
         a.EntryXMin = a.EntryXMax = a.ExitXMin = a.ExitXMax = -7.0;
         Accepted = As<TForm7>(D).Execute(a);
         Unchanged = a.EntryXMin == -7.0 && a.EntryXMax == -7.0 && a.ExitXMin == -7.0 && a.ExitXMax == -7.0;
       },
       [](QDialog& D) {
         // The two choices are independent: the first enables the entrance range (editors 3 and
         // 4), the second the exit range (5 and 6). With only one of them made, half of the listed
         // fields would stay disabled and could not take the focus.
         As<TForm7>(D).RadioButton2->setChecked(true);
         As<TForm7>(D).RadioButton4->setChecked(true);
       },
       "Xibutton1",
       {{"NumericEditor3", "Entrance points, X min"},
        {"NumericEditor4", "Entrance points, X max"},
        {"NumericEditor5", "Exit points, X min"},
        {"NumericEditor6", "Exit points, X max"}}},
      {"Auto grid parameter", [](IUserPrompts& P) { return std::make_unique<TForm8>(P); },
       [](QDialog& D, bool& Accepted, bool& Unchanged) {
         double decrement = -7.0;
         Accepted = As<TForm8>(D).Execute(decrement);
         Unchanged = decrement == -7.0;
       },
       none, "Xibutton1", {{"NumericEditor1", "Circle radious decrement"}}},
      {"Auto search parameters (irregular)", [](IUserPrompts& P) { return std::make_unique<TForm13>(P); },
       [](QDialog& D, bool& Accepted, bool& Unchanged) {
         TIrregularSearchAnswer a;
         a.EntranceMin = a.EntranceMax = a.ExitMin = a.ExitMax = -7.0;
         Accepted = As<TForm13>(D).Execute(0, a);
         Unchanged = a.EntranceMin == -7.0 && a.EntranceMax == -7.0 && a.ExitMin == -7.0 && a.ExitMax == -7.0;
       },
       [](QDialog& D) {
         As<TForm13>(D).CheckBox2->setChecked(true);
         As<TForm13>(D).CheckBox3->setChecked(true);
       },
       "BitBtn1",
       {{"NumericEditor4", "Entrance minimum angle"},
        {"NumericEditor5", "Entrance maximum angle"},
        {"NumericEditor6", "Exit minimum angle"},
        {"NumericEditor7", "Exit maximum angle"}}},
      {"Insert distributed load", [](IUserPrompts& P) { return std::make_unique<TForm11>(P); },
       [](QDialog& D, bool& Accepted, bool& Unchanged) {
         TLoadProperties v;
         // The structure is input as well as output here: 12.5 is loaded into both magnitude
         // fields, and Unchanged compares with what was loaded.
         v.FMagnitude1 = v.FMagnitude2 = 12.5;
         Accepted = As<TForm11>(D).Execute(v);
         Unchanged = v.FMagnitude1 == 12.5 && v.FMagnitude2 == 12.5;
       },
       [](QDialog& D) {
         // "Triangular" takes the second magnitude.
         As<TForm11>(D).ComboBox1->setCurrentIndex(1);
         // Qt sends activated only when the user picks an item, not for setCurrentIndex. The
         // dialog enables the second magnitude on that signal, so it is emitted by hand.
         emit As<TForm11>(D).ComboBox1->activated(1);
       },
       "xibutton1", {{"NumericEditor1", "Magnitude 1"}, {"NumericEditor2", "Magnitude 2"}}},
      {"Move objects", [](IUserPrompts& P) { return std::make_unique<TForm12>(P); },
       [](QDialog& D, bool& Accepted, bool& Unchanged) {
         // The command moves the figures only when the dialog is accepted.
         Accepted = D.exec() == QDialog::Accepted;
         // This dialog is run through exec and fills no structure, so Unchanged simply follows
         // from Accepted.
         Unchanged = !Accepted;
       },
       none, "BitBtn1", {{"NumericEditor1", "Delta X"}, {"NumericEditor2", "Delta Y"}}},
      {"Object properties", [](IUserPrompts& P) { return std::make_unique<Tpoint_props>(P); },
       [](QDialog& D, bool& Accepted, bool& Unchanged) {
         TLabelSettings s;
         s.PointLabelFontHeight = s.SoilLabelFontHeight = 7.0f;
         Accepted = As<Tpoint_props>(D).Execute(s);
         Unchanged = s.PointLabelFontHeight == 7.0f && s.SoilLabelFontHeight == 7.0f;
       },
       none, "BitBtn1",
       {{"NumericEditor1", "Control points' font height"}, {"NumericEditor2", "Soil layers' font height"}}},
      {"Axes properties", [](IUserPrompts& P) { return std::make_unique<Taxes1_dlg>(P); },
       [](QDialog& D, bool& Accepted, bool& Unchanged) {
         TAxesProperties p;
         p.FontHeight = 7.0;
         Accepted = As<Taxes1_dlg>(D).Execute(p);
         Unchanged = p.FontHeight == 7.0;
       },
       none, "BitBtn1", {{"NumericEditor1", "Axis label height"}}},
      {"Grid properties", [](IUserPrompts& P) { return std::make_unique<Taxes_dlg>(P); },
       [](QDialog& D, bool& Accepted, bool& Unchanged) {
         TGridProperties v;
         v.FFontHeight = 7.0;
         const TGridProperties before = v;
         Accepted = As<Taxes_dlg>(D).Execute(v);
         Unchanged = v == before;
       },
       none, "xibutton1", {{"NumericEditor3", "Font height"}}},
      {"Control point coordinates", [](IUserPrompts& P) { return std::make_unique<TForm4>(P); },
       [](QDialog& D, bool& Accepted, bool& Unchanged) {
         // The point is in drawing units while the fields show metres: at scale 50, 20 units
         // appear as 1.000 and 40 as 2.000. The point itself is compared, so a converted value
         // written back would show.
         TDoublePoint p{20.0, 40.0, 0.0};
         Accepted = As<TForm4>(D).Execute(p, 50);
         Unchanged = p.x == 20.0 && p.y == 40.0;
       },
       none, "xibutton1", {{"NumericEditor1", "X coord."}, {"NumericEditor2", "Y coord."}}},
      {"Soil layers data (Add)", [](IUserPrompts& P) { return std::make_unique<Tlayers_data>(P); },
       [](QDialog& D, bool& Accepted, bool& Unchanged) {
         Accepted = As<Tlayers_data>(D).Execute({});
         // The dialog starts from an empty list, so any row present afterwards was added by the
         // refused OK.
         Unchanged = As<Tlayers_data>(D).RowCount() == 0;
       },
       none, "xibutton1",
       {{"NumericEditor1", "Bulk unit wt."},
        {"NumericEditor5", "Saturated wt."},
        {"NumericEditor2", "Friction angle"},
        {"NumericEditor3", "Cohesion"}}},
  };
}

// What came of typing a text into a field and pressing OK.
struct TOutcome {
  // The defaults are the values that fail a refusal check: Accepted starts true, the others false.
  // A case that expects StillOpen to be false would pass on the default, so Reached has to be
  // asserted first.
  bool Reached = false, StillOpen = false, Focused = false, Selected = false, Accepted = true, Unchanged = false;
  // What the field held after the typing and before OK, which shows whether every typed character
  // got in.
  QString Text;
};

// Runs one case from start to end. The lambda is handed over first, then Execute shows the dialog
// and the lambda works on it while it is open. It fills seen by reference, which is complete once
// Execute has returned.
TOutcome TypeAndPressOk(const TDialogUnderTest& Dialog, const char* Field, const QString& Typed,
                        TScriptedPrompts& Prompts) {
  std::unique_ptr<QDialog> d = Dialog.Make(Prompts);
  TOutcome seen;
  // Asked for as a plain QDialog, so the same lambda serves every row whatever its concrete type.
  AnswerModal<QDialog>([&](QDialog& D) {
    Dialog.Prepare(D);
    auto* field = D.findChild<TNumberEdit*>(QString::fromLatin1(Field));
    auto* ok = D.findChild<QPushButton*>(QString::fromLatin1(Dialog.Ok));
    // A misspelled name in the table ends here. The dialog has to be closed, or Execute would
    // never return; Reached stays false and the caller's assertion reports it.
    if (!field || !ok) {
      D.reject();
      return;
    }
    seen.Reached = true;
    // As a user does: into the field, all of its text selected and deleted, the text typed.
    field->setFocus();
    field->selectAll();
    // Deleting is a step of its own because an empty Typed sends no keys: the case that expects ''
    // in the message depends on it.
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, Typed);
    seen.Text = field->text();
    // The focus is moved away first, so that finding it on the field afterwards proves the refusal
    // brought it back.
    ok->setFocus();
    QTest::mouseClick(ok, Qt::LeftButton);
    // These three are read before the dialog is closed below, as they describe the state right
    // after the refusal.
    seen.StillOpen = D.isVisible();
    seen.Focused = D.focusWidget() == field;
    seen.Selected = field->hasSelectedText() && field->selectedText() == field->text();
    // Only a refusal leaves the dialog open. After an accepted OK it is already closed, and a
    // reject would overwrite its result with Rejected.
    if (D.isVisible()) D.reject();
  });
  Dialog.Execute(*d, seen.Accepted, seen.Unchanged);
  return seen;
}

// Each pair of dialog and field gets its own prompts and its own dialog, so the message count
// below belongs to that field alone. A failed ASSERT ends the whole test, not just the current
// pair.
TEST(DecimalFields, EveryDecimalFieldOfEveryDialogRefusesTextThatIsNoNumber) {
  for (const TDialogUnderTest& dialog : Dialogs()) {
    for (const auto& [field, caption] : dialog.Fields) {
      SCOPED_TRACE(std::string(dialog.Name) + " / " + field);
      TScriptedPrompts prompts;
      prompts.AnswerMessage(TMsgResult::Ok);
      const TOutcome seen = TypeAndPressOk(dialog, field, QStringLiteral("abc"), prompts);
      ASSERT_TRUE(seen.Reached);
      // The letters do reach the field, so the refusal comes from OK and not from the typing.
      EXPECT_EQ(seen.Text, "abc");
      EXPECT_TRUE(seen.StillOpen);
      EXPECT_TRUE(seen.Focused);
      EXPECT_TRUE(seen.Selected);
      EXPECT_FALSE(seen.Accepted);
      EXPECT_TRUE(seen.Unchanged);
      ASSERT_EQ(prompts.Calls().size(), 1u);
      // For the first field of the table this gives "Tolerance: 'abc' is not a valid floating
      // point value". The comparison is made on QString because some captions contain Greek
      // letters.
      EXPECT_EQ(prompts.Calls()[0].Text, caption + QStringLiteral(": 'abc' is not a valid floating point value"));
      EXPECT_EQ(prompts.Calls()[0].Icon, TMsgIcon::Error);
      EXPECT_EQ(prompts.UnansweredCount(), 0);
    }
  }
}

// The texts a user may type into "Calculation parameters", each as the
// message quotes it; what is a number the field takes is stored.
TEST(DecimalFields, CalculationParametersQuoteWhatWasTypedAndStoreOnlyNumbers) {
  // A copy, not a reference: the vector is a temporary and is gone after this statement.
  const TDialogUnderTest params = Dialogs().front();
  const struct {
    const char* Field;
    const char* Typed;
    const char* Message;  // nullptr: stored
  } cases[] = {
      {"NumericEditor7", "x", "Tolerance: 'x' is not a valid floating point value"},
      {"NumericEditor7", "", "Tolerance: '' is not a valid floating point value"},
      {"NumericEditor7", "1e-5", "Tolerance: '1e-5' is not a valid floating point value"},
      {"NumericEditor7", "0,001", "Tolerance: '0,001' is not a valid floating point value"},
      {"NumericEditor2", "1.2.5", "Effective cohesion (c'): '1.2.5' is not a valid floating point value"},
      {"NumericEditor4", "0.1 0", "Horizontal seismic coefficient: '0.1 0' is not a valid floating point value"},
      {"NumericEditor7", "0.002", nullptr},
      {"NumericEditor4", "0.15", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Field) + " '" + c.Typed + "'");
    TScriptedPrompts prompts;
    // An answer is scripted only where a message is expected; the cases that store must not ask
    // anything.
    if (c.Message) prompts.AnswerMessage(TMsgResult::Ok);
    const TOutcome seen = TypeAndPressOk(params, c.Field, QString::fromLatin1(c.Typed), prompts);
    ASSERT_TRUE(seen.Reached);
    // Acceptance shows as a dialog that closed by itself without a message. Reached was asserted
    // above, so StillOpen being false is not just its default.
    if (!c.Message) {
      EXPECT_FALSE(seen.StillOpen);
      EXPECT_TRUE(prompts.Calls().empty());
      continue;
    }
    EXPECT_TRUE(seen.StillOpen);
    EXPECT_TRUE(seen.Focused);
    EXPECT_TRUE(seen.Unchanged);
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].Text.toStdString(), c.Message);
  }

  // A field the dialog does not take is not asked about: the minimum depth
  // with its box off.
  TScriptedPrompts prompts;
  // No showing is needed here, since Read takes the controls as they stand.
  Tcalc_params d(prompts);
  d.CheckBox2->setChecked(false);
  d.NumericEditor8->setText(QStringLiteral("abc"));
  TCalculationParameters p;
  // With the box off, Read succeeds despite the "abc" and gives -1.0, the value for no minimum
  // depth. With the box on, as Prepare sets it in the table, the same text is refused.
  EXPECT_TRUE(d.Read(p));
  EXPECT_EQ(p.FMinDepth, -1.0f);
  EXPECT_TRUE(prompts.Calls().empty());
}

}  // namespace
}  // namespace orv::test
