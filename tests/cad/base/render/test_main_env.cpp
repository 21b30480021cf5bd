// One QGuiApplication for the whole test program (offscreen platform), with
// the program's fonts registered as the application does at start.
#include "cad/base/render/engine.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!QGuiApplication::instance()) {
      static int Argc = 1;
      static char Name[] = "render_tests";
      static char* Argv[] = {Name, nullptr};
      FApp = std::make_unique<QGuiApplication>(Argc, Argv);
    }
    orv::InstallProgramFonts();
  }
  void TearDown() override { FApp.reset(); }

 private:
  std::unique_ptr<QGuiApplication> FApp;
};

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace
