/*
 * Edits five label settings in a modal dialog and copies them between the section state and a
 * plain settings struct. Execute loads the caller's struct into the controls, runs the dialog, and
 * reads the controls back when it is accepted. Font names are code-page bytes in the struct and
 * Unicode in the controls, so they are decoded on the way in and encoded on the way out with the
 * same Greek code page. Heights are 32-bit floats in the struct and doubles in the fields. The
 * dialog never touches the section state itself: LabelSettingsOf and ApplyLabelSettings do that on
 * either side of it.
 */
#include "app/ui/dialogs/point_props.h"

#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cfloat>
#include <cmath>

#include "app/section/section_state.h"
#include "app/ui/dialogs/dialog_fields.h"
#include "app/ui/widgets/color_picker.h"
#include "app/ui/widgets/number_edit.h"
#include "foundation/codepage/codepage.h"

namespace orv {

namespace {

QFontComboBox* FontField(QWidget* Parent, const char* Name) {
  auto* f = new QFontComboBox(Parent);
  f->setObjectName(QString::fromLatin1(Name));
  return f;
}

// Height caps only the top of the range; the lower end rests on the sign being switched off here.
TNumberEdit* HeightField(QWidget* Parent, const char* Name, const QString& Caption) {
  auto* e = new TNumberEdit(Parent);
  e->setObjectName(QString::fromLatin1(Name));
  e->SetAllowDecimals(true);
  e->SetAllowSign(false);
  e->SetDecimals(2);
  e->setAlignment(Qt::AlignRight);
  e->SetCaption(Caption);
  return e;
}

// A font the desktop does not have keeps its name: it is shown as typed, not
// replaced by the nearest installed one.
void ShowFont(QFontComboBox* Field, const std::string& Name) {
  const QString family = DecodeCodePage(Name, kCodePageGreek);
  // The match ignores case, so "tahoma" finds an installed "Tahoma".
  const int index = Field->findText(family, Qt::MatchFixedString);
  if (index >= 0) Field->setCurrentIndex(index);
  // Must follow setCurrentIndex, which puts the list's own spelling into the edit line; written
  // last, the stored name wins. For a font not in the list the index keeps its old value and only
  // this text is right.
  Field->setEditText(family);
}

// Reads the edit text and not the current index, which still points at another font when the name
// is not installed.
std::string FontName(const QFontComboBox* Field) { return EncodeCodePage(Field->currentText(), kCodePageGreek); }

// A height as the settings keep it (a 32-bit float); one beyond its range is the largest it holds.
float Height(const TNumberEdit* Field) {
  const double v = Field->Value();
  // Bounded before the cast, because converting a double outside float's range is undefined. 3.25
  // passes unchanged, 1e39 becomes FLT_MAX, and so would a NaN, since fmin returns its other
  // operand.
  return static_cast<float>(std::fmin(v, static_cast<double>(FLT_MAX)));
}

}  // namespace

TLabelSettings LabelSettingsOf(const TSectionState& State) {
  // Filled by position, so this list must follow the member order of TLabelSettings. Swapping the
  // two names or the two heights would still compile.
  return TLabelSettings{State.SoilLabelFontName, State.SoilLabelFontHeight, State.PointFillColor,
                        State.PointLabelFontName, State.PointLabelFontHeight};
}

// Writes the same five members that LabelSettingsOf reads; a new setting has to be added to both.
void ApplyLabelSettings(TSectionState& State, const TLabelSettings& Settings) {
  State.SoilLabelFontName = Settings.SoilLabelFontName;
  State.SoilLabelFontHeight = Settings.SoilLabelFontHeight;
  State.PointFillColor = Settings.PointFillColor;
  State.PointLabelFontName = Settings.PointLabelFontName;
  State.PointLabelFontHeight = Settings.PointLabelFontHeight;
}

Tpoint_props::Tpoint_props(IUserPrompts& Prompts, QWidget* Parent) : QDialog(Parent), FPrompts(Prompts) {
  setObjectName(QStringLiteral("point_props"));
  setWindowTitle(QStringLiteral("Object properties"));

  auto* points = new QGroupBox(QStringLiteral(" Control point properties "), this);
  ColorPickerEditor1 = new TColorPicker(points, false);
  ColorPickerEditor1->setObjectName(QStringLiteral("ColorPickerEditor1"));
  fonteditor1 = FontField(points, "fonteditor1");
  NumericEditor1 = HeightField(points, "NumericEditor1", QStringLiteral("Control points' font height"));
  auto* pointGrid = new QGridLayout(points);
  pointGrid->addWidget(new QLabel(QStringLiteral("Point fill color"), points), 0, 0);
  pointGrid->addWidget(ColorPickerEditor1, 0, 1);
  pointGrid->addWidget(new QLabel(QStringLiteral("Point number font"), points), 1, 0);
  pointGrid->addWidget(fonteditor1, 1, 1);
  pointGrid->addWidget(new QLabel(QStringLiteral("Font height"), points), 2, 0);
  pointGrid->addWidget(NumericEditor1, 2, 1);

  auto* soils = new QGroupBox(QStringLiteral(" Soil layers properties "), this);
  fonteditor2 = FontField(soils, "fonteditor2");
  NumericEditor2 = HeightField(soils, "NumericEditor2", QStringLiteral("Soil layers' font height"));
  auto* soilGrid = new QGridLayout(soils);
  soilGrid->addWidget(new QLabel(QStringLiteral("Point number font"), soils), 0, 0);
  soilGrid->addWidget(fonteditor2, 0, 1);
  soilGrid->addWidget(new QLabel(QStringLiteral("Font height"), soils), 1, 0);
  soilGrid->addWidget(NumericEditor2, 1, 1);

  BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);

  auto* main = new QVBoxLayout(this);
  main->addWidget(points);
  main->addWidget(soils);
  main->addStretch(1);
  main->addLayout(buttons);
  // accept() runs only if DecimalFieldsRead returns true; otherwise the dialog stays open with
  // what was typed.
  connect(BitBtn1, &QPushButton::clicked, this, [this] {
    if (DecimalFieldsRead(FPrompts, *this)) accept();
  });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  // Gives the controls the struct's defaults (Tahoma, height 3), so Settings() has values to
  // return even before a caller loads its own.
  Load(TLabelSettings{});
}

void Tpoint_props::Load(const TLabelSettings& Settings) {
  ColorPickerEditor1->SetColor(Settings.PointFillColor);
  ShowFont(fonteditor1, Settings.PointLabelFontName);
  NumericEditor1->SetValue(Settings.PointLabelFontHeight);
  ShowFont(fonteditor2, Settings.SoilLabelFontName);
  NumericEditor2->SetValue(Settings.SoilLabelFontHeight);
}

TLabelSettings Tpoint_props::Settings() const {
  // In the order the settings are stored: the soil label's font and height,
  // then the control points' fill colour, font and height.
  TLabelSettings s;
  s.SoilLabelFontName = FontName(fonteditor2);
  s.SoilLabelFontHeight = Height(NumericEditor2);
  s.PointFillColor = ColorPickerEditor1->Color();
  s.PointLabelFontName = FontName(fonteditor1);
  s.PointLabelFontHeight = Height(NumericEditor1);
  return s;
}

// Settings is in and out: cancelling leaves it exactly as the caller passed it.
bool Tpoint_props::Execute(TLabelSettings& Settings) {
  Load(Settings);
  if (exec() != QDialog::Accepted) return false;
  // The parameter hides the method of the same name, so this-> is needed to call it.
  Settings = this->Settings();
  return true;
}

}  // namespace orv
