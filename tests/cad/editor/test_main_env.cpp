/*
 * Selects the application class for the editor tests.
 */
#include <QApplication>

#include "tests/support/app_env.h"

// QWidgets need a QApplication; QGuiApplication is not enough.
ORV_TEST_APPLICATION(QApplication)
