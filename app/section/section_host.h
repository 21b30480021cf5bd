// What the section figures ask of the program around them: the main window's
// editing mode, its status panel 1, the editor's selection tool and the
// calculation parameters that travel in the ground surface's record. The main
// window implements it; tests use a small fake.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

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
};

}  // namespace orv
