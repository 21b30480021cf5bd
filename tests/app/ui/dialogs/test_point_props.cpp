// "Object properties": the five label settings loaded at every showing and
// stored on OK only.
#include <QApplication>
#include <QFontComboBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/section/section_state.h"
#include "app/ui/dialogs/point_props.h"
#include "app/ui/widgets/color_picker.h"
#include "app/ui/widgets/number_edit.h"
#include "platform/system/scripted_prompts.h"

namespace orv::test {
namespace {

// Shows the dialog modally twice and follows the settings from the section state into the fields
// and back. A timer of 0 ms, queued before Execute, fires once the dialog's own event loop runs,
// finds the dialog as the active modal widget and does the work on it. Execute is given just the
// settings struct; LabelSettingsOf and ApplyLabelSettings carry the values from and to the state.
void WhenShown(const std::function<void(Tpoint_props&)>& Work) {
  QTimer::singleShot(0, [Work] {
    auto* d = qobject_cast<Tpoint_props*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    Work(*d);
  });
}

TEST(PointProps, LoadsTheSettingsAtEveryShowingAndStoresThemOnOkOnly) {
  TScriptedPrompts prompts;
  // One dialog serves both showings, so text left over from the first could turn up in the second.
  Tpoint_props dialog(prompts);
  TSectionState state;
  state.SoilLabelFontName = "Courier New";
  state.SoilLabelFontHeight = 4.5f;
  state.PointFillColor = clBlue;
  state.PointLabelFontName = "No Such Font";  // not installed: the name stays as it is
  state.PointLabelFontHeight = 2.0f;
  const TLabelSettings start = LabelSettingsOf(state);

  TLabelSettings s = start;
  WhenShown([](Tpoint_props& d) {
    EXPECT_EQ(d.NumericEditor2->text(), "4.50");
    EXPECT_EQ(d.fonteditor2->currentText(), "Courier New");
    EXPECT_EQ(d.fonteditor1->currentText(), "No Such Font");
    EXPECT_EQ(d.ColorPickerEditor1->Color(), clBlue);
    d.NumericEditor2->setText(QStringLiteral("6"));
    d.BitBtn2->click();  // Cancel
  });
  EXPECT_FALSE(dialog.Execute(s));
  EXPECT_EQ(s, start);

  // 5.0 differs from both the 4.50 shown first and the 6 typed before Cancel, so the text seen
  // next tells where it came from.
  state.SoilLabelFontHeight = 5.0f;
  s = LabelSettingsOf(state);
  WhenShown([](Tpoint_props& d) {
    EXPECT_EQ(d.NumericEditor2->text(), "5.00");  // reloaded, not what was typed before
    d.NumericEditor2->setText(QStringLiteral("-7.25"));  // no sign: 7.25
    d.NumericEditor1->setText(QStringLiteral("3.5"));
    d.ColorPickerEditor1->SetColor(clLime);
    d.fonteditor2->setEditText(QStringLiteral("Arial"));
    d.BitBtn1->click();
  });
  ASSERT_TRUE(dialog.Execute(s));
  ApplyLabelSettings(state, s);
  EXPECT_EQ(state.SoilLabelFontName, "Arial");
  EXPECT_EQ(state.SoilLabelFontHeight, 7.25f);
  EXPECT_EQ(state.PointFillColor, clLime);
  // fonteditor1 was not touched, so the name of a font that is not installed has to survive both
  // the load and OK.
  EXPECT_EQ(state.PointLabelFontName, "No Such Font");
  EXPECT_EQ(state.PointLabelFontHeight, 3.5f);
}

}  // namespace
}  // namespace orv::test
