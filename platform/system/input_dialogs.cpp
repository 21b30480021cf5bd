/*
 * Builds three modal dialogs, for a line of text, for several lines and for a font, and converts
 * between their widgets and plain values. Execute first loads the caller's value into the widgets,
 * then runs the dialog, and writes the caller's variable only after acceptance. Loading is a
 * method of its own in each dialog, so it also works without showing anything. The font dialog
 * reads its controls back through one method, which serves both the result and the live sample.
 */
#include "platform/system/input_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QSpinBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "platform/system/prompts.h"

namespace orv {

namespace {

QFont DialogFont() {
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSize(8);
  return f;
}

// Cancel left of OK at the bottom right, as the prompts have them.
QHBoxLayout* ButtonRow(QPushButton* Cancel, QPushButton* Ok) {
  auto* row = new QHBoxLayout;
  // The stretch takes the spare width and so pushes both buttons to the right.
  row->addStretch(1);
  row->addWidget(Cancel);
  row->addWidget(Ok);
  return row;
}

// The sixteen basic colours of the font dialog, as $00BBGGRR.
struct TNamedColor {
  const char* Name;
  TColor Value;
};
constexpr TNamedColor kBasicColors[16] = {
    {"Black", 0x000000},  {"Maroon", 0x000080}, {"Green", 0x008000}, {"Olive", 0x008080},
    {"Navy", 0x800000},   {"Purple", 0x800080}, {"Teal", 0x808000},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},    {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00}, {"White", 0xFFFFFF}};

struct TNamedCharset {
  const char* Name;
  std::uint8_t Value;
};
// The values are what TFontChoice carries as Charset; ShowSample tests for 161 to add Greek
// letters to the sample.
constexpr TNamedCharset kScripts[2] = {{"Western", 0}, {"Greek", 161}};

// Red sits in the lowest byte: 0x000080 (Maroon) becomes red 128, green 0, blue 0. Bits above the
// low 24 are ignored.
QColor ScreenColor(TColor C) { return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }

QIcon Swatch(TColor C) {
  QPixmap p(16, 12);
  p.fill(ScreenColor(C));
  return QIcon(p);
}

// Selects the item whose data is Value, adding one captioned Caption when none has it.
void ChooseData(QComboBox* Box, int Value, const QString& Caption, const QIcon& Icon = QIcon()) {
  // The search goes by item data, not caption. An added item stays in the list, so choosing the
  // same value again finds it and makes no duplicate.
  int i = Box->findData(Value);
  if (i < 0) {
    Box->addItem(Icon, Caption, Value);
    i = Box->count() - 1;
  }
  Box->setCurrentIndex(i);
}

}  // namespace

// ---------------------------------------------------------------------------

bool TNumberKeyEdit::Accepts(QChar C) const {
  // A minus passes at any position, so the text can still be no number; turning it into a value is
  // left to the caller.
  if (C.isDigit() || C == QLatin1Char('-')) return true;
  // One separator in total: with "1,5" in the edit both "." and "," are refused. In integer mode
  // they fall through to the refusal below.
  if (FFloat && (C == QLatin1Char('.') || C == QLatin1Char(',')))
    return !text().contains(QLatin1Char('.')) && !text().contains(QLatin1Char(','));
  return false;
}

void TNumberKeyEdit::keyPressEvent(QKeyEvent* Event) {
  // Only typed characters are filtered; Enter, Esc, Backspace, the cursor keys
  // and the edit's shortcuts go on as usual (Enter and Esc to the dialog).
  const QString t = Event->text();
  // An event with no text, or with more than one character, is not filtered. With Ctrl, Alt or
  // Meta held, a key counts as a command and not as typing.
  const bool typed = t.size() == 1 && t[0].isPrint() &&
                     !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (typed && !Accepts(t[0])) {
    // Accepting the event consumes it, so the refused key does not travel on to the dialog.
    Event->accept();
    return;
  }
  QLineEdit::keyPressEvent(Event);
}

// ---------------------------------------------------------------------------

TfrmInput::TfrmInput(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("frmInput"));
  setFont(DialogFont());
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  FPrompt = new QLabel(this);
  FPrompt->setObjectName(QStringLiteral("lbPrompt"));
  FPrompt->setWordWrap(true);
  FPrompt->setMinimumHeight(39);
  FPrompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FEdit = new TNumberKeyEdit(this);
  FEdit->setObjectName(QStringLiteral("Edit1"));
  FOk = new QPushButton(QStringLiteral("&OK"), this);
  FOk->setObjectName(QStringLiteral("BitBtn1"));
  FOk->setDefault(true);
  FCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  FCancel->setObjectName(QStringLiteral("BitBtn2"));
  // Without this, Cancel would become the default button while it has the focus. Now Enter still
  // goes to OK, and Cancel is pressed with Space or the mouse.
  FCancel->setAutoDefault(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 4, 8, 8);
  layout->addWidget(FPrompt);
  layout->addWidget(FEdit);
  layout->addLayout(ButtonRow(FCancel, FOk));
  resize(243, 109);

  connect(FOk, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmInput::BitBtn1Click() {
  // Only the test trims: " 12 " is accepted and handed back by Execute with its spaces.
  if (FEdit->text().trimmed().isEmpty())
    reject();
  else
    accept();
}

// The mode governs later typing only. setText does not pass through keyPressEvent, so the starting
// text appears as given. It is selected whole so that the first digit typed replaces it.
void TfrmInput::Prepare(bool FloatMode, const QString& Caption, const QString& Prompt, const QString& Text) {
  FEdit->SetFloatMode(FloatMode);
  setWindowTitle(Caption);
  FPrompt->setText(Prompt);
  FEdit->setToolTip(Prompt);
  FEdit->setText(Text);
  FEdit->selectAll();
  FEdit->setFocus();
}

bool TfrmInput::Execute(bool FloatMode, const QString& Caption, const QString& Prompt, QString& Text) {
  Prepare(FloatMode, Caption, Prompt, Text);
  if (exec() != QDialog::Accepted) return false;
  Text = FEdit->text();
  return true;
}

// ---------------------------------------------------------------------------

TfrmMemo::TfrmMemo(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("frmMemo"));
  setFont(DialogFont());
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  FPrompt = new QLabel(this);
  FPrompt->setObjectName(QStringLiteral("lbPrompt"));
  FPrompt->setWordWrap(true);
  FMemo = new QPlainTextEdit(this);
  FMemo->setObjectName(QStringLiteral("Memo1"));
  // Tab moves on to the next widget instead of entering a tab character, so the buttons can be
  // reached from the keyboard.
  FMemo->setTabChangesFocus(true);
  FOk = new QPushButton(QStringLiteral("OK"), this);
  FOk->setObjectName(QStringLiteral("Button1"));
  FCancel = new QPushButton(QStringLiteral("Cancel"), this);
  FCancel->setObjectName(QStringLiteral("Button2"));
  // Enter belongs to the memo: it starts a new line.
  FOk->setAutoDefault(false);
  FCancel->setAutoDefault(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FPrompt);
  // The stretch factor gives the memo the extra height when the dialog is enlarged.
  layout->addWidget(FMemo, 1);
  layout->addLayout(ButtonRow(FCancel, FOk));
  resize(360, 260);

  connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmMemo::Prepare(const QString& Caption, const QString& Prompt, const QString& Text) {
  setWindowTitle(Caption);
  FPrompt->setText(Prompt);
  QString shown = Text;
  // The memo is edited with bare line feeds; LinesText puts the carriage returns back.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  FMemo->setPlainText(shown);
  FMemo->setFocus();
}

// Gives each line its own ending, whether or not the text had a final one: "a\nb" and "a\nb\n"
// both become "a\r\nb\r\n". A memo holding one line break gives one empty line, "\r\n".
QString TfrmMemo::LinesText() const {
  const QString text = FMemo->toPlainText();
  // Splitting an empty text would yield one empty string and so answer "\r\n"; an empty memo has
  // to stay empty.
  if (text.isEmpty()) return QString();
  QStringList lines = text.split(QLatin1Char('\n'));
  // A line break at the very end ends the last line; it starts no new one.
  if (text.endsWith(QLatin1Char('\n'))) lines.removeLast();
  QString out;
  for (const QString& l : lines) out += l + QStringLiteral("\r\n");
  return out;
}

bool TfrmMemo::Execute(const QString& Caption, const QString& Prompt, QString& Text) {
  Prepare(Caption, Prompt, Text);
  if (exec() != QDialog::Accepted) return false;
  Text = LinesText();
  return true;
}

// ---------------------------------------------------------------------------

TFontChoiceDialog::TFontChoiceDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("FontDialog"));
  setWindowTitle(QStringLiteral("Font"));
  setFont(DialogFont());
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

  FontName = new QFontComboBox(this);
  FontName->setObjectName(QStringLiteral("FontName"));
  FontSize = new QSpinBox(this);
  FontSize->setObjectName(QStringLiteral("FontSize"));
  // The spin box clamps what Load sets: a size of 0 is shown as 1, and Font() then returns 1.
  FontSize->setRange(1, 999);
  Bold = new QCheckBox(QStringLiteral("Bold"), this);
  Italic = new QCheckBox(QStringLiteral("Italic"), this);
  Underline = new QCheckBox(QStringLiteral("Underline"), this);
  StrikeOut = new QCheckBox(QStringLiteral("Strikeout"), this);
  Color = new QComboBox(this);
  Color->setObjectName(QStringLiteral("Color"));
  // The name is for display; the colour value travels as item data, which ChooseData searches and
  // Font() reads back.
  for (const TNamedColor& c : kBasicColors) Color->addItem(Swatch(c.Value), QString::fromLatin1(c.Name), c.Value);
  Script = new QComboBox(this);
  Script->setObjectName(QStringLiteral("Script"));
  for (const TNamedCharset& c : kScripts) Script->addItem(QString::fromLatin1(c.Name), c.Value);
  Sample = new QLabel(this);
  Sample->setObjectName(QStringLiteral("Sample"));
  Sample->setAlignment(Qt::AlignCenter);
  Sample->setMinimumSize(220, 48);
  Sample->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Ok = new QPushButton(QStringLiteral("OK"), this);
  Ok->setObjectName(QStringLiteral("Ok"));
  Ok->setDefault(true);
  Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  Cancel->setObjectName(QStringLiteral("Cancel"));

  auto* grid = new QGridLayout;
  // A label and its field share a row, so the counter moves on with the second of the two.
  int row = 0;
  grid->addWidget(new QLabel(QStringLiteral("Font:"), this), row, 0);
  grid->addWidget(FontName, row++, 1);
  grid->addWidget(new QLabel(QStringLiteral("Size:"), this), row, 0);
  grid->addWidget(FontSize, row++, 1, Qt::AlignLeft);
  auto* styles = new QGroupBox(QStringLiteral("Effects"), this);
  auto* styleGrid = new QGridLayout(styles);
  styleGrid->addWidget(Bold, 0, 0);
  styleGrid->addWidget(Italic, 0, 1);
  styleGrid->addWidget(Underline, 1, 0);
  styleGrid->addWidget(StrikeOut, 1, 1);
  grid->addWidget(styles, row++, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Color:"), this), row, 0);
  grid->addWidget(Color, row++, 1);
  grid->addWidget(new QLabel(QStringLiteral("Script:"), this), row, 0);
  grid->addWidget(Script, row++, 1);
  grid->addWidget(Sample, row++, 0, 1, 2);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(ButtonRow(Cancel, Ok));

  connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The connections come after all controls exist, because ShowSample reads every one of them
  // through Font(). Made earlier, filling the combo boxes would already call it while later
  // pointers are still null.
  connect(FontName, &QFontComboBox::currentFontChanged, this, [this] { ShowSample(); });
  connect(FontSize, &QSpinBox::valueChanged, this, [this] { ShowSample(); });
  for (QCheckBox* b : {Bold, Italic, Underline, StrikeOut})
    connect(b, &QCheckBox::toggled, this, [this] { ShowSample(); });
  connect(Color, &QComboBox::currentIndexChanged, this, [this] { ShowSample(); });
  connect(Script, &QComboBox::currentIndexChanged, this, [this] { ShowSample(); });
  // Starts from the default choice, so the controls and the sample agree even before a caller
  // loads a font.
  Load(TFontChoice{});
}

void TFontChoiceDialog::Load(const TFontChoice& F) {
  // A font the desktop does not have keeps its name.
  const int i = FontName->findText(F.Name, Qt::MatchFixedString);
  // The match ignores case, and setting the index writes the list's own spelling into the edit
  // field. The edit text must therefore be set afterwards: it is what Font() returns as the name.
  if (i >= 0) FontName->setCurrentIndex(i);
  FontName->setEditText(F.Name);
  FontSize->setValue(F.Size);
  Bold->setChecked(F.Bold);
  Italic->setChecked(F.Italic);
  Underline->setChecked(F.Underline);
  StrikeOut->setChecked(F.StrikeOut);
  ChooseData(Color, F.Color, QStringLiteral("Custom"), Swatch(F.Color));
  ChooseData(Script, F.Charset, QStringLiteral("Character set %1").arg(F.Charset));
  // The controls signal only when their value changes, so loading values equal to those shown
  // would not redraw anything. This call draws the sample in every case, with all the values in
  // place.
  ShowSample();
}

TFontChoice TFontChoiceDialog::Font() const {
  TFontChoice f;
  f.Name = FontName->currentText();
  f.Size = FontSize->value();
  f.Bold = Bold->isChecked();
  f.Italic = Italic->isChecked();
  f.Underline = Underline->isChecked();
  f.StrikeOut = StrikeOut->isChecked();
  // The item's data is read, not its index, so a colour added as "Custom" comes back with its
  // exact value.
  f.Color = Color->currentData().toInt();
  f.Charset = static_cast<std::uint8_t>(Script->currentData().toInt());
  return f;
}

// Takes its values from Font(), so the sample shows the same choice that an accepted dialog hands
// back.
void TFontChoiceDialog::ShowSample() {
  const TFontChoice f = Font();
  QFont q(f.Name);
  q.setPointSize(f.Size);
  q.setBold(f.Bold);
  q.setItalic(f.Italic);
  q.setUnderline(f.Underline);
  q.setStrikeOut(f.StrikeOut);
  Sample->setFont(q);
  // Changes the text colour in a copy of the label's palette, which keeps its other colours, and
  // then sets the copy.
  QPalette p = Sample->palette();
  p.setColor(QPalette::WindowText, ScreenColor(f.Color));
  Sample->setPalette(p);
  Sample->setText(f.Charset == 161 ? QString::fromUtf8("AaBb\u0391\u03B1\u0392\u03B2") : QStringLiteral("AaBbYyZz"));
}

bool TFontChoiceDialog::Execute(TFontChoice& F) {
  Load(F);
  if (exec() != QDialog::Accepted) return false;
  F = Font();
  return true;
}

}  // namespace orv
