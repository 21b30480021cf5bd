/*
 * Edits one TGridProperties value in widgets and hands it back only once OK has accepted it.
 * Execute loads the caller's value, runs the dialog modally and copies FAccepted out; Ok is the
 * one step that fills FAccepted. It gathers the fields into a local value first and closes the
 * dialog last, so a refused field leaves both FAccepted and the caller's value as they were.
 */
#include "app/ui/dialogs/grid_properties.h"

#include <QCheckBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/dialogs/dialog_fields.h"
#include "app/ui/parts/command_guard.h"
#include "app/ui/widgets/number_edit.h"
#include "foundation/codepage/codepage.h"
#include "platform/system/prompts.h"

namespace orv {

namespace {

// The labels beside the fields and the names in Ok's messages share these texts, so a message
// names a field in the words on screen.
constexpr const char* kXLabel = "Number of intervals in X direction";
constexpr const char* kYLabel = "Number of intervals in Y direction";

}  // namespace

Taxes_dlg::Taxes_dlg(IUserPrompts& Prompts, QWidget* Parent) : QDialog(Parent), FPrompts(Prompts) {
  setObjectName(QStringLiteral("axes_dlg"));
  setWindowTitle(QStringLiteral("Grid properties"));

  auto* intervals = new QGroupBox(QStringLiteral(" Intervals "), this);
  NumericEditor1 = NumberField(intervals, "NumericEditor1", 0, false, 20);
  NumericEditor2 = NumberField(intervals, "NumericEditor2", 0, false, 20);
  auto* counts = new QGridLayout(intervals);
  counts->addWidget(new QLabel(QString::fromLatin1(kXLabel), intervals), 0, 0);
  counts->addWidget(NumericEditor1, 0, 1);
  counts->addWidget(new QLabel(QString::fromLatin1(kYLabel), intervals), 1, 0);
  counts->addWidget(NumericEditor2, 1, 1);

  auto* view = new QGroupBox(QStringLiteral(" View properties "), this);
  dxCheckBox1 = new QCheckBox(QStringLiteral("Show coordinates in corners"), view);
  dxCheckBox1->setObjectName(QStringLiteral("dxCheckBox1"));
  fonteditor1 = new QFontComboBox(view);
  fonteditor1->setObjectName(QStringLiteral("fonteditor1"));
  NumericEditor3 = NumberField(view, "NumericEditor3", QStringLiteral("Font height"), 2, false, 3.0);
  auto* look = new QGridLayout(view);
  look->addWidget(dxCheckBox1, 0, 0, 1, 2);
  look->addWidget(new QLabel(QStringLiteral("Font name"), view), 1, 0);
  look->addWidget(fonteditor1, 1, 1);
  look->addWidget(new QLabel(QStringLiteral("Font height"), view), 2, 0);
  look->addWidget(NumericEditor3, 2, 1);

  xibutton1 = DialogButton(this, "xibutton1", QStringLiteral("OK"));
  xibutton1->setDefault(true);
  xibutton2 = DialogButton(this, "xibutton2", QStringLiteral("Cancel"));
  auto* main = new QVBoxLayout(this);
  main->addWidget(intervals);
  main->addWidget(view);
  main->addLayout(ButtonRow(xibutton1, xibutton2));
  // The dialog keeps to the size its contents ask for, and the user cannot resize it.
  main->setSizeConstraint(QLayout::SetFixedSize);
  connect(xibutton1, &QPushButton::clicked, this, [this] { Ok(); });
  connect(xibutton2, &QPushButton::clicked, this, &QDialog::reject);
  // Comes last because Load writes to the widgets made above; the defaults of TGridProperties
  // replace the starting numbers given to the fields.
  Load(TGridProperties{});
}

void Taxes_dlg::Load(const TGridProperties& Values) {
  NumericEditor1->SetValue(Values.FXIntervals);
  NumericEditor2->SetValue(Values.FYIntervals);
  dxCheckBox1->setChecked(Values.FShowCoords);
  // A font the desktop does not have keeps its name: it is shown as it is
  // stored, not replaced by the nearest installed one.
  const QString family = DecodeCodePage(Values.FFontName, kCodePageGreek);
  const int index = fonteditor1->findText(family, Qt::MatchFixedString);
  // Selecting an entry puts the list's own spelling in the edit box, so the stored text is set
  // afterwards: with "arial" stored and "Arial" installed, the entry is found without regard to
  // case and "arial" is still shown.
  if (index >= 0) fonteditor1->setCurrentIndex(index);
  fonteditor1->setEditText(family);
  NumericEditor3->SetValue(Values.FFontHeight);
}

void Taxes_dlg::Ok() {
  // Every field is read before anything is taken, so a bad one changes nothing.
  TGridProperties v;
  const struct {
    TNumberEdit* Field;
    const char* Name;
    std::int32_t* Value;
  } counts[] = {{NumericEditor1, kXLabel, &v.FXIntervals}, {NumericEditor2, kYLabel, &v.FYIntervals}};
  // X is checked before Y and the loop ends at the first bad field, so one message appears at a
  // time. The missing result is tested before *n is read; 0 and 100000 pass, 100001 does not.
  for (const auto& c : counts) {
    const auto n = WholeNumber(c.Field->text());
    const QString name = QString::fromLatin1(c.Name);
    QString problem;
    if (!n)
      problem = QStringLiteral("%1: %2").arg(name, NotAnIntegerMessage(c.Field->text()));
    else if (*n < 0 || *n > kMaxIntervals)
      problem = FieldRangeMessage(name, 0, kMaxIntervals);
    if (!problem.isEmpty()) {
      FPrompts.Message(QString::fromLatin1(kErrorCaption), problem, TMsgButtons::Ok, TMsgIcon::Error);
      c.Field->setFocus();
      return;
    }
    *c.Value = *n;
  }
  if (!DecimalFieldsRead(FPrompts, *this)) return;
  v.FShowCoords = dxCheckBox1->isChecked();
  v.FFontName = EncodeCodePage(fonteditor1->currentText(), kCodePageGreek);
  v.FFontHeight = NumericEditor3->Value();
  // Set before accept(), since Execute copies it once exec() returns.
  FAccepted = v;
  accept();
}

bool Taxes_dlg::Execute(TGridProperties& Values) {
  Load(Values);
  if (exec() != QDialog::Accepted) return false;
  Values = FAccepted;
  return true;
}

}  // namespace orv
