// The Qt dialogs behind the user prompts: the program installs these (or a
// kind of them) at start; the prompts interface itself (prompts.h) needs no
// widgets.
#pragma once

#include "platform/system/prompts.h"

namespace orv {

// The Qt dialogs (QMessageBox, the number and memo prompts of input_dialogs.h, an
// input dialog for a line, QFileDialog), parented to the active window, and
// QDesktopServices for opening addresses (local files through the desktop's
// opener where there is one, so a file nothing takes is known).
class TQtUserPrompts : public IUserPrompts {
 public:
  TMsgResult Message(const QString& Caption, const QString& Text, TMsgButtons Buttons, TMsgIcon Icon) override;
  bool Input(TInputKind Kind, const QString& Caption, const QString& Prompt, QString& Text) override;
  bool OpenFileName(const QString& Caption, const QString& Filter, QString& FileName) override;
  bool SaveFileName(const QString& Caption, const QString& Filter, const QString& DefaultExt,
                    QString& FileName) override;
  bool ChooseFont(TFontChoice& Font) override;
  bool ChooseColor(TColor& Color) override;
  bool OpenExternal(const QUrl& Url) override;
  bool PrintDialog(QPrinter& Printer) override;
  bool PrinterSetup(QPrinter& Printer) override;
};

}  // namespace orv
