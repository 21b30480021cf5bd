#include <QGuiApplication>

#include "tests/support/app_env.h"

// The drawing model's tests run without the widget library.
ORV_TEST_APPLICATION(QGuiApplication)
