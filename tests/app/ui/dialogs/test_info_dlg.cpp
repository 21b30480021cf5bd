// The information dialog: "Cancel calculations" and Esc raise the cancel
// flag only while the button is enabled, a showing clears it, OK hides but
// not while a command runs; every line can be read whole.
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "app/ui/dialogs/info_dlg.h"

namespace orv::test {
namespace {

TEST(InfoDialog, CancelAndEscapeRaiseTheFlagOnlyWhileCancelIsEnabled) {
  Tinfo_dlg d;
  d.show();
  QApplication::processEvents();
  EXPECT_FALSE(d.isModal());
  EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(d.BitBtn1->isEnabled());
  QTest::keyClick(&d, Qt::Key_Escape);
  EXPECT_FALSE(d.FCancelled);
  EXPECT_TRUE(d.isVisible());  // Esc does not close the window

  d.SetCancelEnabled(true);
  QTest::keyClick(&d, Qt::Key_Escape);
  EXPECT_TRUE(d.FCancelled);
  EXPECT_TRUE(d.isVisible());

  // Typed in another of the program's windows, Esc cancels too, but only
  // while the search can be cancelled.
  QWidget other;
  other.show();
  d.FCancelled = false;
  QTest::keyClick(&other, Qt::Key_Escape);
  EXPECT_TRUE(d.FCancelled);
  d.SetCancelEnabled(false);
  d.FCancelled = false;
  QTest::keyClick(&other, Qt::Key_Escape);
  EXPECT_FALSE(d.FCancelled);
  d.SetCancelEnabled(true);

  d.hide();
  d.show();
  EXPECT_FALSE(d.FCancelled);
  QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
  EXPECT_TRUE(d.FCancelled);

  // While a command runs the window stays, with its progress and its cancel button.
  d.SetCommandRunning(true);
  EXPECT_FALSE(d.xibutton1->isEnabled());
  QTest::mouseClick(d.xibutton1, Qt::LeftButton);
  EXPECT_TRUE(d.isVisible());
  d.SetCommandRunning(false);
  QTest::mouseClick(d.xibutton1, Qt::LeftButton);
  EXPECT_FALSE(d.isVisible());
}

// A line longer than the list is wide is not cut off: the list's lines are
// as wide as the longest, added or overwritten, and the list scrolls sideways
// to its end; a cleared list starts narrow again.
TEST(InfoDialog, EveryLineIsShownWholeAndTheListScrollsSidewaysToIt) {
  Tinfo_dlg d;
  d.show();
  QApplication::processEvents();
  const QFontMetrics fm = d.ListBox1->fontMetrics();
  const auto shownWhole = [&](int Row) {
    QListWidgetItem* item = d.ListBox1->item(Row);
    return d.ListBox1->visualItemRect(item).width() >= fm.horizontalAdvance(item->text());
  };
  const QString longLine = QStringLiteral(
      "Slice 7: force and moment balance do not meet where expected; the interslice forces were not found for "
      "this circle, which is left out of the search.");
  d.AddLines({QStringLiteral("Calculating valid slip circles..."), longLine, QStringLiteral("short")});
  QApplication::processEvents();
  ASSERT_GT(fm.horizontalAdvance(longLine), d.ListBox1->viewport()->width());
  EXPECT_EQ(d.WidestLine(), fm.horizontalAdvance(longLine));
  for (int row = 0; row < 3; ++row) EXPECT_TRUE(shownWhole(row)) << row;
  QScrollBar* sideways = d.ListBox1->horizontalScrollBar();
  EXPECT_TRUE(sideways->isVisible());
  sideways->setValue(sideways->maximum());
  QApplication::processEvents();
  const QRect end = d.ListBox1->visualItemRect(d.ListBox1->item(1));
  EXPECT_LE(end.left() + fm.horizontalAdvance(longLine), d.ListBox1->viewport()->width());

  const QString longer = longLine + longLine;
  d.SetLine(2, longer);
  QApplication::processEvents();
  EXPECT_EQ(d.Lines()[2], longer);
  EXPECT_TRUE(shownWhole(2));

  d.ClearLines();
  d.AddLines({QStringLiteral("short")});
  QApplication::processEvents();
  EXPECT_EQ(d.WidestLine(), fm.horizontalAdvance(QStringLiteral("short")));
  EXPECT_FALSE(d.ListBox1->horizontalScrollBar()->isVisible());
}

}  // namespace
}  // namespace orv::test
