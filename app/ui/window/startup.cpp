#include "app/ui/window/startup.h"

#include <QApplication>
#include <QScreen>

#include "app/ui/window/mainwindow.h"
#include "cad/editor/file_dialogs.h"

namespace orv {

void InitApplication(QApplication& App) {
  App.setApplicationName(QString::fromLatin1(kApplicationTitle));
}

int RunProgram(QApplication& App) {
  InitApplication(App);
  // The program's dialogs: drawing files open with their preview.
  TDrawingFilePrompts prompts;
  TScopedUserPrompts installed(prompts);
  TForm1 window(prompts);
  window.CreateStartupForms();
  // Without a window manager (a bare X server) "maximised" means nothing:
  // start at the screen's size so the window is usable either way.
  if (const QScreen* screen = window.screen()) window.resize(screen->availableGeometry().size());
  window.showMaximized();
  return QApplication::exec();
}

}  // namespace orv
