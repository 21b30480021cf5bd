/*
 * Turns a list of soil materials into display rows and shows such rows in a coloured grid.
 * SoilStatisticsRows does the conversion without touching a widget, and SetRows fills the table
 * from its result or from any other list of TStatisticsRow. The cells stay code-page text until
 * SetRows decodes them for display. The constructor lays out the grid and ends with an empty
 * SetRows, so the window can be shown before it is given data.
 */
#include "app/ui/dialogs/statistics.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "cad/render/color.h"
#include "cad/render/color_text.h"
#include "foundation/codepage/codepage.h"

namespace orv {

namespace {

// The fixed parts of the grid: the header row and the materials' column.
const QColor kHeaderColor(200, 215, 230);
const QColor kFirstColumnColor(236, 233, 216);

// Changes the family only; size, weight and style stay those of Base.
QFont TahomaFont(const QFont& Base) {
  QFont f = Base;
  f.setFamily(QStringLiteral("Tahoma"));
  return f;
}

}  // namespace

std::vector<TStatisticsRow> SoilStatisticsRows(const TSoilMaterials& Soils) {
  // The order of this table is the order of the rows within each material.
  const struct {
    const char* Name;
    TSoilProperty Property;
  } properties[] = {{"Phi", TSoilProperty::FrictionAngle},
                    {"Cohesion", TSoilProperty::Cohesion},
                    {"Un. weight", TSoilProperty::UnitWeight}};
  std::vector<TStatisticsRow> rows;
  rows.reserve(Soils.size() * 3);
  // Two materials give six rows, 0 to 2 for the first and 3 to 5 for the second. The offsets
  // belong to the material and not to a property, so its three rows repeat them.
  for (const TSoilMaterial& m : Soils) {
    const TColor colour = StringToColor(m.Colour).value_or(clWhite);
    for (const auto& p : properties)
      rows.push_back({{m.Description, p.Name, SoilValue(m, p.Property).Text(), m.MaxOffset, m.MinOffset}, colour});
  }
  return rows;
}

Tstatistics::Tstatistics(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("statistics"));
  setWindowTitle(QStringLiteral("Soil data statistics"));

  g = new QTableWidget(1, 5, this);
  g->setObjectName(QStringLiteral("g"));
  QHeaderView* header = g->horizontalHeader();
  for (int c = 0; c < 5; ++c) {
    g->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromLatin1(kHeaders[c])));
    g->setColumnWidth(c, kColumnWidths[c]);
  }
  header->setFont(TahomaFont(header->font()));
  header->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; border: 0px;"
                                       " border-right: 1px solid gray; border-bottom: 1px solid gray;"
                                       " padding-left: 3px; }")
                            .arg(kHeaderColor.name()));
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setSectionsClickable(false);
  header->setHighlightSections(false);
  header->setMinimumSectionSize(1);
  header->setFixedHeight(kHeaderHeight);
  QHeaderView* rows = g->verticalHeader();
  rows->hide();
  // A minimum left to the style could be larger than the row height asked for next, so it is
  // lowered first.
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(kRowHeight);
  rows->setSectionResizeMode(QHeaderView::Fixed);
  g->setShowGrid(true);
  g->setSelectionMode(QAbstractItemView::ContiguousSelection);
  g->setSelectionBehavior(QAbstractItemView::SelectItems);
  g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                     QAbstractItemView::AnyKeyPressed);
  // The columns add up to 110 + 84 + 74 + 68 + 64 = 400 pixels; the frame and the scroll bar come
  // on top, so the full width fits without scrolling sideways.
  int width = 2 * g->frameWidth() + g->verticalScrollBar()->sizeHint().width();
  for (const int w : kColumnWidths) width += w;
  g->setMinimumWidth(width);
  // Room for three materials without scrolling.
  g->setMinimumHeight(kHeaderHeight + 9 * kRowHeight + 2 * g->frameWidth());

  BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* main = new QVBoxLayout(this);
  main->addWidget(g, 1);
  main->addLayout(buttons);
  SetRows({});
}

void Tstatistics::SetRows(const std::vector<TStatisticsRow>& Rows) {
  // clearContents removes the cells but keeps the header items set in the constructor, which
  // clear() would remove too.
  g->clearContents();
  g->setRowCount(Rows.empty() ? 1 : static_cast<int>(Rows.size()));
  const QFont tahoma = TahomaFont(g->font());
  for (int r = 0; r < g->rowCount(); ++r) {
    // The row count equals Rows.size() unless the list is empty, so the index stays in range. A
    // null row marks the single blank line shown for an empty list.
    const TStatisticsRow* row = Rows.empty() ? nullptr : &Rows[static_cast<std::size_t>(r)];
    for (int c = 0; c < 5; ++c) {
      auto* item = new QTableWidgetItem(row ? DecodeCodePage(row->Cells[static_cast<std::size_t>(c)], kCodePageGreek)
                                            : QString());
      // The first column keeps its fixed colour and font whatever the material, so the material's
      // colour covers columns 1 to 4. On the blank line those four keep the table's default look.
      if (c == 0) {
        item->setBackground(kFirstColumnColor);
        item->setFont(tahoma);
      } else if (row) {
        // lightness() is the mean of the strongest and weakest colour channel, from 0 to 255. Navy
        // (0, 0, 128) gives 64 and gets white text, while pure blue (0, 0, 255) gives 127 and
        // keeps the default text colour.
        const QColor back = ColorToQColor(row->Color);
        item->setBackground(back);
        // Dark materials get light text, so every value stays readable.
        if (back.lightness() < 110) item->setForeground(Qt::white);
      }
      // The table takes ownership of the item, so nothing here has to delete it.
      g->setItem(r, c, item);
    }
  }
}

}  // namespace orv
