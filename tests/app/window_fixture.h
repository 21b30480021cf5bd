// A main window for one test: its questions answered by scripted prompts and
// its recent-files list kept in a temporary settings file.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ui/mainwindow.h"
#include "app/ui/window_actions.h"
#include "cad/document/draftel.h"
#include "cad/figures/layer.h"
#include "platform/system/scripted_prompts.h"

namespace orv::test {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    FWindow = std::make_unique<TForm1>(FPrompts, SettingsFile());
  }
  void TearDown() override {
    FWindow.reset();
    EXPECT_EQ(FPrompts.UnansweredCount(), 0) << "a question was left unanswered";
  }

  TForm1& W() { return *FWindow; }
  TDraftel& Cad() { return *FWindow->Cad(); }
  TDLDrawing& D() { return *FWindow->Drawing(); }
  TDLDrawBox& View() { return *FWindow->DrawView(); }
  QString SettingsFile() const { return FDir.filePath(QStringLiteral("orvale.ini")); }
  QAction* Action(const std::string& Name) {
    QAction* a = FWindow->Actions().Action(Name);
    EXPECT_NE(a, nullptr) << Name;
    return a;
  }
  std::string LayerName(std::int32_t Index) {
    const TLayer* l = D().GetLayer(Index);
    return l ? l->FName : std::string("<none>");
  }
  std::string ActiveLayerName() { return LayerName(View().ActiveLayer()); }
  // Shows the window at a fixed size and makes it the active window, as the
  // keyboard shortcuts need.
  void ShowActive() {
    FWindow->resize(1000, 700);
    FWindow->show();
    QApplication::setActiveWindow(FWindow.get());
    FWindow->activateWindow();
    QApplication::processEvents();
  }

  QTemporaryDir FDir;
  TScriptedPrompts FPrompts;
  std::unique_ptr<TForm1> FWindow;
};

}  // namespace orv::test
