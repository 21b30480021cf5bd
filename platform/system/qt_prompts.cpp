/*
 * Each prompt becomes a modal Qt dialog, and its outcome is turned back into the interface's own
 * types. Nothing is kept between calls: the caller's reference arguments carry the starting value
 * in and the chosen one out. Drawing-file prompts have no override here, so the interface's
 * defaults route them to the plain file dialogs.
 */
#include "platform/system/qt_prompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>

#include "platform/system/input_dialogs.h"

namespace orv {

namespace {

// Asked afresh for each dialog, as the active window changes; when the application has none this
// is null and the dialog opens without a parent.
QWidget* DialogParent() { return QApplication::activeWindow(); }

}  // namespace

TMsgResult TQtUserPrompts::Message(const QString& Caption, const QString& Text, TMsgButtons Buttons,
                                   TMsgIcon Icon) {
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  switch (Buttons) {
    case TMsgButtons::Ok: buttons = QMessageBox::Ok; break;
    case TMsgButtons::OkCancel: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case TMsgButtons::YesNo: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case TMsgButtons::YesNoCancel: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
  }
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (Icon) {
    case TMsgIcon::None: icon = QMessageBox::NoIcon; break;
    case TMsgIcon::Information: icon = QMessageBox::Information; break;
    case TMsgIcon::Warning: icon = QMessageBox::Warning; break;
    case TMsgIcon::Error: icon = QMessageBox::Critical; break;
    case TMsgIcon::Question: icon = QMessageBox::Question; break;
  }
  QMessageBox box(icon, Caption, Text, buttons, DialogParent());
  // Escape or closing the window counts as the box's escape button: Ok when it is the only button,
  // Cancel where present, No in a Yes/No box.
  switch (box.exec()) {
    case QMessageBox::Ok: return TMsgResult::Ok;
    case QMessageBox::Yes: return TMsgResult::Yes;
    case QMessageBox::No: return TMsgResult::No;
    default: return TMsgResult::Cancel;
  }
}

bool TQtUserPrompts::Input(TInputKind Kind, const QString& Caption, const QString& Prompt, QString& Text) {
  switch (Kind) {
    case TInputKind::Float:
    case TInputKind::Integer: {
      // Both number kinds share this dialog, told apart by the flag; the number travels as text,
      // so parsing is left to the caller.
      TfrmInput dialog(DialogParent());
      return dialog.Execute(Kind == TInputKind::Float, Caption, Prompt, Text);
    }
    case TInputKind::Memo: {
      TfrmMemo dialog(DialogParent());
      return dialog.Execute(Caption, Prompt, Text);
    }
    // Leaves the switch for the single-line dialog below.
    case TInputKind::Line: break;
  }
  bool ok = false;
  // The flag, not the returned text, tells OK from Cancel, so an empty line confirmed with OK is a
  // valid answer.
  const QString result = QInputDialog::getText(DialogParent(), Caption, Prompt, QLineEdit::Normal, Text, &ok);
  if (ok) Text = result;
  return ok;
}

bool TQtUserPrompts::OpenFileName(const QString& Caption, const QString& Filter, QString& FileName) {
  const QString chosen = QFileDialog::getOpenFileName(DialogParent(), Caption, FileName, QtFileFilter(Filter));
  // An empty name means the dialog was cancelled; FileName then keeps its initial value.
  if (chosen.isEmpty()) return false;
  FileName = chosen;
  return true;
}

bool TQtUserPrompts::SaveFileName(const QString& Caption, const QString& Filter, const QString& DefaultExt,
                                  QString& FileName) {
  QFileDialog dialog(DialogParent(), Caption, FileName, QtFileFilter(Filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Lets the user type the name of a file that does not exist yet.
  dialog.setFileMode(QFileDialog::AnyFile);
  // With "orv", a typed "plan" comes back as "plan.orv"; an empty suffix adds nothing.
  dialog.setDefaultSuffix(DefaultExt);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  FileName = dialog.selectedFiles().constFirst();
  return !FileName.isEmpty();
}

bool TQtUserPrompts::ChooseFont(TFontChoice& Font) {
  TFontChoiceDialog dialog(DialogParent());
  return dialog.Execute(Font);
}

bool TQtUserPrompts::ChooseColor(TColor& Color) {
  // Red sits in the low byte: 0xFF8000 gives red 0, green 128, blue 255.
  const QColor initial(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
  const QColor chosen = QColorDialog::getColor(initial, DialogParent());
  if (!chosen.isValid()) return false;
  // Packs in the same order, 0 | 128 << 8 | 255 << 16 = 0xFF8000, leaving the top byte zero.
  Color = static_cast<TColor>(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
  return true;
}

bool TQtUserPrompts::OpenExternal(const QUrl& Url) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  // Qt reports only that the desktop's opener started, not whether anything
  // took the file; the opener's exit status tells.
  if (Url.isLocalFile() && !QStandardPaths::findExecutable(QString::fromLatin1(kDesktopOpener)).isEmpty())
    return RunDesktopOpener(QString::fromLatin1(kDesktopOpener), Url.toLocalFile(), kDesktopOpenerWaitMs);
  // Reached for a local file only when no opener program was found; web addresses skip both
  // checks.
  if (Url.isLocalFile() && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    return false;
#endif
  return QDesktopServices::openUrl(Url);
}
bool TQtUserPrompts::PrintDialog(QPrinter& Printer) {
  QPrintDialog dialog(&Printer, DialogParent());
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  // OK only stores the choices in the caller's printer; painting the pages is up to the caller.
  return dialog.exec() == QDialog::Accepted;
}

bool TQtUserPrompts::PrinterSetup(QPrinter& Printer) {
  // The printer setup is the print dialog without its page range and copies:
  // the printer (or a PDF file), its paper and orientation. Nothing prints on OK.
  QPrintDialog dialog(&Printer, DialogParent());
  dialog.setWindowTitle(QStringLiteral("Printer setup"));
  // Replaces the whole option set, whereas PrintDialog switches on one option and keeps the
  // defaults.
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
  // A dialog without such a button box keeps its own button label.
  if (auto* box = dialog.findChild<QDialogButtonBox*>())
    if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace orv
