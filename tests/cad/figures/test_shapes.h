// Figure classes for the tests of the base behaviour by shape kind: a box
// (kind 2) and a circle (kind 3) that use only what TFigure gives them.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "cad/figures/figure.h"
#include "cad/figures/line.h"

namespace orv::test {

class TBoxKindClass : public TFigureClass {
 public:
  std::uint8_t GetShapeKind() const override { return 2; }
};
class TCircleKindClass : public TFigureClass {
 public:
  std::uint8_t GetShapeKind() const override { return 3; }
};

class TTestBox : public TFigure {
 public:
  ORV_FIGURE_CLASS(TTestBox, TFigure)
  void InitDefaults() override {
    TFigure::InitDefaults();
    FPointCount = 4;
  }
  static std::unique_ptr<TTestBox> Make(double X1, double Y1, double X2, double Y2, IDrawingServices* Drawing) {
    auto b = NewFigure<TTestBox>(nullptr, 1, Drawing);
    b->InitDefaults();
    b->SetBothPoints(1, DoublePoint(X1, Y1));
    b->SetBothPoints(2, DoublePoint(X2, Y1));
    b->SetBothPoints(3, DoublePoint(X2, Y2));
    b->SetBothPoints(4, DoublePoint(X1, Y2));
    return b;
  }
};
inline const TFigureClass& TTestBox::Class() {
  static const TFigureClassFor<TTestBox, TBoxKindClass> c;
  return c;
}

class TTestCircle : public TFigure {
 public:
  ORV_FIGURE_CLASS(TTestCircle, TFigure)
  void InitDefaults() override {
    TFigure::InitDefaults();
    FPointCount = 1;
  }
  static std::unique_ptr<TTestCircle> Make(double X, double Y, double R, IDrawingServices* Drawing) {
    auto c = NewFigure<TTestCircle>(nullptr, 1, Drawing);
    c->InitDefaults();
    c->SetBothPoints(1, DoublePoint(X, Y));
    c->FRadius = R;
    return c;
  }
};
inline const TFigureClass& TTestCircle::Class() {
  static const TFigureClassFor<TTestCircle, TCircleKindClass> c;
  return c;
}

// A permanent line from (X1, Y1) to (X2, Y2) with pen 1 and no layer.
inline std::unique_ptr<TLine> MakeLine(double X1, double Y1, double X2, double Y2, IDrawingServices* D = nullptr) {
  return TLine::Create(1, X1, Y1, X2, Y2, 0, clBlack, 0, nullptr, 1, D);
}

inline void ExpectPoint(const TDoublePoint& P, double X, double Y, double Tol = 1e-9) {
  EXPECT_NEAR(P.x, X, Tol);
  EXPECT_NEAR(P.y, Y, Tol);
}

// Drags F's grip of Kind and Index to (X, Y) the way the editor does (a
// preview on an edit copy, then the drop) and applies it.
inline void DragGrip(TFigure& F, std::uint8_t Kind, std::int32_t Index, double X, double Y) {
  auto Copy = F.MakeEditCopy();
  TModPoint Grip(&F, Kind, 0, clBlue, 3.0, 0, 0, Index, 0);
  F.GripDragPreview(nullptr, &Grip, Copy.get(), X, Y, 0);
  F.GripDragDone(nullptr, &Grip, Copy.get(), X, Y, 0);
}

}  // namespace orv::test
