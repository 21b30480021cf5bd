// TDLDrawBox: the view of the CAD component. It shows one sheet of paper of a
// given size at a zoom, scrolled inside the widget, converts between world
// coordinates (millimetres on the paper) and surface pixels, composes every
// frame in a back buffer and keeps a clean copy of it for quick selection
// repaints, and draws its own scroll bars.
//
// The view holds no figures. It serves the drawing it shows as IDrawingView
// and asks it through IViewClient (drawing_view.h): the drawing draws the page
// content, answers bounds and layer counts and keeps the modified flag.
// Without a client the view shows an empty page.
#pragma once

#include <QImage>
#include <QRegion>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "cad/model/editor_types.h"
#include "cad/render/canvas.h"
#include "cad/render/engine.h"
#include "cad/model/drawing_view.h"
#include "cad/editor/panel.h"
#include "foundation/geom/figure_types.h"
#include "foundation/geom/types.h"

namespace orv {

class TDLDrawBox;
class TFigure;
class TModPoint;
class TSurfaceInput;

// Pixel sizes of the paper names, portrait (width, height) in world units.
struct TPaperSize {
  double Width = 0.0;
  double Height = 0.0;
};
// The size of a layout; plCustom gives (0, 0).
TPaperSize PaperSize(TPageLayout Layout);

// One of the view's own scroll bars.
struct TScrollAxis {
  bool Shown = false;
  std::int32_t Range = 0;
  std::int32_t Page = 0;
  std::int32_t Pos = 0;
  std::int32_t BarLength = 0;
  std::int32_t DragStart = 0;  // position when a thumb drag began
  TRect Thumb;                 // last painted thumb (empty when none)
};

class TDLDrawBox : public TDLPanel, public IDrawingView {
 public:
  explicit TDLDrawBox(QWidget* Parent = nullptr);
  ~TDLDrawBox() override;

  static constexpr std::int32_t kMinZoom = 1;
  static constexpr std::int32_t kMaxZoom = 3000;
  static constexpr std::int32_t kScrollBarSize = 15;

  // ---- The drawing shown -----------------------------------------------------------------
  void SetClient(IViewClient* Client) override;
  IViewClient* Client() const { return FClient; }

  // ---- Page ---------------------------------------------------------------------------------
  double WorkWidth() const override { return FWorkWidth; }
  double WorkHeight() const override { return FWorkHeight; }
  // A width or height that is not a finite number above 0 is refused (answers false).
  bool SetWorkWidth(double Value) override;
  bool SetWorkHeight(double Value) override;
  TPageLayout PageLayout() const override { return FPageLayout; }
  void SetPageLayout(TPageLayout Value) override;
  TPageOrient PageOrient() const override { return FPageOrient; }
  void SetPageOrient(TPageOrient Value) override;
  double BaseScale() const { return FBaseScale; }
  std::int32_t PageLeft() const { return FPageLeft; }
  std::int32_t PageTop() const { return FPageTop; }
  std::int32_t PageWidthPx() const { return FPageWidthPx; }
  std::int32_t PageHeightPx() const { return FPageHeightPx; }

  // ---- The panel's settings the drawing reaches through IDrawingView ---------------------------
  TVertZero VerticalZero() const override { return TDLPanel::VerticalZero(); }
  void SetVerticalZero(TVertZero Value) override { TDLPanel::SetVerticalZero(Value); }
  THorzZero HorizontalZero() const override { return TDLPanel::HorizontalZero(); }
  void SetHorizontalZero(THorzZero Value) override { TDLPanel::SetHorizontalZero(Value); }
  bool RepaintEnabled() const override { return TDLPanel::RepaintEnabled(); }
  void SetRepaintEnabled(bool Value) override { TDLPanel::SetRepaintEnabled(Value); }
  void SetStatusText(const std::string& Text) override { TDLPanel::SetStatusText(Text); }
  TGuideList& Guides() override;
  const TGuideList& Guides() const override;
  bool SurfaceHasFocus() const override;

  // ---- Coordinates ------------------------------------------------------------------------------
  void WorldToScreen(double& X, double& Y) const;
  // The plain placement WorldToScreen and WorldToScreenLength make now (without the engine's render context).
  TPlainPlacement Placement() const;
  void ScreenToWorld(double& X, double& Y) const;
  void WorldToScreenLength(double& D) const;
  void ScreenToWorldLength(double& D) const override;
  // x1, y1 = the world point of surface (0, 0); x2, y2 = that of the far corner.
  TDoubleRect GetVisibleArea() const override;

  // ---- Zoom ----------------------------------------------------------------------------------------
  std::int32_t ZoomScale() const override { return FZoomScale; }
  // Values outside 1..3000 are ignored.
  void SetZoomScale(std::int32_t Value) override;
  void ZoomIn() override;
  void ZoomOut() override;
  void ZoomActualSize() override;
  void ZoomFitToWindow() override;
  void FitToWindow() { ZoomFitToWindow(); }
  void ZoomBy(std::int32_t Step) { SetZoomScale(FZoomScale + Step); }
  // ZoomBy with the view centred on the world point (X, Y) (the wheel): one
  // layout, one repaint, one OnScaleChanged.
  void ZoomByAt(std::int32_t Step, double X, double Y);
  // Zooms so that the rectangle fills the surface; a rectangle without width
  // or height (or with non-finite corners) is ignored.
  void ZoomToRect(const TDoubleRect& Rect);
  // The end of every zoom change; Wheel centres on the world point (X, Y).
  void ApplyZoom(bool Wheel = false, double X = 0.0, double Y = 0.0);
  void RecalcLayout();

  // ---- Scrolling -------------------------------------------------------------------------------------
  const TScrollAxis& HorzScroll() const { return FHorz; }
  const TScrollAxis& VertScroll() const { return FVert; }
  std::int32_t ScrollPosX() const { return FHorz.Pos; }
  std::int32_t ScrollPosY() const { return FVert.Pos; }
  void SetScrollPosX(std::int32_t Pos, bool Repaint);
  void SetScrollPosY(std::int32_t Pos, bool Repaint);
  void BeginThumbDrag() {
    FHorz.DragStart = FHorz.Pos;
    FVert.DragStart = FVert.Pos;
  }
  void DragHorzThumb(bool Repaint, std::int32_t Delta);
  void DragVertThumb(bool Repaint, std::int32_t Delta);
  // A pressed thumb is painted sunken.
  void SetThumbsPressed(bool Horz, bool Vert) {
    FHorzPressed = Horz;
    FVertPressed = Vert;
  }
  // Paints the scroll bars again over the frame shown, at the scroll
  // positions as they are now: a thumb follows its drag while the page waits
  // for the release.
  void RedrawScrollBars();
  bool ScrollBars() const { return FScrollBars; }
  void SetScrollBars(bool Value);

  // ---- Appearance, grid and guides settings ----------------------------------------------------------
  TColor BackGround() const override { return FBackGround; }
  void SetBackGround(TColor Value) override;
  TColor PageColor() const override { return FPageColor; }
  void SetPageColor(TColor Value) override;
  bool Grids() const { return FGrids; }
  void SetGrids(bool Value);
  TGridType GridType() const { return FGridType; }
  void SetGridType(TGridType Value);
  TColor GridColor() const override { return FGridColor; }
  void SetGridColor(TColor Value) override;
  TColor GuideColor() const override { return FGuideColor; }
  void SetGuideColor(TColor Value) override;
  bool GuidesVisible() const { return FGuidesVisible; }
  void SetGuidesVisible(bool Value);
  TGuideTraces GuideTrace() const { return FGuideTrace; }
  void SetGuideTrace(TGuideTraces Value);
  bool CenterGuide() const { return FCenterGuide; }
  void SetCenterGuide(bool Value);
  double GridStep() const override { return FGridStep; }
  // A step that is not a finite number above 0 is refused.
  void SetGridStep(double Value) override;
  bool SnapToGrids() const { return FSnapToGrids; }
  void SetSnapToGrids(bool Value);
  bool SnapToGuides() const { return FSnapToGuides; }
  void SetSnapToGuides(bool Value);
  bool SnapToNearPoint() const { return FSnapToNearPoint; }
  void SetSnapToNearPoint(bool Value);
  bool DrawShadow() const { return FDrawShadow; }
  void SetDrawShadow(bool Value);
  bool DrawPageBorder() const { return FDrawPageBorder; }
  void SetDrawPageBorder(bool Value);
  void SetPageGuide(bool Value);
  TColor RulerColor() const { return FRulerColor; }
  void SetRulerColor(TColor Value);
  bool DrawInCursor() const { return FDrawInCursor; }
  void SetDrawInCursor(bool Value);
  TRulerSystem RulerSystem() const override { return FRulerSystem; }
  void SetRulerSystem(TRulerSystem Value) override;
  // The drawing's map scale and ruler mode as the rulers show them.
  void SetRulerScale(std::int32_t MapScale, bool World) override;
  std::int32_t RulerMapScale() const { return FRulerMapScale; }
  bool RulerWorld() const { return FRulerWorld; }
  // Paints into Target (none: the surface) and lays the page out for its size.
  void SetTargetWindow(QPaintDevice* Target) override;

  // ---- Layers ------------------------------------------------------------------------------------------
  std::int32_t ActiveLayer() const override { return FActiveLayer; }
  // An index outside 0..layer count - 1 shows "Invalid Layer Number" and changes nothing.
  void SetActiveLayer(std::int32_t Index) override;
  std::int32_t GetLayerCount() const { return FClient ? FClient->GetLayerCount() : 0; }

  // ---- Painting ------------------------------------------------------------------------------------------
  std::int32_t SurfaceWidth() const;
  std::int32_t SurfaceHeight() const;
  TDLDrawEngine& Engine() const override { return *FEngine; }
  TCanvas& BufferCanvas() override { return FBufferCanvas; }
  const QImage& BackBuffer() const { return FBackBuffer; }
  const QImage& CleanBuffer() const { return FCleanBuffer; }
  // Counts the frames the back buffer was given (a repaint; the clean frame
  // put back): what was drawn over one frame is not in the next, even where
  // the next was composed in the same storage.
  std::uint64_t FrameNumber() const { return FFrameNumber; }
  // The full repaint: page, the drawing's content, rulers, scroll bars, the
  // clean copy, the selection layer, then the surface.
  void PaintSurface() override;
  // The selection layer again over the clean copy (the figures are not drawn).
  void RedrawSelection() override;
  // The back buffer becomes a copy of the clean frame; false when there is none yet.
  bool RestoreCleanFrame() override;
  bool HasCleanFrame() const override { return !FCleanBuffer.isNull(); }
  // Shows the back buffer on the surface (or the foreign target).
  void PresentFrame() override;
  // Refresh: through the drawing when one is shown, else a repaint when enabled.
  void Refresh() override;
  // The same after a zoom, a scroll or a change of the rulers alone.
  void ViewMoved() override;
  void Changed() override;
  void AxisZeroChanged() override;
  bool Modified() const override;
  void SetModified(bool Value) override;
  TEventEngine* FindGUIEngine(std::int32_t Id) const override;
  // Counts full repaints (for tests and diagnostics).
  std::int64_t PaintCount() const { return FPaintCount; }

  // Engine binding: the canvas, print mode, the four conversions, the background.
  void BindEngine(TCanvas* Canvas, bool PrintMode, TPointTransform ToScreen, TPointTransform ToWorld,
                  TLengthTransform LengthToScreen, TLengthTransform LengthToWorld, const QImage* Background,
                  TPlacementSource Placement = {});
  void BindEngineToBufferPlain() override;
  void BindEngineToBuffer() override;
  // Clip regions of the back buffer canvas.
  TRect DrawingAreaRect() const;
  void ClipToDrawingArea() override;
  void ResetClip() override;

  // The grid and guides (in the page) and the rulers of the paint pipeline (input_routing.cpp).
  void DrawGridAndGuides() override;
  virtual void DrawRulers();
  // Pointer, wheel and key routing with the guides, snapping, ruler regions
  // and cursor trace (input_routing.h); Attach() makes it the surface's input.
  TSurfaceInput& Input() const { return *FInput; }

  // ---- Detail window and isometric view (detail_view.cpp) -------------------------------------------------
  // The detail window magnifies a part of the page in a rectangle at the top
  // right of the surface, plainly or as an isometric projection; the
  // isometric view draws the whole page projected. Both are sets of the four
  // conversions the engine is bound with. Page-anchored coordinates measure x
  // from the page's left edge and y from its top edge, whatever the origin corner.
  bool DetailWindow() const override { return FDetail.Shown; }
  void SetDetailWindow(bool Value);
  // Sizes below 1 pixel are refused.
  void SetDetailWidth(std::int32_t Value);
  void SetDetailHeight(std::int32_t Value);
  std::int32_t DetailScale() const { return FDetail.Scale; }
  // Percent of the base scale, kept within 10..3000.
  void SetDetailScale(std::int32_t Value);
  TDetailStyle DetailStyle() const { return FDetail.Style; }
  void SetDetailStyle(TDetailStyle Value);
  // The window's place: 20 pixels from the surface's right and top edges.
  std::int32_t DetailLeft() const { return SurfaceWidth() - FDetail.Width - 20; }
  std::int32_t DetailTop() const { return 20; }
  TRect DetailRect() const override;
  // The page-anchored world point at the window's top-left corner.
  double DetailOriginX() const { return FDetail.OriginX; }
  double DetailOriginY() const { return FDetail.OriginY; }
  // The world point the window is centred on (wheel and middle double click re-centre on it).
  const TDoublePoint& DetailCentre() const { return FDetail.Centre; }
  void DetailLengthToScreen(double& D) const;
  void DetailLengthToWorld(double& D) const;
  void DetailWorldToScreen(double& X, double& Y, double Z) const;
  void DetailScreenToWorld(double& X, double& Y, double Z) const override;
  // The surface point lies in the window (borders included) and the window takes input.
  bool PointInDetail(std::int32_t X, std::int32_t Y) const;
  // Shows the world rectangle in the window at the scale that fits it; a
  // rectangle without width or height (or with a corner not finite) is ignored.
  void SetDetailArea(const TDoubleRect& Rect);
  void CentreDetailOn(const TDoublePoint& P);
  // Middle-button pan: the origin moves against the pointer, one world unit per pixel.
  void PanDetail(std::int32_t DX, std::int32_t DY);
  void UpdateIsometricDetail(bool Fit);

  bool Isometric() const { return FIsometric; }
  void SetIsometric(bool Value);
  double IsoShiftX() const { return FIsoShiftX; }
  double IsoShiftY() const { return FIsoShiftY; }
  // A world point projected as the isometric view draws it (still in world units).
  void IsometricWorld(double& X, double& Y, double Z) const;
  void IsoWorldToScreen(double& X, double& Y, double Z) const;
  // Picks in the isometric view give the plain page point under the pointer.
  void IsoScreenToWorld(double& X, double& Y) const { ScreenToWorld(X, Y); }
  // The world point at height 0 that the isometric view draws at the surface point.
  void IsoScreenToProjectedWorld(double& X, double& Y) const override;
  // Centres the projected figures on the page.
  void CentreIsometric();

  void BindEngineToBufferDetail() override;
  void ClipToDetail() override;

  // ---- Surface cursor -------------------------------------------------------------------------------------
  // Sets the surface's cursor and raises OnCursorChange.
  void SetSurfaceCursor(Qt::CursorShape Cursor);

  // ---- Events ----------------------------------------------------------------------------------------------
  TNotifyEvent OnScaleChanged;
  TNotifyEvent OnBeforePaint;
  std::function<void(void* Sender, Qt::CursorShape Cursor)> OnCursorChange;
  // Published for hosts that mirror the scroll bars: the view draws its own
  // bars and never raises it.
  std::function<void(std::int32_t HorzMax, std::int32_t VertMax, std::int32_t HorzPos, std::int32_t VertPos,
                     std::int32_t HorzPage, std::int32_t VertPage, std::int32_t SmallChange, std::int32_t LargeChange)>
      OnScrollValues;

  // GUI state ids of the view.
  enum : std::int32_t {
    gsGrids = 134, gsGuidesVisible = 136, gsSnapToGrids = 137, gsSnapToGuides = 138, gsSnapToNearPoint = 139,
    gsGridColor = 140, gsGuideColor = 141, gsGuideTrace = 142, gsRulerSystem = 143, gsPageLayout = 147,
    gsPageOrient = 148, gsBackGround = 149, gsPageColor = 170, gsCenterGuide = 181, gsGridType = 186
  };

 protected:
  void SurfaceResized() override;

 private:
  void RepaintIfEnabled();
  void SettingChanged();  // FModified := true, Changed
  void Publish(std::int32_t Id, std::int32_t Value);
  void DrawPage();
  void DrawScrollBars();
  void NewBackBuffer();
  void PaintToDevice(QPainter& Painter, const QRect& Exposed);
  void CopyToTarget();
  void CentreScroll(const TDoubleRect& Rect);
  // Page-anchored coordinates and back (the same flips both ways).
  void PageAnchor(double& X, double& Y) const;
  // The world point at the window's centre becomes the stored centre.
  void NoteDetailCentre();
  std::uint8_t ComputeRulerLevel() const;

  IViewClient* FClient = nullptr;

  double FWorkWidth = 100.0;
  double FWorkHeight = 100.0;
  TPageLayout FPageLayout = TPageLayout::plCustom;
  TPageOrient FPageOrient = TPageOrient::poPortrait;
  double FBaseScale = 4.0;
  std::int32_t FZoomScale = 100;
  std::int32_t FPageLeft = 35;
  std::int32_t FPageTop = 35;
  std::int32_t FPageWidthPx = 400;
  std::int32_t FPageHeightPx = 400;
  TScrollAxis FHorz;
  TScrollAxis FVert;
  bool FScrollBars = true;
  bool FHorzPressed = false;
  bool FVertPressed = false;
  // Set while ZoomByAt runs: ApplyZoom centres on this point.
  bool FZoomAtPoint = false;
  TDoublePoint FZoomPoint;

  TColor FBackGround = clWhite;
  TColor FPageColor = clWhite;
  bool FDrawPageBorder = true;
  bool FDrawShadow = true;
  bool FCenterGuide = false;
  bool FPageGuide = false;
  TColor FRulerColor = clSilver;
  bool FDrawInCursor = false;
  bool FIsometric = false;
  double FIsoAngle = 0.7853981633974483;  // pi / 4
  std::uint8_t FIsoStyle = 0;
  double FIsoShiftX = 0.0;
  double FIsoShiftY = 0.0;
  struct TDetailState {
    bool Shown = false;
    std::int32_t Width = 100;
    std::int32_t Height = 100;
    // Conversions divide by it: it starts at 100 and never falls below 1.
    std::int32_t Scale = 100;
    TDetailStyle Style = TDetailStyle::dsZoom;
    double OriginX = 0.0;
    double OriginY = 0.0;
    TDoublePoint Centre;
    double IsoShiftX = 0.0;
    double IsoShiftY = 0.0;
  } FDetail;
  double FGridStep = 5.0;
  bool FGrids = true;
  TGridType FGridType = TGridType::grtLine;
  TColor FGridColor = clSilver;
  bool FGuidesVisible = true;
  TColor FGuideColor = clGreen;
  TGuideTraces FGuideTrace = TGuideTraces::gtNone;
  bool FSnapToGrids = false;
  bool FSnapToGuides = false;
  bool FSnapToNearPoint = false;
  TRulerSystem FRulerSystem = TRulerSystem::rsMetric;
  std::int32_t FRulerMapScale = 1;
  bool FRulerWorld = false;

  std::int32_t FActiveLayer = 0;

  std::unique_ptr<TDLDrawEngine> FEngine;
  std::unique_ptr<TSurfaceInput> FInput;
  QImage FBackBuffer;
  QImage FCleanBuffer;
  TCanvas FBufferCanvas;
  std::int64_t FPaintCount = 0;
  std::uint64_t FFrameNumber = 0;
  bool FInPaintEvent = false;
};

}  // namespace orv
