// What the section figures ask of the program around them: the main window's
// editing mode, its status panel 1, the editor's selection tool, the
// calculation parameters (some travel in the ground surface's record), the soil
// materials, the soil profiles' properties dialog and the property
// dialogs the other section figures open when they are drawn or edited. The
// main window implements it; tests use a small fake.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/section/calculation_parameters.h"
#include "analysis/section/soil_material.h"
#include "app/section/edit_modes.h"
#include "foundation/geom/types.h"

namespace orv {

class TFigure;
struct TAxesProperties;
class TSoilProfile;

// What the distributed-load dialog edits: the magnitudes in kN/m, the
// orientation (0 "Vertical", 1 "Normal to boundary") and the type
// (0 "Constant", 1 "Triangular"). A new load starts from these values.
struct TLoadProperties {
  double FMagnitude1 = 0.0;
  double FMagnitude2 = 0.0;
  std::int32_t FOrientation = 0;
  std::int32_t FLoadType = 0;

  friend bool operator==(const TLoadProperties&, const TLoadProperties&) = default;
};

// What the block line's dialog edits: the number of trial surfaces and the
// projection angle limits at its two ends, in whole degrees. A new block line
// starts from these values.
struct TBlockLineProperties {
  std::int32_t FNumSurfaces = 2;
  std::int32_t FLeftMinAngle = 95;
  std::int32_t FLeftMaxAngle = 165;
  std::int32_t FRightMinAngle = 15;
  std::int32_t FRightMaxAngle = 85;

  friend bool operator==(const TBlockLineProperties&, const TBlockLineProperties&) = default;
};

// What the centre grid's dialog edits: the interval counts along x and y,
// whether the corners show their coordinates, and the font of those labels
// (its face as code-page text, its height in drawing units). A new grid
// starts from these values.
struct TGridProperties {
  std::int32_t FXIntervals = 20;
  std::int32_t FYIntervals = 20;
  bool FShowCoords = true;
  std::string FFontName = "Tahoma";
  double FFontHeight = 3.0;

  friend bool operator==(const TGridProperties&, const TGridProperties&) = default;
};

class ISectionHost {
 public:
  virtual ~ISectionHost() = default;

  // The main window's editing mode (emInserted right after a figure was inserted, emIdle, ...).
  virtual TEditMode EditMode() const = 0;
  // Shows Text (code-page bytes) in the main window's status panel 1.
  virtual void SetStatusPanel1(const std::string& Text) = 0;
  // Returns the editor to its selection tool (numbered GUI command 12).
  virtual void SelectTool() = 0;
  // The project's calculation parameters (a ground surface stores its
  // direction, method, number of slices and tolerance).
  virtual TCalculationParameters Parameters() const = 0;
  virtual void SetParameters(const TCalculationParameters& Value) = 0;
  // The project's soil materials: a profile's material n is entry n - 1.
  // None unless the host keeps a soils list.
  virtual const TSoilMaterials& SoilMaterials() const {
    static const TSoilMaterials none;
    return none;
  }
  // Shows the properties of Profile (its vertices and material) and applies
  // what the user confirms. Nothing unless the host has the dialog.
  virtual void EditSoilProfile(TSoilProfile& /*Profile*/) {}

  // ---- Property dialogs of the section figures ----------------------------------------------
  // Each shows Values and answers true when the user confirmed them; Values
  // then hold what was typed. Without a dialog the answer is false, as for a
  // cancel: a figure whose dialog comes first is then not made.
  virtual bool AskLoadProperties(TLoadProperties& /*Values*/) { return false; }
  // Point is in drawing units; the dialog shows and takes metres at 1 : MapScale.
  virtual bool AskControlPoint(TDoublePoint& /*Point*/, std::int32_t /*MapScale*/) { return false; }
  virtual bool AskBlockLineProperties(TBlockLineProperties& /*Values*/) { return false; }
  virtual bool AskGridProperties(TGridProperties& /*Values*/) { return false; }
  // Figure, already in the drawing, is about to take what its dialog
  // confirmed: the host keeps its present state as an undo step and marks
  // the project changed.
  virtual void BeforeFigureEdit(TFigure& /*Figure*/) {}
  // Shows the axes properties dialog filled from Properties; on OK Properties
  // takes what the user set and the answer is true. False, and nothing
  // changes, unless the host has the dialog.
  virtual bool EditAxes(TAxesProperties& /*Properties*/) { return false; }
};

}  // namespace orv
