// The analysis talks to the outside world only through this interface: the
// information dialog (lines, progress, cancel flag), message boxes, the dialogs
// a command asks, and the figures it draws as results. The main window
// implements it; tests and tools use TRecordingHost.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cad/base/geom/colour_values.h"
#include "cad/base/geom/types.h"

namespace orv {

class TSlice;

// Colours are the program's 0x00BBGGRR values (clBlack, clRed, clGray, clSilver ...).

// Layer names of the results.
inline constexpr const char* LayerResults = "sdfdsf";
inline constexpr const char* LayerSlices = "slices";

// Editing modes the commands set.
inline constexpr std::int32_t emInserted = 0;
inline constexpr std::int32_t emIdle = 1000;

// Answer of the "Circle properties" dialog.
struct TCircleDialogAnswer {
  double CenterX = 0.0;       // m
  double CenterY = 0.0;       // m
  bool ByDistance = true;     // " Distance" chosen, else " Control point"
  double Distance = 0.0;      // m
  std::string ControlPoint;   // the combo box's text
};

// Answer of "Auto search parameters" for irregular surfaces. The two counts are
// the texts typed into their fields; the angles are degrees.
struct TIrregularSearchAnswer {
  std::string Trials = "20";         // "Num. of trial surfaces to test"
  std::string Slices = "15";         // "Num. of vertical slices"
  std::int32_t Vertices = 7;         // "Num. of points on trial surface", 4 to 20
  bool ConcaveOnly = true;           // "Concave surfaces only"
  bool EntranceLimits = true;
  double EntranceMin = 15.0, EntranceMax = 45.0;
  bool ExitLimits = true;
  double ExitMin = 45.0, ExitMax = 75.0;
};

// Pen and brush of a polyline the analysis draws (brush style 1 clear, 5 a hatch).
struct TPolylineStyle {
  std::int32_t PenWidth = 0;
  std::int32_t PenColour = clBlack;
  std::int32_t BrushStyle = 1;
  std::int32_t BrushColour = clBlack;
};

// Answer of "Auto search parameters" for circles: the two counts as typed,
// and the entrance and exit ranges ("Point between ...", X min and X max in m).
struct TCircularSearchAnswer {
  std::string Count = "100";   // "No of initial critical surfaces to create"
  std::string Slices = "15";   // "No of vertical slices"
  bool EntryBetween = false;
  double EntryXMin = 0.0, EntryXMax = 0.0;
  bool ExitBetween = false;
  double ExitXMin = 0.0, ExitXMax = 0.0;
};

class IAnalysisHost {
public:
  virtual ~IAnalysisHost() = default;

  // --- Information dialog -------------------------------------------------
  virtual void InfoClear() = 0;
  virtual void InfoAdd(const std::string& line) = 0;
  // Overwrites line `index` (0-based) when it exists.
  virtual void InfoSetLine(std::int32_t index, const std::string& line) { (void)index; (void)line; }
  virtual void InfoShow() {}
  // Lets pending window messages run (repaints of the information dialog).
  virtual void ProcessMessages() {}
  virtual void ProgressSetMax(std::int32_t max) = 0;
  virtual void ProgressSetPosition(std::int32_t position) = 0;
  virtual std::int32_t ProgressPosition() const = 0;
  // "Cancel calculations": the flag, and whether its button is enabled.
  virtual bool Cancelled() const { return false; }
  virtual void SetCancelEnabled(bool enabled) { (void)enabled; }

  // --- Message boxes and dialogs ------------------------------------------
  virtual void ErrorMessage(const std::string& text, const std::string& caption) = 0;
  // A value of the section, the parameters or a dialog that no analysis can
  // take: the command stops before it runs. A message box with caption "Error".
  virtual void InputError(const std::string& text) { ErrorMessage(text, "Error"); }
  // "Circle properties": shows the control-point numbers in its combo box (the
  // first selected) and answers true on OK with the typed values.
  virtual bool AskCircleProperties(const std::vector<std::int32_t>& controlPointNumbers,
                                   TCircleDialogAnswer& answer) {
    (void)controlPointNumbers; (void)answer;
    return false;
  }

  // "Auto search parameters" of the irregular search, its pictures chosen for
  // the direction of movement; true on OK with the values.
  virtual bool AskIrregularSearchParameters(std::int32_t direction, TIrregularSearchAnswer& answer) {
    (void)direction; (void)answer;
    return false;
  }

  // "Control point selection": one item "Control Point <n>" per number; true
  // on OK with an item ticked, with its number. OK with none ticked is a Cancel.
  virtual bool AskControlPointSelection(const std::vector<std::int32_t>& numbers, std::int32_t& chosen) {
    (void)numbers; (void)chosen;
    return false;
  }
  // "Auto grid parameter": the circle radius decrement in m.
  virtual bool AskAutoGridParameter(double& decrement) { (void)decrement; return false; }
  // "Auto search parameters" of the random circular search.
  virtual bool AskCircularSearchParameters(TCircularSearchAnswer& answer) { (void)answer; return false; }

  // --- Drawing ------------------------------------------------------------
  // Start of a command: undo recording and repainting off.
  virtual void BeginUpdate() = 0;
  // Common ending: undo recording and repainting on, then the drawing refreshed.
  virtual void EndUpdate() = 0;
  // Cancels the active drawing tool (the CAD's selection tool).
  virtual void SelectTool() {}
  virtual void SetEditMode(std::int32_t mode) { (void)mode; }
  // Deletes every figure of the layers "sdfdsf" and "slices", without undo.
  virtual void ClearResultLayers() = 0;
  // One slice figure on layer "slices": the outline (closed), its slice number
  // from 1 and the slice whose values it shows. Pen black width 0 solid,
  // forward-diagonal brush in silver, locked against moving and grip editing.
  virtual void AddSliceFigure(const TSlice& slice, std::int32_t number, const TDoublePointArr& outline) = 0;
  // A line on `layer` in `colour`.
  virtual void AddLine(const TDoublePoint& a, const TDoublePoint& b, std::int32_t colour,
                       const std::string& layer) = 0;
  // An open or closed polyline on `layer` in `colour`.
  virtual void AddPolyline(const TDoublePointArr& points, bool closed, std::int32_t colour,
                           const std::string& layer) {
    (void)points; (void)closed; (void)colour; (void)layer;
  }
  // A polyline with its own pen and brush.
  virtual void AddStyledPolyline(const TDoublePointArr& points, bool closed, const TPolylineStyle& style,
                                 const std::string& layer) {
    AddPolyline(points, closed, style.PenColour, layer);
  }
  // Deletes every figure of one layer, without undo.
  virtual void ClearLayer(const std::string& layer) { (void)layer; }
  // Repaints the drawing (outside a BeginUpdate/EndUpdate bracket).
  virtual void Refresh() {}
  // A one-line text with its lower left at `at`.
  virtual void AddText(const std::string& text, const TDoublePoint& at, const std::string& font,
                       double height, double angle, const std::string& layer) = 0;
  // "View all FOS": when its menu item is ticked, untick it and run it again
  // so the labels of every FOS follow the new results.
  virtual void RefreshViewAllFos() {}
};

}  // namespace orv
