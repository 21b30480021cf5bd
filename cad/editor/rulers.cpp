/*
 * Paints the two rulers along the surface's top and left edges and the XOR marks that follow the
 * pointer. The zoom picks a division level, and the level with the unit system then selects the
 * tick spacing, the caption and the label factor. Ticks are laid outward from the page origin on
 * both sides, and the rectangles returned serve later hit tests. The pointer marks keep their last
 * position in a state the caller holds, because an XOR mark goes away only when the same shape is
 * drawn again.
 */
#include "cad/editor/rulers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <QRegion>

#include "cad/render/canvas.h"
#include "foundation/geom/map_scale.h"

namespace orv {

namespace {

constexpr std::int32_t kBand = 30;  // ruler thickness in pixels

// Metric is in millimetres; the Middle and Major fields count ticks, not lengths. Each major step
// must be a whole multiple of its middle step, because labels are counted by integer division. In
// the first row 0.1 mm ticks give a middle tick every 1 mm and a major one every 10 mm.
struct TDivisionRow {
  double Metric;
  std::int32_t MetricMiddle, MetricMajor;
  double Inch;  // inches
  std::int32_t InchMiddle, InchMajor;
  bool LabelMiddle;
};

constexpr TDivisionRow kDivisions[6] = {
    {0.1, 10, 100, 1.0 / 128.0, 8, 128, true},  {0.5, 2, 20, 1.0 / 32.0, 2, 32, false},
    {1.0, 5, 10, 1.0 / 16.0, 8, 16, false},     {5.0, 2, 20, 0.5, 2, 20, true},
    {10.0, 10, 100, 1.0, 10, 100, true},        {100.0, 1, 10, 10.0, 1, 10, true},
};

std::int32_t Rnd(double V) { return SafeRound(V); }

}  // namespace

// Picks the finest level whose ticks stand more than 12 pixels apart; metric level 0 already
// starts above 4 pixels. A metric zoom of 4 gives level 3, whose 5 mm ticks are 20 pixels apart.
// Level 5 is the fallback and has no minimum.
std::uint8_t RulerLevelFor(double ZoomFactor, TRulerSystem System) {
  const double zf = ZoomFactor;
  if (System == TRulerSystem::rsWhitworth) {
    // Pixels per inch, since a world unit is one millimetre.
    const double p = zf * 25.4;
    if (p / 128.0 > 12.0) return 0;
    if (p / 32.0 > 12.0) return 1;
    if (p / 16.0 > 12.0) return 2;
    if (p / 2.0 > 12.0) return 3;
    if (p > 12.0) return 4;
    return 5;
  }
  if (zf > 40.0) return 0;
  if (zf > 24.0) return 1;
  if (zf > 12.0) return 2;
  if (zf > 2.4) return 3;
  if (zf > 1.2) return 4;
  return 5;
}

TRulerDivision RulerDivision(std::uint8_t Level, TRulerSystem System) {
  const TDivisionRow& r = kDivisions[std::min<std::uint8_t>(Level, 5)];
  if (System == TRulerSystem::rsWhitworth) return {r.Inch * 25.4, r.InchMiddle, r.InchMajor, r.LabelMiddle};
  return {r.Metric, r.MetricMiddle, r.MetricMajor, r.LabelMiddle};
}

// The factor is the length of one label step of kDivisions, so both must change together. A step
// is 1 mm or 1/16 inch at level 0, 1 cm or 1 inch at levels 1 to 3, and ten of those above. At a
// map scale of 100, level 2 gives 1 metre per label.
TRulerUnits RulerUnits(std::uint8_t Level, TRulerSystem System, bool WorldMode, std::int32_t MapScale) {
  const double M = MapScale;
  const bool Inch = System == TRulerSystem::rsWhitworth;
  Level = std::min<std::uint8_t>(Level, 5);
  if (Level == 0) {
    if (!WorldMode) return Inch ? TRulerUnits{"Inch/16", 1.0} : TRulerUnits{"mm", 1.0};
    // Sixteenths of an inch become feet through 16 * 12 = 192: a scale of 960 makes each step 5
    // feet.
    if (Inch) return M < 500 ? TRulerUnits{"Inch", M / 16.0} : TRulerUnits{"Feet", M / 192.0};
    return M < 500 ? TRulerUnits{"cm", M / 10.0} : TRulerUnits{"M", MetresPerUnit(M)};
  }
  if (Level <= 3) {
    const bool Lower = Level == 3;
    if (!WorldMode) return Inch ? TRulerUnits{Lower ? "inch" : "Inch", 1.0} : TRulerUnits{"cm", 1.0};
    return Inch ? TRulerUnits{Lower ? "feet" : "Feet", M / 12.0} : TRulerUnits{"M", M / 100.0};
  }
  if (!WorldMode) return Inch ? TRulerUnits{"inch", 10.0} : TRulerUnits{"cm", 10.0};
  return Inch ? TRulerUnits{"feet", M / 12.0 * 10.0} : TRulerUnits{"M", M / 100.0 * 10.0};
}

// Uses to_chars because it ignores the locale. A value that is not finite, or has too many digits
// for the buffer, reads "0.0".
std::string RulerLabel(double Value) {
  if (!std::isfinite(Value)) return "0.0";
  char Buf[64];
  const auto R = std::to_chars(Buf, Buf + sizeof Buf, Value, std::chars_format::fixed, 1);
  if (R.ec != std::errc()) return "0.0";
  return std::string(Buf, R.ptr);
}

bool TRulerRegions::InTop(std::int32_t X, std::int32_t Y) const {
  return Valid && X >= Top.left && X < Top.right && Y >= Top.top && Y < Top.bottom;
}
bool TRulerRegions::InLeft(std::int32_t X, std::int32_t Y) const {
  return Valid && X >= Left.left && X < Left.right && Y >= Left.top && Y < Left.bottom;
}

namespace {

// The ticks of one side of the origin: Pos(i) is the surface coordinate of tick
// i; Visible(p) says whether a tick there is drawn. Draw(p, height, label, middle)
// draws one tick with its label (empty: none).
template <class PosF, class VisF, class DrawF>
void RulerSide(std::int64_t Count, double Spacing, const TRulerDivision& D, double Multiplier, PosF Pos,
               VisF Visible, DrawF Draw, std::int64_t FirstUseful) {
  const std::int64_t Major = std::max<std::int64_t>(1, D.Major);
  const std::int64_t Middle = std::max<std::int64_t>(1, D.Middle);
  (void)Spacing;
  // Tick 0 is left to the caller, which draws it with its own label. Counts grow away from the
  // origin on both sides, so labels carry no minus sign.
  for (std::int64_t i = std::max<std::int64_t>(1, FirstUseful); i <= Count; ++i) {
    const std::int32_t p = Pos(i);
    if (!Visible(p)) continue;
    const bool IsMajor = i % Major == 0;
    const bool IsMiddle = !IsMajor && i % Middle == 0;
    const std::int32_t Height = IsMajor ? 20 : IsMiddle ? 10 : 5;
    std::string Label;
    if (D.LabelMiddle) {
      // Every middle and major tick counts; majors are multiples of the middle step.
      if (IsMajor || IsMiddle) Label = RulerLabel(static_cast<double>(i / Middle) * Multiplier);
    } else if (IsMajor) {
      // With 0.5 mm ticks and a major step of 20, tick 40 is labelled 40 / 20 = 2, that is 2 cm.
      Label = RulerLabel(static_cast<double>(i / Major) * Multiplier);
    }
    Draw(p, Height, Label, IsMiddle);
  }
}

// Number of ticks asked for over Extent pixels, bounded so a wild origin cannot run away.
std::int64_t TickCount(double Extent, double Spacing) {
  const double n = Extent / Spacing;
  // A negative extent means the origin lies past that edge; a count of 0 then keeps the loop from
  // running.
  if (!std::isfinite(n) || n < 0.0) return 0;
  return static_cast<std::int64_t>(std::min(std::nearbyint(n), 1.0e7)) + 1;
}

// First tick index that can lie beyond the ruler corner when ticks move away from Start by Spacing.
std::int64_t FirstBeyond(double Distance, double Spacing) {
  // Skips ticks that are surely hidden, less one as a margin for rounding. With 1000 pixels to
  // cover at 12 pixels each, n is 83.3 and the loop starts at 82.
  const double n = Distance / Spacing;
  if (!std::isfinite(n) || n <= 2.0) return 1;
  return static_cast<std::int64_t>(std::min(n, 1.0e7)) - 1;
}

}  // namespace

TRulerRegions DrawRulers(TCanvas& Canvas, const TRulerView& V) {
  TRulerRegions R;
  const std::int32_t W = V.SurfaceWidth, H = V.SurfaceHeight;
  const std::int32_t ox = V.Origin.x, oy = V.Origin.y;
  Canvas.BkMode = bkTransparent;
  // A font of its own, upright and of natural width, whatever was drawn before.
  Canvas.Font = TCanvasFont{};
  Canvas.Font.Name = "Tahoma";
  Canvas.Font.SetSize(7);
  Canvas.Font.Color = clBlack;
  Canvas.Font.Style = 0;

  const TRulerDivision D = RulerDivision(V.Level, V.System);
  const TRulerUnits U = RulerUnits(V.Level, V.System, V.WorldMode, V.MapScale);
  const double s = D.TickLength * V.ZoomFactor;
  // Ticks closer than 4 pixels are left out together with the zero mark; the bands and the caption
  // are still painted.
  const bool Ticks = std::isfinite(s) && s >= 4.0;

  // Top band.
  Canvas.SetBrush(V.RulerColor, bsSolid);
  Canvas.FillRect(0, 0, W, kBand);
  Canvas.SetPen(clBlack, 1, psSolid);
  Canvas.Pen.Mode = pmCopy;
  Canvas.MoveTo(kBand, kBand);
  Canvas.LineTo(W, kBand);
  Canvas.BkMode = bkTransparent;
  // Must come before the clip below, which starts at kBand and would cut the caption out of the
  // corner.
  Canvas.TextOut(10, 2, std::string_view(U.Caption));

  R.Top = TRect{kBand, 0, W, kBand};
  // One pixel wider than the band, so that the dividing line at x = kBand belongs to the left
  // ruler.
  R.Left = TRect{0, kBand, kBand + 1, H};
  R.Valid = true;

  QRegion TopClip(kBand, 0, std::max(0, W - kBand), kBand);
  Canvas.SelectClipRegion(&TopClip);
  if (Ticks) {
    Canvas.MoveTo(ox, kBand);
    Canvas.LineTo(ox, 10);
    Canvas.TextOut(ox + 2, 10, std::string_view("0"));
    auto DrawTop = [&](std::int32_t x, std::int32_t h, const std::string& Label, bool Middle) {
      Canvas.MoveTo(x, kBand);
      Canvas.LineTo(x, kBand - h);
      if (!Label.empty()) Canvas.TextOut(x + 2, Middle ? 15 : 10, std::string_view(Label));
    };
    auto VisibleX = [&](std::int32_t x) { return x > kBand && x < W + 1; };
    RulerSide(TickCount(W - ox, s), s, D, U.Multiplier, [&](std::int64_t i) { return Rnd(i * s + ox); }, VisibleX,
              DrawTop, FirstBeyond(kBand - ox, s));
    // Ticks left of the origin can show only when the origin itself is right of the corner.
    if (ox > kBand)
      RulerSide(TickCount(ox, s), s, D, U.Multiplier, [&](std::int64_t i) { return Rnd(ox - i * s); }, VisibleX,
                DrawTop, FirstBeyond(ox - W, s));
  }

  // Left band.
  Canvas.SelectClipRegion(nullptr);
  // The top clip has to be lifted first, or this fill would be cut away.
  Canvas.SetBrush(V.RulerColor, bsSolid);
  Canvas.FillRect(0, kBand, kBand, H);
  Canvas.SetPen(clBlack, 1, psSolid);
  Canvas.MoveTo(kBand, kBand);
  Canvas.LineTo(kBand, H);
  Canvas.BkMode = bkTransparent;
  QRegion LeftClip(0, kBand, kBand + 1, std::max(0, H - kBand));
  Canvas.SelectClipRegion(&LeftClip);
  if (Ticks) {
    Canvas.MoveTo(kBand, oy);
    Canvas.LineTo(10, oy);
    Canvas.TextOut(10, oy + 2, std::string_view("0"));
    auto DrawLeft = [&](std::int32_t y, std::int32_t h, const std::string& Label, bool) {
      Canvas.MoveTo(kBand, y);
      Canvas.LineTo(kBand - h, y);
      if (!Label.empty()) Canvas.TextOut(8, y + 2, std::string_view(Label));
    };
    // Ticks up to 19 pixels above the corner still count, because their labels hang below them and
    // may reach into the band; the clip removes the rest.
    auto VisibleY = [&](std::int32_t y) { return y > kBand - 20 && y < H + 1; };
    RulerSide(TickCount(oy, s), s, D, U.Multiplier, [&](std::int64_t i) { return Rnd(oy - i * s); }, VisibleY,
              DrawLeft, FirstBeyond(oy - H, s));
    if (oy < H)
      RulerSide(TickCount(H - oy, s), s, D, U.Multiplier, [&](std::int64_t i) { return Rnd(i * s + oy); }, VisibleY,
                DrawLeft, FirstBeyond(kBand - 20 - oy, s));
  }
  Canvas.SelectClipRegion(nullptr);
  return R;
}

void DrawCursorTrace(TCanvas& Canvas, TCursorTraceState& S, const TCursorTraceView& V, std::int32_t X,
                     std::int32_t Y) {
  try {
    if (V.Clip) Canvas.SelectClipRegion(V.Clip);
    const std::int32_t W = V.SurfaceWidth, H = V.SurfaceHeight;
    Canvas.SetPen(clAqua, 1, psSolid);
    Canvas.Pen.Mode = pmXor;
    Canvas.SetBrush(clAqua, bsSolid);
    // When the snap marker has not moved, the two ellipses cancel out and the one on screen stays.
    if (S.PrevSnap.x != kTraceNone)
      Canvas.Ellipse(S.PrevSnap.x - 4, S.PrevSnap.y - 4, S.PrevSnap.x + 4, S.PrevSnap.y + 4);
    if (S.Snap.x != kTraceNone) Canvas.Ellipse(S.Snap.x - 4, S.Snap.y - 4, S.Snap.x + 4, S.Snap.y + 4);

    Canvas.SetPen(clYellow, 1, psDot);
    Canvas.Pen.Mode = pmXor;
    Canvas.SetBrush(clNone, bsClear);
    auto Line = [&](std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
      Canvas.MoveTo(x1, y1);
      Canvas.LineTo(x2, y2);
    };
    // Erasing repeats the old shape with the present view, so the guide kind, the cursor option
    // and the surface size must be those it was drawn with. Erase before changing them.
    const TPoint Prev = S.Trace;
    const bool HavePrev = Prev.x != kTraceNone;
    const bool HaveNew = X != kTraceNone;
    if (V.DrawInCursor) {
      Canvas.Pen.Style = psSolid;
      auto Cross = [&](std::int32_t x, std::int32_t y) {
        Line(x - 8, y, x + 8, y);
        Line(x, y - 8, x, y + 8);
      };
      if (HavePrev) Cross(Prev.x, Prev.y);
      if (HaveNew) Cross(X, Y);
      Canvas.Pen.Style = psDot;
    }
    auto Trace = [&](std::int32_t x, std::int32_t y) {
      switch (V.GuideTrace) {
        case TGuideTraces::gtNone:
          if (V.RulerVisible) {
            Line(0, y, kBand, y);
            Line(x, 0, x, kBand);
          }
          break;
        case TGuideTraces::gtNinty:
          Line(0, y, W, y);
          Line(x, 0, x, H);
          break;
        case TGuideTraces::gtThirty:
        case TGuideTraces::gtFortyFive:
        case TGuideTraces::gtSixty: {
          const double a = V.GuideTrace == TGuideTraces::gtThirty      ? 30.0
                           : V.GuideTrace == TGuideTraces::gtFortyFive ? 45.0
                                                                       : 60.0;
          // Each slanted line is carried from the pointer to x = 0 and x = W. At 45 degrees,
          // pointer (100, 50) and W = 400, the first runs from (0, -50) to (400, 350).
          const double t = std::tan(a * 3.14159265358979323846 / 180.0);
          Line(0, y - Rnd(t * x), W, y + Rnd(t * (W - x)));
          Line(0, y + Rnd(t * x), W, y - Rnd(t * (W - x)));
          break;
        }
      }
    };
    if (HavePrev) Trace(Prev.x, Prev.y);
    if (HaveNew) Trace(X, Y);
    // Stored only after drawing, so the state names what is on screen. After an erase-only call it
    // holds kTraceNone, and the next call erases nothing.
    S.Trace = {X, Y};
    S.PrevSnap = S.Snap;
  } catch (...) {
  }
  // Also reached after an exception, so that XOR mode and the clip do not carry over into later
  // drawing.
  Canvas.Pen.Mode = pmCopy;
  Canvas.SelectClipRegion(nullptr);
}

}  // namespace orv
