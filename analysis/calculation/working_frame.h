// The frame a command works in. A drawing's numbers depend on the page: one
// drawing unit is MapScale millimetres of ground, and the section may lie
// anywhere in the drawing. The analysis decides geometry with lengths it
// holds in drawing units (the crossing, same-point and segment tolerances of
// the geometry kit, the polygon clipper's integer grid, the vertical probes,
// the search steps), each chosen for a drawing at 1 : 50 near its origin.
// So every command runs on the section redrawn at 1 : 50 (one working unit is
// 50 mm of ground), with the drawing's origin moved near the section, and
// every length it decides with is a length of the ground: the same section
// gives the same surfaces and factor of safety at every scale and wherever it
// lies. A section drawn at 1 : 50 near its origin is its own working frame,
// and runs on its own numbers to the last bit.
//
// The frame's origin is the first ground point rounded toward zero to a whole
// number of OriginStep working units (51.2 m of ground), so it is the
// drawing's own origin for a section whose first point lies within that of
// it, and a point keeps its place against the grid of the frame wherever the
// section is moved by a whole number of steps.
//
// A command's entry function holds one TWorkingFrame for its run: it redraws
// the section (TAnalysis::Section, MapScale 50 and the origin in
// Section.Offset) and, at its end, puts the drawing's section back (also
// where it was not redrawn: what the command made of its copy goes), turns the
// coordinates of the command's result (TAnalysis::Result) and of a surface
// run's summary back into drawing units, and has the analysis turn back what
// it keeps of the command (IFramedWork::LeaveFrame: the kept circles, the
// soil polygons and their overlaps), so that whatever leaves a command, and
// whatever a later command or display reads of it, is in drawing units. A
// frame within another (a command that calls another) finds the section
// already redrawn and changes nothing.
#pragma once

#include <cstdint>

#include "analysis/calculation/frame_map.h"
#include "analysis/section/section.h"
#include "foundation/geom/types.h"

namespace orv {

struct TAnalysisResult;
struct TSurfaceRunSummary;

// What a command works on in its frame: the section it redraws, the result it
// turns back, and the work the analysis keeps, told when the frame begins
// and ends (only when the section is redrawn: a frame that changes nothing
// tells nothing).
class IFramedWork {
public:
  virtual TSectionData& FramedSection() = 0;
  virtual TAnalysisResult& FramedResult() = 0;
  // The command now runs on the section redrawn by `map`: what the analysis
  // makes from here on is in its working units.
  virtual void EnterFrame(const TFrameMap& map) = 0;
  // The frame ends, the drawing's section back: the analysis turns what it
  // made in the frame into drawing units.
  virtual void LeaveFrame() = 0;

protected:
  ~IFramedWork() = default;
};

// The map scale the analysis works at.
inline constexpr std::int32_t WorkingMapScale = 50;
// The step of the working frame's origin, in working units.
inline constexpr double WorkingOriginStep = 1024.0;

class TWorkingFrame {
public:
  explicit TWorkingFrame(IFramedWork& work);
  ~TWorkingFrame();
  TWorkingFrame(const TWorkingFrame&) = delete;
  TWorkingFrame& operator=(const TWorkingFrame&) = delete;

  // Whether the section was redrawn (not at 1 : 50 near its origin).
  bool Active() const { return FMap.Active; }
  const TFrameMap& Map() const { return FMap; }
  // Drawing units to working units and back.
  TDoublePoint In(const TDoublePoint& p) const { return FMap.In(p); }
  double InLength(double v) const { return FMap.InLength(v); }
  TDoublePoint Out(const TDoublePoint& p) const { return FMap.Out(p); }
  double OutLength(double v) const { return FMap.OutLength(v); }
  // The critical surface of a surface command's summary, in drawing units.
  void Out(TSurfaceRunSummary& summary) const;

private:
  IFramedWork& FWork;
  TFrameMap FMap;
  TSectionData FDrawn;  // the section as drawn, put back at the end
};

// The working frame's factor and origin for a section: false when the
// section is its own working frame (1 : 50, its first ground point within a
// step of the origin) or cannot be redrawn (no ground surface, a scale
// outside [MinMapScale, MaxMapScale], a first point that is not finite).
bool WorkingFrameOf(const TSectionData& section, double& factor, TDoublePoint& offset);

}  // namespace orv
