// Tdim ("Dimension tool"): the tool window of the section's dimensions. Its
// two draw buttons start the horizontal and the vertical dimension tools, its
// lists and font fields say how new dimensions look, and "Apply to selection"
// restyles the selected dimensions. Every change of a control is written into
// the settings object the dimension figures read (the section state's), so
// the figures never reach into the window.
#pragma once

#include "app/section/dimension_settings.h"
#include "app/section/edit_modes.h"
#include "app/ui/dialogs/tool_window.h"

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QPushButton;
class QToolButton;

namespace orv {

class TNumberEdit;

class Tdim : public TToolWindow {
  Q_OBJECT

 public:
  // EditMode is the main window's, which outlives the tool.
  Tdim(TDraftel& Cad, const TWindowLayers& Layers, IUserPrompts& Prompts, TDimensionSettings& Settings,
       TEditMode& EditMode, QWidget* Parent = nullptr);

  // "Draw horizontal dim line" and "Draw vertical dim line": the label
  // position list filled with the kind's items, "Inside" chosen, the zoom
  // and slice information modes ended (drawing_tool_mode.h), and the
  // editor's tool for the kind started.
  void SpeedButton1Click();
  void SpeedButton2Click();
  // "Select dimensions": the selection tool.
  void SpeedButton3Click();
  // "Apply to selection": the selected section dimensions take the window's
  // settings (other figures are left alone), as one undo step; then the
  // drawing is repainted. Nothing without a selection.
  void Button2Click();

  // The settings the controls hold.
  TDimensionSettings Settings() const;

  QToolButton* SpeedButton1 = nullptr;  // "Draw horizontal dim line"
  QToolButton* SpeedButton2 = nullptr;  // "Draw vertical dim line"
  QToolButton* SpeedButton3 = nullptr;  // "Select dimensions"
  QComboBox* text_pos = nullptr;
  QComboBox* arrow_style = nullptr;
  QComboBox* label_pos = nullptr;
  QFontComboBox* fonteditor1 = nullptr;
  TNumberEdit* NumericEditor1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;  // "Bold"
  QCheckBox* CheckBox2 = nullptr;  // "Italic"
  QPushButton* Button2 = nullptr;  // "Apply to selection"
  QPushButton* BitBtn1 = nullptr;  // OK

 protected:
  // Every layer's figures deselected, "tmpnodes" active, "Select dimensions" pressed.
  void FormShow() override;
  // "tmpnodes" active again when another layer was made active meanwhile.
  void FormActivate() override;
  // The figures of "tmpnodes" deselected; the selection tool.
  void FormClose() override;

 private:
  void FillLabelPositions(const char* const (&Items)[7]);
  void WriteSettings();

  TDimensionSettings& FSettings;
  TEditMode& FEditMode;
};

}  // namespace orv
