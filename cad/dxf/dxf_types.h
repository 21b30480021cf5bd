// What the DXF reader shares with its entities, its callers and the drawing
// it fills: the 4 x 4 transforms, the errors, the byte source it reads, the
// host that shows its messages and the sink that makes figures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/geom/colour_values.h"
#include "foundation/geom/types.h"

namespace orv {

// A transform for row vectors: a point p becomes p . M.
struct DXF_Matrix {
  double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static DXF_Matrix Translation(double X, double Y, double Z);
  TDoublePoint Apply(const TDoublePoint& P) const;
};
// A . B: A applied first.
DXF_Matrix operator*(const DXF_Matrix& A, const DXF_Matrix& B);
using DXF_Transform = std::optional<DXF_Matrix>;
// Own . Parent, either of them possibly absent.
DXF_Transform Compose(const DXF_Transform& Own, const DXF_Transform& Parent);

// A read error: a text and, unless it has none, the line near which it arose.
class DXF_read_exception : public std::runtime_error {
 public:
  DXF_read_exception(const std::string& Text, std::int64_t Line);
  explicit DXF_read_exception(const std::string& Text);  // no line number
};
// An error of the reader that is not a read error (an INSERT with too many attributes).
class DXF_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// The byte source failed: the reading ends there, whatever section it is in.
class DXF_io_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// The user stopped the import through its progress.
class DXF_cancelled : public std::runtime_error {
 public:
  DXF_cancelled() : std::runtime_error("cancelled") {}
};
// The conversion reached the figure or insertion limit of one import.
class DXF_limit_reached : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the reader takes its bytes from.
class IDXFByteSource {
 public:
  virtual ~IDXFByteSource() = default;
  // Up to Size bytes into Buffer: the count read, 0 at the end, -1 on a failure.
  virtual std::int64_t Read(char* Buffer, std::size_t Size) = 0;
  // The whole size when known (progress), else -1.
  virtual std::int64_t TotalSize() const { return -1; }
};

class DXF_MemorySource : public IDXFByteSource {
 public:
  explicit DXF_MemorySource(std::string_view Bytes) : FBytes(Bytes) {}
  std::int64_t Read(char* Buffer, std::size_t Size) override;
  std::int64_t TotalSize() const override { return static_cast<std::int64_t>(FBytes.size()); }

 private:
  std::string_view FBytes;
  std::size_t FPos = 0;
};

// What the reader and the conversion tell the user, and the progress through
// which the user may stop them.
class IDXFHost {
 public:
  virtual ~IDXFHost() = default;
  // A read error that ends the reading ("DXF Read Error").
  virtual void ReadError(const std::string& Message) = 0;
  // A read error in the entities: true goes on (OK), false stops (Cancel).
  virtual bool ReadWarning(const std::string& Message) = 0;
  // Another error in the entities; the reading goes on.
  virtual void PlainMessage(const std::string& Message) = 0;
  // Bytes read (Reading) or entities converted; false stops.
  enum class Stage { Reading, Converting };
  virtual bool Progress(Stage, std::int64_t /*Done*/, std::int64_t /*Total*/) { return true; }
};

// The figures an import makes, in drawing units and colour values. Every
// call makes at most one figure on the layer given by index.
class IDXFFigureSink {
 public:
  virtual ~IDXFFigureSink() = default;
  virtual std::int32_t AddLayer(const std::string& Name) = 0;
  virtual void AddVertex(std::int32_t Layer, double X, double Y) = 0;
  virtual void AddLine(std::int32_t Layer, double X1, double Y1, double X2, double Y2, TColor Colour) = 0;
  virtual void AddCircle(std::int32_t Layer, double CX, double CY, double Radius, TColor Colour) = 0;
  virtual void AddArc(std::int32_t Layer, double CX, double CY, double Radius, double StartAngle, double EndAngle,
                      TColor Colour) = 0;
  virtual void AddText(std::int32_t Layer, const std::string& Text, double X, double Y, double Height,
                       TColor Colour) = 0;
  virtual void AddPolyline(std::int32_t Layer, const TDoublePointArr& Points, bool Closed, TColor Colour) = 0;
  virtual void AddPolygon(std::int32_t Layer, const TDoublePointArr& Points, TColor Colour) = 0;
};

// The entities of the kinds the reader does not take (LWPOLYLINE, MTEXT,
// HATCH, SPLINE and the like), counted by kind in the order first met. The
// kinds named are bounded: a file of endless made-up names costs no more.
struct DXF_Skipped {
  static constexpr std::size_t kMaxKinds = 64;
  std::vector<std::pair<std::string, std::int64_t>> Kinds;
  std::int64_t OtherKinds = 0;  // entities of kinds beyond kMaxKinds
  void Note(const std::string& Kind);
  bool Empty() const { return Kinds.empty(); }
  std::int64_t Total() const;
};
// "12 LWPOLYLINE and 1 HATCH entities were not imported." (at most six parts,
// the last kinds summed as "other"); empty when nothing was passed over.
std::string SkippedEntitiesMessage(const DXF_Skipped& Skipped);

// The read error texts that tests and callers name.
inline constexpr const char* kDXFReadErrorCaption = "DXF Read Error";
inline constexpr const char* kDXFReadWarningCaption = "DXF read error warning";
inline constexpr const char* kDXFUserAborted = "User aborted";
inline constexpr const char* kDXFNoEntities = "No Entities or invalid Entities section in DXF file";

}  // namespace orv
