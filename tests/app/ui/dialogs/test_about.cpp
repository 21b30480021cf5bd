// The About box: a fixed-size modal dialog centred on the screen naming the
// program, its libraries with their licences and the two papers its methods
// go back to; a library's link asks the desktop to open its address, and
// "Close" ends the dialog.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "app/ui/dialogs/about.h"
#include "platform/system/scripted_prompts.h"

namespace orv::test {
namespace {

QString AllTexts(const QDialog& D) {
  QStringList texts;
  for (const QLabel* l : D.findChildren<QLabel*>()) texts << l->text();
  return texts.join('\n');
}

TEST(About, NamesTheProgramItsLibrariesAndTheirLicencesAndItsReferences) {
  TScriptedPrompts prompts;
  TForm18 d(prompts);
  EXPECT_EQ(d.windowTitle(), "About");
  EXPECT_EQ(d.Label1->text(), "Orvale");
  const QString texts = AllTexts(d);
  for (const char* part : {"Qt 6", "LGPL 3.0", "Qt Charts module GNU GPL 3.0", "Clipper", "Boost Software License 1.0",
                           "{fmt}", "MIT licence", "Bishop, A. W. (1955). The use of the slip circle",
                           "Morgenstern, N. R. and Price, V. E. (1965). The analysis of the stability of general slip"})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(part))) << part;

  d.open();
  QApplication::processEvents();
  EXPECT_TRUE(d.isModal());
  EXPECT_EQ(d.minimumSize(), d.maximumSize());  // fixed size
  const QPoint centre = d.screen()->availableGeometry().center();
  EXPECT_LE((d.geometry().center() - centre).manhattanLength(), 6);
  QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_TRUE(prompts.Calls().empty());
}

TEST(About, ClickingALinkAsksTheDesktopToOpenItsAddress) {
  TScriptedPrompts prompts;
  TForm18 d(prompts);
  d.show();
  QApplication::processEvents();
  const std::vector<QUrl> addresses = {QUrl("https://www.qt.io/"), QUrl("https://sourceforge.net/projects/polyclipping"),
                                       QUrl("https://github.com/fmtlib/fmt")};
  ASSERT_EQ(d.Links.size(), addresses.size());
  for (std::size_t i = 0; i < d.Links.size(); ++i) {
    QLabel* link = d.Links[i];
    const QPoint onText(4, link->height() / 2);
    QTest::mouseMove(link, onText);
    QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, onText);
    ASSERT_EQ(prompts.Opened().size(), i + 1) << i;
    EXPECT_EQ(prompts.Opened().back(), addresses[i]);
  }
  EXPECT_EQ(prompts.UnansweredCount(), 0);
}

}  // namespace
}  // namespace orv::test
