// Probes for rendered pictures: single pixels, ink counts and ink boxes.
#pragma once

#include <gtest/gtest.h>

#include "cad/render/canvas.h"
#include "cad/render/engine.h"

#include <QImage>
#include <QRect>

#include <cmath>

namespace orv::test {

inline QImage WhiteImage(int W, int H) {
  QImage I(W, H, QImage::Format_RGB32);
  I.fill(Qt::white);
  return I;
}

inline bool IsInk(const QImage& I, int X, int Y) {
  return I.rect().contains(X, Y) && (I.pixel(X, Y) & 0xFFFFFF) != 0xFFFFFF;
}

inline int InkCount(const QImage& I, QRect R = QRect()) {
  if (R.isNull()) R = I.rect();
  R = R.intersected(I.rect());
  int N = 0;
  for (int Y = R.top(); Y <= R.bottom(); ++Y)
    for (int X = R.left(); X <= R.right(); ++X) N += IsInk(I, X, Y) ? 1 : 0;
  return N;
}

// Bounding box of every pixel that is not white; null when there is none.
inline QRect InkBox(const QImage& I) {
  QRect B;
  for (int Y = 0; Y < I.height(); ++Y)
    for (int X = 0; X < I.width(); ++X)
      if (IsInk(I, X, Y)) B = B.isNull() ? QRect(X, Y, 1, 1) : B.united(QRect(X, Y, 1, 1));
  return B;
}

// World to device with y up: x * Scale + OffsetX, Height - (y * Scale + OffsetY).
inline void BindScaled(TDLDrawEngine& E, TCanvas& C, double Scale, double OffsetX, double OffsetY, double Height) {
  E.Bind(
      &C, false,
      [=](double& X, double& Y, double&) {
        X = X * Scale + OffsetX;
        Y = Height - (Y * Scale + OffsetY);
      },
      [=](double& X, double& Y, double&) {
        X = (X - OffsetX) / Scale;
        Y = (Height - Y - OffsetY) / Scale;
      },
      [=](double& V) { V *= Scale; }, [=](double& V) { V /= Scale; }, nullptr);
}

inline void BindIdentity(TDLDrawEngine& E, TCanvas& C) { E.Bind(&C, false, {}, {}, {}, {}, nullptr); }

// A white W x H image with a canvas over it and an engine bound without
// coordinate callbacks (world values are device pixels).
template <int W, int H>
class TImageTest : public ::testing::Test {
 protected:
  QImage Img = WhiteImage(W, H);
  TCanvas Canvas{&Img};
  TDLDrawEngine Engine;
  void SetUp() override { BindIdentity(Engine, Canvas); }
  QImage& Done() {
    Canvas.Release();
    return Img;
  }
};

}  // namespace orv::test
