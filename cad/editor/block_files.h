// Block files and drawing insertion.
//
// A block file ("dfb") holds exactly one TBlock record: a named group that
// remembers the map scale and the axis corners of the drawing it was made in.
// The drawing writes its selection as a block file and inserts block files
// centred at a point, rescaled when they were drawn at another map scale. A
// second operation inserts every figure of another drawing file as one group.
//
// Reading never changes the drawing until the whole file has been read and
// found sound: a damaged file inserts nothing, keeps the selection and says
// so. Messages and questions go through the drawing's prompts.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/records/stream.h"

class QMimeData;

namespace orv {

class TBlock;
class TDLDrawing;
class TFigureGrp;

inline constexpr const char* kBlockFileFilter = "Draftel Blocks (*.dfb)|*.DFB";
inline constexpr const char* kBlockRescaleQuestion =
    "Draftel will Rescale the block accoridng to the MapScale differences.";
// A block file starting with "TBlock" is read whole when it holds at most
// this; a larger one is refused before more than its first bytes are read.
inline constexpr std::size_t kMaxBlockFileSize = std::size_t{256} * 1024 * 1024;
// The drag data of a block palette: the path of one block file (UTF-8).
inline constexpr const char* kBlockPathMimeType = "application/x-orvale-block-path";

// The folder of block files: the setting "BlockDir" when it names one (it is
// only read), otherwise the user's own "blocks" folder in the program's data
// location, made when it is missing.
QString BlockFolder();
// A block file named by a tool: a relative name lies in BlockFolder(), an
// absolute one stands as it is.
QString BlockFilePath(const QString& Name);

// Writes the selection as a block file named after the file (its name without
// folder and extension). More than one selected figure are grouped first, and
// the drawing keeps that group (one undo step). A selected group gives its
// members to the block; any other figure is the block's only member. The
// figures are written, not taken: the drawing is otherwise unchanged. False
// when nothing is selected (no file) or the file could not be written (the
// message names it; an older file of that name stays whole).
bool SaveSelectionAsBlock(TDLDrawing& Drawing, const QString& FileName);

// Inserts a block file on the layer (an index outside the drawing's layers
// means 0) with the centre of its bounds at (X, Y); (-1, -1) means the centre
// of the page. A file that does not start with "TBlock" inserts nothing and
// says nothing, and is not read past those bytes; an unreadable file, one
// larger than kMaxBlockFileSize (refused unread), a damaged block and one
// that cannot be placed (its points or bounds beyond 1e300 from the origin,
// as read, moved or rescaled) are reported. A block that goes in writes a
// record that goes in again: read back, the same figures in the same places.
// The view is repainted and the drawing marked modified in every case.
// Answers the inserted block, selected and recorded for undo (one insert
// action).
TBlock* InsertBlockFile(TDLDrawing& Drawing, std::int32_t LayerIndex, const QString& FileName, double X, double Y);
// Why a block record inserted nothing.
enum class TBlockRefusal {
  None,
  Damaged,     // no whole block: cut off, members missing, no member, a point or bound not a number, or a
               // figure whose own record would not give it back (a radius not a number)
  OutOfRange,  // sound, but as read, moved to its place or rescaled it reaches beyond 1e300 from the origin
};
// The same from the bytes of a block record, without the file's checks and
// messages. A record that is no whole block inserts nothing, and neither does
// one that cannot be placed; Refusal says which.
TBlock* InsertBlockStream(TDLDrawing& Drawing, std::int32_t LayerIndex, ByteSpan Bytes, double X, double Y,
                          TBlockRefusal* Refusal = nullptr);

// Inserts the figures of a drawing file as one new group on the layer: not
// selected, moved or rescaled, and not recorded for undo. Each member keeps
// the layer its record names when this drawing has that layer, else it goes
// on the target layer. A file without figures gives none; a file that cannot
// be read or is no sound drawing file is reported and inserts nothing.
TFigureGrp* InsertDrawingFile(TDLDrawing& Drawing, std::int32_t LayerIndex, const QString& FileName);
// The same from the bytes of a drawing file; Message holds why none was made
// (empty when the file simply has no figures).
TFigureGrp* InsertDrawingStream(TDLDrawing& Drawing, std::int32_t LayerIndex, ByteSpan Bytes, std::string& Message);

// The block path a drag carries; empty when it carries none.
QString BlockPathOf(const QMimeData* Data);

}  // namespace orv
