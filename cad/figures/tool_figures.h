// The figures of the editor's modify tools: move, duplicate, duplicate as
// curves, mirror, knife, calibrate, rotate, polar array and rectangular
// array. Each lives only while the user clicks out its points: the editor
// makes it at the first click (the class's CreateRubberBand), feeds it moves
// and clicks, draws it in XOR in lime, and when its last click has come asks
// the class for the final figure. That call hands the points to the drawing's
// command on its selection and makes no figure.
//
// Steps count the clicks: the first click (step 1) makes the figure, the
// moves between clicks k and k + 1 carry step k and click k carries step k.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cad/figures/figure.h"

namespace orv {

// The unit of the calibration read-out: 0 "nm", 1 "mm", 2 "cm", 3 "dm", 4 "m", 5 "km".
inline std::uint8_t CalibrationUnit = 0;
// The name of a calibration unit ("" outside 0..5).
const char* CalibrationUnitName(std::uint8_t Unit);

// A modify tool: the command its points stand for.
class TToolFigure : public TFigure {
 public:
  using TFigure::TFigure;
  // Hands the points to the drawing's command.
  virtual void RunCommand(IDrawingServices& Drawing) = 0;
};

// P1 the first click, P2 the moving or last point; a dashed line between them.
// Moves the selection by P2 - P1.
class TMove : public TToolFigure {
 public:
  ORV_FIGURE_CLASS(TMove, TToolFigure)
  // P1 := A, P2 := B; not permanent, no layer, no drawing.
  template <class T = TMove>
  static std::unique_ptr<T> Create(const TDoublePoint& A, const TDoublePoint& B) {
    std::unique_ptr<T> f = NewFigure<T>(nullptr, 0, nullptr);
    f->InitDefaults();
    f->FPointCount = 2;
    f->FitPointArrays();
    f->SetBothPoints(1, A);
    f->SetBothPoints(2, B);
    return f;
  }
  void RubberBandMove(std::int32_t Step, double X, double Y) override { BandMoveSecondPoint(Step, X, Y); }
  bool RubberBandClick(std::int32_t Step, double X, double Y) override { return BandClickSecondPoint(Step, X, Y); }
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  void RunCommand(IDrawingServices& Drawing) override;
};

// Copies moved by P2 - P1 become the selection.
class TDuplicate : public TMove {
 public:
  ORV_FIGURE_CLASS(TDuplicate, TMove)
  void RunCommand(IDrawingServices& Drawing) override;
};

// Exploded copies moved by P2 - P1 become the selection.
class TDuplicateAsBezier : public TMove {
 public:
  ORV_FIGURE_CLASS(TDuplicateAsBezier, TMove)
  void RunCommand(IDrawingServices& Drawing) override;
};

// The selection mirrored in the line P1-P2; mirrored copies when Shift was
// held at the last press. With the straight flag the second point is pulled
// onto the horizontal or the vertical through P1, whichever is nearer.
class TMirror : public TMove {
 public:
  ORV_FIGURE_CLASS(TMirror, TMove)
  std::uint8_t FStraight = 0;
  void RubberBandMove(std::int32_t Step, double X, double Y) override;
  bool RubberBandClick(std::int32_t Step, double X, double Y) override;
  void RunCommand(IDrawingServices& Drawing) override;

 private:
  void Straighten(double& X, double& Y) const;
};

// The selected figures cut along the segment P1-P2.
class TKnife : public TMove {
 public:
  ORV_FIGURE_CLASS(TKnife, TMove)
  void RunCommand(IDrawingServices& Drawing) override;
};

// The distance P1-P2 reported to the host in CalibrationUnit; drawn as a
// measuring bar with end ticks and the label "1 " + the unit's name.
class TCalibrate : public TMove {
 public:
  ORV_FIGURE_CLASS(TCalibrate, TMove)
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  void RunCommand(IDrawingServices& Drawing) override;
};

// P1 the centre, P2 the reference direction, P3 the turned direction.
// Rotates the selection about P1 by RotationAngle.
class TRotate : public TToolFigure {
 public:
  ORV_FIGURE_CLASS(TRotate, TToolFigure)
  // P1 := (X, Y), P2 := A, P3 := B.
  template <class T = TRotate>
  static std::unique_ptr<T> Create(const TDoublePoint& A, const TDoublePoint& B, double X, double Y) {
    std::unique_ptr<T> f = NewFigure<T>(nullptr, 0, nullptr);
    f->InitDefaults();
    f->FPointCount = 3;
    f->FitPointArrays();
    f->SetBothPoints(1, DoublePoint(X, Y));
    f->SetBothPoints(2, A);
    f->SetBothPoints(3, B);
    return f;
  }
  // The angle from the reference direction to the turned one, radians: both
  // directions are taken in (-pi, pi] and subtracted.
  virtual double RotationAngle() const;
  void RubberBandMove(std::int32_t Step, double X, double Y) override;
  bool RubberBandClick(std::int32_t Step, double X, double Y) override;
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  void RunCommand(IDrawingServices& Drawing) override;
};

// Copies of the selection turned about P1 by multiples of RotationAngle.
class TArrayPol : public TRotate {
 public:
  ORV_FIGURE_CLASS(TArrayPol, TRotate)
  void RunCommand(IDrawingServices& Drawing) override;
};

// P1 the origin, P2 the column spacing, P3 the row spacing, P4 the column
// extent, P5 the row extent: a rectangular array of the selection.
class TArrayRect : public TToolFigure {
 public:
  ORV_FIGURE_CLASS(TArrayRect, TToolFigure)
  static std::unique_ptr<TArrayRect> Create(const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
                                            const TDoublePoint& P4, const TDoublePoint& P5);
  // 1 + |P4.x - P1.x| / |DX|, rounded half to even (1 while DX is 0), DX = P2.x - P1.x.
  std::int32_t Columns() const;
  // 1 + |P5.y - P1.y| / |DY| rounded likewise (1 while DY is 0), DY = P3.y - P1.y.
  std::int32_t Rows() const;
  void RubberBandMove(std::int32_t Step, double X, double Y) override;
  bool RubberBandClick(std::int32_t Step, double X, double Y) override;
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  void RunCommand(IDrawingServices& Drawing) override;
};

}  // namespace orv
