// Tfunction_type ("Function type selection"): the interslice force function
// of the Morgenstern-Price method (constant, half-sine, or the general form
// with exponents mu and nu) with a preview over the ground surface's
// horizontal extent. Made once with the window; each showing loads the
// project's function type, mu and nu. OK is its only button; closing it any
// other way writes nothing.
#pragma once

#include <QDialog>
#include <QPointF>

#include <cstdint>
#include <vector>

#include "analysis/section/calculation_parameters.h"

class QButtonGroup;
class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QPushButton;
class QRadioButton;

namespace orv {

class IUserPrompts;
class TNumberEdit;

class Tfunction_type : public QDialog {
  Q_OBJECT

 public:
  explicit Tfunction_type(IUserPrompts& Prompts, QWidget* Parent = nullptr);

  // Loads Parameters' function type, mu and nu, previews over A to B (metres;
  // 0 to 10 when they coincide) and shows the dialog modally; on OK
  // Parameters take the function type, and for the third type mu and nu as
  // well.
  bool Execute(TCalculationParameters& Parameters, double A, double B);
  // The preview's range; redrawn at once.
  void SetRange(double A, double B);
  // Redraws the preview for the chosen type with the fields' mu and nu.
  void DrawPreview();
  // The preview's points for a function type over A to B: 100 points for the
  // constant, 101 for the others (a step of (B - A) / 102, so the last falls
  // short of B). Where the general form has no real value the point is 0.
  static std::vector<QPointF> PreviewPoints(std::int32_t Type, double A, double B, double Mu, double Nu);
  // The preview's points as the chart holds them.
  std::vector<QPointF> SeriesPoints() const;

  QRadioButton* Items[3] = {nullptr, nullptr, nullptr};  // RadioGroup1's items
  QButtonGroup* RadioGroup1 = nullptr;
  QLabel* Image1 = nullptr;               // the third type's formula
  TNumberEdit* NumericEditor1 = nullptr;  // mu
  TNumberEdit* NumericEditor2 = nullptr;  // nu
  QPushButton* xibutton2 = nullptr;       // "Update"
  QChartView* Chart1 = nullptr;
  QLineSeries* Series = nullptr;
  QPushButton* xibutton1 = nullptr;       // OK

 private:
  IUserPrompts& FPrompts;
  void Ok();

  double FA = 0.0, FB = 10.0;
  TCalculationParameters FAccepted;
};

}  // namespace orv
