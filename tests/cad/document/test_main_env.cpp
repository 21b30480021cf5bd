// One QApplication for the whole test program (offscreen platform, scale 1),
// with the program's fonts registered as the application does at start.
#include "cad/base/render/engine.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class WidgetEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!QApplication::instance()) {
      static int Argc = 1;
      static char Name[] = "document_tests";
      static char* Argv[] = {Name, nullptr};
      FApp = std::make_unique<QApplication>(Argc, Argv);
    }
    orv::InstallProgramFonts();
  }
  void TearDown() override { FApp.reset(); }

 private:
  std::unique_ptr<QApplication> FApp;
};

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new WidgetEnvironment);

}  // namespace
