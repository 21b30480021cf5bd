// The colour picker: named entries, the custom entry and the colour dialog's answer.
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "app/ui/widgets/color_picker.h"
#include "cad/render/color_text.h"

namespace orv::test {
namespace {

TEST(ColorPicker, NamedColoursSelectTheirEntryOthersGoToTheCustomEntry) {
  TColorPicker p;
  EXPECT_EQ(p.Color(), clBlack);
  p.SetColor(clRed);
  EXPECT_EQ(p.currentText(), "Red");
  EXPECT_EQ(p.Color(), clRed);
  p.SetColor(RGBColor(1, 2, 3));
  EXPECT_EQ(p.currentIndex(), 0);
  EXPECT_EQ(p.currentText(), "Custom...");
  EXPECT_EQ(p.Color(), RGBColor(1, 2, 3));
  // System colours are listed only when asked for, by their fixed values.
  EXPECT_EQ(p.findText("InfoBk"), -1);
  TColorPicker withSystem(nullptr, true);
  const int info = withSystem.findText("InfoBk");
  ASSERT_GE(info, 0);
  withSystem.setCurrentIndex(info);
  EXPECT_EQ(withSystem.Color(), clInfoBk);
}

TEST(ColorPicker, CustomEntryTakesTheDialogsColourAndACancelKeepsTheOldOne) {
  TColorPicker p;
  p.SetColor(clGreen);
  QSignalSpy changed(&p, &TColorPicker::colorChanged);
  TColor offered = -1;
  p.ChooseCustom = [&](TColor Current) -> std::optional<TColor> {
    offered = Current;
    return std::nullopt;
  };
  emit p.activated(0);
  EXPECT_EQ(offered, clGreen);  // the dialog starts from the colour shown
  EXPECT_EQ(p.Color(), clGreen);
  EXPECT_EQ(p.currentText(), "Green");
  EXPECT_EQ(changed.count(), 0);
  p.ChooseCustom = [](TColor) -> std::optional<TColor> { return RGBColor(10, 20, 30); };
  emit p.activated(0);
  EXPECT_EQ(p.Color(), RGBColor(10, 20, 30));
  EXPECT_EQ(changed.count(), 1);
  // A dialog answer that has a name selects that entry.
  p.ChooseCustom = [](TColor) -> std::optional<TColor> { return clYellow; };
  emit p.activated(0);
  EXPECT_EQ(p.currentText(), "Yellow");
}

}  // namespace
}  // namespace orv::test
