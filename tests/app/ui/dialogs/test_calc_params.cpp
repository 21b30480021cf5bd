// "Calculation parameters": what a showing loads, what OK stores and in
// which form, the enabling that follows the method, and a number of slices
// that does not read or is out of range.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "app/ui/dialogs/calc_params.h"
#include "app/ui/widgets/number_edit.h"
#include "platform/system/scripted_prompts.h"
#include "tests/app/modal_answer.h"

namespace orv::test {
namespace {

struct TParamsFixture {
  // Shows the dialog with Values, lets Fill work on it and answers Execute's result.
  bool Run(TCalculationParameters& Values, std::function<void(Tcalc_params&)> Fill) {
    AnswerModal<Tcalc_params>(std::move(Fill));
    return dialog.Execute(Values);
  }
  static void Pick(Tcalc_params& D, int Method) {
    D.ComboBox1->setCurrentIndex(Method);
    emit D.ComboBox1->activated(Method);
  }
  static void Ok(Tcalc_params& D) { QTest::mouseClick(D.Xibutton1, Qt::LeftButton); }

  TScriptedPrompts prompts;
  Tcalc_params dialog{prompts};
};

TEST(CalcParams, MethodTextsAndStartState) {
  TParamsFixture f;
  Tcalc_params& d = f.dialog;
  ASSERT_EQ(d.ComboBox1->count(), 5);
  const char* names[] = {"Ordinary Method", "Simplified Janbu", "Simplified Bishop", "Carter's Method",
                         "Mongenstern-Price"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(d.ComboBox1->itemText(i).toStdString(), names[i]);
  EXPECT_EQ(d.ComboBox1->currentIndex(), 3);
  EXPECT_FALSE(d.SpeedButton1->isEnabled());
  EXPECT_TRUE(d.CheckBox1->isEnabled());
  EXPECT_FALSE(d.NumericEditor1->isEnabled());
  EXPECT_FALSE(d.NumericEditor8->isEnabled());
  EXPECT_FALSE(d.Label13->isEnabled());
  EXPECT_EQ(d.NumericEditor7->text().toStdString(), "0.00500");
  EXPECT_EQ(d.NumericEditor8->text().toStdString(), "0.1");
}

// A dialog not yet shown holds the default parameters: read as it stands it
// gives them back, the minimum depth as off (its box starts unchecked). The
// interslice function is not the dialog's and stays as it was.
TEST(CalcParams, AFreshDialogHoldsTheDefaultParameters) {
  TParamsFixture f;
  TCalculationParameters p;
  p.FDirection = 1;
  p.FMethod = mtOrdinary;
  p.FNumSlices = 7;
  p.FTolerance = 0.1f;
  p.CheckMalpha = true;
  p.FSuFactor = p.FCFactor = p.FPhiFactor = 2.0f;
  p.FKh = p.FKv = 0.5f;
  p.FFunctionType = 3;
  ASSERT_TRUE(f.dialog.Read(p));
  TCalculationParameters expected;
  expected.FMinDepth = -1.0f;
  expected.FFunctionType = 3;
  EXPECT_EQ(p, expected);
  EXPECT_EQ(f.prompts.Calls().size(), 0u);
}

TEST(CalcParams, TheMethodChosenDecidesFunctionTypeAndMalpha) {
  struct Case {
    int Method;
    bool FunctionType, Malpha;
  };
  const Case cases[] = {{0, false, false}, {1, false, false}, {2, false, true}, {3, false, true}, {4, true, false}};
  for (const Case& c : cases) {
    TParamsFixture f;
    TCalculationParameters p;
    p.CheckMalpha = true;
    bool button = false, box = false;
    EXPECT_TRUE(f.Run(p, [&](Tcalc_params& d) {
      TParamsFixture::Pick(d, c.Method);
      button = d.SpeedButton1->isEnabled();
      box = d.CheckBox1->isEnabled();
      TParamsFixture::Ok(d);
    }));
    EXPECT_EQ(button, c.FunctionType) << c.Method;
    EXPECT_EQ(box, c.Malpha) << c.Method;
    EXPECT_EQ(p.FMethod, c.Method);
    // A malpha box the method does not have stores false, whatever it shows.
    EXPECT_EQ(p.CheckMalpha, c.Malpha) << c.Method;
  }
}

// A project brings its method with it: showing it enables what goes with
// that method, as choosing it would.
TEST(CalcParams, ShowingEnablesTheControlsOfTheMethodShown) {
  const struct {
    int Method;
    bool FunctionType, Malpha;
  } cases[] = {{4, true, false}, {0, false, false}, {2, false, true}};
  TParamsFixture f;
  for (const auto& c : cases) {
    TCalculationParameters p;
    p.FMethod = c.Method;
    bool button = !c.FunctionType, box = !c.Malpha;
    f.Run(p, [&](Tcalc_params& d) {
      EXPECT_EQ(d.ComboBox1->currentIndex(), c.Method);
      button = d.SpeedButton1->isEnabled();
      box = d.CheckBox1->isEnabled();
      d.reject();
    });
    EXPECT_EQ(button, c.FunctionType) << c.Method;
    EXPECT_EQ(box, c.Malpha) << c.Method;
  }
}

TEST(CalcParams, OkStoresEveryFieldAndTheMinimumDepthByItsBox) {
  TParamsFixture f;
  TCalculationParameters p;
  ASSERT_TRUE(f.Run(p, [](Tcalc_params& d) {
    d.RadioButton1->setChecked(true);
    d.NumericEditor6->setText("30");
    d.NumericEditor7->setText("0.001");
    d.NumericEditor2->setText("1.25");
    d.NumericEditor3->setText("1.1");
    d.NumericEditor4->setText("0.15");
    d.NumericEditor5->setText("0.05");
    TParamsFixture::Ok(d);
  }));
  EXPECT_EQ(p.FDirection, 1);
  EXPECT_EQ(p.FNumSlices, 30);
  EXPECT_EQ(p.FTolerance, 0.001f);
  EXPECT_EQ(p.FCFactor, 1.25f);
  EXPECT_EQ(p.FPhiFactor, 1.1f);
  EXPECT_EQ(p.FKh, 0.15f);
  EXPECT_EQ(p.FKv, 0.05f);
  EXPECT_EQ(p.FSuFactor, 1.0f);
  EXPECT_EQ(p.FMinDepth, -1.0f);  // "Min. depth" off

  ASSERT_TRUE(f.Run(p, [](Tcalc_params& d) {
    EXPECT_TRUE(d.RadioButton1->isChecked());
    EXPECT_EQ(d.NumericEditor6->text().toStdString(), "30");
    d.CheckBox2->setChecked(true);
    EXPECT_TRUE(d.NumericEditor8->isEnabled());
    EXPECT_TRUE(d.Label13->isEnabled());
    TParamsFixture::Ok(d);
  }));
  EXPECT_EQ(p.FMinDepth, 0.1f);

  // Every value is loaded, the Su factor and the depth with its box too; with
  // the check off, the depth field keeps what it last showed, disabled.
  p.FMinDepth = 0.25f;
  p.FSuFactor = 1.3f;
  bool loaded = false;
  f.Run(p, [&](Tcalc_params& d) {
    loaded = d.CheckBox2->isChecked() && d.NumericEditor8->text() == "0.2500" && d.NumericEditor8->isEnabled() &&
             d.NumericEditor1->text() == "1.30";
    d.reject();
  });
  EXPECT_TRUE(loaded);
  p.FMinDepth = -1.0f;
  ASSERT_TRUE(f.Run(p, [&](Tcalc_params& d) {
    loaded = !d.CheckBox2->isChecked() && d.NumericEditor8->text() == "0.2500" && !d.NumericEditor8->isEnabled() &&
             !d.Label13->isEnabled();
    TParamsFixture::Ok(d);
  }));
  EXPECT_TRUE(loaded);
  EXPECT_EQ(p.FMinDepth, -1.0f);
  EXPECT_EQ(p.FSuFactor, 1.3f);
}

// A number of slices that does not read, or that no circle can be cut into,
// says so; the dialog stays open and stores nothing.
TEST(CalcParams, AnUnusableNumberOfSlicesSaysSoKeepsTheDialogOpenAndStoresNothing) {
  const struct {
    const char* typed;
    const char* message;
  } cases[] = {
      {"", "'' is not a valid integer value"},
      {"0", "Number of slices 0 must be at least 1."},
      {"1000000", "Number of slices 1000000 must be at most 10000."},
      {"2147483647", "Number of slices 2147483647 must be at most 10000."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TParamsFixture f;
    f.prompts.AnswerMessage(TMsgResult::Ok);
    TCalculationParameters p;
    const TCalculationParameters before = p;
    bool stayed = false;
    const bool ok = f.Run(p, [&](Tcalc_params& d) {
      d.RadioButton1->setChecked(true);
      d.NumericEditor2->setText("2");
      TParamsFixture::Pick(d, 0);
      d.NumericEditor6->setText(c.typed);
      TParamsFixture::Ok(d);
      stayed = d.isVisible();
      d.reject();
    });
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(ok);
    EXPECT_EQ(p, before);
    ASSERT_EQ(f.prompts.Calls().size(), 1u);
    EXPECT_EQ(f.prompts.Calls()[0].Text.toStdString(), c.message);
    EXPECT_EQ(f.prompts.UnansweredCount(), 0);
  }
}

// Partial factors that take a soil the section uses outside what the
// analysis computes with are refused the same way, naming the soil and the
// factored value, with the focus on the factor at fault; a soil the section
// does not use is not asked about, and factors that keep every used soil
// computable are stored.
TEST(CalcParams, PartialFactorsThatBreakAUsedSoilSaySoAndStoreNothing) {
  const struct {
    const char* phiFactor;
    const char* cFactor;
    const char* message;  // nullptr: stored
    bool cohesionField;
  } cases[] = {
      {"7", "1", "Soil 2: the factored friction angle 210 (30 x partial factor 7) must be at least 0 and below 90 "
                 "degrees.", false},
      {"3", "1", "Soil 2: the factored friction angle 90 (30 x partial factor 3) must be at least 0 and below 90 "
                 "degrees.", false},
      // 1e39, beyond the float range: the largest float.
      {"1", "1000000000000000000000000000000000000000",
       "Soil 2: the factored cohesion inf (10 x partial factor 3.4028235e+38) must be a finite number and not "
       "negative.",
       true},
      // Soil 1 (60 degrees) is in the list but no profile uses it.
      {"2.9", "1", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phiFactor);
    TParamsFixture f;
    f.dialog.SetSoils({MakeSoilMaterial(18, 20, 60, 5), MakeSoilMaterial(18, 20, 30, 10)}, {2});
    if (c.message) f.prompts.AnswerMessage(TMsgResult::Ok);
    TCalculationParameters p;
    const TCalculationParameters before = p;
    bool stayed = false, phiFocus = false, cFocus = false;
    const bool ok = f.Run(p, [&](Tcalc_params& d) {
      d.NumericEditor3->setText(c.phiFactor);
      d.NumericEditor2->setText(c.cFactor);
      TParamsFixture::Ok(d);
      stayed = d.isVisible();
      phiFocus = d.focusWidget() == d.NumericEditor3;
      cFocus = d.focusWidget() == d.NumericEditor2;
      if (stayed) d.reject();
    });
    if (!c.message) {
      EXPECT_TRUE(ok);
      EXPECT_FLOAT_EQ(p.FPhiFactor, 2.9f);
      EXPECT_EQ(f.prompts.Calls().size(), 0u);
      continue;
    }
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(ok);
    EXPECT_EQ(p, before);
    EXPECT_EQ(c.cohesionField ? cFocus : phiFocus, true);
    ASSERT_EQ(f.prompts.Calls().size(), 1u);
    EXPECT_EQ(f.prompts.Calls()[0].Text.toStdString(), c.message);
  }
}

TEST(CalcParams, ADirectionPictureClickChecksItsButton) {
  TParamsFixture f;
  f.dialog.show();
  QTest::mouseClick(f.dialog.Image1, Qt::LeftButton);
  EXPECT_TRUE(f.dialog.RadioButton1->isChecked());
  QTest::mouseClick(f.dialog.Image2, Qt::LeftButton);
  EXPECT_TRUE(f.dialog.RadioButton2->isChecked());
  f.dialog.hide();
}

}  // namespace
}  // namespace orv::test
