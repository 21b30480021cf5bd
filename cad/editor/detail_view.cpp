// The view's detail window and isometric view: their settings, their sets of
// coordinate conversions and the operations that choose what the window shows.
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <limits>

#include "cad/editor/drawbox.h"
#include "cad/editor/input_routing.h"
#include "foundation/geom/geometry.h"

namespace orv {

namespace {

// These limits bind only SetDetailScale. A scale worked out by SetDetailArea or
// UpdateIsometricDetail goes through StoredScale instead and may lie outside them.
constexpr std::int32_t kMinDetailScale = 10;
constexpr std::int32_t kMaxDetailScale = 3000;

bool Finite(const TDoubleRect& R) {
  return std::isfinite(R.x1) && std::isfinite(R.y1) && std::isfinite(R.x2) && std::isfinite(R.y2);
}

// A computed scale as stored: rounded half to even, at least 1 (every
// conversion divides by it), no upper limit. Answers false for no number.
bool StoredScale(double Value, std::int32_t& Scale) {
  if (std::isnan(Value)) return false;
  Scale = std::max(SafeRound(Value), 1);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Settings

TRect TDLDrawBox::DetailRect() const {
  // The right and bottom values are left plus width and top plus height. ClipToDetail counts those
  // edges as part of the window.
  const std::int32_t l = DetailLeft(), t = DetailTop();
  return TRect{l, t, l + FDetail.Width, t + FDetail.Height};
}

void TDLDrawBox::SetDetailWindow(bool Value) {
  FDetail.Shown = Value;
  // The isometric shift depends on the window's size and scale, so it is worked out again before
  // the redraw. This happens in the plain style too, so the shift is ready when the style changes.
  UpdateIsometricDetail(false);
  Refresh();
}

void TDLDrawBox::SetDetailStyle(TDetailStyle Value) {
  FDetail.Style = Value;
  UpdateIsometricDetail(false);
  Refresh();
}

void TDLDrawBox::SetDetailWidth(std::int32_t Value) {
  // A size below 1 is ignored, with no redraw, and the old width stays.
  if (Value < 1) return;
  FDetail.Width = Value;
  UpdateIsometricDetail(false);
  Refresh();
}

void TDLDrawBox::SetDetailHeight(std::int32_t Value) {
  if (Value < 1) return;
  FDetail.Height = Value;
  UpdateIsometricDetail(false);
  Refresh();
}

void TDLDrawBox::SetDetailScale(std::int32_t Value) {
  // Out-of-range values are clamped, not refused: 5 becomes 10 and 5000 becomes 3000.
  FDetail.Scale = std::clamp(Value, kMinDetailScale, kMaxDetailScale);
  UpdateIsometricDetail(false);
  Refresh();
}

void TDLDrawBox::SetIsometric(bool Value) {
  // The view's isometric shift stays as it was; CentreIsometric is what sets it.
  FIsometric = Value;
  Refresh();
}

// ---------------------------------------------------------------------------
// Detail conversions

void TDLDrawBox::PageAnchor(double& X, double& Y) const {
  // Mirroring is its own inverse, so the same call converts to page coordinates and back. With a
  // work width of 210 and the zero at the right, 30 becomes 180 and 180 becomes 30.
  if (HorizontalZero() == THorzZero::vzRight) X = FWorkWidth - X;
  if (VerticalZero() == TVertZero::vzBottom) Y = FWorkHeight - Y;
}

void TDLDrawBox::DetailLengthToScreen(double& D) const {
  // Lengths become whole pixels, so DetailLengthToWorld does not restore them exactly. With base
  // scale 4 and detail scale 200, 1.3 gives 10.4, stored as 10, which converts back to 1.25.
  D = SafeRound(FBaseScale * D * FDetail.Scale / 100.0);
}

void TDLDrawBox::DetailLengthToWorld(double& D) const { D = D / (FDetail.Scale / 100.0 * FBaseScale); }

void TDLDrawBox::DetailWorldToScreen(double& X, double& Y, double Z) const {
  // The origin and the isometric shift are kept in page coordinates, so anchoring must come before
  // both are subtracted. DetailScreenToWorld undoes these steps in reverse order; change the two
  // together.
  PageAnchor(X, Y);
  if (FDetail.Style == TDetailStyle::dsIsometry) {
    TDoublePoint r;
    IsometricProject(DoublePoint3(X, Y, Z), FIsoStyle, r, FWorkHeight, FIsoAngle);
    X = r.x - FDetail.IsoShiftX;
    Y = r.y - FDetail.IsoShiftY;
  }
  double dx = X - FDetail.OriginX, dy = Y - FDetail.OriginY;
  DetailLengthToScreen(dx);
  DetailLengthToScreen(dy);
  X = DetailLeft() + dx;
  Y = DetailTop() + dy;
}

void TDLDrawBox::DetailScreenToWorld(double& X, double& Y, double Z) const {
  double dx = X - DetailLeft(), dy = Y - DetailTop();
  DetailLengthToWorld(dx);
  DetailLengthToWorld(dy);
  X = FDetail.OriginX + dx;
  Y = FDetail.OriginY + dy;
  if (FDetail.Style == TDetailStyle::dsIsometry) {
    TDoublePoint r;
    // A pixel alone does not fix a point in space, so the caller's Z chooses the height at which
    // it is unprojected.
    IsometricUnproject(DoublePoint3(X + FDetail.IsoShiftX, Y + FDetail.IsoShiftY, Z), r, FWorkHeight, FIsoAngle);
    X = r.x;
    Y = r.y;
  }
  PageAnchor(X, Y);
}

bool TDLDrawBox::PointInDetail(std::int32_t X, std::int32_t Y) const {
  if (!FDetail.Shown) return false;
  // An isometric window claims no points while the tool kind is other than 0.
  if (FDetail.Style == TDetailStyle::dsIsometry && FInput->ToolKind != 0) return false;
  return X >= DetailLeft() && X <= SurfaceWidth() - 20 && Y >= 20 && Y <= FDetail.Height + 20;
}

// ---------------------------------------------------------------------------
// What the window shows

void TDLDrawBox::NoteDetailCentre() {
  double x = DetailLeft() + FDetail.Width / 2.0, y = DetailTop() + FDetail.Height / 2.0;
  DetailScreenToWorld(x, y, 0.0);
  // A conversion that yields no finite point leaves the last centre in place.
  if (std::isfinite(x) && std::isfinite(y)) FDetail.Centre = DoublePoint(x, y);
}

void TDLDrawBox::SetDetailArea(const TDoubleRect& Rect) {
  const double w = std::fabs(Rect.x1 - Rect.x2), h = std::fabs(Rect.y1 - Rect.y2);
  if (!Finite(Rect) || w == 0.0 || h == 0.0) return;
  std::int32_t scale = 0;
  const double sx = FDetail.Width / w / FBaseScale * 100.0, sy = FDetail.Height / h / FBaseScale * 100.0;
  // The smaller scale wins, so the whole rectangle fits. For a 200 by 100 window at base scale 1,
  // a 50 by 50 rectangle gives 400 and 200; 200 is stored and the window shows 100 by 50.
  if (!StoredScale(std::min(std::nearbyint(sx), std::nearbyint(sy)), scale)) return;
  FDetail.Scale = scale;
  // The window's top-left corner shows the rectangle's, whichever way round
  // its corners were given.
  double x1 = Rect.x1, y1 = Rect.y1, x2 = Rect.x2, y2 = Rect.y2;
  PageAnchor(x1, y1);
  PageAnchor(x2, y2);
  FDetail.OriginX = std::min(x1, x2);
  FDetail.OriginY = std::min(y1, y2);
  // This reads the scale and origin just set, and NoteDetailCentre then converts through the new
  // shift, so the order matters.
  if (FDetail.Style == TDetailStyle::dsIsometry) UpdateIsometricDetail(true);
  NoteDetailCentre();
  Refresh();
}

void TDLDrawBox::CentreDetailOn(const TDoublePoint& P) {
  if (!std::isfinite(P.x) || !std::isfinite(P.y)) return;
  FDetail.Centre = P;
  double x = P.x, y = P.y;
  PageAnchor(x, y);
  if (FDetail.Style == TDetailStyle::dsIsometry) {
    TDoublePoint r;
    IsometricProject(DoublePoint3(x, y, P.z), FIsoStyle, r, FWorkHeight, FIsoAngle);
    // The origin is measured after the shift, as in DetailWorldToScreen, so the shift comes off
    // before the origin is derived.
    x = r.x - FDetail.IsoShiftX;
    y = r.y - FDetail.IsoShiftY;
  }
  const double k = FDetail.Scale / 100.0 * FBaseScale;
  // Half the window's extent in drawing units is taken off: 200 pixels at k = 2 span 100 units, so
  // the origin lies 50 left of the point.
  FDetail.OriginX = x - (FDetail.Width / k) / 2.0;
  FDetail.OriginY = y - (FDetail.Height / k) / 2.0;
  Refresh();
}

void TDLDrawBox::PanDetail(std::int32_t DX, std::int32_t DY) {
  // The steps are drawing units, not pixels, and positive ones move the content right and down. No
  // redraw is requested here.
  FDetail.OriginX -= DX;
  FDetail.OriginY -= DY;
  NoteDetailCentre();
}

// Projects the corners of the area the window covers and sets the shift so that the middle of
// their bounding box falls in the middle of the window. With Fit the scale is first changed so
// that the box fits.
void TDLDrawBox::UpdateIsometricDetail(bool Fit) {
  double k = FDetail.Scale / 100.0 * FBaseScale;
  double a = FDetail.Width / k, b = FDetail.Height / k;
  const TDoubleRect area = DoubleRect(FDetail.OriginX, FDetail.OriginY, FDetail.OriginX + a, FDetail.OriginY + b);
  double wx1 = area.x1, wy1 = area.y1, wx2 = area.x2, wy2 = area.y2;
  PageAnchor(wx1, wy1);
  PageAnchor(wx2, wy2);
  // Anchoring can swap the corners, so they are put in order before the client is asked for a
  // height.
  const TDoubleRect world =
      DoubleRect(std::min(wx1, wx2), std::min(wy1, wy2), std::max(wx1, wx2), std::max(wy1, wy2));
  const double z = FClient ? FClient->GetCrossingCentre(world) : 0.0;
  double minX = std::numeric_limits<double>::max(), minY = minX;
  double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
  for (const TDoublePoint& c : {DoublePoint3(area.x1, area.y1, z), DoublePoint3(area.x2, area.y1, z),
                                DoublePoint3(area.x2, area.y2, z), DoublePoint3(area.x1, area.y2, z)}) {
    TDoublePoint r;
    IsometricProject(c, FIsoStyle, r, FWorkHeight, FIsoAngle);
    minX = std::min(minX, r.x), maxX = std::max(maxX, r.x);
    minY = std::min(minY, r.y), maxY = std::max(maxY, r.y);
  }
  const double cx = (minX + maxX) / 2.0, cy = (minY + maxY) / 2.0;
  if (Fit && maxX > minX && maxY > minY) {
    std::int32_t scale = 0;
    const double sx = FDetail.Width / (maxX - minX) / FBaseScale * 100.0;
    const double sy = FDetail.Height / (maxY - minY) / FBaseScale * 100.0;
    if (StoredScale(std::min(sx, sy), scale)) {
      FDetail.Scale = scale;
      // The extents are taken again from the rounded scale, so the shift centres what is really
      // drawn.
      k = FDetail.Scale / 100.0 * FBaseScale;
      a = FDetail.Width / k;
      b = FDetail.Height / k;
    }
  }
  if (std::isfinite(cx) && std::isfinite(cy)) {
    // With cx = 80, a = 100 and origin 10 the shift is 20; the projected centre then lands at 80 -
    // 20 - 10 = 50, half the window.
    FDetail.IsoShiftX = cx - a / 2.0 - FDetail.OriginX;
    FDetail.IsoShiftY = cy - b / 2.0 - FDetail.OriginY;
  }
}

// ---------------------------------------------------------------------------
// Isometric view

void TDLDrawBox::IsometricWorld(double& X, double& Y, double Z) const {
  PageAnchor(X, Y);
  TDoublePoint r;
  IsometricProject(DoublePoint3(X, Y, Z), FIsoStyle, r, FWorkHeight, FIsoAngle);
  // The projection is page-anchored like its input: turned back, so that the
  // plain conversion that follows draws it upright whatever the origin corner.
  X = r.x;
  Y = r.y;
  PageAnchor(X, Y);
  // Unlike the detail window's shift, this one is added in world coordinates, after anchoring
  // back.
  X += FIsoShiftX;
  Y += FIsoShiftY;
}

void TDLDrawBox::IsoWorldToScreen(double& X, double& Y, double Z) const {
  IsometricWorld(X, Y, Z);
  WorldToScreen(X, Y);
}

// Undoes IsoWorldToScreen step by step for a point taken to lie at height 0.
void TDLDrawBox::IsoScreenToProjectedWorld(double& X, double& Y) const {
  ScreenToWorld(X, Y);
  X -= FIsoShiftX;
  Y -= FIsoShiftY;
  PageAnchor(X, Y);
  TDoublePoint r;
  IsometricUnproject(DoublePoint3(X, Y, 0.0), r, FWorkHeight, FIsoAngle);
  X = r.x;
  Y = r.y;
  PageAnchor(X, Y);
}

void TDLDrawBox::CentreIsometric() {
  // IsometricWorld adds the shift, so it must be zero while the box is measured. It stays zero if
  // there are no extents or the result is not finite.
  FIsoShiftX = FIsoShiftY = 0.0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!FClient || !FClient->GetFigureExtents(x1, y1, x2, y2)) return;
  // The extents of what the view draws: the figures' box projected.
  double minX = std::numeric_limits<double>::max(), minY = minX;
  double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
  for (const TDoublePoint& c : {DoublePoint(x1, y1), DoublePoint(x2, y1), DoublePoint(x2, y2), DoublePoint(x1, y2)}) {
    double x = c.x, y = c.y;
    IsometricWorld(x, y, 0.0);
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  // Equal margins on both sides: for a width of 200 and a box from -30 to 70 the shift is 80,
  // which puts the box at 50 to 150.
  const double sx = (FWorkWidth - (maxX - minX)) / 2.0 - minX, sy = (FWorkHeight - (maxY - minY)) / 2.0 - minY;
  if (!std::isfinite(sx) || !std::isfinite(sy)) return;
  FIsoShiftX = sx;
  FIsoShiftY = sy;
}

// ---------------------------------------------------------------------------
// Engine binding and clip

void TDLDrawBox::BindEngineToBufferDetail() {
  // The callbacks hold this view's pointer and read its settings at each call, so later scale or
  // origin changes take effect without binding again.
  BindEngine(
      &FBufferCanvas, false, [this](double& X, double& Y, double& Z) { DetailWorldToScreen(X, Y, Z); },
      [this](double& X, double& Y, double& Z) { DetailScreenToWorld(X, Y, Z); },
      [this](double& D) { DetailLengthToScreen(D); }, [this](double& D) { DetailLengthToWorld(D); }, nullptr);
}

void TDLDrawBox::ClipToDetail() {
  const TRect d = DetailRect();
  // QRect takes a size, so the added 1 includes the right and bottom edges: 100 to 300 covers 201
  // pixels.
  const QRegion region(QRect(d.left, d.top, d.right - d.left + 1, d.bottom - d.top + 1));
  FBufferCanvas.SelectClipRegion(&region);
}

}  // namespace orv
