// The information dialog: "Cancel calculations" and Esc raise the cancel
// flag only while the button is enabled, a showing clears it, OK hides.
#include <QApplication>
#include <QPushButton>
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

  QTest::mouseClick(d.xibutton1, Qt::LeftButton);
  EXPECT_FALSE(d.isVisible());
}

}  // namespace
}  // namespace orv::test
