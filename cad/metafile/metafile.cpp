/*
 * Loads an enhanced metafile, or a placeable WMF converted to one, indexes its records and decodes
 * single records into plain structures. LoadFromBytes picks the format by the first four bytes,
 * and both ways end in IndexRecords, which fills the header and a list of types, offsets and
 * sizes. Record hands out an entry of that list as a TRecord, whose getters check each offset
 * against the record's end. A decoder given a type it does not handle, or a record too short for
 * its fields, returns nullopt.
 */
#include "cad/metafile/metafile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cad/metafile/wmf_convert.h"

namespace orv::emf {

namespace {

constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
// IndexRecords reads header fields up to an 8-byte point at offset 80, so 88 bytes is the least it
// can work with.
constexpr std::size_t kMinHeaderSize = 88;
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;

// Joins the bytes in little-endian order, whatever the machine's own byte order or the data's
// alignment. There is no bounds check here: the caller must know that four bytes are present at
// Offset.
std::uint32_t ReadU32(std::span<const std::uint8_t> Data, std::size_t Offset) {
  return std::uint32_t(Data[Offset]) | std::uint32_t(Data[Offset + 1]) << 8 |
         std::uint32_t(Data[Offset + 2]) << 16 | std::uint32_t(Data[Offset + 3]) << 24;
}

}  // namespace

// ---- TRecord

bool TRecord::Fits(std::size_t Offset, std::uint64_t Count, std::size_t ItemSize) const {
  // The first test keeps the subtraction below from wrapping. Dividing the bytes left, instead of
  // multiplying Count by ItemSize, avoids overflow with a count taken from the file. In a 100-byte
  // record, offset 28 leaves 72 bytes, so 9 points of 8 bytes fit and 10 do not.
  if (Offset > m_data.size()) return false;
  const std::uint64_t left = m_data.size() - Offset;
  if (ItemSize == 0) return true;
  return Count <= left / ItemSize;
}

bool TRecord::U8(std::size_t Offset, std::uint8_t& Value) const {
  if (!Fits(Offset, 1, 1)) return false;
  Value = m_data[Offset];
  return true;
}

bool TRecord::U16(std::size_t Offset, std::uint16_t& Value) const {
  if (!Fits(Offset, 1, 2)) return false;
  Value = std::uint16_t(m_data[Offset] | m_data[Offset + 1] << 8);
  return true;
}

bool TRecord::I16(std::size_t Offset, std::int16_t& Value) const {
  std::uint16_t u;
  if (!U16(Offset, u)) return false;
  Value = static_cast<std::int16_t>(u);
  return true;
}

bool TRecord::U32(std::size_t Offset, std::uint32_t& Value) const {
  if (!Fits(Offset, 1, 4)) return false;
  Value = ReadU32(m_data, Offset);
  return true;
}

bool TRecord::I32(std::size_t Offset, std::int32_t& Value) const {
  std::uint32_t u;
  if (!U32(Offset, u)) return false;
  Value = static_cast<std::int32_t>(u);
  return true;
}

bool TRecord::F32(std::size_t Offset, float& Value) const {
  std::uint32_t u;
  if (!U32(Offset, u)) return false;
  std::memcpy(&Value, &u, sizeof Value);
  return true;
}

bool TRecord::Point(std::size_t Offset, TPoint& Value) const {
  // On failure the first coordinate may already have been written, so Value is to be used only
  // when the result is true.
  return I32(Offset, Value.X) && I32(Offset + 4, Value.Y);
}

bool TRecord::Point16(std::size_t Offset, TPoint& Value) const {
  std::int16_t x, y;
  if (!I16(Offset, x) || !I16(Offset + 2, y)) return false;
  Value = {x, y};
  return true;
}

bool TRecord::Rect(std::size_t Offset, TRect& Value) const {
  return I32(Offset, Value.Left) && I32(Offset + 4, Value.Top) && I32(Offset + 8, Value.Right) &&
         I32(Offset + 12, Value.Bottom);
}

// ---- TEnhMetafile

void TEnhMetafile::Clear() {
  m_emf.clear();
  m_source.clear();
  m_header = {};
  m_widthHmm = m_heightHmm = 0;
  m_records.clear();
  m_truncated = false;
}

bool TEnhMetafile::LoadFromBytes(const std::string& Data, std::string& Error) {
  return LoadFromBytes(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(Data.data()), Data.size()), Error);
}

bool TEnhMetafile::LoadFromBytes(std::span<const std::uint8_t> Data, std::string& Error) {
  // Data must not view this object's own buffers, since they are emptied before it is read.
  Clear();
  bool ok = false;
  if (Data.size() >= 4 && ReadU32(Data, 0) == kPlaceableKey)
    ok = LoadPlaceableWmf(Data, Error);
  else
    ok = LoadEmf(Data, Error);
  if (!ok) Clear();
  return ok;
}

bool TEnhMetafile::LoadEmf(std::span<const std::uint8_t> Data, std::string& Error) {
  if (Data.size() < kMinHeaderSize || ReadU32(Data, 0) != EMR_HEADER || ReadU32(Data, 40) != kEmfSignature) {
    Error = "The data is not an enhanced metafile or a placeable Windows metafile.";
    return false;
  }
  const std::uint32_t headerSize = ReadU32(Data, 4);
  // IndexRecords takes a view of this many bytes and starts its walk with this record, so the size
  // must lie within the data and keep the next record on a 4-byte boundary.
  if (headerSize < kMinHeaderSize || headerSize % 4 != 0 || headerSize > Data.size()) {
    Error = "The metafile's header is damaged.";
    return false;
  }
  m_emf.assign(Data.begin(), Data.end());
  IndexRecords();
  return true;
}

bool TEnhMetafile::LoadPlaceableWmf(std::span<const std::uint8_t> Data, std::string& Error) {
  TWmfConversion conversion;
  if (!ConvertPlaceableWmf(Data, conversion, Error)) return false;
  m_source.assign(Data.begin(), Data.end());
  m_emf = std::move(conversion.Emf);
  // IndexRecords sets the extent from the converted header, so the conversion's own sizes have to
  // be assigned after it. Truncation noticed by either of the two counts.
  IndexRecords();
  m_widthHmm = conversion.WidthHmm;
  m_heightHmm = conversion.HeightHmm;
  m_truncated = m_truncated || conversion.Truncated;
  return true;
}

void TEnhMetafile::IndexRecords() {
  const std::span<const std::uint8_t> data(m_emf);
  TRecord header(EMR_HEADER, data.first(ReadU32(data, 4)));
  THeader& h = m_header;
  header.Rect(8, h.Bounds);
  header.Rect(24, h.Frame);
  header.U32(44, h.Version);
  header.U32(48, h.Bytes);
  header.U32(52, h.Records);
  header.U16(56, h.Handles);
  header.Point(72, h.Device);
  header.Point(80, h.Millimeters);
  // The frame's extent as a double: no overflow for extreme corners.
  m_widthHmm = std::abs(double(h.Frame.Right) - double(h.Frame.Left));
  m_heightHmm = std::abs(double(h.Frame.Bottom) - double(h.Frame.Top));

  // The header's own byte count bounds the walk when it is plausible; data
  // after it (padding on the clipboard) is not records.
  std::size_t end = m_emf.size();
  // In a 1000-byte buffer a header count of 960 ends the walk at 960; a count of 0 or 4000 is
  // passed over and the whole buffer is walked.
  if (h.Bytes >= header.Size() && h.Bytes < end) end = h.Bytes;

  std::size_t offset = 0;
  while (offset + 8 <= end) {
    const std::uint32_t type = ReadU32(data, offset);
    const std::uint32_t size = ReadU32(data, offset + 4);
    // A size below 8 cannot cover the record's own type and size, and 0 would hold the loop in
    // place forever. The records listed before a bad one stay usable.
    if (size < 8 || size % 4 != 0 || size > end - offset) {
      m_truncated = true;
      break;
    }
    m_records.push_back({type, static_cast<std::uint32_t>(offset), size});
    offset += size;
    if (type == EMR_EOF) break;
  }
  if (m_records.empty() || m_records.back().Type != EMR_EOF) m_truncated = true;
}

TRecord TEnhMetafile::Record(std::size_t Index) const {
  if (Index >= m_records.size()) return {};
  const TRecordRef& r = m_records[Index];
  return TRecord(r.Type, std::span<const std::uint8_t>(m_emf).subspan(r.Offset, r.Size));
}

// ---- Decoders

namespace {

// The range tests rest on the five poly types having consecutive numbers, from Bezier to line-to,
// in the 32-bit group and again in the 16-bit group.
bool IsPoly32(std::uint32_t Type) { return Type >= EMR_POLYBEZIER && Type <= EMR_POLYLINETO; }
bool IsPoly16(std::uint32_t Type) { return Type >= EMR_POLYBEZIER16 && Type <= EMR_POLYLINETO16; }

bool ReadPoints(const TRecord& R, std::size_t Offset, std::uint64_t Count, bool Short,
                std::vector<TPoint>& Points) {
  const std::size_t item = Short ? 4 : 8;
  // This must come before the resize, so that a huge count in a short record cannot cause a huge
  // allocation.
  if (!R.Fits(Offset, Count, item)) return false;
  Points.resize(static_cast<std::size_t>(Count));
  for (std::size_t i = 0; i < Points.size(); ++i) {
    const bool ok = Short ? R.Point16(Offset + i * item, Points[i]) : R.Point(Offset + i * item, Points[i]);
    if (!ok) return false;
  }
  return true;
}

bool ReadXform(const TRecord& R, std::size_t Offset, TXform& X) {
  return R.F32(Offset, X.M11) && R.F32(Offset + 4, X.M12) && R.F32(Offset + 8, X.M21) &&
         R.F32(Offset + 12, X.M22) && R.F32(Offset + 16, X.Dx) && R.F32(Offset + 20, X.Dy);
}

}  // namespace

std::optional<TPoly> DecodePoly(const TRecord& R) {
  const bool short16 = IsPoly16(R.Type());
  if (!short16 && !IsPoly32(R.Type())) return std::nullopt;
  TPoly poly;
  std::uint32_t count = 0;
  if (!R.Rect(8, poly.Bounds) || !R.U32(24, count)) return std::nullopt;
  if (!ReadPoints(R, 28, count, short16, poly.Points)) return std::nullopt;
  return poly;
}

std::optional<TPolyPoly> DecodePolyPoly(const TRecord& R) {
  const std::uint32_t t = R.Type();
  const bool short16 = t == EMR_POLYPOLYLINE16 || t == EMR_POLYPOLYGON16;
  if (!short16 && t != EMR_POLYPOLYLINE && t != EMR_POLYPOLYGON) return std::nullopt;
  TPolyPoly pp;
  std::uint32_t polys = 0, points = 0;
  if (!R.Rect(8, pp.Bounds) || !R.U32(24, polys) || !R.U32(28, points)) return std::nullopt;
  if (!R.Fits(32, polys, 4)) return std::nullopt;
  pp.Counts.resize(polys);
  std::uint64_t total = 0;
  for (std::uint32_t i = 0; i < polys; ++i) {
    R.U32(32 + std::size_t(i) * 4, pp.Counts[i]);
    total += pp.Counts[i];
  }
  // The counts may add up to fewer points than the record holds but not to more, so Points can be
  // split by Counts without running past its end. The 64-bit total cannot wrap to a small sum.
  // With counts 3 and 4 and 7 points, the points begin at 32 + 2 * 4 = 40.
  if (total > points) return std::nullopt;
  if (!ReadPoints(R, 32 + std::size_t(polys) * 4, points, short16, pp.Points)) return std::nullopt;
  return pp;
}

std::optional<TPoint> DecodePair(const TRecord& R) {
  switch (R.Type()) {
    case EMR_MOVETOEX:
    case EMR_LINETO:
    case EMR_SETWINDOWEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SETVIEWPORTORGEX:
    case EMR_SETBRUSHORGEX:
      break;
    default:
      return std::nullopt;
  }
  TPoint p;
  if (!R.Point(8, p)) return std::nullopt;
  return p;
}

// The value comes back unsigned whatever its meaning. EMR_RESTOREDC holds a signed level, so -1
// arrives as 0xFFFFFFFF and the caller has to cast it.
std::optional<std::uint32_t> DecodeValue(const TRecord& R) {
  switch (R.Type()) {
    case EMR_SETMAPMODE:
    case EMR_SETBKMODE:
    case EMR_SETPOLYFILLMODE:
    case EMR_SETROP2:
    case EMR_SETSTRETCHBLTMODE:
    case EMR_SETTEXTALIGN:
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR:
    case EMR_SETARCDIRECTION:
    case EMR_SELECTOBJECT:
    case EMR_DELETEOBJECT:
    case EMR_RESTOREDC:
      break;
    default:
      return std::nullopt;
  }
  std::uint32_t v = 0;
  if (!R.U32(8, v)) return std::nullopt;
  return v;
}

std::optional<TXform> DecodeSetTransform(const TRecord& R) {
  TXform x;
  if (R.Type() != EMR_SETWORLDTRANSFORM || !ReadXform(R, 8, x)) return std::nullopt;
  return x;
}

std::optional<TModifyTransform> DecodeModifyTransform(const TRecord& R) {
  TModifyTransform m;
  if (R.Type() != EMR_MODIFYWORLDTRANSFORM || !ReadXform(R, 8, m.Xform) || !R.U32(32, m.Mode))
    return std::nullopt;
  return m;
}

std::optional<TPen> DecodePen(const TRecord& R) {
  TPen pen;
  if (R.Type() == EMR_CREATEPEN) {
    // The width is stored as a point: its x at 16 is taken and its y at 20 is skipped, which is
    // why the colour follows at 24.
    if (!R.U32(8, pen.Index) || !R.U32(12, pen.Style) || !R.U32(16, pen.Width) || !R.U32(24, pen.Colour))
      return std::nullopt;
    return pen;
  }
  if (R.Type() == EMR_EXTCREATEPEN) {
    // ihPen, offBmi, cbBmi, offBits, cbBits, then the LOGPENEX.
    if (!R.U32(8, pen.Index) || !R.U32(28, pen.Style) || !R.U32(32, pen.Width) || !R.U32(36, pen.BrushStyle) ||
        !R.U32(40, pen.Colour) || !R.U32(44, pen.Hatch))
      return std::nullopt;
    return pen;
  }
  return std::nullopt;
}

std::optional<TBrush> DecodeBrush(const TRecord& R) {
  TBrush b;
  if (R.Type() != EMR_CREATEBRUSHINDIRECT || !R.U32(8, b.Index) || !R.U32(12, b.Style) || !R.U32(16, b.Colour) ||
      !R.U32(20, b.Hatch))
    return std::nullopt;
  return b;
}

std::optional<TFont> DecodeFont(const TRecord& R) {
  if (R.Type() != EMR_EXTCREATEFONTINDIRECTW) return std::nullopt;
  // ihFont, then the LOGFONTW: five 32-bit values, eight bytes, 32 wide
  // characters of face name.
  constexpr std::size_t lf = 12;
  TFont f;
  // The Fits test covers the eight single bytes and the 64-byte name at once, so the reads after
  // it cannot fail and their results are not tested.
  if (!R.U32(8, f.Index) || !R.I32(lf, f.Height) || !R.I32(lf + 4, f.Width) || !R.I32(lf + 8, f.Escapement) ||
      !R.I32(lf + 12, f.Orientation) || !R.I32(lf + 16, f.Weight) || !R.Fits(lf + 20, 8 + 64, 1))
    return std::nullopt;
  R.U8(lf + 20, f.Italic);
  R.U8(lf + 21, f.Underline);
  R.U8(lf + 22, f.StrikeOut);
  R.U8(lf + 23, f.CharSet);
  R.U8(lf + 24, f.OutPrecision);
  R.U8(lf + 25, f.ClipPrecision);
  R.U8(lf + 26, f.Quality);
  R.U8(lf + 27, f.PitchAndFamily);
  // The name ends at the first zero or after 32 characters, so one that fills the whole field
  // needs no terminator.
  for (std::size_t i = 0; i < 32; ++i) {
    std::uint16_t c = 0;
    R.U16(lf + 28 + i * 2, c);
    if (c == 0) break;
    f.FaceName.push_back(static_cast<char16_t>(c));
  }
  return f;
}

std::optional<TText> DecodeText(const TRecord& R) {
  if (R.Type() != EMR_EXTTEXTOUTA && R.Type() != EMR_EXTTEXTOUTW) return std::nullopt;
  TText t;
  t.IsWide = R.Type() == EMR_EXTTEXTOUTW;
  std::uint32_t chars = 0, offString = 0, offDx = 0;
  if (!R.Rect(8, t.Bounds) || !R.U32(24, t.GraphicsMode) || !R.F32(28, t.ExScale) || !R.F32(32, t.EyScale) ||
      !R.Point(36, t.Reference) || !R.U32(44, chars) || !R.U32(48, offString) || !R.U32(52, t.Options))
    return std::nullopt;
  // With ETO_NO_RECT the 16-byte rectangle is left out of the record, so the offset of the
  // advances moves up from 72 to 56.
  std::size_t dxAt = 56;
  if (!(t.Options & ETO_NO_RECT)) {
    if (!R.Rect(56, t.Rectangle)) return std::nullopt;
    dxAt = 72;
  }
  if (!R.U32(dxAt, offDx)) return std::nullopt;
  const std::size_t unit = t.IsWide ? 2 : 1;
  // offString counts from the start of the record. An empty text skips the test, so its offset may
  // hold anything.
  if (chars > 0 && !R.Fits(offString, chars, unit)) return std::nullopt;
  if (t.IsWide) {
    t.Wide.resize(chars);
    for (std::uint32_t i = 0; i < chars; ++i) {
      std::uint16_t c = 0;
      R.U16(offString + std::size_t(i) * 2, c);
      t.Wide[i] = static_cast<char16_t>(c);
    }
  } else if (chars > 0) {
    const auto bytes = R.Data().subspan(offString, chars);
    t.Narrow.assign(bytes.begin(), bytes.end());
  }
  // The advances are optional; when they are named they must all be there.
  if (offDx != 0 && chars > 0) {
    // With ETO_PDY each character has an x and a y advance, so 5 characters take 10 values, or 40
    // bytes; otherwise they take 5.
    const std::uint64_t n = std::uint64_t(chars) * ((t.Options & ETO_PDY) ? 2 : 1);
    if (!R.Fits(offDx, n, 4)) return std::nullopt;
    t.Dx.resize(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < t.Dx.size(); ++i) R.I32(offDx + i * 4, t.Dx[i]);
  }
  return t;
}

std::optional<TRect> DecodeBox(const TRecord& R) {
  TRect box;
  if ((R.Type() != EMR_ELLIPSE && R.Type() != EMR_RECTANGLE) || !R.Rect(8, box)) return std::nullopt;
  return box;
}

std::optional<TRoundRect> DecodeRoundRect(const TRecord& R) {
  TRoundRect rr;
  if (R.Type() != EMR_ROUNDRECT || !R.Rect(8, rr.Box) || !R.Point(24, rr.Corner)) return std::nullopt;
  return rr;
}

// The four types share one layout: box at 8, start at 24, end at 32. The type is not stored in the
// result here, so the caller needs R.Type() to tell a pie from a chord.
std::optional<TArc> DecodeArc(const TRecord& R) {
  const std::uint32_t t = R.Type();
  if (t != EMR_ARC && t != EMR_CHORD && t != EMR_PIE && t != EMR_ARCTO) return std::nullopt;
  TArc a;
  if (!R.Rect(8, a.Box) || !R.Point(24, a.Start) || !R.Point(32, a.End)) return std::nullopt;
  return a;
}

}  // namespace orv::emf
