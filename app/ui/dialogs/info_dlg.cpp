#include "app/ui/dialogs/info_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

#include "app/ui/widgets/progress_bar.h"

namespace orv {

namespace {

// The list's lines are all of one size (the list measures only its first):
// that size is as wide as the longest line, so that none is cut off and the
// list scrolls sideways to it.
class TLineDelegate : public QStyledItemDelegate {
 public:
  TLineDelegate(const int& Widest, QObject* Parent) : QStyledItemDelegate(Parent), FWidest(Widest) {}
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QSize s = QStyledItemDelegate::sizeHint(Option, Index);
    // The item's text margins, as the style lays the text out, and a little room.
    const QWidget* w = Option.widget;
    const QStyle* style = w ? w->style() : nullptr;
    const int margin = style ? style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1 : 3;
    s.setWidth(std::max(s.width(), FWidest + 2 * margin + 4));
    return s;
  }

 private:
  const int& FWidest;
};

}  // namespace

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
  ListBox1->setItemDelegate(new TLineDelegate(FWidest, ListBox1));
  ListBox1->setTextElideMode(Qt::ElideNone);
  ListBox1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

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

void Tinfo_dlg::SetCommandRunning(bool Running) { xibutton1->setEnabled(!Running); }

QStringList Tinfo_dlg::Lines() const {
  QStringList lines;
  for (int i = 0; i < ListBox1->count(); ++i) lines << ListBox1->item(i)->text();
  return lines;
}

bool Tinfo_dlg::Measure(const QString& Text) {
  const int width = ListBox1->fontMetrics().horizontalAdvance(Text);
  if (width <= FWidest) return false;
  FWidest = width;
  return true;
}

void Tinfo_dlg::AddLines(const QStringList& Lines) {
  for (const QString& line : Lines) Measure(line);
  // Rows put in lay the list out again, with the new width.
  ListBox1->addItems(Lines);
}

void Tinfo_dlg::SetLine(int Index, const QString& Text) {
  QListWidgetItem* item = ListBox1->item(Index);
  if (!item) return;
  item->setText(Text);
  if (Measure(Text)) ListBox1->doItemsLayout();
}

void Tinfo_dlg::ClearLines() {
  FWidest = 0;
  ListBox1->clear();
}

void Tinfo_dlg::reject() {
  if (BitBtn1->isEnabled()) BitBtn1->click();
}

void Tinfo_dlg::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (!Event->spontaneous()) FCancelled = false;
}

}  // namespace orv
