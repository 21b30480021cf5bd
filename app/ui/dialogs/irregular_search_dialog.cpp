/*
 * Collects the settings of a random search for trial surfaces and keeps them in its own widgets
 * between showings. The constructor builds the fields and draws four small pictures, of which
 * ShowPictures leaves two visible, one in each angle group. Execute picks the pictures, runs the
 * dialog modally and reads the widgets through Values only after OK, which needs DecimalFieldsRead
 * to succeed. The two angle check boxes switch their fields on and off through UpdateEnabled.
 */
#include "app/ui/dialogs/irregular_search_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

#include "app/ui/dialogs/dialog_fields.h"
#include "app/ui/widgets/number_edit.h"

namespace orv {

namespace {

// How an angle limit is measured: the ground line, the end of the trial
// surface meeting it at an angle, and the arc of that angle. The entrance is
// where the sliding mass starts, the exit where it leaves the ground; right
// to left mirrors the picture.
QPixmap AnglePicture(bool Exit, bool RightToLeft) {
  constexpr int w = 96, h = 56;
  QPixmap pm(w, h);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // True for the entrance moving right to left and for the exit moving left to right: in both the
  // line runs down to the left of the meeting point. The other two cases run down to the right.
  const bool mirrored = Exit != RightToLeft;  // the surface's end points left or right
  const double groundY = 16;
  const QPointF meet(w / 2.0, groundY);
  // Fixed angles for the drawing; the values typed in the fields do not change it.
  const double angle = Exit ? 60.0 : 30.0;
  const double a = angle * std::numbers::pi / 180.0;
  const double len = 44;
  // Sine is added because y grows downwards. From the meeting point (48, 16), 30 degrees ends
  // about 38 across and 22 down, at (86, 38) or mirrored at (10, 38); 60 degrees ends about 22
  // across and 38 down, at y = 54, just inside the height of 56.
  const QPointF end(meet.x() + (mirrored ? -1 : 1) * len * std::cos(a), meet.y() + len * std::sin(a));
  p.setPen(QPen(QColor(120, 80, 40), 2));
  p.drawLine(QPointF(4, groundY), QPointF(w - 4, groundY));
  p.setPen(QPen(Qt::red, 2));
  p.drawLine(meet, end);
  p.setPen(QPen(Qt::blue, 1));
  const double r = 18;
  // A square around the meeting point, so the arc is centred there. It starts on the ground line
  // and sweeps below it: mirrored at 60 degrees it starts at 2880 and spans 960, unmirrored at 30
  // degrees it starts at 0 and spans -480.
  const QRectF box(meet.x() - r, meet.y() - r, 2 * r, 2 * r);
  // Qt's arc angles run counterclockwise from 3 o'clock in 1/16 degree, with y down.
  if (mirrored)
    p.drawArc(box, 180 * 16, static_cast<int>(angle * 16));
  else
    p.drawArc(box, 0, static_cast<int>(-angle * 16));
  return pm;
}

QLabel* Picture(QWidget* Parent, const char* Name, bool Exit, bool RightToLeft) {
  auto* l = new QLabel(Parent);
  l->setObjectName(QString::fromLatin1(Name));
  l->setPixmap(AnglePicture(Exit, RightToLeft));
  return l;
}

// An angle group: its check box on the frame, two angle fields and the two pictures.
QGroupBox* AngleGroup(QWidget* Parent, QCheckBox* Check, TNumberEdit* Min, TNumberEdit* Max, QLabel* PictureA,
                      QLabel* PictureB) {
  auto* g = new QGroupBox(Parent);
  auto* grid = new QGridLayout(g);
  grid->addWidget(Check, 0, 0, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Minimum angle"), g), 1, 0);
  grid->addWidget(Min, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Maximum angle"), g), 2, 0);
  grid->addWidget(Max, 2, 1);
  // Both pictures share one cell beside the two angle rows; they would overlap if ShowPictures did
  // not hide one of them.
  grid->addWidget(PictureA, 1, 2, 2, 1);
  grid->addWidget(PictureB, 1, 2, 2, 1);
  return g;
}

}  // namespace

TForm13::TForm13(IUserPrompts& Prompts, QWidget* Parent) : QDialog(Parent), FPrompts(Prompts) {
  setObjectName(QStringLiteral("Form13"));
  setWindowTitle(QStringLiteral("Auto search parameters"));
  NumericEditor1 = NumberField(this, "NumericEditor1", 0, false, 20);
  NumericEditor2 = NumberField(this, "NumericEditor2", 0, false, 15);
  SpinEdit1 = new QSpinBox(this);
  SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
  // The spin box holds its value within these limits, so OK needs no check of its own for it.
  SpinEdit1->setRange(4, 20);
  SpinEdit1->setValue(7);
  CheckBox1 = new QCheckBox(QStringLiteral("Concave surfaces only"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setChecked(true);
  auto* counts = new QGridLayout;
  counts->addWidget(new QLabel(QStringLiteral("Num. of trial surfaces to test"), this), 0, 0);
  counts->addWidget(NumericEditor1, 0, 1);
  counts->addWidget(new QLabel(QStringLiteral("Num. of vertical slices"), this), 1, 0);
  counts->addWidget(NumericEditor2, 1, 1);
  counts->addWidget(new QLabel(QStringLiteral("Num. of points on trial surface"), this), 2, 0);
  counts->addWidget(SpinEdit1, 2, 1);
  counts->addWidget(CheckBox1, 3, 0, 1, 2);

  CheckBox2 = new QCheckBox(QStringLiteral(" Entrance angle limits"), this);
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  CheckBox2->setChecked(true);
  NumericEditor4 = NumberField(this, "NumericEditor4", QStringLiteral("Entrance minimum angle"), 2, true, 15.0);
  NumericEditor5 = NumberField(this, "NumericEditor5", QStringLiteral("Entrance maximum angle"), 2, true, 45.0);
  CheckBox3 = new QCheckBox(QStringLiteral(" Exit angle limits "), this);
  CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
  CheckBox3->setChecked(true);
  NumericEditor6 = NumberField(this, "NumericEditor6", QStringLiteral("Exit minimum angle"), 2, false, 45.0);
  NumericEditor7 = NumberField(this, "NumericEditor7", QStringLiteral("Exit maximum angle"), 2, false, 75.0);
  Image1 = Picture(this, "Image1", false, true);
  Image2 = Picture(this, "Image2", true, true);
  Image3 = Picture(this, "Image3", false, false);
  Image4 = Picture(this, "Image4", true, false);
  QGroupBox* entrance = AngleGroup(this, CheckBox2, NumericEditor4, NumericEditor5, Image1, Image3);
  QGroupBox* exit = AngleGroup(this, CheckBox3, NumericEditor6, NumericEditor7, Image2, Image4);
  // Leaves one picture per group visible from the start; Execute chooses again for the direction
  // it is given.
  ShowPictures(1);

  BitBtn1 = DialogButton(this, "BitBtn1", QStringLiteral("OK"));
  BitBtn1->setDefault(true);
  BitBtn2 = DialogButton(this, "BitBtn2", QStringLiteral("Cancel"));
  auto* main = new QVBoxLayout(this);
  main->addLayout(counts);
  main->addWidget(entrance);
  main->addWidget(exit);
  main->addStretch(1);
  main->addLayout(ButtonRow(BitBtn1, BitBtn2));

  connect(CheckBox2, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
  connect(CheckBox3, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] {
    if (DecimalFieldsRead(FPrompts, *this)) accept();
  });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  // The boxes were checked before their signals were connected, so the fields' first state is set
  // here.
  UpdateEnabled();
}

// A disabled field keeps its number, which is there again when its box is checked.
void TForm13::UpdateEnabled() {
  NumericEditor4->setEnabled(CheckBox2->isChecked());
  NumericEditor5->setEnabled(CheckBox2->isChecked());
  NumericEditor6->setEnabled(CheckBox3->isChecked());
  NumericEditor7->setEnabled(CheckBox3->isChecked());
}

// Only 1 means right to left; other values show the left to right pair.
void TForm13::ShowPictures(std::int32_t Direction) {
  const bool rightToLeft = Direction == 1;
  Image1->setVisible(rightToLeft);
  Image2->setVisible(rightToLeft);
  Image3->setVisible(!rightToLeft);
  Image4->setVisible(!rightToLeft);
}

void TForm13::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // The dialog is reused, so the focus is put back on the first field instead of staying where it
  // was last left.
  NumericEditor1->setFocus();
}

// On Cancel, Answer is untouched, but the widgets keep what was typed for the next showing.
bool TForm13::Execute(std::int32_t Direction, TIrregularSearchAnswer& Answer) {
  ShowPictures(Direction);
  if (exec() != QDialog::Accepted) return false;
  Answer = Values();
  return true;
}

// Trials and Slices go out as typed text, with no conversion here. The angles are filled in even
// when their box is unchecked, so a reader has to look at EntranceLimits and ExitLimits first.
TIrregularSearchAnswer TForm13::Values() const {
  TIrregularSearchAnswer a;
  a.Trials = NumericEditor1->text().toStdString();
  a.Slices = NumericEditor2->text().toStdString();
  a.Vertices = SpinEdit1->value();
  a.ConcaveOnly = CheckBox1->isChecked();
  a.EntranceLimits = CheckBox2->isChecked();
  a.EntranceMin = NumericEditor4->Value();
  a.EntranceMax = NumericEditor5->Value();
  a.ExitLimits = CheckBox3->isChecked();
  a.ExitMin = NumericEditor6->Value();
  a.ExitMax = NumericEditor7->Value();
  return a;
}

}  // namespace orv
