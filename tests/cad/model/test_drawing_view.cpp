// The document with a view it knows only through IDrawingView: a plain fake
// here, no widget. The page settings the drawing file stores come from the
// view and go back to a view; the active layer, page corners and size are the
// view's; a view that goes away is forgotten.
#include "cad/model/drawing_view.h"

#include <gtest/gtest.h>

#include "cad/render/canvas.h"
#include "cad/render/engine.h"
#include "cad/model/drawing.h"
#include "cad/figures/line.h"

namespace orv {
namespace {

// Keeps the page settings in public fields, so a test can change one without a call to the
// document and read back what the document set. Binding and clipping do nothing, and painting is
// only counted.
class TFakeView : public IDrawingView {
 public:
  // The body runs before the members are destroyed, so the engine and the canvas still exist while
  // the client lets go of them. Client has to be null or a living document here; a document that
  // dies first must have cleared it through SetClient.
  ~TFakeView() override {
    if (Client) Client->ViewDestroyed();
  }
  void SetClient(IViewClient* Value) override { Client = Value; }
  double WorkWidth() const override { return Width; }
  double WorkHeight() const override { return Height; }
  // Zero, negative and NaN values are refused: the old width stays and the result is false. For a
  // positive value the comma expression stores it and yields true.
  bool SetWorkWidth(double Value) override { return Value > 0 ? (Width = Value, true) : false; }
  bool SetWorkHeight(double Value) override { return Value > 0 ? (Height = Value, true) : false; }
  TPageLayout PageLayout() const override { return Layout; }
  void SetPageLayout(TPageLayout Value) override { Layout = Value; }
  TPageOrient PageOrient() const override { return Orient; }
  void SetPageOrient(TPageOrient Value) override { Orient = Value; }
  TVertZero VerticalZero() const override { return Vert; }
  void SetVerticalZero(TVertZero Value) override { Vert = Value; }
  THorzZero HorizontalZero() const override { return Horz; }
  void SetHorizontalZero(THorzZero Value) override { Horz = Value; }
  TRulerSystem RulerSystem() const override { return Ruler; }
  void SetRulerSystem(TRulerSystem Value) override { Ruler = Value; }
  void SetRulerScale(std::int32_t MapScale, bool World) override {
    RulerMapScale = MapScale;
    RulerWorld = World;
  }
  TColor BackGround() const override { return Back; }
  void SetBackGround(TColor Value) override { Back = Value; }
  TColor PageColor() const override { return Page; }
  void SetPageColor(TColor Value) override { Page = Value; }
  TColor GridColor() const override { return Grid; }
  void SetGridColor(TColor Value) override { Grid = Value; }
  TColor GuideColor() const override { return Guide; }
  void SetGuideColor(TColor Value) override { Guide = Value; }
  double GridStep() const override { return Step; }
  void SetGridStep(double Value) override { Step = Value; }
  TGuideList& Guides() override { return GuideLines; }
  const TGuideList& Guides() const override { return GuideLines; }
  std::int32_t ZoomScale() const override { return Zoom; }
  void SetZoomScale(std::int32_t Value) override { Zoom = Value; }
  // A fixed factor that ignores Zoom: a screen length of 8 is 2 in the drawing whatever the zoom.
  void ScreenToWorldLength(double& D) const override { D /= 4.0; }
  TDoubleRect GetVisibleArea() const override { return {0, Height, Width, 0}; }
  std::int32_t ActiveLayer() const override { return Active; }
  void SetActiveLayer(std::int32_t Index) override { Active = Index; }
  bool RepaintEnabled() const override { return Repaint; }
  void SetRepaintEnabled(bool Value) override { Repaint = Value; }
  // The method is const but hands out an engine that can be changed, which is why FEngine is
  // mutable. The view owns the engine, so a pointer to it must not be used after the view is gone.
  TDLDrawEngine& Engine() const override { return FEngine; }
  TCanvas& BufferCanvas() override { return FCanvas; }
  void BindEngineToBuffer() override {}
  void BindEngineToBufferPlain() override {}
  void ClipToDrawingArea() override {}
  void ResetClip() override {}
  void PaintSurface() override { ++Paints; }
  void RedrawSelection() override {}
  // No frame is kept, so restoring one fails as well and the caller has to paint afresh.
  bool HasCleanFrame() const override { return false; }
  bool RestoreCleanFrame() override { return false; }
  void PresentFrame() override {}
  void DrawGridAndGuides() override {}
  void SetStatusText(const std::string& Text) override { Status = Text; }
  bool SurfaceHasFocus() const override { return false; }
  bool DetailWindow() const override { return false; }
  TRect DetailRect() const override { return {}; }
  void BindEngineToBufferDetail() override {}
  void ClipToDetail() override {}
  void DetailScreenToWorld(double&, double&, double) const override {}
  void IsoScreenToProjectedWorld(double&, double&) const override {}

  IViewClient* Client = nullptr;
  // The starting values differ from those the first test stores, such as 100 against 297 and 210,
  // or a grid step of 5.0 against 7.5. A setting lost while saving or loading would therefore show
  // up as the default.
  double Width = 100.0, Height = 100.0;
  TPageLayout Layout = TPageLayout::plCustom;
  TPageOrient Orient = TPageOrient::poPortrait;
  TVertZero Vert = TVertZero::vzTop;
  THorzZero Horz = THorzZero::vzLeft;
  TRulerSystem Ruler = TRulerSystem::rsMetric;
  // The scale starts at 0 and Repaint at false, so the 50 and the true that the first test expects
  // can only have come from the document.
  std::int32_t RulerMapScale = 0;
  bool RulerWorld = false;
  TColor Back = clWhite, Page = clWhite, Grid = clSilver, Guide = clGreen;
  double Step = 5.0;
  TGuideList GuideLines;
  std::int32_t Zoom = 100;
  std::int32_t Active = 0;
  bool Repaint = false;
  int Paints = 0;
  std::string Status;

 private:
  mutable TDLDrawEngine FEngine;
  TCanvas FCanvas;
};

TEST(DrawingView, TheDocumentTakesItsPageFromTheViewAndGivesItBack) {
  TFakeView shown;
  TDLDrawing doc(&shown);
  EXPECT_EQ(shown.Client, &doc);
  EXPECT_EQ(shown.RulerMapScale, 50);
  EXPECT_TRUE(shown.Repaint);
  // The fields change after the document was built and without telling it. The checks below
  // therefore pass only if the document asks the view at the time of the call instead of keeping a
  // copy.
  shown.Width = 297;
  shown.Height = 210;
  shown.Vert = TVertZero::vzBottom;
  shown.Ruler = TRulerSystem::rsWhitworth;
  shown.Layout = TPageLayout::plA4;
  shown.Orient = TPageOrient::poLandscape;
  shown.Page = clYellow;
  shown.Step = 7.5;
  shown.Zoom = 250;
  shown.GuideLines = {TGuideLine(TGuideLine::kHorizontal, 40.0), TGuideLine(TGuideLine::kVertical, 12.5)};
  EXPECT_EQ(doc.WorkWidth(), 297);
  EXPECT_EQ(doc.VerticalZero(), static_cast<std::int32_t>(TVertZero::vzBottom));
  EXPECT_EQ(doc.RulerSystem(), TRulerSystem::rsWhitworth);
  doc.AddLayer("Second");
  // Layer 0 exists from the start, so the added one has index 1. It is made active on the view
  // alone, and the document must follow.
  shown.Active = 1;
  EXPECT_EQ(doc.ActiveLayerIndex(), 1);
  auto line = TLine::Create(1, 10, 10, 60, 40, 0, clBlack, 0, doc.GetLayer(1), 1, &doc);
  doc.AppendFigure(std::move(line));

  doc.SetSaveWithPreview(false);
  TMemoryStream file;
  doc.SaveToStream(file);

  // The copy gets its own view, still with the default values, so whatever matches below must have
  // travelled through the file.
  TFakeView other;
  TDLDrawing copy(&other);
  std::string error;
  ASSERT_TRUE(copy.LoadFromStream(file.View(), &error)) << error;
  EXPECT_EQ(copy.FigureCount(), 1);
  EXPECT_EQ(other.Width, 297);
  EXPECT_EQ(other.Height, 210);
  EXPECT_EQ(other.Vert, TVertZero::vzBottom);
  EXPECT_EQ(other.Ruler, TRulerSystem::rsWhitworth);
  EXPECT_EQ(other.Layout, TPageLayout::plA4);
  EXPECT_EQ(other.Orient, TPageOrient::poLandscape);
  EXPECT_EQ(other.Page, clYellow);
  EXPECT_EQ(other.Step, 7.5);
  EXPECT_EQ(other.Zoom, 250);
  // The lines below index the list, so a wrong count has to end the test here.
  ASSERT_EQ(other.GuideLines.size(), 2u);
  EXPECT_EQ(other.GuideLines[0].FKind, TGuideLine::kHorizontal);
  EXPECT_EQ(other.GuideLines[1].FPosition, 12.5);
  EXPECT_GT(other.Paints, 0);  // repainted once the file was taken
}

TEST(DrawingView, AViewThatGoesAwayIsForgotten) {
  TDLDrawing doc;
  {
    // The inner scope ends the view's life before the document's. AttachView must have made the
    // document the view's client, because the destructor reaches ViewDestroyed only through that
    // pointer.
    TFakeView shown;
    shown.Width = 210;
    doc.AttachView(&shown);
    EXPECT_EQ(doc.View(), &shown);
    EXPECT_EQ(doc.WorkWidth(), 210);
    EXPECT_NE(doc.Engine(), nullptr);
  }
  EXPECT_EQ(doc.View(), nullptr);
  EXPECT_EQ(doc.Engine(), nullptr);
  EXPECT_EQ(doc.WorkWidth(), 100.0);  // the page of a document without a view
  doc.Refresh();                       // nothing left to paint on
}

}  // namespace
}  // namespace orv
