// Tpoint_props ("Object properties"): the label settings shared by every
// control point and soil profile: the control points' fill colour, number
// font and height, and the soil profiles' label font and height. Every
// showing loads the current settings; OK hands back what the user set.
#pragma once

#include <QDialog>

#include <string>

#include "cad/render/color.h"

class QFontComboBox;
class QPushButton;

namespace orv {

class TColorPicker;
class IUserPrompts;
class TNumberEdit;
class TSectionState;

// The five settings, heights in drawing units, font names as code-page text.
struct TLabelSettings {
  std::string SoilLabelFontName = "Tahoma";
  float SoilLabelFontHeight = 3.0f;
  TColor PointFillColor = 255;
  std::string PointLabelFontName = "Tahoma";
  float PointLabelFontHeight = 3.0f;

  friend bool operator==(const TLabelSettings&, const TLabelSettings&) = default;
};

// The settings as the section state holds them, and stored back into it.
TLabelSettings LabelSettingsOf(const TSectionState& State);
void ApplyLabelSettings(TSectionState& State, const TLabelSettings& Settings);

class Tpoint_props : public QDialog {
  Q_OBJECT

 public:
  explicit Tpoint_props(IUserPrompts& Prompts, QWidget* Parent = nullptr);

  // Puts the settings into the controls (at every showing).
  void Load(const TLabelSettings& Settings);
  // The settings the controls hold.
  TLabelSettings Settings() const;
  // Loads Settings and shows the dialog modally; on OK Settings takes the
  // controls' values and the answer is true.
  bool Execute(TLabelSettings& Settings);

  TColorPicker* ColorPickerEditor1 = nullptr;  // "Point fill color"
  QFontComboBox* fonteditor1 = nullptr;        // control points' "Point number font"
  TNumberEdit* NumericEditor1 = nullptr;       // control points' "Font height"
  QFontComboBox* fonteditor2 = nullptr;        // soil layers' "Point number font"
  TNumberEdit* NumericEditor2 = nullptr;       // soil layers' "Font height"
  QPushButton* BitBtn1 = nullptr;              // OK
  QPushButton* BitBtn2 = nullptr;              // Cancel

 private:
  IUserPrompts& FPrompts;
};

}  // namespace orv
