// The one metafile reader. Enhanced metafiles (EMF) are kept as they are; a
// placeable Windows metafile (WMF) is turned into the EMF forms of the same
// records when it is loaded, so whoever plays or imports a metafile walks EMF
// records only.
//
// Everything here is plain C++ over bytes that came from outside (a file, the
// clipboard, a stored figure), so nothing is trusted:
// - Loading parses the header once and builds a record index. Every record's
//   size is checked against the buffer while the index is built: a size of
//   0, a size that is not a multiple of 4 or a record that runs past the end
//   ends the walk, keeping the records before it. The walk always advances.
// - The decoders below read one typed record each. A decoder answers
//   std::nullopt ("bad") instead of reading past its record: counts, offsets
//   and character counts are checked against the record's own size.
//
// Units: logical coordinates as the records hold them; the frame is in
// hundredths of a millimetre, as in the EMF header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orv::emf {

// Record types (as the EMF format numbers them) that the reader decodes or
// that its users name.
enum : std::uint32_t {
  EMR_HEADER = 1,
  EMR_POLYBEZIER = 2,
  EMR_POLYGON = 3,
  EMR_POLYLINE = 4,
  EMR_POLYBEZIERTO = 5,
  EMR_POLYLINETO = 6,
  EMR_POLYPOLYLINE = 7,
  EMR_POLYPOLYGON = 8,
  EMR_SETWINDOWEXTEX = 9,
  EMR_SETWINDOWORGEX = 10,
  EMR_SETVIEWPORTEXTEX = 11,
  EMR_SETVIEWPORTORGEX = 12,
  EMR_SETBRUSHORGEX = 13,
  EMR_EOF = 14,
  EMR_SETMAPMODE = 17,
  EMR_SETBKMODE = 18,
  EMR_SETPOLYFILLMODE = 19,
  EMR_SETROP2 = 20,
  EMR_SETSTRETCHBLTMODE = 21,
  EMR_SETTEXTALIGN = 22,
  EMR_SETTEXTCOLOR = 24,
  EMR_SETBKCOLOR = 25,
  EMR_MOVETOEX = 27,
  EMR_SAVEDC = 33,
  EMR_RESTOREDC = 34,
  EMR_SETWORLDTRANSFORM = 35,
  EMR_MODIFYWORLDTRANSFORM = 36,
  EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40,
  EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43,
  EMR_ROUNDRECT = 44,
  EMR_ARC = 45,
  EMR_CHORD = 46,
  EMR_PIE = 47,
  EMR_LINETO = 54,
  EMR_ARCTO = 55,
  EMR_SETARCDIRECTION = 57,
  EMR_BEGINPATH = 59,
  EMR_ENDPATH = 60,
  EMR_CLOSEFIGURE = 61,
  EMR_FILLPATH = 62,
  EMR_STROKEANDFILLPATH = 63,
  EMR_STROKEPATH = 64,
  EMR_ABORTPATH = 68,
  EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTA = 83,
  EMR_EXTTEXTOUTW = 84,
  EMR_POLYBEZIER16 = 85,
  EMR_POLYGON16 = 86,
  EMR_POLYLINE16 = 87,
  EMR_POLYBEZIERTO16 = 88,
  EMR_POLYLINETO16 = 89,
  EMR_POLYPOLYLINE16 = 90,
  EMR_POLYPOLYGON16 = 91,
  EMR_EXTCREATEPEN = 95,
};

// Map modes (EMR_SETMAPMODE).
enum : std::uint32_t {
  MM_TEXT = 1,
  MM_LOMETRIC = 2,
  MM_HIMETRIC = 3,
  MM_LOENGLISH = 4,
  MM_HIENGLISH = 5,
  MM_TWIPS = 6,
  MM_ISOTROPIC = 7,
  MM_ANISOTROPIC = 8,
};

// EMR_MODIFYWORLDTRANSFORM modes.
enum : std::uint32_t { MWT_IDENTITY = 1, MWT_LEFTMULTIPLY = 2, MWT_RIGHTMULTIPLY = 3 };

// Stock objects: SELECTOBJECT and DELETEOBJECT indices with the top bit set
// name the device's own objects rather than an entry of the object table.
inline constexpr std::uint32_t kStockObjectBit = 0x80000000u;
enum : std::uint32_t {
  WHITE_BRUSH = 0x80000000u,
  LTGRAY_BRUSH = 0x80000001u,
  GRAY_BRUSH = 0x80000002u,
  DKGRAY_BRUSH = 0x80000003u,
  BLACK_BRUSH = 0x80000004u,
  NULL_BRUSH = 0x80000005u,
  WHITE_PEN = 0x80000006u,
  BLACK_PEN = 0x80000007u,
  NULL_PEN = 0x80000008u,
  OEM_FIXED_FONT = 0x8000000Au,
  ANSI_FIXED_FONT = 0x8000000Bu,
  ANSI_VAR_FONT = 0x8000000Cu,
  SYSTEM_FONT = 0x8000000Du,
  DEVICE_DEFAULT_FONT = 0x8000000Eu,
  DEFAULT_PALETTE = 0x8000000Fu,
  SYSTEM_FIXED_FONT = 0x80000010u,
  DEFAULT_GUI_FONT = 0x80000011u,
  DC_BRUSH = 0x80000012u,
  DC_PEN = 0x80000013u,
};
inline bool IsStockObject(std::uint32_t Index) { return (Index & kStockObjectBit) != 0; }

// ExtTextOut options the players look at.
inline constexpr std::uint32_t ETO_OPAQUE = 0x0002;
inline constexpr std::uint32_t ETO_CLIPPED = 0x0004;
inline constexpr std::uint32_t ETO_NO_RECT = 0x0100;
inline constexpr std::uint32_t ETO_PDY = 0x2000;

struct TPoint {
  std::int32_t X = 0, Y = 0;
  bool operator==(const TPoint&) const = default;
};
struct TRect {
  std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TRect&) const = default;
};
// A world transform: x' = x * M11 + y * M21 + Dx, y' = x * M12 + y * M22 + Dy.
struct TXform {
  float M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;
};

struct THeader {
  TRect Bounds;  // device units, inclusive
  TRect Frame;   // hundredths of a millimetre, inclusive
  std::uint32_t Version = 0;
  std::uint32_t Bytes = 0;
  std::uint32_t Records = 0;
  std::uint16_t Handles = 0;
  TPoint Device;       // reference device in pixels
  TPoint Millimeters;  // reference device in millimetres
};

// One record of the index: its type, where it starts in Bytes() and its
// size in bytes (at least 8, a multiple of 4, inside the buffer).
struct TRecordRef {
  std::uint32_t Type = 0;
  std::uint32_t Offset = 0;
  std::uint32_t Size = 0;
};

// A record's bytes, type and size words included. Its readers answer false
// for anything past the record's end.
class TRecord {
 public:
  TRecord() = default;
  TRecord(std::uint32_t Type, std::span<const std::uint8_t> Data) : m_type(Type), m_data(Data) {}
  std::uint32_t Type() const { return m_type; }
  std::size_t Size() const { return m_data.size(); }
  std::span<const std::uint8_t> Data() const { return m_data; }
  bool U8(std::size_t Offset, std::uint8_t& Value) const;
  bool U16(std::size_t Offset, std::uint16_t& Value) const;
  bool I16(std::size_t Offset, std::int16_t& Value) const;
  bool U32(std::size_t Offset, std::uint32_t& Value) const;
  bool I32(std::size_t Offset, std::int32_t& Value) const;
  bool F32(std::size_t Offset, float& Value) const;
  bool Point(std::size_t Offset, TPoint& Value) const;     // two 32-bit values
  bool Point16(std::size_t Offset, TPoint& Value) const;   // two 16-bit values
  bool Rect(std::size_t Offset, TRect& Value) const;
  // Whether Count items of ItemSize bytes fit from Offset on (overflow-safe).
  bool Fits(std::size_t Offset, std::uint64_t Count, std::size_t ItemSize) const;

 private:
  std::uint32_t m_type = 0;
  std::span<const std::uint8_t> m_data;
};

// A metafile in its EMF form, parsed once.
class TEnhMetafile {
 public:
  // Reads an EMF or a placeable WMF. On failure answers false with a message
  // for the user in Error and leaves the object empty. A damaged record ends
  // the record index (Truncated() then answers true) but is not a failure:
  // what came before it stays usable.
  bool LoadFromBytes(std::span<const std::uint8_t> Data, std::string& Error);
  bool LoadFromBytes(const std::string& Data, std::string& Error);
  void Clear();

  bool IsEmpty() const { return m_emf.empty(); }
  bool WasPlaceableWmf() const { return !m_source.empty(); }
  bool Truncated() const { return m_truncated; }

  // The bytes as they were loaded (the WMF itself for a placeable WMF), for
  // storing the metafile again unchanged.
  const std::vector<std::uint8_t>& SourceBytes() const { return m_source.empty() ? m_emf : m_source; }
  // The EMF form.
  const std::vector<std::uint8_t>& Bytes() const { return m_emf; }

  const THeader& Header() const { return m_header; }
  // The physical size in hundredths of a millimetre: the frame's width and
  // height for an EMF; for a placeable WMF its box over its units per inch.
  double WidthHmm() const { return m_widthHmm; }
  double HeightHmm() const { return m_heightHmm; }

  const std::vector<TRecordRef>& Records() const { return m_records; }
  TRecord Record(std::size_t Index) const;

 private:
  bool LoadEmf(std::span<const std::uint8_t> Data, std::string& Error);
  bool LoadPlaceableWmf(std::span<const std::uint8_t> Data, std::string& Error);
  void IndexRecords();

  std::vector<std::uint8_t> m_emf;
  std::vector<std::uint8_t> m_source;  // the placeable WMF as loaded; empty for an EMF
  THeader m_header;
  double m_widthHmm = 0, m_heightHmm = 0;
  std::vector<TRecordRef> m_records;
  bool m_truncated = false;
};

// ---- Typed decoders. Each answers std::nullopt when the record is of
// another type or its contents do not fit inside it.

// EMR_POLYBEZIER, POLYGON, POLYLINE, POLYBEZIERTO, POLYLINETO (32-bit
// points) and their 16-bit forms (85-89); 16-bit points are widened.
struct TPoly {
  TRect Bounds;
  std::vector<TPoint> Points;
};
std::optional<TPoly> DecodePoly(const TRecord& R);

// EMR_POLYPOLYLINE, POLYPOLYGON and their 16-bit forms (90, 91). The counts
// add up to no more than the points the record holds.
struct TPolyPoly {
  TRect Bounds;
  std::vector<std::uint32_t> Counts;
  std::vector<TPoint> Points;
};
std::optional<TPolyPoly> DecodePolyPoly(const TRecord& R);

// The two 32-bit values of EMR_MOVETOEX, LINETO, SETWINDOWEXTEX,
// SETWINDOWORGEX, SETVIEWPORTEXTEX, SETVIEWPORTORGEX, SETBRUSHORGEX.
std::optional<TPoint> DecodePair(const TRecord& R);

// The single 32-bit value of SETMAPMODE, SETBKMODE, SETPOLYFILLMODE, SETROP2,
// SETSTRETCHBLTMODE, SETTEXTALIGN, SETTEXTCOLOR, SETBKCOLOR (a COLORREF,
// 0x00BBGGRR), SETARCDIRECTION, SELECTOBJECT, DELETEOBJECT and RESTOREDC
// (a signed relative index; read it with static_cast<std::int32_t>).
std::optional<std::uint32_t> DecodeValue(const TRecord& R);

// EMR_SETWORLDTRANSFORM.
std::optional<TXform> DecodeSetTransform(const TRecord& R);
// EMR_MODIFYWORLDTRANSFORM.
struct TModifyTransform {
  TXform Xform;
  std::uint32_t Mode = 0;
};
std::optional<TModifyTransform> DecodeModifyTransform(const TRecord& R);

// EMR_CREATEPEN (Width is the pen width's x) and EMR_EXTCREATEPEN.
struct TPen {
  std::uint32_t Index = 0;
  std::uint32_t Style = 0;
  std::uint32_t Width = 0;
  std::uint32_t Colour = 0;
  std::uint32_t BrushStyle = 0;  // EXTCREATEPEN only
  std::uint32_t Hatch = 0;       // EXTCREATEPEN only
};
std::optional<TPen> DecodePen(const TRecord& R);

// EMR_CREATEBRUSHINDIRECT.
struct TBrush {
  std::uint32_t Index = 0;
  std::uint32_t Style = 0;
  std::uint32_t Colour = 0;
  std::uint32_t Hatch = 0;
};
std::optional<TBrush> DecodeBrush(const TRecord& R);

// EMR_EXTCREATEFONTINDIRECTW (its LOGFONTW). FaceName holds the wide
// characters before the first NUL, at most 32.
struct TFont {
  std::uint32_t Index = 0;
  std::int32_t Height = 0, Width = 0, Escapement = 0, Orientation = 0, Weight = 0;
  std::uint8_t Italic = 0, Underline = 0, StrikeOut = 0, CharSet = 0;
  std::uint8_t OutPrecision = 0, ClipPrecision = 0, Quality = 0, PitchAndFamily = 0;
  std::u16string FaceName;
};
std::optional<TFont> DecodeFont(const TRecord& R);

// EMR_EXTTEXTOUTA and EXTTEXTOUTW. Wide holds the characters of a W record,
// Narrow the bytes of an A record; Dx the advances (empty when the record
// has none; two per character with ETO_PDY).
struct TText {
  TRect Bounds;
  std::uint32_t GraphicsMode = 0;
  float ExScale = 0, EyScale = 0;
  TPoint Reference;
  std::uint32_t Options = 0;
  TRect Rectangle;  // zero with ETO_NO_RECT
  bool IsWide = false;
  std::u16string Wide;
  std::string Narrow;
  std::vector<std::int32_t> Dx;
};
std::optional<TText> DecodeText(const TRecord& R);

// EMR_ELLIPSE and RECTANGLE.
std::optional<TRect> DecodeBox(const TRecord& R);
// EMR_ROUNDRECT.
struct TRoundRect {
  TRect Box;
  TPoint Corner;  // width and height of the corner ellipse
};
std::optional<TRoundRect> DecodeRoundRect(const TRecord& R);
// EMR_ARC, CHORD, PIE and ARCTO.
struct TArc {
  TRect Box;
  TPoint Start, End;
};
std::optional<TArc> DecodeArc(const TRecord& R);

}  // namespace orv::emf
