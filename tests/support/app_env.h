#pragma once
// One Qt application object for a whole test program (offscreen platform),
// with the program's fonts registered as the program does at start.
// Use ORV_TEST_APPLICATION(QGuiApplication) or (QApplication) in one source
// file of the test program.

#include <gtest/gtest.h>

#include <memory>

#include "cad/render/engine.h"

namespace orv::test {

template <class App>
class TAppEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (!App::instance()) {
      static int Argc = 1;
      static char Name[] = "orvale_tests";
      static char* Argv[] = {Name, nullptr};
      FApp = std::make_unique<App>(Argc, Argv);
    }
    orv::InstallProgramFonts();
  }
  void TearDown() override { FApp.reset(); }

private:
  std::unique_ptr<App> FApp;
};

}  // namespace orv::test

#define ORV_TEST_APPLICATION(App)                                   \
  namespace {                                                       \
  const auto* const kOrvTestEnvironment =                           \
      ::testing::AddGlobalTestEnvironment(new ::orv::test::TAppEnvironment<App>); \
  }
