// Layers and grips.
//
// TLayer is a named layer of a drawing with its mode, description, by-layer
// colours, optional work size and optional host data; it is stored as one
// layer record (a tagged record). TModPoint is a grip: a marker at a point of
// a selected figure that the user can drag.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cad/render/color.h"
#include "foundation/geom/types.h"
#include "foundation/records/stream.h"

namespace orv {

class IDrawingServices;
class TDLDrawEngine;
class TFigure;

// Host data kept with a layer; what it holds is the host's business.
class TLayerData {
 public:
  virtual ~TLayerData() = default;
};

inline constexpr std::size_t kLayerNameLength = 20;

class TLayer {
 public:
  explicit TLayer(std::string_view Name);
  ~TLayer();
  TLayer(const TLayer&) = delete;
  TLayer& operator=(const TLayer&) = delete;

  std::string FName;                               // at most 20 characters (tag 180)
  std::vector<std::unique_ptr<TFigure>> FFigures;  // owned; nothing in the figure model fills it
  std::uint8_t FMode = 0;                          // 0 normal, 1 hidden, 2 greyed (tag 90)
  TDLDrawEngine* FEngine = nullptr;
  std::unique_ptr<TLayerData> FCustomData;  // host data (tag 151 through the drawing's events)
  std::int32_t FVertZero = 0;
  std::int32_t FHorzZero = 0;
  TColor FPenColor = clBlack;
  TColor FBrushColor = clRed;
  TColor FTextColor = clBlack;
  std::string FDescription;       // tag 181
  std::int32_t FReserved21 = 0;   // tag 21 when not 0
  std::int32_t FWorkWidth = 0;    // mm, 0 none (tag 22)
  std::int32_t FWorkHeight = 0;   // mm, 0 none (tag 23)

  void SetName(std::string_view Name);
  // One integer or byte tag (21, 22, 23, 90) while reading; other tags nothing.
  void Assign(std::uint8_t Tag, std::int32_t Value);
  // One text tag (180 name, 181 description) while reading; other tags nothing.
  void AssignText(std::uint8_t Tag, std::string_view Text);
};

// Writes one layer record: 180 name, 181 description, 90 mode, then 21, 22 and
// 23 when not 0, and 151 with the host's data when there is some to write.
void WriteLayerRecord(TLayer& Layer, TMemoryStream& Stream, IDrawingServices* Drawing);
// A new layer from one record that fills the whole frame. A damaged record
// gives the layer as far as it could be read.
std::unique_ptr<TLayer> ReadLayerRecord(ByteSpan Record, TDLDrawEngine* Engine, IDrawingServices* Drawing);
// Hands a tag-151 stream to the drawing's layer-load event.
void ApplyLayerData(TLayer* Layer, std::uint8_t Tag, TMemoryStream* Stream, IDrawingServices* Drawing);

// Grip kinds.
inline constexpr std::uint8_t gkVertex = 0;
inline constexpr std::uint8_t gkRadius = 1;
inline constexpr std::uint8_t gkLineEnd = 2;
inline constexpr std::uint8_t gkKnot = 3;
inline constexpr std::uint8_t gkBoxPoint = 4;
inline constexpr std::uint8_t gkRotateCorner = 15;
inline constexpr std::uint8_t gkRotateCentre = 16;

class TModPoint {
 public:
  TModPoint(TFigure* Figure, std::uint8_t Kind, std::uint8_t Shape, TColor Colour, double Size, double X, double Y,
            std::int32_t Index, double Z);

  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
  std::int32_t FIndex = 0;  // the figure point it edits (0 none, 5 the rotation centre)
  std::uint8_t FKind = 0;
  std::uint8_t FShape = 0;
  TFigure* FFigure = nullptr;
  TColor FColor = clBlack;
  double FSize = 3.0;
  TPoint FScreenPos;
  TPoint FAltScreenPos;
  std::uint8_t FHidden = 0;
  std::uint8_t FVisible = 1;
  std::uint8_t FExtra = 0;

  TDoublePoint Point() const { return TDoublePoint{X, Y, Z}; }
  bool HitWorld(double PX, double PY, double HalfSize) const;
  bool HitScreen(std::int32_t SX, std::int32_t SY, std::int32_t Tolerance) const;
  bool HitScreenAlt(std::int32_t SX, std::int32_t SY, std::int32_t Tolerance) const;
};

}  // namespace orv
