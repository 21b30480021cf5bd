// The one exception guard of the window's commands: a command that throws is
// abandoned, the user reads why in a message box, and nothing thrown leaves
// the Qt event handler that ran the command.
#pragma once

#include <QString>

#include <exception>
#include <string>

#include "foundation/codepage/codepage.h"
#include "platform/system/prompts.h"

namespace orv {

inline constexpr const char* kErrorCaption = "Orvale";

template <class F>
void RunGuarded(IUserPrompts& Prompts, F&& Fn) {
  QString text;
  try {
    Fn();
    return;
  } catch (const std::exception& e) {
    // The program's own messages are code-page text like the rest of the model.
    text = DecodeCodePage(e.what(), kCodePageGreek);
  } catch (...) {
    text = QStringLiteral("Unknown error.");
  }
  try {
    Prompts.Message(QString::fromLatin1(kErrorCaption), text, TMsgButtons::Ok, TMsgIcon::Error);
  } catch (...) {
    // Nothing more can be told; the command stays abandoned.
  }
}

}  // namespace orv
