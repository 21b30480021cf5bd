// User prompts: message boxes, input prompts and file dialogs all go through
// IUserPrompts, so headless tests can read what would be asked and answer it.
// The program installs TQtUserPrompts (qt_prompts.h, with the widget
// library); tests install TScriptedPrompts (scripted_prompts.h). With none
// installed nothing blocks: messages go to the standard error stream and
// questions are refused. This header and its library need no widgets.
#pragma once

#include <QString>
#include <QUrl>
#include <cstdint>

#include "foundation/geom/colour_values.h"

class QPrinter;

namespace orv {

enum class TMsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class TMsgIcon { None, Information, Warning, Error, Question };
enum class TMsgResult { Ok, Cancel, Yes, No };

// What kind of text an input prompt asks for (a dialog may validate by it).
enum class TInputKind { Float, Integer, Line, Memo };

// A font as the font dialog shows and hands it back.
struct TFontChoice {
  QString Name = QStringLiteral("Tahoma");
  int Size = 8;  // points
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  std::uint8_t Charset = 0;  // 0 Western, 161 Greek
  TColor Color = clBlack;

  friend bool operator==(const TFontChoice&, const TFontChoice&) = default;
};

class IUserPrompts {
 public:
  virtual ~IUserPrompts() = default;

  // A modal message box; answers the button pressed.
  virtual TMsgResult Message(const QString& Caption, const QString& Text, TMsgButtons Buttons,
                             TMsgIcon Icon) = 0;
  // A modal input prompt showing `Text`; on OK answers true with what was typed in `Text`.
  // Caption is the window title, Prompt the label.
  virtual bool Input(TInputKind Kind, const QString& Caption, const QString& Prompt, QString& Text) = 0;
  // File dialogs. Filter uses "Description|*.ext|Other|*.a;*.b" pairs. FileName
  // comes in as the initial file or folder and, on OK, holds the chosen file.
  virtual bool OpenFileName(const QString& Caption, const QString& Filter, QString& FileName) = 0;
  // The open dialog of drawing files, which shows the picture stored at the
  // head of the selected file. Prompts without such a dialog use OpenFileName.
  virtual bool OpenDrawingFileName(const QString& Caption, const QString& Filter, QString& FileName) {
    return OpenFileName(Caption, Filter, FileName);
  }
  // DefaultExt (without its dot; empty for none) is added to a name chosen
  // without an extension; choosing an existing file asks whether to replace it.
  virtual bool SaveFileName(const QString& Caption, const QString& Filter, const QString& DefaultExt,
                            QString& FileName) = 0;
  // The save dialog of drawing files, with the same picture pane as the
  // open one. Prompts without such a dialog use SaveFileName.
  virtual bool SaveDrawingFileName(const QString& Caption, const QString& Filter, const QString& DefaultExt,
                                   QString& FileName) {
    return SaveFileName(Caption, Filter, DefaultExt, FileName);
  }
  // The font dialog showing Font; on OK Font holds the chosen name, size,
  // style, character set and colour and the answer is true. Prompts without
  // such a dialog choose nothing.
  virtual bool ChooseFont(TFontChoice& /*Font*/) { return false; }
  // The colour dialog showing Color; on OK Color holds the chosen colour
  // ($00BBGGRR) and the answer is true. Prompts without such a dialog choose nothing.
  virtual bool ChooseColor(TColor& /*Color*/) { return false; }
  // Hands a file or an address to the desktop, which opens it with the
  // application it associates with it (a document in the word processor, a
  // web address in the browser). False when nothing could open it; prompts
  // without a desktop open nothing.
  virtual bool OpenExternal(const QUrl& /*Url*/) { return false; }
  // The print dialog (printing to a file offered) and the printer setup
  // dialog on Printer, which keeps what was chosen; true on OK. Prompts
  // without such dialogs choose nothing.
  virtual bool PrintDialog(QPrinter& /*Printer*/) { return false; }
  virtual bool PrinterSetup(QPrinter& /*Printer*/) { return false; }
};

// The prompts currently installed (the headless ones until something is).
IUserPrompts& UserPrompts();
// Installs prompts (nullptr restores the headless ones); answers the previous ones.
IUserPrompts* SetUserPrompts(IUserPrompts* prompts);

// Installs prompts for a scope.
class TScopedUserPrompts {
 public:
  explicit TScopedUserPrompts(IUserPrompts& prompts) : FPrevious(SetUserPrompts(&prompts)) {}
  ~TScopedUserPrompts() { SetUserPrompts(FPrevious); }
  TScopedUserPrompts(const TScopedUserPrompts&) = delete;
  TScopedUserPrompts& operator=(const TScopedUserPrompts&) = delete;

 private:
  IUserPrompts* FPrevious;
};

// The number and text prompts of the CAD layer, with their value rules.
//
// InputFloat shows Value in the program's fixed format with 3 decimals (halves
// away from zero); on OK both "," and "." count as the decimal point, and a
// text that is no finite number leaves Value as it was (the answer is still
// true). InputInteger sets Value to the typed integer, or
// 0 when the text is none. InputMemo is the multi-line prompt. Cancel answers
// false and leaves the value alone.
bool InputFloat(const QString& Caption, const QString& Prompt, double& Value);
bool InputInteger(const QString& Caption, const QString& Prompt, std::int32_t& Value);
bool InputMemo(const QString& Caption, const QString& Prompt, QString& Text);
bool InputFloat(IUserPrompts& prompts, const QString& Caption, const QString& Prompt, double& Value);
bool InputInteger(IUserPrompts& prompts, const QString& Caption, const QString& Prompt, std::int32_t& Value);
bool InputMemo(IUserPrompts& prompts, const QString& Caption, const QString& Prompt, QString& Text);

// The rules on their own: locale-free, "." always.
QString FormatPromptFloat(double value);                   // "12.500"
bool ParsePromptFloat(const QString& text, double& value);  // false: no finite number
std::int32_t ParsePromptInteger(const QString& text);       // 0 when none

// "Orvale files|*.orv|All|*.*" -> "Orvale files (*.orv);;All (*.*)".
QString QtFileFilter(const QString& pipeFilter);

// Hands a local file to the desktop's opener program (Program, with the file
// as its only argument) and answers whether it took the file: false when the
// program cannot be started or ends within WaitMs with a failure status (no
// application associated with the file, no desktop). A program still running
// after WaitMs has an application open (some openers wait for it to close);
// it is left to run on its own.
bool RunDesktopOpener(const QString& Program, const QString& File, int WaitMs);
// The opener the Qt prompts use for local files on X11 and Wayland desktops.
inline constexpr const char* kDesktopOpener = "xdg-open";
inline constexpr int kDesktopOpenerWaitMs = 5000;


}  // namespace orv
