// The program's start: the application's title, the main window with the
// dialogs that live as long as it, then the message loop until the window closes.
#pragma once

class QApplication;

namespace orv {

inline constexpr const char* kApplicationTitle = "Orvale";

// The application object's settings; the first step of the start.
void InitApplication(QApplication& App);
// Runs the program on an initialised application; answers its exit code.
int RunProgram(QApplication& App);

}  // namespace orv
