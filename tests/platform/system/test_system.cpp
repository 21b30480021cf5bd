/*
 * Checks the conversion of Qt modifiers and buttons to shift-state bits, the arithmetic of figure
 * identifiers, and the reading of settings. The identifier tests use fixed time parts for exact
 * results and the parameterless call for the range alone. The settings test writes an INI file of
 * its own and reads it back through ReadSetting.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "platform/system/system.h"

namespace orv {
namespace {

TEST(ShiftState, FromQtModifiersAndButtons) {
  EXPECT_EQ(ShiftStateFromQt(Qt::ShiftModifier), 1u);
  EXPECT_EQ(ShiftStateFromQt(Qt::AltModifier), 2u);
  EXPECT_EQ(ShiftStateFromQt(Qt::ControlModifier), 4u);
  EXPECT_EQ(ShiftStateFromQt(Qt::NoModifier, Qt::LeftButton), 8u);
  EXPECT_EQ(ShiftStateFromQt(Qt::NoModifier, Qt::RightButton), 16u);
  // The states add up as separate bits, and the Meta key contributes none.
  EXPECT_EQ(ShiftStateFromQt(Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier,
                             Qt::LeftButton | Qt::RightButton),
            1u | 4u | 8u | 16u);
}

TEST(FigureId, FormulaAndRange) {
  EXPECT_EQ(NewFigureIdAt(0, 0, 0, 0, 0), 0);
  EXPECT_EQ(NewFigureIdAt(0, 0, 0, 0, 99), 99);
  // The largest parts give the upper bound used below: 999 * 234 + 23 * 100 + 59 + 59 * 24 + 99 =
  // 237640.
  EXPECT_EQ(NewFigureIdAt(23, 59, 59, 999, 99), 237640);
  EXPECT_EQ(NewFigureIdAt(1, 2, 3, 4, 5), 4 * 234 + 100 + 2 + 3 * 24 + 5);
  for (int i = 0; i < 200; ++i) {
    const auto id = NewFigureId();
    EXPECT_GE(id, 0);
    EXPECT_LE(id, 237640);
  }
}

TEST(Settings, ReadsBlockDirFromTheDefaultOrAnExplicitKey) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Sends user-scope INI files to the temporary directory, so the test neither reads nor changes
  // the user's real settings. It must come before the first QSettings is made.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
  {
    QSettings s(QSettings::IniFormat, QSettings::UserScope, kSettingsOrganization, kSettingsApplication);
    s.setValue("Software/Corvantis/Draftel/Settings/BlockDir", "/data/blocks");
    s.setValue("Other/Key/BlockDir", "/elsewhere");
    s.sync();
  }
  QString v = "unchanged";
  EXPECT_TRUE(ReadSetting("BlockDir", v));
  EXPECT_EQ(v, "/data/blocks");
  EXPECT_TRUE(ReadSetting("BlockDir", v, "\\Other\\Key\\"));
  EXPECT_EQ(v, "/elsewhere");
  // A missing entry still counts as read and empties the value, so the caller's earlier text does
  // not survive as a default.
  EXPECT_TRUE(ReadSetting("Missing", v));
  EXPECT_EQ(v, "");
  EXPECT_EQ(SettingsGroupOfKey("\\Software\\Corvantis\\Draftel\\Settings\\"), "Software/Corvantis/Draftel/Settings");
}

TEST(FigureId, Extremes) {
  EXPECT_EQ(NewFigureIdAt(0, 0, 0, 0, 0), 0);
  EXPECT_EQ(NewFigureIdAt(0, 0, 0, 0, 99), 99);
  EXPECT_EQ(NewFigureIdAt(23, 59, 59, 999, 99), 237640);
  EXPECT_EQ(NewFigureIdAt(1, 2, 3, 4, 5), 4 * 234 + 100 + 2 + 3 * 24 + 5);
  for (int i = 0; i < 50; ++i) {
    const std::int32_t id = NewFigureId();
    EXPECT_GE(id, 0);
    EXPECT_LE(id, 237640);
  }
}

}  // namespace
}  // namespace orv
