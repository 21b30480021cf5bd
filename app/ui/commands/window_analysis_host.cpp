#include "app/ui/commands/window_analysis_host.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

#include <memory>
#include <utility>

#include "app/ui/dialogs/circle_properties.h"
#include "app/ui/dialogs/circular_search_dialog.h"
#include "app/ui/dialogs/control_point_selection.h"
#include "app/ui/dialogs/grid_search_dialog.h"
#include "app/ui/dialogs/info_dlg.h"
#include "app/ui/dialogs/irregular_search_dialog.h"
#include "app/ui/widgets/progress_bar.h"
#include "foundation/codepage/codepage.h"
#include "platform/system/prompts.h"

namespace orv {

namespace {

QString Screen(const std::string& Text) { return DecodeCodePage(Text, kCodePageGreek); }

}  // namespace

TWindowAnalysisHost::TWindowAnalysisHost(IUserPrompts& Prompts, TLinks Links)
    : FPrompts(Prompts), FLinks(std::move(Links)) {}

Tinfo_dlg* TWindowAnalysisHost::Info() const { return FLinks.Info ? &FLinks.Info() : nullptr; }

// ---------------------------------------------------------------------------
// A run and the event loop

void TWindowAnalysisHost::BeginRun(bool Cancellable) {
  FRunning = true;
  FCancellable = Cancellable;
  FCancelRequested = false;
  FCancelSeen = false;
  FOwnLines = false;
  FLongestGapMs = 0.0;
  FLastTurn = TClock::now();
  FWaitingLines.clear();
  FPositionWaiting = false;
  Tinfo_dlg* info = Info();
  FPosition = info ? info->G32_ProgressBar1->Position() : 0;
  // Hidden, the dialog would take the progress and the cancel button with it
  // until the command ends.
  if (info) info->SetCommandRunning(true);
}

void TWindowAnalysisHost::EndRun() {
  NoteGap(TClock::now());
  Flush();
  FRunning = false;
  FCancellable = false;
  FCancelRequested = false;
  if (Tinfo_dlg* info = Info()) {
    info->SetCancelEnabled(false);
    info->SetCommandRunning(false);
    // Every command that ran to its end ends with its bar full, whatever its
    // own last step set; one told to stop shows where it stopped.
    if (!FCancelSeen) info->G32_ProgressBar1->Complete();
    FPosition = info->G32_ProgressBar1->Position();
  }
  if (FBusyCursor) {
    FBusyCursor = false;
    QGuiApplication::restoreOverrideCursor();
  }
}

void TWindowAnalysisHost::NoteGap(TClock::time_point Now) const {
  const double gap = std::chrono::duration<double, std::milli>(Now - FLastTurn).count();
  if (gap > FLongestGapMs) FLongestGapMs = gap;
}

void TWindowAnalysisHost::Pump() const {
  // A pump from inside the event loop's own turn (a handler the turn ran) waits for the next one.
  if (FPumping) return;
  const TClock::time_point now = TClock::now();
  if (now - FLastTurn < kPumpInterval) return;
  NoteGap(now);
  Flush();
  FPumping = true;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  FPumping = false;
  FLastTurn = TClock::now();
}

void TWindowAnalysisHost::Flush() const {
  Tinfo_dlg* info = Info();
  if (!info) {
    FWaitingLines.clear();
    FPositionWaiting = false;
    return;
  }
  if (!FWaitingLines.empty()) {
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(FWaitingLines.size()));
    for (const std::string& line : FWaitingLines) lines << Screen(line);
    FWaitingLines.clear();
    info->AddLines(lines);
    info->ListBox1->scrollToBottom();
  }
  if (FPositionWaiting) {
    FPositionWaiting = false;
    info->G32_ProgressBar1->SetPosition(FPosition);
  }
}

void TWindowAnalysisHost::RequestCancel() {
  FCancelRequested = true;
  if (Tinfo_dlg* info = Info()) info->FCancelled = true;
}

// ---------------------------------------------------------------------------
// Information dialog

void TWindowAnalysisHost::InfoClear() {
  FWaitingLines.clear();
  if (FRunning) FOwnLines = true;
  if (Tinfo_dlg* info = Info()) info->ClearLines();
}

void TWindowAnalysisHost::InfoAdd(const std::string& Line) {
  Tinfo_dlg* info = Info();
  if (!info) return;
  FWaitingLines.push_back(Line);
  if (!FRunning) Flush();
}

void TWindowAnalysisHost::InfoSetLine(std::int32_t Index, const std::string& Line) {
  Tinfo_dlg* info = Info();
  if (!info || Index < 0) return;
  const auto index = static_cast<std::size_t>(Index);
  const auto shown = static_cast<std::size_t>(info->ListBox1->count());
  if (index < shown)
    info->SetLine(Index, Screen(Line));
  else if (index - shown < FWaitingLines.size())
    FWaitingLines[index - shown] = Line;
}

void TWindowAnalysisHost::InfoShow() {
  Tinfo_dlg* info = Info();
  if (!info) return;
  Flush();
  info->show();
  info->raise();
  // Every command starts without a cancel request, also when the dialog was
  // still open from the last one (a cancel then would stop the next search
  // before it began). Only a cancel asked during this run stays.
  info->FCancelled = FCancelRequested;
  if (FRunning && FCancellable) info->SetCancelEnabled(true);
}

void TWindowAnalysisHost::ProgressSetMax(std::int32_t Max) {
  if (Tinfo_dlg* info = Info()) {
    Flush();
    info->G32_ProgressBar1->SetMax(Max);
  }
}

void TWindowAnalysisHost::ProgressSetPosition(std::int32_t Position) {
  if (Info()) {
    FPosition = Position;
    FPositionWaiting = true;
    if (!FRunning) Flush();
  }
  Pump();
}

std::int32_t TWindowAnalysisHost::ProgressPosition() const {
  const Tinfo_dlg* info = Info();
  if (!info) return 0;
  return FRunning ? FPosition : info->G32_ProgressBar1->Position();
}

bool TWindowAnalysisHost::Cancelled() const {
  Pump();
  const Tinfo_dlg* info = Info();
  const bool cancelled = FCancelRequested || (info && info->FCancelled);
  if (cancelled && FRunning) FCancelSeen = true;
  return cancelled;
}

void TWindowAnalysisHost::SetCancelEnabled(bool Enabled) {
  if (Tinfo_dlg* info = Info()) info->SetCancelEnabled(Enabled);
}

// ---------------------------------------------------------------------------
// Messages and dialogs

void TWindowAnalysisHost::ErrorMessage(const std::string& Text, const std::string& Caption) {
  // A command that began its own lines leaves its refusal among them, so the
  // information dialog still says why the run ended once the box is closed.
  if (FRunning && FOwnLines && Info()) FWaitingLines.push_back(Text);
  Flush();
  FPrompts.Message(Screen(Caption), Screen(Text), TMsgButtons::Ok, TMsgIcon::Error);
}

bool TWindowAnalysisHost::AskCircleProperties(const std::vector<std::int32_t>& ControlPointNumbers,
                                              TCircleDialogAnswer& Answer) {
  Flush();
  return FLinks.Form9 && FLinks.Form9().Execute(ControlPointNumbers, Answer);
}

bool TWindowAnalysisHost::AskIrregularSearchParameters(std::int32_t Direction, TIrregularSearchAnswer& Answer) {
  Flush();
  if (!FLinks.Form13 || !FLinks.Form13().Execute(Direction, Answer)) return false;
  // The search runs for long after its dialog: the hourglass shows from here
  // until the run ends, whether it completes, is cancelled or fails.
  if (FRunning && !FBusyCursor) {
    FBusyCursor = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  return true;
}

bool TWindowAnalysisHost::AskControlPointSelection(const std::vector<std::int32_t>& Numbers, std::int32_t& Chosen) {
  Flush();
  // The command that asks has left the window idle first: one control point is ticked at a time.
  auto dialog = std::make_unique<TForm5>(true, FLinks.Owner);
  dialog->setWindowTitle(QStringLiteral("Control point selection"));
  dialog->GroupBox1->setTitle(QStringLiteral(" Select control point "));
  dialog->Fill(Numbers);
  if (dialog->exec() != QDialog::Accepted || dialog->Selected().empty()) return false;
  FSelectedControlPoints = dialog->Selected();
  Chosen = FSelectedControlPoints.front();
  return true;
}

bool TWindowAnalysisHost::AskAutoGridParameter(double& Decrement) {
  Flush();
  return FLinks.Form8 && FLinks.Form8().Execute(Decrement);
}

bool TWindowAnalysisHost::AskCircularSearchParameters(TCircularSearchAnswer& Answer) {
  Flush();
  return FLinks.Form7 && FLinks.Form7().Execute(Answer);
}

// ---------------------------------------------------------------------------
// The message of a failed command

void TWindowAnalysisHost::CommandFailed(const std::string& Text, const std::string& Caption) {
  if (FRunning)
    FPendingFailures.push_back({Text, Caption});
  else
    ErrorMessage(Text, Caption);
}

void TWindowAnalysisHost::ShowPendingFailure() {
  std::vector<TFailure> failures;
  failures.swap(FPendingFailures);
  for (const TFailure& f : failures) ErrorMessage(f.Text, f.Caption);
}

}  // namespace orv
