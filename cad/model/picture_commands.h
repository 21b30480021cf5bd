// Commands on selected pictures that change the drawing's figure list:
// clipping a picture by a closed figure and releasing the clip figures, with
// their undo replay, and the magic wand.
#pragma once

#include <cstdint>

namespace orv {

class TDLDrawing;
class TFigure;
class TUndoAction;

// Exactly a picture and a closed, drawn figure selected: the figure leaves
// the drawing and clips the picture (one undo step). Otherwise an error message.
void ClipPicture(TDLDrawing& Drawing);
// Every selected picture's clip figure goes back into the drawing, selected.
void UnclipPictures(TDLDrawing& Drawing);
// Undo (Redo false) or redo of a clip or unclip action: Figures holds pairs
// of picture and clip figure.
void ReplayClipAction(TDLDrawing& Drawing, TUndoAction& Action, bool Redo);
// Every picture of the layer under (X, Y) traces its region of similar colour;
// each outline is added to the layer, selected, one undo step each. Answers
// the last outline, or none.
TFigure* MagicWand(TDLDrawing& Drawing, std::int32_t Layer, double X, double Y);

}  // namespace orv
