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
// number of WorkingOriginStep working units (51.2 m of ground), so it is the
// drawing's own origin for a section whose first point lies within that of
// it, and a point keeps its place against the grid of the frame wherever the
// section is moved by a whole number of steps.
//
// A command's run (TCommandRun, command_run.h) redraws its own copy of the
// section once, when it starts (RedrawInWorkingFrame: MapScale 50 and the
// frame's origin in Section.Offset; the analysis' own section is never
// redrawn), and when it ends turns what it leaves into drawing units: the
// coordinates of its result (ResultOutOfFrame), its circles and the soil
// polygons it weighed. A surface command turns its summary back itself
// (TFrameMap::Out). So whatever leaves a command, and whatever a later
// command or display reads of it, is in drawing units.
#pragma once

#include <cstdint>

#include "analysis/calculation/frame_map.h"
#include "analysis/section/section.h"
#include "foundation/geom/types.h"

namespace orv {

struct TAnalysisResult;

// The map scale the analysis works at.
inline constexpr std::int32_t WorkingMapScale = 50;
// The step of the working frame's origin, in working units.
inline constexpr double WorkingOriginStep = 1024.0;

// The working frame's factor and origin for a section: false when the
// section is its own working frame (1 : 50, its first ground point within a
// step of the origin) or cannot be redrawn (no ground surface, a scale
// outside [MinMapScale, MaxMapScale], a first point that is not finite).
bool WorkingFrameOf(const TSectionData& section, double& factor, TDoublePoint& offset);

// Sets `section` to `drawn` redrawn in its working frame and answers the
// frame's map; inactive, with `section` as drawn, where `drawn` is its own
// working frame, cannot be redrawn, or has a coordinate that is finite as
// drawn and not once redrawn (a stray vertex near the largest double, at a
// scale above 1 : 50).
TFrameMap RedrawInWorkingFrame(const TSectionData& drawn, TSectionData& section);

// The coordinates of a result made in the frame of `map` in drawing units:
// its critical surface's slices, outlines, trace, radius lines and circle;
// the circle's map scale the drawing's, `drawnMapScale`.
void ResultOutOfFrame(const TFrameMap& map, std::int32_t drawnMapScale, TAnalysisResult& result);

}  // namespace orv
