// The drawing-file container: a signature, a version, a chunk count and named
// chunks ("Preview", "Document", "Layers", "Figures", "Joins", "Custom
// Stream"), each framed by its payload size. The same files are the
// program's projects.
//
// A file is always read aside into a TDrawingFileContent: the page and view
// settings in file order, the guide lines, a document of its own holding the
// file's layers and figures (joins resolved), and the host's custom stream.
// A live document takes such a content in one step (TDLDrawing::TakeFileContent),
// so a file that turns out to be damaged leaves the user's drawing untouched.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cad/model/drawing_thumbnail.h"
#include "cad/model/guides.h"
#include "foundation/records/stream.h"

namespace orv {

class TDLDrawing;

inline constexpr const char* kNotValidStreamFormat = "Not a Valid Stream Format";

// Chunk names (the preview's, and the signature, in drawing_thumbnail.h).
inline constexpr const char* kChunkDocument = "Document";
inline constexpr const char* kChunkLayers = "Layers";
inline constexpr const char* kChunkFigures = "Figures";
inline constexpr const char* kChunkJoins = "Joins";
inline constexpr const char* kChunkCustomStream = "Custom Stream";

// The largest chunks a reader takes: the figures and their joins, which grow
// with the drawing, up to 512 MiB each; any other chunk (page settings,
// layers, preview, the host's stream, chunks of other names) up to 64 MiB. A
// larger chunk is refused as damage before any of it is read, and so is one
// that runs past the end of the file.
inline constexpr std::uint32_t kMaxFiguresChunkSize = 512u << 20;
inline constexpr std::uint32_t kMaxChunkSize = 64u << 20;

// One page or view setting of the "Document" chunk: its tag and its value
// (Int for the integer and byte tags; Real for the doubles and for the older
// tenths tags 23, 25 and 26, already divided by 10).
struct TDocumentSetting {
  std::uint8_t Tag = 0;
  std::int32_t Int = 0;
  double Real = 0.0;
};

struct TDrawingFileContent {
  TDrawingFileContent();
  ~TDrawingFileContent();
  TDrawingFileContent(TDrawingFileContent&&) noexcept;
  TDrawingFileContent& operator=(TDrawingFileContent&&) noexcept;

  // In file order: setting the page size switches the layout, which the
  // layout and orientation written after it then put right again.
  std::vector<TDocumentSetting> Settings;
  TGuideList Guides;
  // The file's layers and figures in a document without a view; the map
  // scale is applied to it too, so its section can be read on its own.
  std::unique_ptr<TDLDrawing> Document;
  // The "Custom Stream" chunk's bytes; none when the file has no such chunk.
  std::unique_ptr<TMemoryStream> CustomStream;
  // The file has a "Figures" chunk (which may hold no figure).
  bool HasFigures = false;
};

// Reads a whole drawing file aside. False with Message (code-page text) when
// the signature is wrong (kNotValidStreamFormat), when a size or count of the
// container runs past its frame, a chunk is larger than its cap above or
// bytes follow the last chunk (the file is damaged). Layer events of
// EventsFrom (the document that will take the content) are raised for the
// layers read.
bool ReadDrawingFile(ByteSpan Bytes, TDrawingFileContent& Content, std::string& Message,
                     const TDLDrawing* EventsFrom = nullptr);
// The same for a file on disk, read chunk by chunk: the signature is checked
// on the first bytes, each chunk's size before the chunk is read. A file that
// cannot be read gives the system's reason.
bool ReadDrawingFile(const QString& FileName, TDrawingFileContent& Content, QString& Message,
                     const TDLDrawing* EventsFrom = nullptr);

// Writes Bytes to FileName through a temporary file that replaces the old
// file only once it is complete. False with the system's reason otherwise.
bool WriteFileAtomically(const QString& FileName, ByteSpan Bytes, QString& Error);

}  // namespace orv
