// The analysis host of the main window. For now it brackets a command's
// changes to the drawing and shows errors; the information dialog, the
// progress bar and the result figures join it with the calculation commands.
#pragma once

#include "analysis/host.h"

namespace orv {

class IUserPrompts;
class TDraftel;

class TWindowAnalysisHost : public IAnalysisHost {
 public:
  TWindowAnalysisHost(TDraftel& Cad, IUserPrompts& Prompts) : FCad(Cad), FPrompts(Prompts) {}

  void InfoClear() override {}
  void InfoAdd(const std::string&) override {}
  void ProgressSetMax(std::int32_t Max) override { FProgressMax = Max; }
  void ProgressSetPosition(std::int32_t Position) override { FProgress = Position; }
  std::int32_t ProgressPosition() const override { return FProgress; }
  void ErrorMessage(const std::string& Text, const std::string& Caption) override;
  void BeginUpdate() override;
  void EndUpdate() override;
  void ClearResultLayers() override {}
  void AddSliceFigure(const TSlice&, std::int32_t, const TDoublePointArr&) override {}
  void AddLine(const TDoublePoint&, const TDoublePoint&, std::int32_t, const std::string&) override {}
  void AddText(const std::string&, const TDoublePoint&, const std::string&, double, double,
               const std::string&) override {}

 private:
  TDraftel& FCad;
  IUserPrompts& FPrompts;
  std::int32_t FProgressMax = 0;
  std::int32_t FProgress = 0;
};

}  // namespace orv
