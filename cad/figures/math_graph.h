// TMathGraph: a box plotting y = f(x) of an expression in x, with a frame,
// two axes through its origin (point 5, a grip of its own) and tick marks and
// numbers along them. The origin follows the middle of the box until the user
// drags it. Graphs are never turned or mirrored and are not copied.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cad/figures/embedded_box.h"
#include "cad/figures/rectangle.h"

namespace orv {

class TMathGraph : public TRectangle {
 public:
  ORV_FIGURE_CLASS(TMathGraph, TRectangle)
  static void Install();

  std::string FExpression = "Sin(x)";  // tag 180, code-page bytes
  double FScale = 8.0;                 // tag 220 (older 25: tenths): world length of one unit
  TColor FFrameColor = clBlack;        // tag 22
  std::int32_t FFramePenStyle = 0;     // tag 92
  std::int32_t FFramePenWidth = 1;     // tag 24
  TColor FAxisColor = clBlack;         // tag 21
  std::int32_t FAxisPenStyle = 0;      // tag 91
  std::int32_t FAxisPenWidth = 1;      // tag 23
  std::uint8_t FOriginCentered = 1;    // not stored
  std::uint8_t FAxisMarks = 3;         // tag 93: 0 none, 1 ticks, 2 numbers, 3 both
  std::uint8_t FRadians = 0;           // not stored; graphs plot with it off
  TColor FLabelColor = clBlack;        // tag 26
  std::int32_t FTickStep = 1;          // tag 27
  std::int32_t FMenuBase = 0;

  static constexpr std::int32_t kOriginGrip = 9;

  // The box from (X1, Y1) to (X2, Y2) with its origin in the middle.
  static std::unique_ptr<TMathGraph> CreateBox(std::int32_t PenWidth, double X1, double Y1, double X2, double Y2,
                                               std::int32_t PenStyle, TColor PenColor, std::int32_t BrushStyle,
                                               TColor BrushColor, TLayer* Layer, std::uint8_t Permanent,
                                               IDrawingServices* Drawing);

  // Puts the origin in the middle of the box and lets it follow the box again.
  void CenterOrigin();

  std::string GetTypeName() const override { return "MathGraph"; }
  void InitDefaults() override;
  bool EditFigure() override;
  void BuildGrips(TGripList& List) override;
  bool HitTest(double X, double Y) override;
  void RotateAbout(const TDoublePoint&, double) override {}
  void MirrorAbout(const TDoublePoint&, const TDoublePoint&) override {}
  std::unique_ptr<TFigure> CloneFigure() override { return nullptr; }
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  std::unique_ptr<TFigure> MakeEditCopy() override;
  // The box's drag, and the origin (point 5) with it: dragged by its grip,
  // or kept in the middle while it is centred.
  TGripMove MoveGrip(TFigure& Target, const TGripDrag& Drag) override;
  void AddMenuItems(TFigureMenu* Menu, std::int32_t& BaseTag) override;
  void MenuCommand(std::int32_t Tag) override;
  void WriteRecord(TMemoryStream& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;
};

}  // namespace orv
