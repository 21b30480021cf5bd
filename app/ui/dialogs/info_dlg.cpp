#include "app/ui/dialogs/info_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/ui/widgets/progress_bar.h"

namespace orv {

Tinfo_dlg::Tinfo_dlg(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("info_dlg"));
  setWindowTitle(QStringLiteral("Information dialog"));
  setModal(false);
  QFont f = font();
  f.setFamily(QStringLiteral("Tahoma"));
  setFont(f);

  Label1 = new QLabel(QStringLiteral("Calculation in progress. Please wait..."), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  G32_ProgressBar1 = new TG32_ProgressBar(this);
  G32_ProgressBar1->setObjectName(QStringLiteral("G32_ProgressBar1"));
  G32_ProgressBar1->SetBackColor(clWhite);
  G32_ProgressBar1->SetColor(RGBColor(89, 115, 174));
  G32_ProgressBar1->SetContrast(0);
  G32_ProgressBar1->SetFontColor(clMaroon);
  G32_ProgressBar1->setFont(f);
  G32_ProgressBar1->setMinimumSize(433, 17);
  G32_ProgressBar1->SetPosition(50);
  Label2 = new QLabel(QStringLiteral("Calculation information"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  // Every line is one line of the same font: the list lays out tens of
  // thousands of them without measuring each.
  ListBox1->setUniformItemSizes(true);

  xibutton1 = new QPushButton(QStringLiteral("OK"), this);
  xibutton1->setObjectName(QStringLiteral("xibutton1"));
  xibutton1->setAutoDefault(false);
  BitBtn1 = new QPushButton(QStringLiteral("Cancel calculations"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setAutoDefault(false);
  BitBtn1->setEnabled(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(xibutton1);
  buttons->addWidget(BitBtn1);

  auto* main = new QVBoxLayout(this);
  main->addWidget(Label1);
  main->addWidget(G32_ProgressBar1);
  main->addWidget(Label2);
  main->addWidget(ListBox1, 1);
  main->addLayout(buttons);
  resize(449, 258);

  connect(xibutton1, &QPushButton::clicked, this, &QWidget::hide);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { FCancelled = true; });
  // Only while a search can be cancelled, so Esc keeps its other uses (ending
  // a drawing tool) the rest of the time.
  FEscape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  FEscape->setContext(Qt::ApplicationShortcut);
  FEscape->setEnabled(false);
  connect(FEscape, &QShortcut::activated, this, [this] {
    if (BitBtn1->isEnabled()) BitBtn1->click();
  });
}

void Tinfo_dlg::SetCancelEnabled(bool Enabled) {
  BitBtn1->setEnabled(Enabled);
  FEscape->setEnabled(Enabled);
}

QStringList Tinfo_dlg::Lines() const {
  QStringList lines;
  for (int i = 0; i < ListBox1->count(); ++i) lines << ListBox1->item(i)->text();
  return lines;
}

void Tinfo_dlg::reject() {
  if (BitBtn1->isEnabled()) BitBtn1->click();
}

void Tinfo_dlg::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (!Event->spontaneous()) FCancelled = false;
}

}  // namespace orv
