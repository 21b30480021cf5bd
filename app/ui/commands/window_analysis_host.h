// The main window's analysis host: what the analysis commands say goes to the
// information dialog (lines, progress, the cancel flag and its button), their
// messages to the window's prompts and their questions to the window's
// dialogs. What they find comes back as their result, which the calculation
// commands draw; the message of a command that failed on the way waits until
// then.
//
// The analysis runs on the window's thread. Whenever it pumps messages,
// reports progress or looks at the cancel flag, the host lets the event loop
// run, at most every 20 ms, so the window stays responsive and "Cancel
// calculations" (or Esc) is heard. It measures the longest stretch of a run
// without such a turn.
//
// During a run the lines and the progress go to the dialog at those turns
// (and before a message, a question and the run's end), not one by one: a
// search that reports on each of thousands of circles would otherwise spend
// most of its time laying out the list and painting the bar, all on the
// window's thread, for pictures no one could see.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/support/host.h"

class QWidget;

namespace orv {

class IUserPrompts;
class TForm7;
class TForm8;
class TForm9;
class TForm13;
class Tinfo_dlg;

class TWindowAnalysisHost : public TAnalysisHostBase {
 public:
  // What the host reaches of the window. A dialog getter left empty answers
  // its question with Cancel.
  struct TLinks {
    std::function<Tinfo_dlg&()> Info;
    std::function<TForm7&()> Form7;
    std::function<TForm8&()> Form8;
    std::function<TForm9&()> Form9;
    std::function<TForm13&()> Form13;
    QWidget* Owner = nullptr;  // parent of the dialogs made for one use
  };

  static constexpr std::chrono::milliseconds kPumpInterval{20};

  TWindowAnalysisHost(IUserPrompts& Prompts, TLinks Links);

  // ---- A run -----------------------------------------------------------------------------------
  // Start and end of a command: the event-loop gaps are measured in between.
  // A cancellable command has "Cancel calculations" enabled once it shows the
  // information dialog; the dialog's OK is off from the start to the end.
  void BeginRun(bool Cancellable = false);
  void EndRun();
  bool Running() const { return FRunning; }
  // The longest stretch of the last (or the running) command without a turn
  // of the event loop, in milliseconds.
  double LongestGapMs() const { return FLongestGapMs; }
  // Asks the running command to stop, as "Cancel calculations" does.
  void RequestCancel();
  // The numbers of the control points last accepted in "Control point selection".
  const std::vector<std::int32_t>& SelectedControlPoints() const { return FSelectedControlPoints; }
  // The message of a command that failed during the run, shown now (the
  // command's results are drawn by then); none waiting, nothing happens.
  void ShowPendingFailure();

  // ---- IAnalysisHost --------------------------------------------------------------------------
  void InfoClear() override;
  void InfoAdd(const std::string& Line) override;
  void InfoSetLine(std::int32_t Index, const std::string& Line) override;
  void InfoShow() override;
  void ProcessMessages() override { Pump(); }
  void ProgressSetMax(std::int32_t Max) override;
  void ProgressSetPosition(std::int32_t Position) override;
  std::int32_t ProgressPosition() const override;
  bool Cancelled() const override;
  void SetCancelEnabled(bool Enabled) override;

  void ErrorMessage(const std::string& Text, const std::string& Caption) override;
  bool AskCircleProperties(const std::vector<std::int32_t>& ControlPointNumbers, TCircleDialogAnswer& Answer) override;
  bool AskIrregularSearchParameters(std::int32_t Direction, TIrregularSearchAnswer& Answer) override;
  bool AskControlPointSelection(const std::vector<std::int32_t>& Numbers, std::int32_t& Chosen) override;
  bool AskAutoGridParameter(double& Decrement) override;
  bool AskCircularSearchParameters(TCircularSearchAnswer& Answer) override;

  // Shown at once outside a run; during one, kept for ShowPendingFailure.
  void CommandFailed(const std::string& Text, const std::string& Caption) override;

 private:
  using TClock = std::chrono::steady_clock;
  // Lets the event loop run when the last turn is kPumpInterval or more ago,
  // the waiting lines and progress shown first.
  void Pump() const;
  // Hands the waiting lines and the progress to the dialog.
  void Flush() const;
  void NoteGap(TClock::time_point Now) const;
  Tinfo_dlg* Info() const;

  IUserPrompts& FPrompts;
  TLinks FLinks;
  bool FRunning = false;
  bool FCancellable = false;
  bool FBusyCursor = false;  // the hourglass shows until the run ends
  bool FCancelRequested = false;  // a cancel asked before the dialog exists or is shown
  mutable bool FCancelSeen = false;  // the running command was told to stop
  bool FOwnLines = false;  // the running command cleared the dialog's lines: they are its own
  mutable TClock::time_point FLastTurn;
  mutable double FLongestGapMs = 0.0;
  mutable bool FPumping = false;
  // What waits for the dialog during a run: lines added after those it
  // shows, and the progress position (the one the analysis reads back).
  mutable std::vector<std::string> FWaitingLines;
  std::int32_t FPosition = 0;
  mutable bool FPositionWaiting = false;
  std::vector<std::int32_t> FSelectedControlPoints;
  struct TFailure {
    std::string Text, Caption;
  };
  std::vector<TFailure> FPendingFailures;
};

}  // namespace orv
