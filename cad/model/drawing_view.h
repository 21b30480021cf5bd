// How the drawing document and the view that shows it talk to each other.
//
// The document (TDLDrawing) depends only on IDrawingView: what it needs of a
// view to keep the page settings it stores, to know the active layer and the
// visible area, and to paint its figures, grips and detail window into the
// view's back buffer. The view widget (TDLDrawBox) implements it, and asks the
// document through IViewClient. Neither header names a widget, so the document
// builds, reads files and runs its tests without the widget library.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "cad/render/color.h"
#include "cad/model/editor_types.h"
#include "cad/model/guides.h"
#include "foundation/geom/figure_types.h"
#include "foundation/geom/types.h"

namespace orv {

class TCanvas;
class TDLDrawEngine;
class TEventEngine;
class TFigure;
class TModPoint;

using TNotifyEvent = std::function<void(void* Sender)>;

// What the view asks of the drawing it shows.
class IViewClient {
 public:
  virtual ~IViewClient() = default;

  virtual std::int32_t GetLayerCount() const = 0;
  // After the view changed the active layer.
  virtual void ActiveLayerChanged(std::int32_t /*Index*/) {}
  // x1 left, y1 top (greatest y), x2 right, y2 bottom; all 0 when there is nothing.
  virtual TDoubleRect GetSelectionBounds() { return {}; }
  virtual TDoubleRect GetDrawingBounds() { return {}; }
  // Drop the figures' cached hit regions (zoom or scroll changed).
  virtual void FreeFigureRegions() {}
  virtual void AxisZeroChanged() {}
  virtual void Changed() {}
  // The view's Refresh: the drawing repaints and reports its selection.
  virtual void Refresh() = 0;
  // A refresh after the view alone changed (a zoom, a scroll, the rulers'
  // level): no figure changed, so what the drawing keeps of its figures'
  // places (the paint index, in drawing units) stands.
  virtual void ViewMoved() { Refresh(); }
  // Paint pipeline: the figures, drawn before the rulers and the clean copy.
  virtual void DrawPageContent() {}
  // Paint pipeline: the selection state and overlays, drawn after the clean copy.
  virtual void DrawSelectionLayer() {}
  // At the end of every full repaint.
  virtual void SurfacePainted() {}
  virtual TEventEngine* FindGUIEngine(std::int32_t /*Id*/) const { return nullptr; }
  virtual bool Modified() const = 0;
  virtual void SetModified(bool Value) = 0;
  // The view goes away; the client must forget it.
  virtual void ViewDestroyed() {}
  // Lookups of the detail window and the isometric view, by surface pixel.
  virtual TModPoint* FindDetailGrip(std::int32_t /*X*/, std::int32_t /*Y*/) { return nullptr; }
  virtual TModPoint* FindIsometricGrip(std::int32_t /*X*/, std::int32_t /*Y*/) { return nullptr; }
  // The figure drawn under the surface pixel on the layer, in the detail
  // window (InDetail) or the isometric view.
  virtual TFigure* FigureAtPixel(std::int32_t /*Layer*/, std::int32_t /*X*/, std::int32_t /*Y*/, bool /*InDetail*/) {
    return nullptr;
  }
  // The middle level of the figures meeting the world rectangle (least x and y, greatest x and y).
  virtual double GetCrossingCentre(const TDoubleRect& /*Rect*/) { return 0.0; }
  // The least and greatest x and y of the figures; false when there is none.
  virtual bool GetFigureExtents(double& /*MinX*/, double& /*MinY*/, double& /*MaxX*/, double& /*MaxY*/) {
    return false;
  }
};

// What the document needs of the view that shows it. A view tells its client
// ViewDestroyed before it goes away.
class IDrawingView {
 public:
  virtual ~IDrawingView() = default;

  // The drawing shown (none: the view shows an empty page).
  virtual void SetClient(IViewClient* Client) = 0;

  // ---- Page settings the drawing file stores ----------------------------------------------
  virtual double WorkWidth() const = 0;
  virtual double WorkHeight() const = 0;
  // A width or height that is not a finite number above 0 is refused (answers false).
  virtual bool SetWorkWidth(double Value) = 0;
  virtual bool SetWorkHeight(double Value) = 0;
  virtual TPageLayout PageLayout() const = 0;
  virtual void SetPageLayout(TPageLayout Value) = 0;
  virtual TPageOrient PageOrient() const = 0;
  virtual void SetPageOrient(TPageOrient Value) = 0;
  virtual TVertZero VerticalZero() const = 0;
  virtual void SetVerticalZero(TVertZero Value) = 0;
  virtual THorzZero HorizontalZero() const = 0;
  virtual void SetHorizontalZero(THorzZero Value) = 0;
  virtual TRulerSystem RulerSystem() const = 0;
  virtual void SetRulerSystem(TRulerSystem Value) = 0;
  // The drawing's map scale and ruler mode as the rulers show them.
  virtual void SetRulerScale(std::int32_t MapScale, bool World) = 0;
  virtual TColor BackGround() const = 0;
  virtual void SetBackGround(TColor Value) = 0;
  virtual TColor PageColor() const = 0;
  virtual void SetPageColor(TColor Value) = 0;
  virtual TColor GridColor() const = 0;
  virtual void SetGridColor(TColor Value) = 0;
  virtual TColor GuideColor() const = 0;
  virtual void SetGuideColor(TColor Value) = 0;
  virtual double GridStep() const = 0;
  // A step that is not a finite number above 0 is refused.
  virtual void SetGridStep(double Value) = 0;
  // The guide lines dragged out of the rulers.
  virtual TGuideList& Guides() = 0;
  virtual const TGuideList& Guides() const = 0;

  // ---- Zoom, coordinates, layers -------------------------------------------------------------
  virtual std::int32_t ZoomScale() const = 0;
  // Values outside 1..3000 are ignored.
  virtual void SetZoomScale(std::int32_t Value) = 0;
  virtual void ScreenToWorldLength(double& D) const = 0;
  // x1, y1 = the world point of surface (0, 0); x2, y2 = that of the far corner.
  virtual TDoubleRect GetVisibleArea() const = 0;
  virtual std::int32_t ActiveLayer() const = 0;
  // An index outside 0..layer count - 1 shows "Invalid Layer Number" and changes nothing.
  virtual void SetActiveLayer(std::int32_t Index) = 0;

  // ---- Painting ------------------------------------------------------------------------------
  virtual bool RepaintEnabled() const = 0;
  virtual void SetRepaintEnabled(bool Value) = 0;
  virtual TDLDrawEngine& Engine() const = 0;
  virtual TCanvas& BufferCanvas() = 0;
  // The engine bound to the back buffer: with the page's conversions, and plainly.
  virtual void BindEngineToBuffer() = 0;
  virtual void BindEngineToBufferPlain() = 0;
  virtual void ClipToDrawingArea() = 0;
  virtual void ResetClip() = 0;
  // The full repaint: page, the drawing's content, rulers, scroll bars, the
  // clean copy, the selection layer, then the surface.
  virtual void PaintSurface() = 0;
  // The selection layer again over the clean copy (the figures are not drawn).
  virtual void RedrawSelection() = 0;
  // Whether a clean copy of the frame has been kept yet.
  virtual bool HasCleanFrame() const = 0;
  // The back buffer becomes a copy of the clean frame; false when there is none yet.
  virtual bool RestoreCleanFrame() = 0;
  // Shows the back buffer on the surface (or the foreign target).
  virtual void PresentFrame() = 0;
  virtual void DrawGridAndGuides() = 0;
  virtual void SetStatusText(const std::string& Text) = 0;
  // The drawing surface has the keyboard focus.
  virtual bool SurfaceHasFocus() const = 0;

  // ---- Detail window -------------------------------------------------------------------------
  virtual bool DetailWindow() const = 0;
  virtual TRect DetailRect() const = 0;
  virtual void BindEngineToBufferDetail() = 0;
  virtual void ClipToDetail() = 0;
  virtual void DetailScreenToWorld(double& X, double& Y, double Z) const = 0;
  // The world point at height 0 that the isometric view draws at the surface point.
  virtual void IsoScreenToProjectedWorld(double& X, double& Y) const = 0;
};

}  // namespace orv
