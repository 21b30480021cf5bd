/*
 * Creates the Qt application, which must exist before any widget, and returns RunProgram's result
 * as the exit code.
 */
#include <QApplication>

#include "app/ui/window/startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return orv::RunProgram(app);
}
