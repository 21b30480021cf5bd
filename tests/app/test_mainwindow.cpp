/*
 * Builds the main window and compares its whole title; the QApplication comes first, as Qt needs
 * it before any widget.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "app/ui/mainwindow.h"

namespace {

int argc = 1;
char arg0[] = "test";
char* argv[] = {arg0, nullptr};

TEST(MainWindow, CaptionNamesProgramVersionAndDate) {
  QApplication app(argc, argv);
  orv::TForm1 window;
  EXPECT_EQ(window.windowTitle().toStdString(), "Orvale v.0.94B 15/12/2005");
}

}  // namespace
