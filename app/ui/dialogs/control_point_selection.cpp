/*
 * Lets the user tick numbers in a list and hands the ticked ones back. Fill builds the items,
 * ItemChanged reacts to their check states, and Ok recovers the numbers from the item captions
 * into FSelected before it accepts. Between Fill and Ok a number is kept only in its caption text.
 */
#include "app/ui/dialogs/control_point_selection.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "analysis/support/text_fields.h"
#include "app/ui/dialogs/dialog_fields.h"

namespace orv {

TForm5::TForm5(bool SingleCheck, QWidget* Parent) : QDialog(Parent), FSingleCheck(SingleCheck) {
  setObjectName(QStringLiteral("Form5"));
  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  CheckListBox1 = new QListWidget(GroupBox1);
  CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
  auto* inner = new QVBoxLayout(GroupBox1);
  inner->addWidget(CheckListBox1);
  Xibutton1 = DialogButton(this, "Xibutton1", QStringLiteral("OK"));
  Xibutton1->setDefault(true);
  BitBtn1 = DialogButton(this, "BitBtn1", QStringLiteral("Cancel"));
  auto* main = new QVBoxLayout(this);
  main->addWidget(GroupBox1, 1);
  main->addLayout(ButtonRow(Xibutton1, BitBtn1));

  connect(CheckListBox1, &QListWidget::itemChanged, this, [this](QListWidgetItem* Item) { ItemChanged(Item); });
  connect(Xibutton1, &QPushButton::clicked, this, [this] { Ok(); });
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm5::Fill(const std::vector<std::int32_t>& Numbers) {
  CheckListBox1->clear();
  for (const std::int32_t n : Numbers) {
    // Ok reads the number back from this caption, so it must stay the third word: "Control Point
    // 12" gives 12.
    auto* item = new QListWidgetItem(QStringLiteral("Control Point %1").arg(n), CheckListBox1);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
}

void TForm5::ItemChanged(QListWidgetItem* Item) {
  // itemChanged also fires for unticking and for the changes Fill makes; only an item that is now
  // ticked, in single-check mode, goes on.
  if (!FSingleCheck || FUnticking || Item->checkState() != Qt::Checked) return;
  // setCheckState raises itemChanged again from inside the loop; the flag makes those nested calls
  // return at once.
  FUnticking = true;
  for (int i = 0; i < CheckListBox1->count(); ++i) {
    QListWidgetItem* other = CheckListBox1->item(i);
    if (other != Item) other->setCheckState(Qt::Unchecked);
  }
  FUnticking = false;
}

void TForm5::Ok() {
  std::vector<std::int32_t> selected;
  for (int i = 0; i < CheckListBox1->count(); ++i) {
    const QListWidgetItem* item = CheckListBox1->item(i);
    if (item->checkState() != Qt::Checked) continue;
    // The number is the item's third blank-separated word.
    const std::string text = item->text().toStdString();
    if (const auto n = ParseInt(TStringManager::GetToken(3, text, " "))) selected.push_back(*n);
  }
  // FSelected is assigned after this test, so an empty choice leaves it unchanged.
  if (selected.empty()) return;
  FSelected = std::move(selected);
  accept();
}

}  // namespace orv
