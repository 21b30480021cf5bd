// What the section figures ask of the program around them: the main window's
// editing mode, its status panel 1, the editor's selection tool, the
// calculation parameters that travel in the ground surface's record, the soil
// material records and the soil profiles' properties dialog. The main window
// implements it; tests use a small fake.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

struct TAxesProperties;
class TSoilProfile;

// The four calculation parameters a ground surface stores (the analysis
// object's fields of the same names), with their start-up values.
struct TSectionParameters {
  std::int32_t FDirection = 0;  // direction of movement, 0 or 1
  std::int32_t FMethod = 3;     // method of slices
  std::int32_t FNumSlices = 20;
  float FTolerance = 0.005f;

  friend bool operator==(const TSectionParameters&, const TSectionParameters&) = default;
};

class ISectionHost {
 public:
  virtual ~ISectionHost() = default;

  // The main window's editing mode (0 right after a figure was inserted, 1000 idle, ...).
  virtual std::int32_t EditMode() const = 0;
  // Shows Text (code-page bytes) in the main window's status panel 1.
  virtual void SetStatusPanel1(const std::string& Text) = 0;
  // Returns the editor to its selection tool (numbered GUI command 12).
  virtual void SelectTool() = 0;
  // The analysis object's direction, method, number of slices and tolerance.
  virtual TSectionParameters Parameters() const = 0;
  virtual void SetParameters(const TSectionParameters& Value) = 0;
  // The soil material records, one ";"-separated line each (code-page bytes):
  // number;unit weight;saturated unit weight;friction angle;cohesion;
  // description;colour;...  A profile's material n is record n - 1. None
  // unless the host keeps a soils list.
  virtual const std::vector<std::string>& SoilRecords() const {
    static const std::vector<std::string> none;
    return none;
  }
  // Shows the properties of Profile (its vertices and material) and applies
  // what the user confirms. Nothing unless the host has the dialog.
  virtual void EditSoilProfile(TSoilProfile& /*Profile*/) {}
  // Shows the axes properties dialog filled from Properties; on OK Properties
  // takes what the user set and the answer is true. False, and nothing
  // changes, unless the host has the dialog.
  virtual bool EditAxes(TAxesProperties& /*Properties*/) { return false; }
};

}  // namespace orv
