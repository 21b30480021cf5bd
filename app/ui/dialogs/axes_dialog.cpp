/*
 * Edits a set of axes properties through a modal dialog. Execute loads the caller's values into
 * the controls, runs the dialog and, once Ok has accepted the entries, reads the controls back
 * into the same object. The controls are the only store in between. Titles and font name are code
 * page bytes outside the dialog and Unicode inside it, converted on the way in and out.
 */
#include "app/ui/dialogs/axes_dialog.h"

#include <QCheckBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "app/ui/dialogs/dialog_fields.h"
#include "app/ui/widgets/number_edit.h"
#include "foundation/codepage/codepage.h"
#include "platform/system/prompts.h"

namespace orv {

namespace {

constexpr const char* kCaption = "Axes properties";
// These bounds serve both the spin boxes and the clamping in Load, so the two agree.
constexpr int kLowestStep = 1;
constexpr int kHighestStep = 100;

QCheckBox* Check(QWidget* Parent, const char* Name, const char* Caption) {
  auto* c = new QCheckBox(QString::fromLatin1(Caption), Parent);
  c->setObjectName(QString::fromLatin1(Name));
  return c;
}

QSpinBox* StepField(QWidget* Parent, const char* Name) {
  auto* s = new QSpinBox(Parent);
  s->setObjectName(QString::fromLatin1(Name));
  s->setRange(kLowestStep, kHighestStep);
  s->setAlignment(Qt::AlignRight);
  return s;
}

// Text and Bytes are the two directions of one conversion and must name the same code page. Ok
// checks the titles against that page before Bytes is applied to an accepted entry.
QString Text(const std::string& Bytes) { return DecodeCodePage(Bytes, kCodePageGreek); }
std::string Bytes(const QString& Text) { return EncodeCodePage(Text, kCodePageGreek); }

}  // namespace

Taxes1_dlg::Taxes1_dlg(IUserPrompts& Prompts, QWidget* Parent) : QDialog(Parent), FPrompts(Prompts) {
  setObjectName(QStringLiteral("axes1_dlg"));
  setWindowTitle(QString::fromLatin1(kCaption));

  auto* axes = new QGroupBox(QStringLiteral(" Axes to display "), this);
  CheckBox1 = Check(axes, "CheckBox1", "Left Axis");
  CheckBox2 = Check(axes, "CheckBox2", "Right Axis");
  CheckBox3 = Check(axes, "CheckBox3", "Top Axis");
  CheckBox4 = Check(axes, "CheckBox4", "Bottom axis");
  NumericEditor2 = StepField(axes, "NumericEditor2");
  NumericEditor3 = StepField(axes, "NumericEditor3");
  auto* axesGrid = new QGridLayout(axes);
  axesGrid->addWidget(CheckBox1, 0, 0);
  axesGrid->addWidget(CheckBox2, 0, 1);
  axesGrid->addWidget(CheckBox3, 1, 0);
  axesGrid->addWidget(CheckBox4, 1, 1);
  axesGrid->addWidget(new QLabel(QStringLiteral("Horizontal axis step"), axes), 2, 0);
  axesGrid->addWidget(NumericEditor2, 2, 1);
  axesGrid->addWidget(new QLabel(QStringLiteral("Vertical axis step"), axes), 3, 0);
  axesGrid->addWidget(NumericEditor3, 3, 1);

  auto* titles = new QGroupBox(QStringLiteral(" Axes titles "), this);
  x_label = new QLineEdit(titles);
  x_label->setObjectName(QStringLiteral("x_label"));
  y_label = new QLineEdit(titles);
  y_label->setObjectName(QStringLiteral("y_label"));
  auto* titleGrid = new QGridLayout(titles);
  titleGrid->addWidget(new QLabel(QStringLiteral("Bottom"), titles), 0, 0);
  titleGrid->addWidget(x_label, 0, 1);
  titleGrid->addWidget(new QLabel(QStringLiteral("Left"), titles), 1, 0);
  titleGrid->addWidget(y_label, 1, 1);

  auto* format = new QGroupBox(QStringLiteral(" Axis label text format "), this);
  fonteditor1 = new QFontComboBox(format);
  fonteditor1->setObjectName(QStringLiteral("fonteditor1"));
  NumericEditor1 = NumberField(format, "NumericEditor1", QStringLiteral("Axis label height"), 2, false, 3.0);
  CheckBox5 = Check(format, "CheckBox5", "Bold");
  CheckBox6 = Check(format, "CheckBox6", "Italic");
  auto* formatGrid = new QGridLayout(format);
  formatGrid->addWidget(new QLabel(QStringLiteral("Name"), format), 0, 0);
  // The font list spans two columns, so that Bold and Italic fit side by side below it.
  formatGrid->addWidget(fonteditor1, 0, 1, 1, 2);
  formatGrid->addWidget(new QLabel(QStringLiteral("Height"), format), 1, 0);
  formatGrid->addWidget(NumericEditor1, 1, 1);
  formatGrid->addWidget(CheckBox5, 2, 1);
  formatGrid->addWidget(CheckBox6, 2, 2);

  BitBtn1 = DialogButton(this, "BitBtn1", QStringLiteral("OK"));
  BitBtn1->setDefault(true);
  BitBtn2 = DialogButton(this, "BitBtn2", QStringLiteral("Cancel"));
  auto* main = new QVBoxLayout(this);
  main->addWidget(axes);
  main->addWidget(titles);
  main->addWidget(format);
  main->addStretch(1);
  main->addLayout(ButtonRow(BitBtn1, BitBtn2));

  // OK does not accept directly: Ok may refuse an entry, and the dialog then stays open with
  // everything typed. Cancel needs no check and closes at once.
  connect(BitBtn1, &QPushButton::clicked, this, [this] { Ok(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  // Gives the controls the default properties, so Properties has a full set to read even before
  // the first Execute.
  Load(TAxesProperties{});
}

// The counterpart of Properties: a field added to TAxesProperties needs a line in both.
void Taxes1_dlg::Load(const TAxesProperties& P) {
  CheckBox1->setChecked(P.LeftAxis);
  CheckBox2->setChecked(P.RightAxis);
  CheckBox3->setChecked(P.TopAxis);
  CheckBox4->setChecked(P.BottomAxis);
  // A step out of range is pulled to the nearest bound, so 0 shows as 1 and 250 as 100. If the
  // user then presses OK, the caller gets the bounded value back.
  NumericEditor2->setValue(std::clamp(P.XStep, kLowestStep, kHighestStep));
  NumericEditor3->setValue(std::clamp(P.YStep, kLowestStep, kHighestStep));
  x_label->setText(Text(P.XTitle));
  y_label->setText(Text(P.YTitle));
  // A font the desktop does not have keeps its name.
  const QString family = Text(P.FontName);
  // The match ignores case, and selecting an entry puts the list's own spelling in the edit field.
  // The text is therefore set after the selection, which leaves the name exactly as given. With no
  // match the index is -1 and just the text changes.
  const int index = fonteditor1->findText(family, Qt::MatchFixedString);
  if (index >= 0) fonteditor1->setCurrentIndex(index);
  fonteditor1->setEditText(family);
  NumericEditor1->SetValue(P.FontHeight);
  CheckBox5->setChecked(P.Bold);
  CheckBox6->setChecked(P.Italic);
}

TAxesProperties Taxes1_dlg::Properties() const {
  // Starts from the defaults, and Execute overwrites the caller's whole object with the result, so
  // a field not read here would come back as its default instead of the caller's value.
  TAxesProperties p;
  p.LeftAxis = CheckBox1->isChecked();
  p.RightAxis = CheckBox2->isChecked();
  p.TopAxis = CheckBox3->isChecked();
  p.BottomAxis = CheckBox4->isChecked();
  p.XTitle = Bytes(x_label->text());
  p.YTitle = Bytes(y_label->text());
  // Taken from the edit text and not from the list's selection, so a font name that is not in the
  // list survives a load and an OK.
  p.FontName = Bytes(fonteditor1->currentText());
  p.FontHeight = NumericEditor1->Value();
  p.Bold = CheckBox5->isChecked();
  p.Italic = CheckBox6->isChecked();
  p.XStep = NumericEditor2->value();
  p.YStep = NumericEditor3->value();
  return p;
}

void Taxes1_dlg::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Done at every show, so a dialog used again does not open on the field that was left last.
  x_label->setFocus();
}

void Taxes1_dlg::Ok() {
  // The bottom title is checked before the left one, and the first that fails ends the attempt, so
  // one press of OK brings up at most one title message.
  for (QLineEdit* title : {x_label, y_label}) {
    const QString missing = MissingFromCodePage(title->text(), kCodePageGreek);
    if (missing.isEmpty()) continue;
    FPrompts.Message(QString::fromLatin1(kCaption),
                     QStringLiteral("A title cannot hold %1: the titles are written in Greek and Latin letters.")
                         .arg(missing),
                     TMsgButtons::Ok, TMsgIcon::Warning);
    // Set once the message is closed, so the user can correct the refused title straight away.
    title->setFocus();
    return;
  }
  // Comes after the titles; a false answer leaves the dialog open, as a refused title does.
  if (!DecimalFieldsRead(FPrompts, *this)) return;
  accept();
}

bool Taxes1_dlg::Execute(TAxesProperties& P) {
  Load(P);
  // Any end other than an accepted OK leaves the caller's object untouched.
  if (exec() != QDialog::Accepted) return false;
  P = Properties();
  return true;
}

}  // namespace orv
