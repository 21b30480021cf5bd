// One QGuiApplication for the whole test program (offscreen platform).
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!QGuiApplication::instance()) {
      // QGuiApplication keeps a reference to the argument count and the argument array, so these
      // are static and outlive it.
      static int Argc = 1;
      static char Name[] = "figure_tests";
      static char* Argv[] = {Name, nullptr};
      FApp = std::make_unique<QGuiApplication>(Argc, Argv);
    }
  }
  void TearDown() override { FApp.reset(); }

 private:
  std::unique_ptr<QGuiApplication> FApp;
};

// Google Test takes ownership of the environment and deletes it; the constant merely makes
// registration run before main.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace
