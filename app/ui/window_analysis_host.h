// The analysis host of the main window. For now it brackets a command's
// changes to the drawing and shows errors; the information dialog, the
// progress bar and the result figures join it with the calculation commands.
#pragma once

#include <functional>
#include <utility>

#include "analysis/host.h"

namespace orv {

class IUserPrompts;
class TDraftel;

class TWindowAnalysisHost : public IAnalysisHost {
 public:
  // SetEditMode sets the window's editing mode, the only one there is.
  TWindowAnalysisHost(TDraftel& Cad, IUserPrompts& Prompts, std::function<void(std::int32_t)> SetEditMode = {})
      : FCad(Cad), FPrompts(Prompts), FSetEditMode(std::move(SetEditMode)) {}

  void InfoClear() override {}
  void InfoAdd(const std::string&) override {}
  void ProgressSetMax(std::int32_t Max) override { FProgressMax = Max; }
  void ProgressSetPosition(std::int32_t Position) override { FProgress = Position; }
  std::int32_t ProgressPosition() const override { return FProgress; }
  void ErrorMessage(const std::string& Text, const std::string& Caption) override;
  void BeginUpdate() override;
  void EndUpdate() override;
  void SelectTool() override;
  void SetEditMode(std::int32_t Mode) override {
    if (FSetEditMode) FSetEditMode(Mode);
  }
  void ClearResultLayers() override {}
  void AddSliceFigure(const TSlice&, std::int32_t, const TDoublePointArr&) override {}
  void AddLine(const TDoublePoint&, const TDoublePoint&, std::int32_t, const std::string&) override {}
  void AddText(const std::string&, const TDoublePoint&, const std::string&, double, double,
               const std::string&) override {}

 private:
  TDraftel& FCad;
  IUserPrompts& FPrompts;
  std::function<void(std::int32_t)> FSetEditMode;
  std::int32_t FProgressMax = 0;
  std::int32_t FProgress = 0;
};

}  // namespace orv
