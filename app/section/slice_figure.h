// TSliceFigure: one slice of the critical slip surface, drawn by the
// calculation commands on the layer "slices". It is the slice's outline,
// hatched, numbered at its centroid, and keeps a copy of the slice's results
// for the slice information tool. The results travel in its record, so a
// saved and reopened project shows them again; a slice figure that holds
// none (drawn by hand, or read from a file saved without them) has number 0.
#pragma once

#include <cstdint>

#include "app/section/section_figure.h"

namespace orv {

class TSlice;

class TSliceFigure : public TSectionPolyline {
 public:
  ORV_FIGURE_CLASS(TSliceFigure, TSectionPolyline)

  // Copies the slice's values: weight, base angle, friction angle, cohesion,
  // width, height, pore and ponded-water forces, pressure head and centroid
  // unchanged; the distributed load Q at its angle w split into Q cos w
  // (vertical) and Q sin w (horizontal).
  void AssignSlice(const TSlice& Slice);

  // The outline; then, for a numbered slice, its number centred on the centroid.
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  // A selected slice is drawn once more filled yellow with a pen two pixels
  // wider; no grips. Nothing right after an insertion.
  void DrawGrips(TDLDrawEngine& Engine, std::uint8_t Greyed) override;

  // Stored property tags of a slice that holds results.
  enum : std::uint8_t {
    tagNumber = 180, tagWeight = 181, tagAlpha = 182, tagPhi = 183, tagCohesion = 184, tagWidth = 185,
    tagHeight = 186, tagVerticalLoad = 187, tagHorizontalLoad = 188, tagPoreForce = 189, tagPondedForce = 190,
    tagPressureHead = 191, tagCentroidX = 192, tagCentroidY = 193
  };
  // The polyline's record, then, for a slice that holds results, its number
  // and values as text (the 32-bit floats read back to the same float).
  void WriteRecord(TMemoryStream& Stream) override;
  // A record read (in place too, by an undo) starts from no results.
  void ReadTags(TByteReader& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;
  // Whether the figure holds a slice's results (a number from 1).
  bool HoldsResults() const { return FSliceNumber != 0; }

  float FWeight = 0.0f;
  float FAlpha = 0.0f;           // degrees
  float FPhi = 0.0f;             // degrees
  float FCohesion = 0.0f;
  float FWidth = 0.0f;
  float FHeight = 0.0f;
  float FVerticalLoad = 0.0f;    // Q cos w
  float FHorizontalLoad = 0.0f;  // Q sin w
  float FPoreForce = 0.0f;
  float FPondedForce = 0.0f;
  float FPressureHead = 0.0f;
  std::int32_t FSliceNumber = 0;  // from 1; 0 for a slice figure that is no result
  // Where the number is centred; it follows the outline through every transform.
  TDoublePoint FCentroid;

 protected:
  std::vector<TDoublePoint*> CarriedPoints() override { return {&FCentroid}; }
};

// The slice figure of a result: the outline closed, pen black width 0 solid,
// forward-diagonal hatch in silver, on Layer, permanent, locked against moving
// and grip editing, numbered and holding the slice's values. The caller puts
// it into the drawing.
std::unique_ptr<TSliceFigure> MakeResultSliceFigure(const TSlice& Slice, std::int32_t Number,
                                                    const TDoublePointArr& Outline, TLayer* Layer,
                                                    IDrawingServices* Drawing);

}  // namespace orv
