#include <QApplication>

#include "app/ui/mainwindow.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvale"));
  orv::TForm1 window;
  window.showMaximized();
  return QApplication::exec();
}
