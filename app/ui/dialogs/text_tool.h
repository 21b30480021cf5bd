// Ttext1 ("Text input tool"): the tool window of the drawing's texts. While
// it inserts (editing mode -10) every click on the drawing puts its text there
// on the layer "tmpnodes"; with "Modify" down (mode -20) picking a text loads
// it here and "Apply" writes the window's text, font and orientation back into
// it. Texts are written in the font's character set (code page 1252, or 1253
// for the Greek set); a character the set lacks is refused with a message
// naming it, never stored as "?".
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

#include "app/ui/dialogs/tool_window.h"
#include "app/section/edit_modes.h"
#include "app/ui/parts/held_figure.h"
#include "cad/render/canvas.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace orv {

class TFigure;

class Ttext1 : public TToolWindow {
  Q_OBJECT

 public:
  static constexpr const char* kInitialText = "Your text goes here";
  static constexpr double kVerticalAngle = 1.57;  // radians

  // TextFont, SelectedText and EditMode are the main window's; it outlives the tool.
  Ttext1(TDraftel& Cad, const TWindowLayers& Layers, IUserPrompts& Prompts, TFont& TextFont,
         THeldFigure& SelectedText, TEditMode& EditMode, QWidget* Parent = nullptr);

  // "Modify": down, the window edits picked texts; up, clicks insert texts.
  void SpeedButton1Click();
  // "Font...": the font dialog with the text font; OK makes its choice the text font.
  void Button1Click();
  // "OK" while inserting closes the window; "Apply" while editing writes the
  // window into the held text when something is selected and the text is
  // still in the drawing, as one undo step.
  void Button2Click();

  // A click on the drawing while inserting: the text with its blanks
  // compacted at (X, Y) on "tmpnodes", upright for "Vertical".
  void InsertAt(double X, double Y);
  // A figure picked while editing: a text is held and shown in the window.
  void TextFigureSelected(TFigure& Figure);
  // "Draw text" with the window open already: its mode again, inserting or
  // editing as "Modify" stands ("Zoom area", for one, set another meanwhile).
  void Resume();

  bool Vertical() const;
  void SetVertical(bool Value);
  // The text font's size in whole points, which is also the texts' height in drawing units.
  std::int32_t TextFontSize() const;

  QLineEdit* memo1 = nullptr;
  QToolButton* SpeedButton1 = nullptr;  // "Modify"
  QPushButton* Button1 = nullptr;       // "Font..."
  QLabel* Label3 = nullptr;             // the font's name
  QLabel* Label4 = nullptr;             // the font's size
  QButtonGroup* RadioGroup1 = nullptr;  // " Orientation ": 0 "Horizontal", 1 "Vertical"
  QPushButton* Button2 = nullptr;       // "OK", "Apply" while editing

 protected:
  void FormShow() override;
  void FormActivate() override;
  void FormClose() override;

 private:
  // The field's text in the text font's code page; none, after the message,
  // when the page lacks some of its characters.
  std::optional<std::string> ModelText();
  void ShowFont(const QString& Name, std::int32_t Size);
  void Apply();

  TFont& FTextFont;
  THeldFigure& FSelectedText;
  TEditMode& FEditMode;
};

}  // namespace orv
