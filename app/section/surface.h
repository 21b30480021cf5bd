// TSurface: the ground surface, a polyline drawn once from left to right. Its
// creation and its vertex drags rebuild the section state; its creation sets
// the direction of movement; its record carries the calculation parameters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/section/section_figure.h"

namespace orv {

// The calculation parameters a ground surface's record held, each present only
// when its tag read as a number.
struct TStoredParameters {
  std::optional<std::int32_t> FDirection;
  std::optional<std::int32_t> FMethod;
  std::optional<std::int32_t> FNumSlices;
  std::optional<float> FTolerance;
  std::optional<float> FKh;
  std::optional<float> FKv;
  std::optional<float> FSuFactor;
  std::optional<float> FCFactor;
  std::optional<float> FPhiFactor;
  std::optional<float> FMinDepth;
  std::optional<bool> MinDepthOn;
  std::optional<std::int32_t> FFunctionType;
  std::optional<float> FFunctionMu;
  std::optional<float> FFunctionNu;
  std::optional<bool> CheckMalpha;
  // The parameter tags whose text was no usable value of their kind (no
  // whole number, or no finite 32-bit number), each with the text stored, in
  // the order read: those parameters are absent, and take their start-up
  // values when a project is opened.
  struct TUnusable {
    std::uint8_t Tag = 0;
    std::string Text;
  };
  std::vector<TUnusable> Unusable;

  // Parameters with the values present put in. A minimum depth whose switch
  // reads off is -1 (no depth check), whatever depth was stored.
  TCalculationParameters AppliedTo(TCalculationParameters Parameters) const;
};

class TSurface : public TSectionPolyline {
 public:
  ORV_FIGURE_CLASS(TSurface, TSectionPolyline)

  // Stored property tags. The first four are those of the earliest files; the
  // others came later, so a file may hold the four alone (its other
  // parameters then read as the defaults), and a reader that knows only the
  // four skips the rest.
  enum : std::uint8_t {
    tagDirection = 180, tagMethod = 181, tagNumSlices = 182, tagTolerance = 183,
    tagKh = 184, tagKv = 185, tagSuFactor = 186, tagCFactor = 187, tagPhiFactor = 188,
    tagMinDepth = 189, tagMinDepthOn = 190, tagFunctionType = 191, tagFunctionMu = 192, tagFunctionNu = 193,
    tagCheckMalpha = 194
  };

  // The direction of movement of a surface from P1 to Pn drawn with x never
  // decreasing: 1 when the last vertex lies level with or above the first
  // (direction below 90 degrees), else 0.
  static std::int32_t DirectionOf(const TDoublePoint& P1, const TDoublePoint& Pn);

  void InitDefaults() override;
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  void DrawGrips(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  bool RubberBandClick(std::int32_t Step, double X, double Y) override;
  void RubberBandMove(std::int32_t Step, double X, double Y) override;
  bool GripDragDone(IDrawingServices* Drawing, TModPoint* Grip, TFigure* EditCopy, double X, double Y,
                    TShiftState Flags) override;
  // The polyline's record, then every calculation parameter as it stands in
  // the host (RecordParameters): integers and switches ("1" or "0") as
  // decimal text, the 32-bit floats in the general format, which reads back
  // to the same float.
  void WriteRecord(TMemoryStream& Stream) override;
  void ReadTags(TByteReader& Stream) override;
  // Tags 180 to 194 are kept by the figure (StoredParameters); reading a record
  // (a paste, an undo) never changes the host's parameters. Opening a project
  // applies them.
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;

  // The values the last record read held.
  const TStoredParameters& StoredParameters() const { return FStored; }
  // What WriteRecord writes: the host's parameters; without a host, the values
  // read, else the start-up values.
  TCalculationParameters RecordParameters() const;

 private:
  // Keeps parameter tag Tag's value; false when its text is no usable value.
  bool ApplyStored(std::uint8_t Tag, const TTaggedItem& Item);

  TStoredParameters FStored;
};

}  // namespace orv
