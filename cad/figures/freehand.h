// TFreeHand and THellical.
//
// TFreeHand is the rubber band of a line traced with the mouse: every move
// adds the pointer's point, and once the pointer has been more than 5 units
// away from the start, coming back within 3 units adds the start itself, so
// the trace closes exactly. What is inserted is a plain polyline.
//
// THellical is a flat coil of half circles defined by two points: their
// distance D sets the size, and the spiral runs along the horizontal through
// point 1 whatever the direction of point 2. It has 4 turns, which its record
// does not store; the mouse cannot pick it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cad/figures/figure.h"
#include "cad/figures/polyline.h"

namespace orv {

class TFreeHand : public TPolyline {
 public:
  ORV_FIGURE_CLASS(TFreeHand, TPolyline)

  // The caption while tracing: the pointer has been more than 5 units away from the start.
  static constexpr const char* kLeftStart = "X";

  static void Install();

  std::string GetTypeName() const override { return "FreeHand"; }
  // Adds the pointer's point (the start itself when the trace comes back to it).
  void RubberBandMove(std::int32_t Step, double X, double Y) override;
  // The second click completes the trace.
  bool RubberBandClick(std::int32_t Step, double X, double Y) override;
};

class THellical : public TFigure {
 public:
  ORV_FIGURE_CLASS(THellical, TFigure)

  static constexpr std::int32_t kTurns = 4;

  std::int32_t FTurns = kTurns;  // not stored

  static std::unique_ptr<THellical> Create(std::int32_t PenWidth, double X1, double Y1, double X2, double Y2,
                                           std::int32_t PenStyle, TColor PenColor, std::int32_t RowStyle,
                                           TLayer* Layer, std::uint8_t Permanent, IDrawingServices* Drawing);
  static void Install();

  void InitDefaults() override;
  std::string GetTypeName() const override { return "Hellical"; }
  void RubberBandMove(std::int32_t Step, double X, double Y) override { BandMoveSecondPoint(Step, X, Y); }
  bool RubberBandClick(std::int32_t Step, double X, double Y) override { return BandClickSecondPoint(Step, X, Y); }
  // Half circles about (x1 + D / 2, y1) below and about point 1 above the
  // horizontal, growing by D every half turn.
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  // The grip's point follows the pointer.
  TGripMove MoveGrip(TFigure& Target, const TGripDrag& Drag) override;
  // Never: only a rectangle selection takes a coil.
  bool HitTest(double, double) override { return false; }
  std::unique_ptr<TFigure> CloneFigure() override { return nullptr; }
  std::unique_ptr<TFigure> ExplodeFigure() override { return nullptr; }
  std::unique_ptr<TFigure> MakeOffsetCopy(double) override { return nullptr; }
  bool SplitAt(const TDoublePoint&, TFigureList&) override { return false; }
  bool IntersectSegment(const TDoublePoint&, const TDoublePoint&, TDoublePointArr&) override { return false; }
};

}  // namespace orv
