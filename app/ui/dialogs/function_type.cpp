/*
 * Lets the user choose one of three functions, constant, half-sine or a general sine with two
 * exponents, and previews it as a chart. Execute copies the caller's parameters into FAccepted,
 * sets the controls, and calls SetRange, which draws the first preview. DrawPreview samples the
 * function through PreviewPoints and fits the axes to the points. Ok writes the choice into
 * FAccepted, and Execute hands that back only when the dialog was accepted. Function types count
 * from 1, the radio button ids from 0.
 */
#include "app/ui/dialogs/function_type.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "app/ui/dialogs/dialog_fields.h"
#include "app/ui/widgets/number_edit.h"

namespace orv {

namespace {

QFont AxisFont() {
  QFont f(QStringLiteral("Tahoma"));
  f.setPixelSize(9);
  return f;
}

// Converting a double beyond the float range is undefined in C++, so the value is clamped first:
// 1e300 becomes FLT_MAX.
float ToFloat(double V) {
  return static_cast<float>(std::clamp(V, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

}  // namespace

// Samples the function between A and B. Type 1 gives 100 points at height 1, the last one on B.
// The others give 101 points strictly inside the range, as k runs to 101 out of 102: for 0 to 10
// the first x is about 0.098 and the last about 9.902. Any type other than 1 and 2 is drawn as the
// general function.
std::vector<QPointF> Tfunction_type::PreviewPoints(std::int32_t Type, double A, double B, double Mu, double Nu) {
  // An empty range would make span zero and the division for t invalid, so 0 to 10 stands in for
  // it.
  if (A == B) {
    A = 0.0;
    B = 10.0;
  }
  std::vector<QPointF> points;
  const double span = B - A;
  if (Type == 1) {
    for (int k = 1; k <= 100; ++k) points.emplace_back(A + k * span / 100.0, 1.0);
    return points;
  }
  for (int k = 1; k <= 101; ++k) {
    const double x = A + k * span / 102.0;
    // The position within the range as a fraction between 0 and 1, which makes the curve's shape
    // independent of A and B.
    const double t = (x - A) / span;
    double y = 0.0;
    if (Type == 2) {
      y = std::sin(std::numbers::pi * t);
    } else {
      // Nu shifts the peak and Mu sharpens or flattens it. With Nu 1 and Mu 2, k = 17 gives t =
      // 1/6, u = pi/6, a sine of 0.5 and y = 0.25. With Nu 0.5 the peak moves from t = 0.5 to t =
      // 0.25.
      const double u = std::numbers::pi * std::pow(t, Nu);
      // For u at or next to zero y stays 0, which avoids raising a zero sine to a negative power.
      if (u > 1e-16) y = std::pow(std::sin(u), Mu);
      // A fractional power of a negative sine has no real value.
      if (!std::isfinite(y)) y = 0.0;
    }
    points.emplace_back(x, y);
  }
  return points;
}

Tfunction_type::Tfunction_type(IUserPrompts& Prompts, QWidget* Parent) : QDialog(Parent), FPrompts(Prompts) {
  setObjectName(QStringLiteral("function_type"));
  setWindowTitle(QStringLiteral("Function type selection"));

  auto* types = new QGroupBox(QStringLiteral(" Function type "), this);
  RadioGroup1 = new QButtonGroup(this);
  const char* captions[3] = {"F(x) = constant", "F(x) = Half-sine", "F(x) ="};
  for (int i = 0; i < 3; ++i) {
    Items[i] = new QRadioButton(QString::fromLatin1(captions[i]), types);
    Items[i]->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
    // The id is the function type less one; DrawPreview, Ok and Execute all rely on this offset.
    RadioGroup1->addButton(Items[i], i);
  }
  Items[0]->setChecked(true);
  auto* formulaPanel = new QFrame(types);
  formulaPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Image1 = new QLabel(QString::fromUtf8("[sin(\u03C0 x<sup>\u03BD</sup>)]<sup>\u03BC</sup>"), formulaPanel);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setTextFormat(Qt::RichText);
  auto* formulaLayout = new QHBoxLayout(formulaPanel);
  formulaLayout->setContentsMargins(4, 2, 4, 2);
  formulaLayout->addWidget(Image1);
  NumericEditor1 = NumberField(types, "NumericEditor1", QString::fromUtf8("\u03BC"), 2, true, 2.0);
  // NumberField has already set the value; the text is replaced to show the plain "2", and
  // likewise "0.5" below.
  NumericEditor1->setText(QStringLiteral("2"));
  NumericEditor2 = NumberField(types, "NumericEditor2", QString::fromUtf8("\u03BD"), 2, true, 0.5);
  NumericEditor2->setText(QStringLiteral("0.5"));
  auto* typeGrid = new QGridLayout(types);
  typeGrid->addWidget(Items[0], 0, 0);
  typeGrid->addWidget(Items[1], 1, 0);
  typeGrid->addWidget(Items[2], 0, 1);
  typeGrid->addWidget(formulaPanel, 0, 2);
  auto* exponents = new QHBoxLayout;
  exponents->addWidget(new QLabel(QString::fromUtf8("\u03BC"), types));
  exponents->addWidget(NumericEditor1);
  exponents->addWidget(new QLabel(QString::fromUtf8("\u03BD"), types));
  exponents->addWidget(NumericEditor2);
  typeGrid->addLayout(exponents, 1, 1, 1, 2);

  auto* graph = new QGroupBox(QStringLiteral(" Function graph "), this);
  auto* chart = new QChart;
  chart->legend()->hide();
  chart->setBackgroundBrush(Qt::white);
  chart->setAnimationOptions(QChart::NoAnimation);
  Series = new QLineSeries(chart);
  Series->setColor(Qt::red);
  chart->addSeries(Series);
  auto* xAxis = new QValueAxis(chart);
  auto* yAxis = new QValueAxis(chart);
  for (QValueAxis* axis : {xAxis, yAxis}) {
    axis->setGridLineVisible(false);
    axis->setMinorGridLineVisible(false);
    axis->setLabelsFont(AxisFont());
  }
  chart->addAxis(xAxis, Qt::AlignBottom);
  chart->addAxis(yAxis, Qt::AlignLeft);
  // A series can be attached to an axis only after both have been added to the same chart.
  Series->attachAxis(xAxis);
  Series->attachAxis(yAxis);
  Chart1 = new QChartView(chart, graph);
  Chart1->setObjectName(QStringLiteral("Chart1"));
  Chart1->setMinimumSize(360, 200);
  auto* graphLayout = new QVBoxLayout(graph);
  graphLayout->addWidget(Chart1);

  xibutton2 = DialogButton(this, "xibutton2", QStringLiteral("Update"));
  xibutton1 = DialogButton(this, "xibutton1", QStringLiteral("OK"));
  xibutton1->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(xibutton2);
  buttons->addStretch(1);
  buttons->addWidget(xibutton1);

  auto* main = new QVBoxLayout(this);
  main->addWidget(types);
  main->addWidget(graph, 1);
  main->addLayout(buttons);

  // idClicked comes from the user's clicks, not from setChecked. Typing an exponent does not
  // redraw either; the Update button does that.
  connect(RadioGroup1, &QButtonGroup::idClicked, this, [this] { DrawPreview(); });
  connect(xibutton2, &QPushButton::clicked, this, [this] { DrawPreview(); });
  connect(xibutton1, &QPushButton::clicked, this, [this] { Ok(); });
}

// Draws at once from the current controls, so Execute calls it after setting the type and the
// exponents.
void Tfunction_type::SetRange(double A, double B) {
  FA = A;
  FB = B;
  DrawPreview();
}

void Tfunction_type::DrawPreview() {
  // checkedId is -1 when no button is checked; max turns that into 0, which gives type 1, the
  // constant.
  const int type = std::max(RadioGroup1->checkedId(), 0) + 1;
  const std::vector<QPointF> points =
      PreviewPoints(type, FA, FB, NumericEditor1->Value(), NumericEditor2->Value());
  QList<QPointF> list(points.begin(), points.end());
  Series->replace(list);
  // The axes follow the points, with a little room above and below.
  double xmin = 0, xmax = 1, ymin = 0, ymax = 1;
  if (!points.empty()) {
    // The limits start from the first point and not from 0 and 1, so a range such as 20 to 30
    // fills the whole width.
    xmin = xmax = points.front().x();
    ymin = ymax = points.front().y();
    for (const QPointF& p : points) {
      xmin = std::min(xmin, p.x());
      xmax = std::max(xmax, p.x());
      ymin = std::min(ymin, p.y());
      ymax = std::max(ymax, p.y());
    }
  }
  // A flat curve has no height to scale by. The constant, 1 at every point, gets an axis from 0.5
  // to 1.5.
  if (ymin == ymax) {
    ymin -= 0.5;
    ymax += 0.5;
  }
  // Keeps the horizontal axis from having zero length when all the points share one x.
  if (xmin == xmax) xmax = xmin + 1;
  const QList<QAbstractAxis*> axes = Chart1->chart()->axes();
  for (QAbstractAxis* axis : axes) {
    if (axis->orientation() == Qt::Horizontal)
      axis->setRange(xmin, xmax);
    else
      axis->setRange(ymin, ymax);
  }
}

std::vector<QPointF> Tfunction_type::SeriesPoints() const {
  const QList<QPointF> list = Series->points();
  return std::vector<QPointF>(list.begin(), list.end());
}

void Tfunction_type::Ok() {
  const int type = std::max(RadioGroup1->checkedId(), 0) + 1;
  // The exponents are taken for the general function alone, and only as numbers.
  if (type == 3 && !DecimalFieldsRead(FPrompts, *this)) return;
  // For types 1 and 2 the exponents in FAccepted stay as Execute copied them, whatever the fields
  // show.
  FAccepted.FFunctionType = type;
  if (type == 3) {
    FAccepted.FFunctionMu = ToFloat(NumericEditor1->Value());
    FAccepted.FFunctionNu = ToFloat(NumericEditor2->Value());
  }
  accept();
}

bool Tfunction_type::Execute(TCalculationParameters& Parameters, double A, double B) {
  // The whole record is copied, so parameters this dialog does not edit come back unchanged on OK.
  FAccepted = Parameters;
  // A type outside the three (a damaged file) shows the constant.
  const std::int32_t type = Parameters.FFunctionType;
  Items[type >= 1 && type <= 3 ? type - 1 : 0]->setChecked(true);
  NumericEditor1->SetValue(Parameters.FFunctionMu);
  NumericEditor2->SetValue(Parameters.FFunctionNu);
  SetRange(A, B);
  // Without OK the caller's parameters are left as they were, even if the preview was changed.
  if (exec() != QDialog::Accepted) return false;
  Parameters = FAccepted;
  return true;
}

}  // namespace orv
