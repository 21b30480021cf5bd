// The notice that slides in at the bottom right: its title and text, its
// resting place, and how it goes away.
#include "app/ui/widgets/toast.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "window_fixture.h"

namespace orv {
namespace {

using test::WindowTest;

TEST(Toast, SlidesInToTheBottomRightWithItsTextAndGoesByItself) {
  TToast toast(QStringLiteral("Orvale info"));
  EXPECT_EQ(toast.SlideMs(), 400);
  EXPECT_EQ(toast.StayMs(), 2000);
  // Set before Notify, after the defaults are checked: with the default stay of 2000 ms, the stay
  // alone would use up the 2000 ms wait for hiding below.
  toast.SetTimings(20, 30);
  toast.Notify(QStringLiteral("Project saved to file /p/slope.orv"));
  EXPECT_TRUE(toast.isVisible());
  EXPECT_EQ(toast.Title(), QStringLiteral("Orvale info"));
  EXPECT_EQ(toast.Text(), QStringLiteral("Project saved to file /p/slope.orv"));
  const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
  // The wait keeps the event loop turning so the slide can advance; the geometry checks below hold
  // for the resting place, not for a point on the way.
  QTRY_COMPARE_WITH_TIMEOUT(toast.pos(), toast.RestingPosition(), 2000);
  EXPECT_TRUE(free.contains(toast.geometry()));
  EXPECT_GT(toast.x(), free.center().x());
  EXPECT_GT(toast.y(), free.center().y());
  QTRY_VERIFY_WITH_TIMEOUT(!toast.isVisible(), 2000);
}

TEST(Toast, AClickSendsItAwayAtOnce) {
  TToast toast(QStringLiteral("Orvale info"));
  toast.Notify(QStringLiteral("Project saved to file a.orv"));
  ASSERT_TRUE(toast.isVisible());
  // The timings are left at their defaults and nothing waits after the click, so the toast must
  // hide while the click is handled.
  QTest::mouseClick(&toast, Qt::LeftButton);
  EXPECT_FALSE(toast.isVisible());
}

TEST_F(WindowTest, TheWindowsNoticeIsTitledOrvaleInfo) {
  // The title is there before any Notify.
  EXPECT_EQ(W().Toast().Title(), QStringLiteral("Orvale info"));
  EXPECT_FALSE(W().Toast().isVisible());
}

}  // namespace
}  // namespace orv
