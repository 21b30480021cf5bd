// One application per test program (a widget application, since the prompt
// dialogs are widgets), made before the first test and destroyed after the
// last one, while Qt can still tear it down.
#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace orv::test {

class TGuiAppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (QCoreApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "test_platform_system";
    static char* argv[] = {name, nullptr};
    FApp = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { FApp.reset(); }

 private:
  std::unique_ptr<QApplication> FApp;
};

inline ::testing::Environment* const kGuiAppEnvironment =
    ::testing::AddGlobalTestEnvironment(new TGuiAppEnvironment);

// The application exists from the first test on; kept for the tests that say so.
inline void EnsureGuiApp() {}

}  // namespace orv::test
