// The analysis talks to the outside world only through this interface: the
// information dialog (lines, progress, cancel flag), message boxes and the
// dialogs a command asks. What a command finds comes back as its result
// (analysis_result.h); the application draws it. In the program the window's
// analysis host implements it (TWindowAnalysisHost,
// app/ui/commands/window_analysis_host.h); tests and tools use TRecordingHost.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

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

// Every function is pure, so that whatever stands between a command and the
// real host (the run's tap, command_run.h) has to pass each one on: a function
// added here that it does not pass on fails to compile there. A host that
// leaves some out derives from TAnalysisHostBase.
class IAnalysisHost {
public:
  virtual ~IAnalysisHost() = default;

  // --- Information dialog: lines, progress, the cancel flag -----------------
  virtual void InfoClear() = 0;
  virtual void InfoAdd(const std::string& line) = 0;
  // Overwrites line `index` (0-based) when it exists.
  virtual void InfoSetLine(std::int32_t index, const std::string& line) = 0;
  virtual void InfoShow() = 0;
  // Lets pending window messages run (repaints of the information dialog).
  virtual void ProcessMessages() = 0;
  virtual void ProgressSetMax(std::int32_t max) = 0;
  virtual void ProgressSetPosition(std::int32_t position) = 0;
  virtual std::int32_t ProgressPosition() const = 0;
  // "Cancel calculations": the flag, and whether its button is enabled.
  virtual bool Cancelled() const = 0;
  virtual void SetCancelEnabled(bool enabled) = 0;

  // --- Message boxes ------------------------------------------------------
  virtual void ErrorMessage(const std::string& text, const std::string& caption) = 0;
  // A value of the section, the parameters or a dialog that no analysis can
  // take: the command stops before it runs. A message box with caption "Error".
  virtual void InputError(const std::string& text) = 0;
  // The message that ends a command which failed on the way (an error raised
  // in its body). The window shows it once the command's results are drawn.
  virtual void CommandFailed(const std::string& text, const std::string& caption) = 0;

  // --- Questions: each answers true on OK with the values -----------------
  // "Circle properties": shows the control-point numbers in its combo box (the
  // first selected).
  virtual bool AskCircleProperties(const std::vector<std::int32_t>& controlPointNumbers,
                                   TCircleDialogAnswer& answer) = 0;
  // "Auto search parameters" of the irregular search, its pictures chosen for
  // the direction of movement.
  virtual bool AskIrregularSearchParameters(std::int32_t direction, TIrregularSearchAnswer& answer) = 0;
  // "Control point selection": one item "Control Point <n>" per number; OK
  // with an item ticked answers its number. OK with none ticked is a Cancel.
  virtual bool AskControlPointSelection(const std::vector<std::int32_t>& numbers, std::int32_t& chosen) = 0;
  // "Auto grid parameter": the circle radius decrement in m.
  virtual bool AskAutoGridParameter(double& decrement) = 0;
  // "Auto search parameters" of the random circular search.
  virtual bool AskCircularSearchParameters(TCircularSearchAnswer& answer) = 0;
};

// A host with the plain answers for what it leaves out: no dialog lines kept
// apart, no cancel button, every question cancelled, refused input and a
// failed command shown as error messages at once.
class TAnalysisHostBase : public IAnalysisHost {
public:
  void InfoSetLine(std::int32_t index, const std::string& line) override { (void)index; (void)line; }
  void InfoShow() override {}
  void ProcessMessages() override {}
  bool Cancelled() const override { return false; }
  void SetCancelEnabled(bool enabled) override { (void)enabled; }
  void InputError(const std::string& text) override { ErrorMessage(text, "Error"); }
  void CommandFailed(const std::string& text, const std::string& caption) override { ErrorMessage(text, caption); }
  bool AskCircleProperties(const std::vector<std::int32_t>& controlPointNumbers,
                           TCircleDialogAnswer& answer) override {
    (void)controlPointNumbers; (void)answer;
    return false;
  }
  bool AskIrregularSearchParameters(std::int32_t direction, TIrregularSearchAnswer& answer) override {
    (void)direction; (void)answer;
    return false;
  }
  bool AskControlPointSelection(const std::vector<std::int32_t>& numbers, std::int32_t& chosen) override {
    (void)numbers; (void)chosen;
    return false;
  }
  bool AskAutoGridParameter(double& decrement) override { (void)decrement; return false; }
  bool AskCircularSearchParameters(TCircularSearchAnswer& answer) override { (void)answer; return false; }
};

}  // namespace orv
