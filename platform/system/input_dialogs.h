// The prompt dialogs of the CAD layer: TfrmInput asks for one number (float or
// integer mode) and TfrmMemo for a text of several lines. The Qt prompts show
// them for the number and memo prompts (InputFloat, InputInteger, InputMemo),
// whose wrappers keep the value rules; the dialogs themselves deal in text.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QString>

#include <cstdint>

#include "platform/system/prompts.h"

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace orv {

// The one-line edit of TfrmInput. It takes only what a number of its mode can
// hold: digits and "-" (integer mode), and in float mode one decimal
// separator, "." or ",", while the text holds none. Other characters typed
// are dropped; editing keys and shortcuts work as in any edit.
class TNumberKeyEdit : public QLineEdit {
 public:
  explicit TNumberKeyEdit(QWidget* Parent = nullptr) : QLineEdit(Parent) {}
  bool FloatMode() const { return FFloat; }
  void SetFloatMode(bool Value) { FFloat = Value; }
  // Whether a typed character is kept with the edit's current text.
  bool Accepts(QChar C) const;

 protected:
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  bool FFloat = false;
};

class TfrmInput : public QDialog {
 public:
  explicit TfrmInput(QWidget* Parent = nullptr);

  // Caption, prompt (also the edit's hint) and text, in float or integer mode;
  // shown modally. True (OK) with the edit's text in Text; false (Cancel, Esc,
  // or OK on a blank text) leaves Text alone.
  bool Execute(bool FloatMode, const QString& Caption, const QString& Prompt, QString& Text);

  // Sets the dialog up as Execute does, without showing it.
  void Prepare(bool FloatMode, const QString& Caption, const QString& Prompt, const QString& Text);
  QLabel* lbPrompt() const { return FPrompt; }
  TNumberKeyEdit* Edit1() const { return FEdit; }
  QPushButton* BitBtn1() const { return FOk; }
  QPushButton* BitBtn2() const { return FCancel; }

 private:
  // OK: a blank text cannot be confirmed and closes the prompt as cancelled.
  void BitBtn1Click();

  QLabel* FPrompt;
  TNumberKeyEdit* FEdit;
  QPushButton* FOk;
  QPushButton* FCancel;
};

class TfrmMemo : public QDialog {
 public:
  explicit TfrmMemo(QWidget* Parent = nullptr);

  // Shown modally with Text in the memo; on OK Text becomes the memo's lines,
  // each ended by a carriage return and a line feed, and the answer is true.
  bool Execute(const QString& Caption, const QString& Prompt, QString& Text);

  void Prepare(const QString& Caption, const QString& Prompt, const QString& Text);
  // The memo's lines as the prompt hands them back.
  QString LinesText() const;
  QLabel* lbPrompt() const { return FPrompt; }
  QPlainTextEdit* Memo1() const { return FMemo; }
  QPushButton* Button1() const { return FOk; }
  QPushButton* Button2() const { return FCancel; }

 private:
  QLabel* FPrompt;
  QPlainTextEdit* FMemo;
  QPushButton* FOk;
  QPushButton* FCancel;
};

// The font dialog of the prompts: a font name, a size in points, the four
// style flags, a colour of the sixteen basic colours and a character set
// ("Western" or "Greek"), with a sample in the chosen font. A colour or a
// character set the lists lack is kept as an item of its own.
class TFontChoiceDialog : public QDialog {
 public:
  explicit TFontChoiceDialog(QWidget* Parent = nullptr);

  void Load(const TFontChoice& Font);
  TFontChoice Font() const;
  // Loads Font and shows the dialog modally; on OK Font takes the dialog's
  // values and the answer is true.
  bool Execute(TFontChoice& Font);

  QFontComboBox* FontName = nullptr;
  QSpinBox* FontSize = nullptr;
  QCheckBox* Bold = nullptr;
  QCheckBox* Italic = nullptr;
  QCheckBox* Underline = nullptr;
  QCheckBox* StrikeOut = nullptr;
  QComboBox* Color = nullptr;
  QComboBox* Script = nullptr;
  QLabel* Sample = nullptr;
  QPushButton* Ok = nullptr;
  QPushButton* Cancel = nullptr;

 private:
  void ShowSample();
};

}  // namespace orv
