// A scripted IUserPrompts for headless tests: it records every prompt (kind,
// caption, text, prefilled value) and answers from a queue. A prompt with no
// scripted answer is refused (Cancel, No or false; Ok for a plain Ok box) and
// counted, so a test can assert that nothing unexpected was asked. Files and
// addresses handed to the desktop are recorded too (they ask nothing).
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/system/prompts.h"

namespace orv {

enum class TPromptKind {
  Message, Input, OpenFile, OpenDrawingFile, SaveFile, Font, OpenExternal, Print, PrinterSetup, Color, SaveDrawingFile
};

struct TPromptCall {
  TPromptKind Kind = TPromptKind::Message;
  TInputKind InputKind = TInputKind::Line;
  QString Caption;
  QString Text;     // message text, input prompt label, the address handed to the desktop
  QString Initial;  // prefilled input text or initial file name
  QString Filter;   // file dialogs
  QString DefaultExt;  // save dialogs
  TMsgButtons Buttons = TMsgButtons::Ok;
  TMsgIcon Icon = TMsgIcon::None;
  TFontChoice Font;  // the font dialog's font as it opened
  TColor Color = clBlack;  // the colour dialog's colour as it opened
  bool Answered = false;
};

class TScriptedPrompts : public IUserPrompts {
 public:
  // Script the next answers, in order.
  void AnswerMessage(TMsgResult result) { FAnswers.push_back({true, {}, result}); }
  void AnswerText(const QString& text) { FAnswers.push_back({true, text, TMsgResult::Ok}); }
  void AnswerFile(const QString& fileName) { FAnswers.push_back({true, fileName, TMsgResult::Ok}); }
  void AnswerCancel() { FAnswers.push_back({false, {}, TMsgResult::Cancel}); }
  void AnswerFont(const TFontChoice& font) { FAnswers.push_back({true, {}, TMsgResult::Ok, font}); }
  void AnswerColor(TColor color) { FAnswers.push_back({true, {}, TMsgResult::Ok, {}, color}); }

  const std::vector<TPromptCall>& Calls() const { return FCalls; }
  // The addresses handed to the desktop, in order (local files as file: URLs).
  std::vector<QUrl> Opened() const;
  // What OpenExternal answers: true, as if an application took each one.
  bool OpenExternalResult = true;
  int UnansweredCount() const;
  std::size_t PendingAnswers() const { return FAnswers.size(); }
  void Clear() {
    FCalls.clear();
    FAnswers.clear();
  }

  TMsgResult Message(const QString& Caption, const QString& Text, TMsgButtons Buttons, TMsgIcon Icon) override;
  bool Input(TInputKind Kind, const QString& Caption, const QString& Prompt, QString& Text) override;
  bool OpenFileName(const QString& Caption, const QString& Filter, QString& FileName) override;
  bool OpenDrawingFileName(const QString& Caption, const QString& Filter, QString& FileName) override;
  // An answered name without an extension gets DefaultExt, as the save dialog gives it.
  bool SaveFileName(const QString& Caption, const QString& Filter, const QString& DefaultExt,
                    QString& FileName) override;
  bool SaveDrawingFileName(const QString& Caption, const QString& Filter, const QString& DefaultExt,
                           QString& FileName) override;
  bool ChooseFont(TFontChoice& Font) override;
  bool ChooseColor(TColor& Color) override;
  bool OpenExternal(const QUrl& Url) override;
  // Answered by AnswerMessage (accepts, the printer as it is) or AnswerCancel;
  // OnPrinter, when set, stands for what the user chooses in the dialog.
  bool PrintDialog(QPrinter& Printer) override;
  bool PrinterSetup(QPrinter& Printer) override;
  std::function<void(QPrinter&)> OnPrinter;

 private:
  bool PrinterPrompt(TPromptKind Kind, QPrinter& Printer);
  struct Answer {
    bool accept;
    QString text;
    TMsgResult result;
    TFontChoice font = {};
    TColor color = clBlack;
  };
  bool Next(Answer& a);
  bool File(TPromptKind kind, const QString& Caption, const QString& Filter, QString& FileName,
            const QString& DefaultExt);

  std::deque<Answer> FAnswers;
  std::vector<TPromptCall> FCalls;
};

}  // namespace orv
