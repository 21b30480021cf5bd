// A drawing for figure tests that draw: one layer, the default line patterns
// and a 200 x 200 picture showing world (0..100, 0..100), y up, 2 px per unit.
// The test program provides the Qt application (test_env.cpp).
#pragma once

#include <QColor>
#include <QImage>

#include <algorithm>
#include <memory>
#include <vector>

#include "cad/render/canvas.h"
#include "cad/render/engine.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/layer.h"
#include "cad/figures/pattern.h"

namespace orv::test {

// A drawing with one layer and a 200 x 200 view of world (0..100, 0..100), y up.
class TViewDrawing : public IDrawingServices {
 public:
  // The first two functions are exact inverses and turn y over: world (20, 80) becomes pixel (40,
  // 40) and comes back as (20, 80). The last two convert lengths, which scale by 2 without the
  // flip. Changing one of a pair means changing the other.
  TViewDrawing() {
    Image.fill(Qt::white);
    Canvas.Bind(&Image);
    View.Bind(
        &Canvas, false, [](double& X, double& Y, double&) { X = X * 2; Y = 200 - Y * 2; },
        [](double& X, double& Y, double&) { X = X / 2; Y = (200 - Y) / 2; }, [](double& V) { V *= 2; },
        [](double& V) { V /= 2; }, nullptr);
  }
  const TDrawingDefaults& Defaults() const override { return D; }
  TDLDrawEngine* Engine() const override { return const_cast<TDLDrawEngine*>(&View); }
  std::int32_t LayerCount() const override { return 1; }
  TLayer* LayerAt(std::int32_t I) const override { return I == 0 ? const_cast<TLayer*>(&Layer) : nullptr; }
  std::int32_t IndexOfLayer(const TLayer* L) const override { return L == &Layer ? 0 : -1; }
  // The drawing reports no figures, even while a test draws one. The test owns its figure and
  // hands it the layer and this drawing.
  std::int32_t FigureCount() const override { return 0; }
  TFigure* FigureAt(std::int32_t) const override { return nullptr; }
  std::int32_t IndexOfFigure(const TFigure*) const override { return -1; }
  void SetHasSelection() override {}
  TModPoint* AddGrip(TFigure* F, std::uint8_t Kind, std::uint8_t Shape, TColor C, double Size, double X, double Y,
                     std::int32_t Index, double Z, std::uint8_t, std::uint8_t) override {
    // Grips are held by pointer, so the address returned stays valid while the vector grows, until
    // RemoveGrip or the end of the drawing.
    Grips.push_back(std::make_unique<TModPoint>(F, Kind, Shape, C, Size, X, Y, Index, Z));
    return Grips.back().get();
  }
  void RemoveGrip(TModPoint* G) override {
    std::erase_if(Grips, [G](const std::unique_ptr<TModPoint>& P) { return P.get() == G; });
  }
  void JoinEndAtPoint(TLine*, std::int32_t, const TDoublePoint&) override {}
  std::int32_t GetPatternCount() const override { return static_cast<std::int32_t>(Patterns.size()); }
  const TPattern* GetPattern(std::int32_t I) const override {
    return I >= 0 && I < GetPatternCount() ? Patterns[static_cast<std::size_t>(I)].get() : nullptr;
  }
  // X and Y are picture pixels from the top left, not world units. The canvas is released before
  // the pixel is read, so a later draw has to work after that.
  QColor At(int X, int Y) {
    Canvas.Release();
    return Image.pixelColor(X, Y);
  }

  TDrawingDefaults D;
  TLayer Layer{"0"};
  // Image, Canvas and View are declared in this order because members are destroyed in reverse:
  // the engine goes before the canvas it uses, and the canvas before the picture it paints on.
  QImage Image{200, 200, QImage::Format_RGB32};
  TCanvas Canvas;
  TDLDrawEngine View;
  std::vector<std::unique_ptr<TModPoint>> Grips;
  std::vector<std::unique_ptr<TPattern>> Patterns = MakeDefaultPatterns();
};

}  // namespace orv::test
