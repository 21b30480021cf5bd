// "Control point selection": one ticked point at a time, OK gives its number
// and does nothing with none ticked.
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/ui/dialogs/control_point_selection.h"

namespace orv::test {
namespace {

TEST(ControlPointSelection, TickingOneUntickesTheOtherAndOkGivesItsNumber) {
  TForm5 d(true);
  d.Fill({1, 2});
  ASSERT_EQ(d.CheckListBox1->count(), 2);
  EXPECT_EQ(d.CheckListBox1->item(0)->text().toStdString(), "Control Point 1");
  EXPECT_EQ(d.CheckListBox1->item(1)->text().toStdString(), "Control Point 2");
  d.show();

  // OK with nothing ticked keeps the dialog open.
  QTest::mouseClick(d.Xibutton1, Qt::LeftButton);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.result(), 0);

  d.CheckListBox1->item(0)->setCheckState(Qt::Checked);
  d.CheckListBox1->item(1)->setCheckState(Qt::Checked);
  EXPECT_EQ(d.CheckListBox1->item(0)->checkState(), Qt::Unchecked);
  QTest::mouseClick(d.Xibutton1, Qt::LeftButton);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.Selected(), std::vector<std::int32_t>{2});
}

TEST(ControlPointSelection, OutsideTheIdleModeSeveralMayBeTicked) {
  TForm5 d(false);
  d.Fill({4, 12});
  d.show();
  d.CheckListBox1->item(0)->setCheckState(Qt::Checked);
  d.CheckListBox1->item(1)->setCheckState(Qt::Checked);
  QTest::mouseClick(d.Xibutton1, Qt::LeftButton);
  EXPECT_EQ(d.Selected(), (std::vector<std::int32_t>{4, 12}));
}

}  // namespace
}  // namespace orv::test
