/*
 * Puts a drawing component into the program's fixed starting state: page, rulers, grid, look,
 * defaults for new figures and editing behaviour. Some settings go to the view, some to the
 * drawing and a few to the component itself. Repainting is switched off while they are applied.
 */
#include "app/ui/window/cad_settings.h"

#include "cad/editor/draftel.h"

namespace orv {

namespace {

// Shared by the rulers and the grid, so a change here recolours both.
constexpr TColor kGridColour = RGBColor(227, 224, 213);
constexpr TColor kPurple = RGBColor(128, 0, 128);
constexpr double kPageWidth = 297.0;
constexpr double kPageHeight = 210.0;
constexpr std::int32_t kMapScale = 50;
constexpr std::int32_t kUndoSteps = 10;

}  // namespace

// The view and the drawing must both exist, as their pointers are used unchecked. The call also
// clears the drawing's modified mark, so run on a drawing with unsaved edits it would lose that
// mark.
void ApplyCadSettings(TDraftel& Cad) {
  TDLDrawBox& view = *Cad.View();
  TDLDrawing& drawing = *Cad.Drawing();
  const bool repaint = view.RepaintEnabled();
  view.SetRepaintEnabled(false);

  // Page and coordinates.
  view.SetPageLayout(TPageLayout::plCustom);
  // The width is the longer side, in keeping with the landscape orientation set below.
  view.SetWorkWidth(kPageWidth);
  view.SetWorkHeight(kPageHeight);
  view.SetPageOrient(TPageOrient::poLandscape);
  view.SetVerticalZero(TVertZero::vzBottom);
  view.SetHorizontalZero(THorzZero::vzLeft);
  view.SetZoomScale(100);
  view.SetScrollBars(true);

  // Rulers, guides, grid and snapping.
  view.SetRulerVisible(true);
  view.SetRulerSystem(TRulerSystem::rsMetric);
  drawing.SetRulerMode(TRulerMode::rmWorld);
  view.SetRulerColor(kGridColour);
  view.SetGuidesVisible(true);
  view.SetGuideColor(kPurple);
  view.SetGuideTrace(TGuideTraces::gtNone);
  view.SetSnapToGuides(false);
  view.SetCenterGuide(false);
  view.SetPageGuide(false);
  // The grid starts hidden, but its type, step and colour are set for when it is turned on.
  view.SetGrids(false);
  view.SetGridType(TGridType::grtPoint);
  view.SetGridStep(1.0);
  view.SetGridColor(kGridColour);
  view.SetSnapToGrids(false);
  // The one kind of snapping that starts on; guides and grid are both left off above.
  view.SetSnapToNearPoint(true);

  // Look.
  view.SetBackGround(clWhite);
  view.SetPageColor(clWhite);
  view.SetDrawShadow(false);
  view.SetDrawPageBorder(true);
  view.SetDrawInCursor(false);
  view.SetIsometric(false);
  view.SetDetailWindow(false);
  view.SetDetailWidth(100);
  view.SetDetailHeight(100);
  view.SetDetailScale(100);
  view.SetDetailStyle(TDetailStyle::dsZoom);

  // Defaults of new figures.
  drawing.SetDefaultPenColor(clBlack);
  drawing.SetDefaultPenWidth(1);
  drawing.SetDefaultPenStyle(psSolid);
  drawing.SetDefaultBrushColor(clYellow);
  // With a clear brush new figures start unfilled; the yellow waits for another brush style.
  drawing.SetDefaultBrushStyle(bsClear);
  drawing.SetDefaultRowStyle(TRowStyle::rsNone);
  drawing.SetDefaultTextHeight(3.0);
  drawing.SetDefaultPLineClosed(true);
  drawing.SetDefaultArcStyle(TArcStyle::asOpen);

  // The document's behaviour.
  drawing.SetRescaleToMap(TMapRescale::rsAlways);
  drawing.SetMapScale(kMapScale);
  drawing.SetAutoSelect(false);
  drawing.SetKeyCommands(true);
  Cad.SetMouseCommands(true);
  drawing.SetRecordUndo(true);
  drawing.SetUndoCount(kUndoSteps);
  drawing.SetSaveWithPreview(true);
  drawing.SetZoomRect(false);
  drawing.SetRangeCheck(false);
  drawing.SetAutoTilePrint(true);
  drawing.SetFigureGuides(false);
  Cad.SetMirrorStraight(false);
  // A right click shows the program's own menus, never the component's items.
  Cad.PopStyle = TDraftel::TPopStyle::psNone;
  Cad.DrawingPop = false;

  // Settings are no edits: a new drawing starts unchanged.
  drawing.SetModified(false);
  // Puts back the state found on entry rather than plain true, so a caller that had switched
  // repainting off keeps it off. New settings belong above the reset of the modified mark.
  view.SetRepaintEnabled(repaint);
}

}  // namespace orv
