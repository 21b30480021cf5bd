#include <QApplication>

#include "tests/support/app_env.h"

// The arc figures fill real pop-up menus, which need the widgets application.
ORV_TEST_APPLICATION(QApplication)
