/*
 * Shows a TCalculationParameters in a modal form and carries the edited values back. Execute puts
 * the caller's struct in FValues and lets Load fill the controls; a click on OK runs Ok, which has
 * Read check the fields and fill a copy of FValues. The copy replaces FValues only when Read
 * succeeds, and the caller's struct is assigned after exec returns Accepted. The soils given to
 * SetSoils stay in the dialog and are what Read tests the partial factors against.
 */
#include "app/ui/dialogs/calc_params.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cfloat>
#include <utility>

#include "analysis/calculation/input_check.h"
#include "app/ui/dialogs/dialog_fields.h"
#include "app/ui/parts/command_guard.h"
#include "app/ui/widgets/number_edit.h"

namespace orv {

// The position in this array is the number kept in FMethod: the constructor fills ComboBox1 in
// this order and Read stores the chosen index. Moving an entry would therefore give stored
// projects another method. The extern declaration in the header gives this const array external
// linkage; without it the array would be local to this source file.
const char* const kMethodNames[5] = {"Ordinary Method", "Simplified Janbu", "Simplified Bishop", "Carter's Method",
                                     "Mongenstern-Price"};

namespace {

// A slope whose crest lies on the side the mass comes from, and an arrow in
// the direction of movement.
QPixmap DirectionPicture(bool RightToLeft) {
  constexpr int w = 72, h = 40;
  QPixmap pm(w, h);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // Drawn for movement from left to right. Pixmap y grows downwards, so the crest at y = 12 lies
  // above the toe at y = 32.
  QPolygonF ground{{2, 12}, {28, 12}, {48, 32}, {70, 32}, {70, 38}, {2, 38}};
  // Mirrors the outline about the middle of the picture: with w = 72 the crest edge at x = 28 goes
  // to 44 and the toe at 48 goes to 24. The margins are equal, so 2 and 70 change places and the
  // outline stays inside.
  if (RightToLeft)
    for (QPointF& pt : ground) pt.setX(w - pt.x());
  p.setPen(QPen(QColor(120, 80, 40), 1));
  p.setBrush(QColor(230, 200, 150));
  p.drawPolygon(ground);
  p.setPen(QPen(Qt::red, 2));
  const double y = 10, x0 = RightToLeft ? 52 : 20, x1 = RightToLeft ? 20 : 52;
  p.drawLine(QPointF(x0, y), QPointF(x1, y));
  // The barbs run back from the tip, against the movement. An arrow to the left ends at x = 20 and
  // its barbs at 25; one to the right ends at 52 and its barbs at 47.
  const double d = RightToLeft ? 5 : -5;
  p.drawLine(QPointF(x1, y), QPointF(x1 + d, y - 4));
  p.drawLine(QPointF(x1, y), QPointF(x1 + d, y + 4));
  return pm;
}

// A header panel: a white bold caption on a gradient.
QLabel* Header(QWidget* Parent, const QString& Caption) {
  auto* l = new QLabel(Caption, Parent);
  l->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; padding: 3px; "
                                  "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                  "stop:0 #2a4d8f, stop:1 #9db4e0); }"));
  return l;
}

// A value beyond the range of the stored 32-bit float is the largest it holds.
float ToFloat(double V) { return static_cast<float>(std::clamp(V, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX))); }

}  // namespace

// The order matters here. Load touches nearly every control, so all the fields exist before it is
// called, and the signals are connected last, so this first Load sets off no handler. Qt's default
// tab order follows construction, which is why the fields are made in the order of the rows and
// not of their numbers.
Tcalc_params::Tcalc_params(IUserPrompts& Prompts, QWidget* Parent) : QDialog(Parent), FPrompts(Prompts) {
  setObjectName(QStringLiteral("calc_params"));
  setWindowTitle(QStringLiteral("Calculation parameters"));

  RadioButton1 = new QRadioButton(this);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton2 = new QRadioButton(this);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(DirectionPicture(true));
  // A QLabel has no clicked signal, so eventFilter watches both pictures for the mouse.
  Image1->installEventFilter(this);
  Image2 = new QLabel(this);
  Image2->setObjectName(QStringLiteral("Image2"));
  Image2->setPixmap(DirectionPicture(false));
  Image2->installEventFilter(this);

  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  for (const char* name : kMethodNames) ComboBox1->addItem(QString::fromLatin1(name));
  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setText(QStringLiteral("f(x)"));
  SpeedButton1->setToolTip(QStringLiteral("Function type"));
  SpeedButton1->setAutoRaise(true);
  SpeedButton1->setEnabled(false);

  NumericEditor6 = NumberField(this, "NumericEditor6", QStringLiteral("Number of slices"), 0, true, 0.0);
  NumericEditor7 = NumberField(this, "NumericEditor7", QStringLiteral("Tolerance"), 5, true, 0.0);
  CheckBox1 = new QCheckBox(QStringLiteral("Check for malpha < 0.20"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setLayoutDirection(Qt::RightToLeft);
  CheckBox2 = new QCheckBox(QStringLiteral("Min. depth"), this);
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  CheckBox2->setLayoutDirection(Qt::RightToLeft);
  NumericEditor8 = NumberField(this, "NumericEditor8", QStringLiteral("Min. depth"), 4, true, 0.1);
  // Gives the depth field something to show from the start: Load leaves it alone while the depth
  // it is given is negative.
  NumericEditor8->setText(QStringLiteral("0.1"));
  NumericEditor8->setEnabled(false);
  Label13 = new QLabel(QStringLiteral("(m)"), this);
  Label13->setObjectName(QStringLiteral("Label13"));
  Label13->setEnabled(false);

  // One default-constructed set supplies both the default of the Su field and the first Load, so
  // the two cannot differ.
  const TCalculationParameters defaults;
  NumericEditor1 = NumberField(this, "NumericEditor1", QStringLiteral("Total stress strength (Su)"), 2, true, defaults.FSuFactor);
  // Shown but closed to typing. Load still fills the field and Read still takes its value, so the
  // factor a project brings is carried through the dialog.
  NumericEditor1->setEnabled(false);
  NumericEditor2 = NumberField(this, "NumericEditor2", QStringLiteral("Effective cohesion (c')"), 2, true, 0.0);
  NumericEditor3 = NumberField(this, "NumericEditor3", QString::fromUtf8("Effective friction angle (\u03C6')"), 2, true, 0.0);
  NumericEditor4 = NumberField(this, "NumericEditor4", QStringLiteral("Horizontal seismic coefficient"), 2, false, 0.0);
  NumericEditor5 = NumberField(this, "NumericEditor5", QStringLiteral("Vertical seismic coefficient"), 2, false, 0.0);
  Load(defaults);

  auto* grid = new QGridLayout;
  // row moves on with the last widget of each line, the one placed with row++. A widget added to a
  // line must come before that one or it lands in the next line.
  int row = 0;
  const auto label = [&](const QString& Text) { return new QLabel(Text, this); };
  grid->addWidget(Header(this, QStringLiteral("Calculation parameters")), row++, 0, 1, 3);
  grid->addWidget(label(QStringLiteral("Direction of movement")), row, 0);
  auto* directions = new QHBoxLayout;
  directions->addWidget(RadioButton1);
  directions->addWidget(Image1);
  directions->addSpacing(12);
  directions->addWidget(RadioButton2);
  directions->addWidget(Image2);
  directions->addStretch(1);
  grid->addLayout(directions, row++, 1, 1, 2);
  grid->addWidget(label(QStringLiteral("Method of analysis")), row, 0);
  grid->addWidget(ComboBox1, row, 1);
  grid->addWidget(SpeedButton1, row++, 2);
  grid->addWidget(label(QStringLiteral("Number of slices")), row, 0);
  grid->addWidget(NumericEditor6, row++, 1);
  grid->addWidget(label(QStringLiteral("Tolerance")), row, 0);
  grid->addWidget(NumericEditor7, row++, 1);
  grid->addWidget(CheckBox1, row++, 0, 1, 2, Qt::AlignLeft);
  grid->addWidget(CheckBox2, row, 0, Qt::AlignLeft);
  grid->addWidget(NumericEditor8, row, 1);
  grid->addWidget(Label13, row++, 2);
  grid->addWidget(Header(this, QStringLiteral("Materials partial factors")), row++, 0, 1, 3);
  grid->addWidget(label(QStringLiteral("Total stress strength (Su)")), row, 0);
  grid->addWidget(NumericEditor1, row++, 1);
  grid->addWidget(label(QStringLiteral("Effective cohesion (c')")), row, 0);
  grid->addWidget(NumericEditor2, row++, 1);
  grid->addWidget(label(QString::fromUtf8("Effective friction angle (\u03C6')")), row, 0);
  grid->addWidget(NumericEditor3, row++, 1);
  grid->addWidget(Header(this, QStringLiteral("Seismic load parameters")), row++, 0, 1, 3);
  grid->addWidget(label(QStringLiteral("Horizontal seismic coefficient")), row, 0);
  grid->addWidget(NumericEditor4, row++, 1);
  grid->addWidget(label(QStringLiteral("Vertical seismic coefficient")), row, 0);
  grid->addWidget(NumericEditor5, row++, 1);

  Xibutton1 = DialogButton(this, "Xibutton1", QStringLiteral("OK"));
  Xibutton1->setDefault(true);
  BitBtn1 = DialogButton(this, "BitBtn1", QStringLiteral("Cancel"));
  auto* main = new QVBoxLayout(this);
  main->addLayout(grid);
  main->addStretch(1);
  main->addLayout(ButtonRow(Xibutton1, BitBtn1));

  // Only the user's choice of a method re-evaluates what goes with it.
  connect(ComboBox1, &QComboBox::activated, this, [this](int Index) { MethodChanged(Index); });
  connect(CheckBox2, &QCheckBox::toggled, this, [this](bool On) {
    NumericEditor8->setEnabled(On);
    Label13->setEnabled(On);
  });
  // Calling an empty std::function throws, so the click does nothing until OnFunctionType has been
  // set.
  connect(SpeedButton1, &QToolButton::clicked, this, [this] {
    if (OnFunctionType) RunGuarded(FPrompts, [&] { OnFunctionType(); });
  });
  connect(Xibutton1, &QPushButton::clicked, this, [this] { Ok(); });
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

// A click on a picture picks the radio button beside it. The two buttons share the dialog as
// parent, so checking one clears the other. The event is not swallowed here: it still goes to the
// base class.
bool Tcalc_params::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::MouseButtonRelease) {
    if (Watched == Image1) RadioButton1->setChecked(true);
    if (Watched == Image2) RadioButton2->setChecked(true);
  }
  return QDialog::eventFilter(Watched, Event);
}

// The same dialog object is shown again and again, and without this it could open with the focus
// where the last use left it.
void Tcalc_params::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  ComboBox1->setFocus();
}

// Only the enabled state changes; the tick in CheckBox1 stays, so going to another method and back
// does not lose it. Read allows for this when it stores the check. An index of -1, with no method
// chosen, disables both controls.
void Tcalc_params::MethodChanged(int Index) {
  SpeedButton1->setEnabled(Index == mtMorgensternPrice);
  CheckBox1->setEnabled(Index == mtBishop || Index == mtCarter);
}

// A direction of 1 selects RadioButton1 and every other value RadioButton2. Read writes back 1 or
// 0, so a stored 3 comes out of an accepted dialog as 0.
void Tcalc_params::Load(const TCalculationParameters& Values) {
  (Values.FDirection == 1 ? RadioButton1 : RadioButton2)->setChecked(true);
  // A method number outside the list, such as 7 with five entries, leaves the box with nothing
  // chosen instead of showing a method the project does not have.
  ComboBox1->setCurrentIndex(Values.FMethod >= 0 && Values.FMethod < ComboBox1->count() ? Values.FMethod : -1);
  NumericEditor6->SetValue(Values.FNumSlices);
  NumericEditor7->SetValue(Values.FTolerance);
  NumericEditor4->SetValue(Values.FKh);
  NumericEditor5->SetValue(Values.FKv);
  NumericEditor1->SetValue(Values.FSuFactor);
  NumericEditor2->SetValue(Values.FCFactor);
  NumericEditor3->SetValue(Values.FPhiFactor);
  CheckBox1->setChecked(Values.CheckMalpha);
  // A depth below 0 is the check switched off; the field then keeps the
  // depth it last showed, ready for the box to be ticked again.
  const bool depth = Values.FMinDepth >= 0.0f;
  CheckBox2->setChecked(depth);
  if (depth) NumericEditor8->SetValue(Values.FMinDepth);
  // Set here as well as in the toggled handler: setChecked emits nothing when the box already has
  // that state, and the constructor calls Load before the handler is connected.
  NumericEditor8->setEnabled(depth);
  Label13->setEnabled(depth);
  // The function type and the malpha check are reachable as the method shown
  // has them, whichever method a project brought with it.
  MethodChanged(ComboBox1->currentIndex());
}

bool Tcalc_params::Read(TCalculationParameters& Values) {
  // The fields are checked, top to bottom, before anything is taken.
  const auto slices = WholeNumber(NumericEditor6->text());
  // The slices are taken from the text and not from Value, so that input which is no whole number
  // is refused and can be quoted in the message.
  if (!slices) {
    FPrompts.Message(QString::fromLatin1(kErrorCaption), NotAnIntegerMessage(NumericEditor6->text()),
                     TMsgButtons::Ok, TMsgIcon::Error);
    NumericEditor6->setFocus();
    return false;
  }
  if (const auto problem = SliceCountProblem(*slices)) {
    FPrompts.Message(QString::fromLatin1(kErrorCaption), QString::fromStdString(*problem), TMsgButtons::Ok,
                     TMsgIcon::Error);
    NumericEditor6->setFocus();
    return false;
  }
  // Then every decimal field the dialog takes, before any value is read.
  if (!DecimalFieldsRead(FPrompts, *this)) return false;
  // Narrowed before the check, so that the factors tested are exactly the ones stored: a typed 1.1
  // becomes about 1.10000002 as a float.
  const float cFactor = ToFloat(NumericEditor2->Value());
  const float phiFactor = ToFloat(NumericEditor3->Value());
  // Set by the check to tell which factor is to blame; it decides which of the two fields gets the
  // focus.
  bool cohesion = false;
  if (const auto problem = FactoredStrengthProblem(FSoils, FUsedSoils, cFactor, phiFactor, &cohesion)) {
    FPrompts.Message(QString::fromLatin1(kErrorCaption), QString::fromStdString(*problem), TMsgButtons::Ok,
                     TMsgIcon::Error);
    (cohesion ? NumericEditor2 : NumericEditor3)->setFocus();
    return false;
  }
  Values.FDirection = RadioButton1->isChecked() ? 1 : 0;
  Values.FSuFactor = ToFloat(NumericEditor1->Value());
  Values.FCFactor = cFactor;
  Values.FPhiFactor = phiFactor;
  Values.FKh = ToFloat(NumericEditor4->Value());
  Values.FKv = ToFloat(NumericEditor5->Value());
  Values.FMethod = ComboBox1->currentIndex();
  Values.FNumSlices = *slices;
  Values.FTolerance = ToFloat(NumericEditor7->Value());
  // A tick left in a disabled box counts as off. Ticked under Bishop and then switched to the
  // Ordinary Method, the box still shows its tick but false is stored.
  Values.CheckMalpha = CheckBox1->isEnabled() && CheckBox1->isChecked();
  // The -1 is the mark Load reads as switched off. A depth of 0 with the box ticked is stored as 0
  // and comes back ticked, since Load tests for >= 0.
  Values.FMinDepth = CheckBox2->isChecked() ? ToFloat(NumericEditor8->Value()) : -1.0f;
  return true;
}

// The list and the numbers are replaced together because Read passes both to one check; call this
// again whenever either changes.
void Tcalc_params::SetSoils(TSoilMaterials Soils, std::vector<std::int32_t> Used) {
  FSoils = std::move(Soils);
  FUsedSoils = std::move(Used);
}

// Starts from FValues so that members without a control keep what Execute was given. When Read
// fails, accept is not reached and the dialog stays open with the typed text.
void Tcalc_params::Ok() {
  TCalculationParameters v = FValues;
  if (!Read(v)) return;
  FValues = v;
  accept();
}

// FValues has to be set before exec, because Ok builds its result on it; Load fills only the
// controls. After Cancel, Values is left untouched.
bool Tcalc_params::Execute(TCalculationParameters& Values) {
  FValues = Values;
  Load(Values);
  if (exec() != QDialog::Accepted) return false;
  Values = FValues;
  return true;
}

}  // namespace orv
