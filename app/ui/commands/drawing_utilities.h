// The main window's commands on the drawing as a whole and its output: moving
// and centring every object, the drawing as a picture on the clipboard, the
// export, the page setup, the drawing scale and the print preview.
#pragma once

#include <QImage>
#include <QObject>

class QMenu;

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/section/soil_material.h"
#include "app/ui/parts/window_parts.h"

namespace orv {

class TDLDrawing;
class TSectionEvents;
class Tstatistics;

// Moves every figure by (DXMetres, DYMetres) at 1 : MapScale, in one undo
// step, without figure-moved events (the caller rebuilds the section once).
void MoveObjects(TDLDrawing& Drawing, double DXMetres, double DYMetres);
// Centres the bounding box of every figure's points on the page, moving the
// figures that are not on the base layer or the "soil" layer and not locked
// against moving, in one undo step. False (nothing moved) for an empty drawing.
bool CenterObjects(TDLDrawing& Drawing);
// The whole drawing cut to its figures' bounds at 4 pixels per unit (24-bit),
// as "Copy drawing to clipboard" puts it; null when it is too large.
QImage DrawingPicture(TDLDrawing& Drawing);

// Connects the commands to the window's actions.
class TOutputCommands : public QObject {
  Q_OBJECT
 public:
  // Events: the drawing's events, whose alignment-menu hook these commands
  // take; Soils: the soil material records "Soil data..." counts; Statistics:
  // the window's statistics dialog.
  TOutputCommands(const TWindowParts& Parts, TSectionEvents& Events, const TSoilMaterials& Soils,
                  std::function<Tstatistics&()> Statistics);

  void MoveObjectsCommand();
  void CenterObjectsCommand();
  void CopyDrawingCommand();
  void PageSetupCommand();
  void DrawingScaleCommand();
  // "Soil data...": the statistics window filled from the soil materials, shown modally.
  void SoilDataCommand();
  void PrintPreviewCommand();
  // The alignment menu ("Horizontal": Left, Right, Center, Distribute;
  // "Vertical": Top, Bottom, Center, Distribute) over the selection.
  QMenu* AlignMenu() const { return FAlign; }
  // Applies a new map scale (the figures are rescaled) and rebuilds the section once.
  void ApplyMapScale(std::int32_t Scale);

 private:
  TWindowParts FParts;
  const TSoilMaterials& FSoils;
  std::function<Tstatistics&()> FStatistics;
  QMenu* FAlign = nullptr;
};

}  // namespace orv
