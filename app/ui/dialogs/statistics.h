// Tstatistics ("Soil data statistics"): a grid of the soil materials'
// properties, three rows a material, each row in the material's colour. The
// grid can be edited, but what is typed there is never read back: OK and
// Cancel only close the window.
#pragma once

#include <QDialog>

#include <array>
#include <string>
#include <vector>

#include "analysis/section/soil_material.h"
#include "foundation/geom/colour_values.h"

class QPushButton;
class QTableWidget;

namespace orv {

// One row below the header: the five cells as code-page 1253 text (material,
// property, mean value, max offset, min offset) and the row's colour.
struct TStatisticsRow {
  std::array<std::string, 5> Cells;
  TColor Color = clWhite;
  bool operator==(const TStatisticsRow&) const = default;
};

// The rows of the soils list: three per material, in list order ("Phi",
// "Cohesion", "Un. weight"), each with the material's description, the
// property's mean value and the maximum and minimum offsets as written, and
// the material's colour (white when its text names none).
std::vector<TStatisticsRow> SoilStatisticsRows(const TSoilMaterials& Soils);

class Tstatistics : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kColumnWidths[5] = {110, 84, 74, 68, 64};
  static constexpr int kHeaderHeight = 24;
  static constexpr int kRowHeight = 21;
  static constexpr const char* kHeaders[5] = {"Soil Matererial", "Property", "Mean value", "Max offset",
                                              "Min offset"};

  explicit Tstatistics(QWidget* Parent = nullptr);

  // The rows below the header; without any, one empty row.
  void SetRows(const std::vector<TStatisticsRow>& Rows);

  QTableWidget* g = nullptr;
  QPushButton* BitBtn1 = nullptr;  // OK
  QPushButton* BitBtn2 = nullptr;  // Cancel
};

}  // namespace orv
