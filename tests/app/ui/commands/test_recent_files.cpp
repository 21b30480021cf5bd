// The recent-files list: six entries at most, newest first, kept in the
// settings store and shown as numbered items of its sub-menu.
#include "app/ui/commands/recent_files.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv {
namespace {

// Each test gets its own temporary folder, so the ini file does not exist until a test or the list
// under test writes it. The menu belongs to the fixture and so outlives a list declared inside a
// test body.
class RecentFilesTest : public ::testing::Test {
 protected:
  QString File() const { return FDir.filePath(QStringLiteral("recent.ini")); }
  QStringList Stored() {
    // Reads through a separate QSettings object, so the result shows what reached the store and
    // not what the list holds in memory. The order of childKeys() is part of what the test
    // compares.
    QSettings s(File(), QSettings::IniFormat);
    s.beginGroup(QString::fromLatin1(TRecentFiles::kGroup));
    QStringList values;
    for (const QString& key : s.childKeys()) values << key + QLatin1Char('=') + s.value(key).toString();
    return values;
  }
  QTemporaryDir FDir;
  QMenu FMenu;
};

TEST_F(RecentFilesTest, SevenAdditionsKeepTheSixNewestFirstInTheStoreAndTheMenu) {
  {
    // The inner block destroys the list before Stored() looks at the file.
    TRecentFiles list(FMenu, File());
    // The seventh addition pushes out slope1, the oldest, leaving slope7 at H0 down to slope2 at
    // H5.
    for (int i = 1; i <= 7; ++i) list.Add(QStringLiteral("/p/slope%1.orv").arg(i));
    EXPECT_EQ(list.Files(), (QStringList{"/p/slope7.orv", "/p/slope6.orv", "/p/slope5.orv", "/p/slope4.orv",
                                         "/p/slope3.orv", "/p/slope2.orv"}));
  }
  EXPECT_EQ(Stored(), (QStringList{"H0=/p/slope7.orv", "H1=/p/slope6.orv", "H2=/p/slope5.orv", "H3=/p/slope4.orv",
                                   "H4=/p/slope3.orv", "H5=/p/slope2.orv"}));
  // The next session reads the same list; a name already there moves to the front.
  QMenu menu;
  TRecentFiles again(menu, File());
  // slope4 stood at index 3; moving it to the front shifts slope7, slope6 and slope5 down one
  // place, while slope3 and slope2 stay put.
  again.Add(QStringLiteral("/p/slope4.orv"));
  EXPECT_EQ(again.Files(), (QStringList{"/p/slope4.orv", "/p/slope7.orv", "/p/slope6.orv", "/p/slope5.orv",
                                        "/p/slope3.orv", "/p/slope2.orv"}));
  const QList<QAction*> items = menu.actions();
  // Stops the test here on a wrong count, since items[5] below would be out of range.
  ASSERT_EQ(items.size(), 6);
  EXPECT_EQ(items[0]->text(), QStringLiteral("&1 /p/slope4.orv"));
  EXPECT_EQ(items[5]->text(), QStringLiteral("&6 /p/slope2.orv"));
}

TEST_F(RecentFilesTest, ChoosingAnItemNamesItsFile) {
  TRecentFiles list(FMenu, File());
  EXPECT_TRUE(FMenu.actions().isEmpty());
  list.Add(QStringLiteral("/p/R&D slope.orv"));
  list.Add(QStringLiteral("/p/b.orv"));
  // Attached after both additions, so the count covers only the trigger below.
  QSignalSpy chosen(&list, &TRecentFiles::FileChosen);
  ASSERT_EQ(FMenu.actions().size(), 2);
  EXPECT_EQ(FMenu.actions()[1]->text(), QStringLiteral("&2 /p/R&&D slope.orv"));  // no mnemonic from the name
  FMenu.actions()[1]->trigger();
  ASSERT_EQ(chosen.count(), 1);
  // The signal carries the plain path, not the menu text with its doubled ampersand.
  EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("/p/R&D slope.orv"));
}

TEST_F(RecentFilesTest, BlankAndRepeatedStoredEntriesAreSkipped) {
  {
    // The block destroys this QSettings, which writes out its pending changes, before the list
    // reads the file.
    QSettings s(File(), QSettings::IniFormat);
    s.beginGroup(QString::fromLatin1(TRecentFiles::kGroup));
    s.setValue(QStringLiteral("H0"), QStringLiteral("/p/a.orv"));
    s.setValue(QStringLiteral("H1"), QStringLiteral("   "));
    s.setValue(QStringLiteral("H2"), QStringLiteral("/p/a.orv"));
    // H3 is left unset: a gap must not end the reading, and b.orv moves up to index 1.
    s.setValue(QStringLiteral("H4"), QStringLiteral("/p/b.orv"));
    s.setValue(QStringLiteral("H9"), QStringLiteral("/p/c.orv"));  // beyond the six places
  }
  TRecentFiles list(FMenu, File());
  EXPECT_EQ(list.Files(), (QStringList{"/p/a.orv", "/p/b.orv"}));
  list.Add(QStringLiteral(" "));
  EXPECT_EQ(list.Files().size(), 2);
}

}  // namespace
}  // namespace orv
