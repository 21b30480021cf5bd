// One GUI application per test program, created on first use.
#pragma once

#include <QGuiApplication>

namespace orv::test {

inline void EnsureGuiApp() {
  if (QCoreApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "test_platform_system";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
}

}  // namespace orv::test
