#include <QApplication>
#include <QScreen>

#include "app/ui/mainwindow.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvale"));
  orv::TForm1 window;
  // Without a window manager (a bare X server) "maximised" means nothing:
  // start at the screen's size so the window is usable either way.
  if (const QScreen* screen = window.screen()) window.resize(screen->availableGeometry().size());
  window.showMaximized();
  return QApplication::exec();
}
