// The main window's answers to the drawing's events: the pointer position in
// metres, the right-click menus and the zoom tool's end, new figures (the
// water line noted, the section layers restacked after a drawing tool), the
// doubled vertices of a new soil profile, moved and reshaped section figures
// (replayed so the section follows them, a moved water line kept over the
// ground surface), and the questions before a section figure is deleted.
//
// The section's derived data (surface points, soil region, water area, the
// water line) follow the drawing through one hook, DocumentChanged: the
// drawing's report of each change (a move, a modification, a deletion, an
// undo or redo step, a map-scale change, a file read in) and each insertion
// or paste come there, and a change that can touch the section rebuilds it.
//
// Several answers belong to tools and figures that come later: they are
// reached through the hooks below, which do nothing while unset.
#pragma once

#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/section/soil_material.h"
#include "app/ui/parts/window_parts.h"
#include "cad/model/drawing.h"
#include "foundation/geom/types.h"

namespace orv {

class TFigure;
class TSectionMenu;
class TSectionState;
class TSlopeProject;

class TSectionEvents {
 public:
  // Project: its derived section, which the events keep up to date, and its
  // soil material records, which the right-click menu offers; SetStatusText
  // shows a text in a panel of the window's status bar.
  TSectionEvents(const TWindowParts& Parts, TSlopeProject& Project, std::function<void(int Panel, const QString& Text)> SetStatusText);
  ~TSectionEvents();
  TSectionEvents(const TSectionEvents&) = delete;
  TSectionEvents& operator=(const TSectionEvents&) = delete;

  TSectionMenu& Menu() const { return *FMenu; }

  // ---- Hooks of the later tools -----------------------------------------------------------------
  // A click on the drawing while the text tool inserts (any button), at the world point.
  std::function<void(double X, double Y)> InsertText;
  // A right click with a selection while the text tool edits: the alignment menu at the screen point.
  std::function<void(const QPoint& ScreenPoint)> PopupAlignmentMenu;
  // A figure selected while the text tool edits.
  std::function<void(TFigure& Figure)> TextFigureSelected;
  // A slice figure selected while the slice information tool runs.
  std::function<void(TFigure& Figure)> SliceFigureSelected;
  // A control point about to be deleted: the points numbered above it are
  // renumbered here. What is recorded joins the deletion's undo step.
  std::function<void(TFigure& Deleted)> RenumberControlPoints;

  // ---- The handlers (the drawing and the view call them) ----------------------------------------
  void SurfaceMove(double X, double Y);
  void SurfaceMouseDown(TMouseButton Button, double X, double Y);
  void ObjectInserted(TInsertReason Reason);
  void BeforeFigureInsert(TFigure& Figure);
  void FigureMoved(TFigure& Figure);
  void FigureModified(TFigure& Figure);
  void FigureSelected(TFigure& Figure);
  void BeforeDelete(TFigure& Figure, bool& CanDelete);
  // The one hook through which the section's derived data follow the
  // drawing: the drawing reported a change (Figure: the one figure changed,
  // or none when any may have). A change that can touch the ground surface,
  // the soil profiles or the water line rebuilds the data; loads, grids and
  // the search figures are read when a calculation starts.
  void DocumentChanged(const TFigure* Figure);

  // The text of status panel 0 for the world point (X, Y) at 1 : MapScale.
  static QString PositionText(double X, double Y, std::int32_t MapScale);
  // Keeps the vertices of a water line within the horizontal extent of the
  // ground surface from FirstX to LastX (FirstX <= LastX), after the line was
  // moved. A vertex beyond an end goes to where its segment towards the line's
  // inside crosses the vertical through that end; a vertex with no such
  // crossing (the end of the line, or its neighbour beyond the same end) goes
  // onto that vertical at its own height.
  static void ClampWaterLine(TFigure& Water, const TDoublePoint& First, const TDoublePoint& Last);

 private:
  void Connect();
  void Disconnect();
  // Runs the figure's finished-drag work again with a grip that moves no
  // point, as after a drag by the user: the section figure rebuilds what
  // follows from it (its region, its clipping).
  void ReplayDragDone(TFigure& Figure);
  // Brings the section layers to the front in their fixed stacking order,
  // without undo steps: a drawn figure stays one step.
  void Restack();
  QPoint ScreenPoint(double X, double Y) const;

  TWindowParts FParts;
  TSectionState& FSection;
  std::function<void(int Panel, const QString& Text)> FSetStatusText;
  std::unique_ptr<TSectionMenu> FMenu;
};

}  // namespace orv
