#include "platform/system/input_dialogs.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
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

// Cancel left of OK at the bottom right, as the prompts have always had them.
QHBoxLayout* ButtonRow(QPushButton* Cancel, QPushButton* Ok) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(Cancel);
  row->addWidget(Ok);
  return row;
}

}  // namespace

// ---------------------------------------------------------------------------

bool TNumberKeyEdit::Accepts(QChar C) const {
  if (C.isDigit() || C == QLatin1Char('-')) return true;
  if (FFloat && (C == QLatin1Char('.') || C == QLatin1Char(',')))
    return !text().contains(QLatin1Char('.')) && !text().contains(QLatin1Char(','));
  return false;
}

void TNumberKeyEdit::keyPressEvent(QKeyEvent* Event) {
  // Only typed characters are filtered; Enter, Esc, Backspace, the cursor keys
  // and the edit's shortcuts go on as usual (Enter and Esc to the dialog).
  const QString t = Event->text();
  const bool typed = t.size() == 1 && t[0].isPrint() &&
                     !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (typed && !Accepts(t[0])) {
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
  if (FEdit->text().trimmed().isEmpty())
    reject();
  else
    accept();
}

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

bool TfrmInput::ExecuteFloat(const QString& Caption, const QString& Prompt, double& Value) {
  QString text = FormatPromptFloat(Value);
  if (!Execute(true, Caption, Prompt, text)) return false;
  ParsePromptFloat(text, Value);  // no number: Value keeps its content
  return true;
}

bool TfrmInput::ExecuteInteger(const QString& Caption, const QString& Prompt, std::int32_t& Value) {
  QString text = QString::number(Value);
  if (!Execute(false, Caption, Prompt, text)) return false;
  Value = ParsePromptInteger(text);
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
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  FMemo->setPlainText(shown);
  FMemo->setFocus();
}

QString TfrmMemo::LinesText() const {
  const QString text = FMemo->toPlainText();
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

}  // namespace orv
