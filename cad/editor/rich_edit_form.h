// The "Rich Text Editor" dialog in which a rich-text box's formatted text is
// edited: a text editor under a tool bar (bold, italic, underline, colour;
// superscript, subscript, normal; the four alignments; bullets, numbers, no
// numbering; font name and size) and a pop-up menu (load and save RTF files,
// numbering kinds and start, language). Closing it by any means keeps the edit.
//
// RunRichTextEditor is what a drawing calls to edit a figure's RTF bytes.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QAction;
class QComboBox;
class QMenu;
class QSpinBox;
class QTextCharFormat;
class QTextEdit;
class QToolBar;

namespace orv {

class IUserPrompts;

// Numbering kinds of the editor's paragraphs.
enum class TNumbering { None = 0, Bullets = 1, Numbers = 2, LowerCase = 3, UpperCase = 4 };

class TfrmRichEdit : public QDialog {
 public:
  explicit TfrmRichEdit(IUserPrompts& Prompts, QWidget* Parent = nullptr);

  // The text as RTF, in and out (our reader and writer).
  void LoadRtf(std::string_view Rtf);
  std::string SaveRtf() const;

  // Tool buttons (the tool bar's actions), in the tool bar's order.
  QToolBar* ToolBar1 = nullptr;
  QAction* ToolButton1 = nullptr;   // bold
  QAction* ToolButton2 = nullptr;   // italic
  QAction* ToolButton3 = nullptr;   // underline
  QAction* ToolButton5 = nullptr;   // text colour
  QAction* ToolButton16 = nullptr;  // superscript
  QAction* ToolButton15 = nullptr;  // subscript
  QAction* ToolButton14 = nullptr;  // normal position
  QAction* ToolButton7 = nullptr;   // align left
  QAction* ToolButton8 = nullptr;   // centre
  QAction* ToolButton9 = nullptr;   // align right
  QAction* ToolButton6 = nullptr;   // justify
  QAction* ToolButton12 = nullptr;  // bullets
  QAction* ToolButton18 = nullptr;  // numbers
  QAction* ToolButton19 = nullptr;  // no numbering
  QComboBox* ComboBox1 = nullptr;   // font names
  QSpinBox* SpinEdit1 = nullptr;    // font size in points
  QTextEdit* RichEdit1 = nullptr;

  QMenu* PopupMenu1 = nullptr;
  QAction* LoadFromFile1 = nullptr;
  QAction* SaveToFile1 = nullptr;
  QAction* InsertObject1 = nullptr;  // always disabled: no embedded objects on this system
  QAction* None1 = nullptr;
  QAction* Bullets1 = nullptr;
  QAction* Bumbers1 = nullptr;
  QAction* LowerCase1 = nullptr;
  QAction* UpperCase1 = nullptr;
  QAction* SetStartNumber1 = nullptr;
  QMenu* SetLanguage1 = nullptr;  // one item per language; an item's data is its identifier

  // The handlers, as the tool bar, the font controls and the menu call them.
  void ToggleBold();
  void ToggleItalic();
  void ToggleUnderline();
  void ChooseColour();
  void SetVerticalPosition(int Alignment);  // QTextCharFormat::VerticalAlignment
  void SetParagraphAlignment(Qt::Alignment Alignment);
  void SetNumbering(TNumbering Kind);
  void ComboBox1Change();
  void SpinEdit1Change();
  void RichEdit1SelectionChange();
  void LoadFromFile1Click();
  void SaveToFile1Click();
  void SetStartNumber1Click();
  void SetLanguage(int Language);

  // Whether every character of the selection (or the cursor's format without
  // one) passes Test: the style of the selection as a whole.
  bool SelectionHas(const std::function<bool(const QTextCharFormat&)>& Test) const;
  // True while the font controls are being set from the selection.
  bool Updating() const { return FUpdating; }

 protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void reject() override;  // Esc and the close box end with OK too

 private:
  void MergeFormat(const QTextCharFormat& Format);
  IUserPrompts& FPrompts;
  bool FUpdating = false;
  int FPendingStart = 1;  // a start number given before the paragraph was numbered
};

// Edits Rtf in the modal editor. A text holding pictures or objects the editor
// cannot keep is edited only when the user agrees. Answers true when the text
// changed; Rtf then holds the edited text. Otherwise Rtf is left byte for byte.
bool RunRichTextEditor(QWidget* Parent, IUserPrompts& Prompts, std::string& Rtf);

// The question asked before editing a text whose pictures or objects would be lost.
inline constexpr const char* kRichTextLossQuestion =
    "This text holds pictures or objects that the editor cannot keep. Edit it anyway?";

}  // namespace orv
