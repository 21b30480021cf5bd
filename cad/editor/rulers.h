// Rulers along the top and left edges of the drawing surface, and the cursor
// traces drawn in XOR at the pointer.
//
// The rulers measure from the page's origin corner in millimetres and
// centimetres or in inches, on paper or, at the drawing's map scale, in
// real-world lengths. How fine they are divided (the level, 0 finest to 5
// coarsest) follows the zoom.
#pragma once

#include <cstdint>
#include <string>

#include "cad/model/editor_types.h"
#include "cad/render/color.h"
#include "foundation/geom/figure_types.h"
#include "foundation/geom/types.h"

class QRegion;

namespace orv {

class TCanvas;

// The level for a zoom factor (pixels per world unit).
std::uint8_t RulerLevelFor(double ZoomFactor, TRulerSystem System);

// How a ruler of one level is divided: a tick every TickLength world units,
// every Middle-th tick a middle tick, every Major-th a major one; LabelMiddle
// says whether middle ticks carry numbers besides the major ones.
struct TRulerDivision {
  double TickLength = 1.0;
  std::int32_t Middle = 1;
  std::int32_t Major = 1;
  bool LabelMiddle = true;
};
TRulerDivision RulerDivision(std::uint8_t Level, TRulerSystem System);

// The unit caption shown in the corner box and the factor a label count is multiplied by.
struct TRulerUnits {
  std::string Caption;
  double Multiplier = 1.0;
};
TRulerUnits RulerUnits(std::uint8_t Level, TRulerSystem System, bool WorldMode, std::int32_t MapScale);

// A label: fixed point with one decimal and ".".
std::string RulerLabel(double Value);

// Everything the rulers need of the view.
struct TRulerView {
  std::int32_t SurfaceWidth = 0;
  std::int32_t SurfaceHeight = 0;
  TPoint Origin;  // surface position of the page's origin corner
  double ZoomFactor = 4.0;
  std::uint8_t Level = 2;
  TRulerSystem System = TRulerSystem::rsMetric;
  bool WorldMode = false;
  std::int32_t MapScale = 1;
  TColor RulerColor = clSilver;
};

// The surface rectangles of the two rulers (right and bottom excluded), for guide drags.
struct TRulerRegions {
  TRect Top;
  TRect Left;
  bool Valid = false;
  bool InTop(std::int32_t X, std::int32_t Y) const;
  bool InLeft(std::int32_t X, std::int32_t Y) const;
};

// Draws both rulers into the canvas and answers their regions.
TRulerRegions DrawRulers(TCanvas& Canvas, const TRulerView& View);

// ---------------------------------------------------------------------------
// Cursor traces.

inline constexpr std::int32_t kTraceNone = -50000;
inline constexpr std::int32_t kTraceRepainted = -25000;

struct TCursorTraceState {
  TPoint Trace{kTraceNone, kTraceNone};       // where the trace was last drawn
  TPoint Snap{kTraceNone, kTraceNone};        // snap marker to draw
  TPoint PrevSnap{kTraceNone, kTraceNone};    // snap marker on screen
  // After a repaint: the next move only forgets the old trace.
  void Repainted() {
    Trace = {kTraceRepainted, kTraceRepainted};
    Snap = PrevSnap = {kTraceNone, kTraceNone};
  }
};

struct TCursorTraceView {
  std::int32_t SurfaceWidth = 0;
  std::int32_t SurfaceHeight = 0;
  bool RulerVisible = true;
  TGuideTraces GuideTrace = TGuideTraces::gtNone;
  bool DrawInCursor = false;
  const QRegion* Clip = nullptr;  // the surface less the ruler corner and the scroll bars
};

// Erases the trace at the stored position and draws it at (X, Y); (kTraceNone,
// kTraceNone) only erases. Everything is drawn in XOR, so drawing twice erases.
void DrawCursorTrace(TCanvas& Canvas, TCursorTraceState& State, const TCursorTraceView& View, std::int32_t X,
                     std::int32_t Y);

}  // namespace orv
