// A host for tests and tools: records everything the analysis says and
// answers its dialogs from prepared answers. What a command found is in its
// result, not here.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "analysis/support/host.h"

namespace orv {

class TRecordingHost : public TAnalysisHostBase {
public:
  struct TErrorRecord {
    std::string Text;
    std::string Caption;
  };

  // Everything said, in order: information lines and message boxes.
  std::vector<std::string> Info;
  std::vector<TErrorRecord> Errors;
  std::vector<std::string> InputErrors;  // the texts of InputError, also in Errors
  // Every call as a short tag, in order ("InfoAdd", "AskAutoGridParameter", ...).
  std::vector<std::string> Calls;
  // Whether Info and Calls are kept; a tool that reads the lines from the
  // command's result keeps neither (a search may write tens of thousands).
  bool KeepLines = true;
  std::int32_t ProgressMax = 0;
  std::int32_t Progress = 0;
  bool CancelFlag = false;
  bool CancelEnabled = false;
  // Answers of "Circle properties", used in order; with none left the dialog is cancelled.
  std::deque<TCircleDialogAnswer> CircleAnswers;
  std::vector<std::int32_t> LastControlPointNumbers;
  // Answers of "Control point selection", "Auto grid parameter" and "Auto
  // search parameters", used in order; with none left the dialog is cancelled.
  std::deque<std::int32_t> ControlPointAnswers;
  std::deque<double> AutoGridAnswers;
  std::deque<TCircularSearchAnswer> CircularSearchAnswers;

  void InfoClear() override {
    Call("InfoClear");
    Info.clear();
  }
  void InfoAdd(const std::string& line) override {
    Call("InfoAdd");
    if (KeepLines) Info.push_back(line);
  }
  void InfoSetLine(std::int32_t index, const std::string& line) override {
    Call("InfoSetLine");
    if (index >= 0 && static_cast<std::size_t>(index) < Info.size()) Info[static_cast<std::size_t>(index)] = line;
  }
  void InfoShow() override { Call("InfoShow"); }
  void ProcessMessages() override { Call("ProcessMessages"); }
  void ProgressSetMax(std::int32_t max) override { ProgressMax = max; }
  void ProgressSetPosition(std::int32_t position) override { Progress = position; }
  std::int32_t ProgressPosition() const override { return Progress; }
  bool Cancelled() const override { return CancelFlag; }
  void SetCancelEnabled(bool enabled) override { CancelEnabled = enabled; }

  void ErrorMessage(const std::string& text, const std::string& caption) override {
    Call("ErrorMessage");
    Errors.push_back({text, caption});
  }
  // Refused input is a message box as well; it is also kept apart, so a tool
  // can tell bad input from a run that ended with a message.
  void InputError(const std::string& text) override {
    InputErrors.push_back(text);
    TAnalysisHostBase::InputError(text);
  }
  bool AskCircleProperties(const std::vector<std::int32_t>& numbers, TCircleDialogAnswer& answer) override {
    Call("AskCircleProperties");
    LastControlPointNumbers = numbers;
    if (CircleAnswers.empty()) return false;
    answer = CircleAnswers.front();
    CircleAnswers.pop_front();
    return true;
  }

  bool AskControlPointSelection(const std::vector<std::int32_t>& numbers, std::int32_t& chosen) override {
    Call("AskControlPointSelection");
    LastControlPointNumbers = numbers;
    return TakeAnswer(ControlPointAnswers, chosen);
  }
  bool AskAutoGridParameter(double& decrement) override {
    Call("AskAutoGridParameter");
    return TakeAnswer(AutoGridAnswers, decrement);
  }
  bool AskCircularSearchParameters(TCircularSearchAnswer& answer) override {
    Call("AskCircularSearchParameters");
    return TakeAnswer(CircularSearchAnswers, answer);
  }
  template <class T>
  static bool TakeAnswer(std::deque<T>& answers, T& out) {
    if (answers.empty()) return false;
    out = answers.front();
    answers.pop_front();
    return true;
  }

private:
  void Call(const char* tag) {
    if (KeepLines) Calls.push_back(tag);
  }
};

}  // namespace orv
