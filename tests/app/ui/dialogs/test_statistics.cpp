// The soil data statistics window: its grid as designed (header texts,
// column widths, header and row heights, the fixed parts in their own colour
// and font, each material row in the material's colour), cells that can be
// edited but are never read back, and OK and Cancel that only close.
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include "app/ui/dialogs/statistics.h"
#include "cad/render/color.h"

namespace orv::test {
namespace {

std::vector<TStatisticsRow> TwoMaterials() {
  std::vector<TStatisticsRow> rows;
  // Clay in red, and a Greek-named sand ("\xC1\xDC\xEC\xEF\xF2", code page 1253) in navy.
  for (const auto& [name, colour] : {std::pair<std::string, TColor>{"Clay", clRed}, {"\xC1\xDC\xEC\xEF\xF2", clNavy}})
    for (const char* property : {"Phi", "Cohesion", "Un. weight"})
      rows.push_back({{name, property, "30.00", "2.00", "1.00"}, colour});
  return rows;
}

TEST(Statistics, TheGridAsDesignedWithARowPerMaterialProperty) {
  Tstatistics d;
  EXPECT_EQ(d.windowTitle(), "Soil data statistics");
  EXPECT_EQ(d.g->columnCount(), 5);
  EXPECT_EQ(d.g->rowCount(), 1);  // no material: one empty row
  const QHeaderView* header = d.g->horizontalHeader();
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(d.g->horizontalHeaderItem(c)->text(), Tstatistics::kHeaders[c]);
    EXPECT_EQ(d.g->columnWidth(c), Tstatistics::kColumnWidths[c]);
  }
  EXPECT_EQ(d.g->horizontalHeaderItem(0)->text(), "Soil Matererial");
  EXPECT_EQ(header->height(), 24);
  EXPECT_EQ(header->font().family(), "Tahoma");
  EXPECT_FALSE(d.g->verticalHeader()->isVisible());
  EXPECT_EQ(d.g->selectionMode(), QAbstractItemView::ContiguousSelection);

  d.SetRows(TwoMaterials());
  ASSERT_EQ(d.g->rowCount(), 6);
  for (int r = 0; r < 6; ++r) {
    EXPECT_EQ(d.g->rowHeight(r), 21) << r;
    const QTableWidgetItem* first = d.g->item(r, 0);
    EXPECT_EQ(first->font().family(), "Tahoma") << r;
    EXPECT_EQ(first->background().color(), d.g->item(0, 0)->background().color()) << r;
    const QColor material = ColorToQColor(r < 3 ? clRed : clNavy);
    for (int c = 1; c < 5; ++c) EXPECT_EQ(d.g->item(r, c)->background().color(), material) << r << "," << c;
  }
  EXPECT_NE(d.g->item(0, 0)->background().color(), ColorToQColor(clRed));
  EXPECT_EQ(d.g->item(3, 0)->text(), QString::fromUtf8("\u0391\u03AC\u03BC\u03BF\u03C2"));
  EXPECT_EQ(d.g->item(4, 1)->text(), "Cohesion");
  EXPECT_EQ(d.g->item(5, 4)->text(), "1.00");
  // Light text on the navy rows, so their values stay readable.
  EXPECT_EQ(d.g->item(3, 2)->foreground().color(), QColor(Qt::white));
}

TEST(Statistics, AnEditedCellIsNotReadBackAndOkAndCancelOnlyClose) {
  const std::vector<TStatisticsRow> rows = TwoMaterials();
  for (const bool ok : {true, false}) {
    Tstatistics d;
    d.SetRows(rows);
    d.open();
    QApplication::processEvents();
    d.g->setCurrentCell(1, 2);
    d.g->editItem(d.g->item(1, 2));
    auto* editor = d.g->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "99.5");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the delegate commits in a queued call
    EXPECT_EQ(d.g->item(1, 2)->text(), "99.5");
    QTest::mouseClick(ok ? d.BitBtn1 : d.BitBtn2, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), ok ? QDialog::Accepted : QDialog::Rejected);
    // The next filling shows the materials as they are.
    d.SetRows(rows);
    EXPECT_EQ(d.g->item(1, 2)->text(), "30.00");
  }
}

}  // namespace
}  // namespace orv::test
