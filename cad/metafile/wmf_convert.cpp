#include "cad/metafile/wmf_convert.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <set>

#include "cad/metafile/metafile.h"

namespace orv::emf {

namespace {

// WMF record functions converted here.
enum : std::uint16_t {
  META_EOF = 0x0000,
  META_SAVEDC = 0x001E,
  META_SETBKMODE = 0x0102,
  META_SETMAPMODE = 0x0103,
  META_SETROP2 = 0x0104,
  META_SETPOLYFILLMODE = 0x0106,
  META_SETSTRETCHBLTMODE = 0x0107,
  META_RESTOREDC = 0x0127,
  META_SELECTOBJECT = 0x012D,
  META_SETTEXTALIGN = 0x012E,
  META_DELETEOBJECT = 0x01F0,
  META_SETBKCOLOR = 0x0201,
  META_SETTEXTCOLOR = 0x0209,
  META_SETWINDOWORG = 0x020B,
  META_SETWINDOWEXT = 0x020C,
  META_SETVIEWPORTORG = 0x020D,
  META_SETVIEWPORTEXT = 0x020E,
  META_LINETO = 0x0213,
  META_MOVETO = 0x0214,
  META_POLYGON = 0x0324,
  META_POLYLINE = 0x0325,
  META_ELLIPSE = 0x0418,
  META_RECTANGLE = 0x041B,
  META_TEXTOUT = 0x0521,
  META_POLYPOLYGON = 0x0538,
  META_ROUNDRECT = 0x061C,
  META_ARC = 0x0817,
  META_PIE = 0x081A,
  META_CHORD = 0x0830,
  META_EXTTEXTOUT = 0x0A32,
  META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEFONTINDIRECT = 0x02FB,
  META_CREATEBRUSHINDIRECT = 0x02FC,
  // Objects that take a slot of the object table but have no EMF form here
  // (palettes, pattern brushes, regions): their slot is kept so later
  // indices stay right.
  META_CREATEPALETTE = 0x00F7,
  META_DIBCREATEPATTERNBRUSH = 0x0142,
  META_CREATEPATTERNBRUSH = 0x01F9,
  META_CREATEREGION = 0x06FF,
};

constexpr std::size_t kPlaceableSize = 22;

std::uint16_t Word(std::span<const std::uint8_t> D, std::size_t At) {
  return std::uint16_t(D[At] | D[At + 1] << 8);
}
std::uint32_t DWord(std::span<const std::uint8_t> D, std::size_t At) {
  return std::uint32_t(Word(D, At)) | std::uint32_t(Word(D, At + 2)) << 16;
}

// One WMF record's parameter words; reading past them fails.
class TWmfParams {
 public:
  TWmfParams(std::span<const std::uint8_t> Params) : m_p(Params) {}
  std::size_t Words() const { return m_p.size() / 2; }
  bool Has(std::size_t Words) const { return Words <= this->Words(); }
  std::int16_t S(std::size_t I) const { return static_cast<std::int16_t>(Word(m_p, I * 2)); }
  std::uint16_t U(std::size_t I) const { return Word(m_p, I * 2); }
  std::uint32_t U32(std::size_t I) const { return DWord(m_p, I * 2); }
  std::uint8_t Byte(std::size_t At) const { return m_p[At]; }
  std::span<const std::uint8_t> Bytes(std::size_t At, std::size_t N) const { return m_p.subspan(At, N); }

 private:
  std::span<const std::uint8_t> m_p;
};

class TEmfWriter {
 public:
  std::size_t Begin(std::uint32_t Type) {
    const std::size_t at = m_out.size();
    Put32(Type);
    Put32(0);
    return at;
  }
  void End(std::size_t At) {
    while (m_out.size() % 4 != 0) m_out.push_back(0);
    Set32(At + 4, static_cast<std::uint32_t>(m_out.size() - At));
    ++m_records;
  }
  void Put32(std::uint32_t V) {
    for (int i = 0; i < 4; ++i) m_out.push_back(std::uint8_t(V >> (8 * i)));
  }
  void PutI32(std::int32_t V) { Put32(static_cast<std::uint32_t>(V)); }
  void Put16(std::uint16_t V) {
    m_out.push_back(std::uint8_t(V));
    m_out.push_back(std::uint8_t(V >> 8));
  }
  void Put8(std::uint8_t V) { m_out.push_back(V); }
  void PutRect(const TRect& R) {
    PutI32(R.Left);
    PutI32(R.Top);
    PutI32(R.Right);
    PutI32(R.Bottom);
  }
  void Set32(std::size_t At, std::uint32_t V) {
    for (int i = 0; i < 4; ++i) m_out[At + i] = std::uint8_t(V >> (8 * i));
  }
  std::size_t Pos() const { return m_out.size(); }
  std::uint32_t Records() const { return m_records; }
  std::vector<std::uint8_t>& Out() { return m_out; }

  // Records of one value, of a point pair and of a box, as most converted
  // records are.
  void Value(std::uint32_t Type, std::uint32_t V) {
    const std::size_t at = Begin(Type);
    Put32(V);
    End(at);
  }
  void Pair(std::uint32_t Type, std::int32_t X, std::int32_t Y) {
    const std::size_t at = Begin(Type);
    PutI32(X);
    PutI32(Y);
    End(at);
  }

 private:
  std::vector<std::uint8_t> m_out;
  std::uint32_t m_records = 0;
};

// The WMF object table: a created object takes the lowest free slot, a
// deleted one frees it. Slot i is EMF object index i + 1 (0 is the
// metafile itself in EMF). Freed slots are kept sorted, so a file of many
// objects costs no search per object.
class TSlots {
 public:
  std::uint32_t Take() {
    std::uint32_t slot;
    if (!m_free.empty()) {
      slot = *m_free.begin();
      m_free.erase(m_free.begin());
      m_used[slot] = true;
    } else {
      slot = static_cast<std::uint32_t>(m_used.size());
      m_used.push_back(true);
    }
    return slot + 1;
  }
  bool Used(std::uint16_t Slot) const { return Slot < m_used.size() && m_used[Slot]; }
  void Free(std::uint16_t Slot) {
    if (!Used(Slot)) return;
    m_used[Slot] = false;
    m_free.insert(Slot);
  }
  std::uint32_t Handles() const { return static_cast<std::uint32_t>(m_used.size()) + 1; }

 private:
  std::vector<bool> m_used;
  std::set<std::uint32_t> m_free;
};

TRect PointBounds(const std::vector<TPoint>& Points) {
  if (Points.empty()) return {};
  TRect r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (const TPoint& p : Points) {
    r.Left = std::min(r.Left, p.X);
    r.Top = std::min(r.Top, p.Y);
    r.Right = std::max(r.Right, p.X);
    r.Bottom = std::max(r.Bottom, p.Y);
  }
  return r;
}

// Points as (x, y) word pairs from word First on.
bool WmfPoints(const TWmfParams& P, std::size_t First, std::size_t Count, std::vector<TPoint>& Points) {
  if (!P.Has(First + Count * 2)) return false;
  Points.resize(Count);
  for (std::size_t i = 0; i < Count; ++i) Points[i] = {P.S(First + 2 * i), P.S(First + 2 * i + 1)};
  return true;
}

void PutPoints16(TEmfWriter& W, const std::vector<TPoint>& Points) {
  for (const TPoint& p : Points) {
    W.Put16(static_cast<std::uint16_t>(p.X));
    W.Put16(static_cast<std::uint16_t>(p.Y));
  }
}

void PutText(TEmfWriter& W, std::int32_t X, std::int32_t Y, std::uint32_t Options, const TRect& Rect,
             std::span<const std::uint8_t> Chars, const std::vector<std::int16_t>& Dx) {
  const std::size_t at = W.Begin(EMR_EXTTEXTOUTA);
  W.PutRect({});
  W.Put32(1);  // GM_COMPATIBLE
  W.Put32(0);  // exScale, eyScale: 0.0f
  W.Put32(0);
  W.PutI32(X);
  W.PutI32(Y);
  W.Put32(static_cast<std::uint32_t>(Chars.size()));
  const std::uint32_t offString = 76;
  const std::uint32_t padded = static_cast<std::uint32_t>((Chars.size() + 3) / 4 * 4);
  W.Put32(offString);
  W.Put32(Options & ~ETO_NO_RECT);
  W.PutRect(Rect);
  W.Put32(Dx.empty() ? 0 : offString + padded);
  for (std::uint8_t c : Chars) W.Put8(c);
  while ((W.Pos() - at) % 4 != 0) W.Put8(0);
  for (std::int16_t d : Dx) W.PutI32(d);
  W.End(at);
}

// A record of the device context: saved and restored states, modes, colours, origins and extents, the pen position: false when its parameters do not fit it; nothing
// when the record is of another kind.
std::optional<bool> ConvertStateRecord(std::uint16_t Function, const TWmfParams& P, TEmfWriter& W) {
  switch (Function) {
    case META_SAVEDC: {
      const std::size_t at = W.Begin(EMR_SAVEDC);
      W.End(at);
      return true;
    }
    case META_RESTOREDC:
      if (!P.Has(1)) return false;
      W.Value(EMR_RESTOREDC, static_cast<std::uint32_t>(std::int32_t(P.S(0))));
      return true;
    case META_SETBKMODE:
    case META_SETMAPMODE:
    case META_SETROP2:
    case META_SETPOLYFILLMODE:
    case META_SETSTRETCHBLTMODE:
    case META_SETTEXTALIGN: {
      if (!P.Has(1)) return false;
      const std::uint32_t type = Function == META_SETBKMODE        ? EMR_SETBKMODE
                                 : Function == META_SETMAPMODE     ? EMR_SETMAPMODE
                                 : Function == META_SETROP2        ? EMR_SETROP2
                                 : Function == META_SETPOLYFILLMODE ? EMR_SETPOLYFILLMODE
                                 : Function == META_SETSTRETCHBLTMODE ? EMR_SETSTRETCHBLTMODE
                                                                       : EMR_SETTEXTALIGN;
      W.Value(type, P.U(0));
      return true;
    }
    case META_SETBKCOLOR:
    case META_SETTEXTCOLOR:
      if (!P.Has(2)) return false;
      W.Value(Function == META_SETBKCOLOR ? EMR_SETBKCOLOR : EMR_SETTEXTCOLOR, P.U32(0));
      return true;
    case META_SETWINDOWORG:
    case META_SETWINDOWEXT:
    case META_SETVIEWPORTORG:
    case META_SETVIEWPORTEXT:
    case META_LINETO:
    case META_MOVETO: {
      if (!P.Has(2)) return false;
      const std::uint32_t type = Function == META_SETWINDOWORG     ? EMR_SETWINDOWORGEX
                                 : Function == META_SETWINDOWEXT   ? EMR_SETWINDOWEXTEX
                                 : Function == META_SETVIEWPORTORG ? EMR_SETVIEWPORTORGEX
                                 : Function == META_SETVIEWPORTEXT ? EMR_SETVIEWPORTEXTEX
                                 : Function == META_LINETO         ? EMR_LINETO
                                                                   : EMR_MOVETOEX;
      W.Pair(type, P.S(1), P.S(0));  // WMF stores y first
      return true;
    }
    default:
      return std::nullopt;
  }
}

// A record of ellipses, rectangles, rounded rectangles, arcs, pies and chords: false when its parameters do not fit it; nothing
// when the record is of another kind.
std::optional<bool> ConvertShapeRecord(std::uint16_t Function, const TWmfParams& P, TEmfWriter& W) {
  switch (Function) {
    case META_ELLIPSE:
    case META_RECTANGLE: {
      if (!P.Has(4)) return false;
      const std::size_t at = W.Begin(Function == META_ELLIPSE ? EMR_ELLIPSE : EMR_RECTANGLE);
      W.PutRect({P.S(3), P.S(2), P.S(1), P.S(0)});
      W.End(at);
      return true;
    }
    case META_ROUNDRECT: {
      if (!P.Has(6)) return false;
      const std::size_t at = W.Begin(EMR_ROUNDRECT);
      W.PutRect({P.S(5), P.S(4), P.S(3), P.S(2)});
      W.PutI32(P.S(1));
      W.PutI32(P.S(0));
      W.End(at);
      return true;
    }
    case META_ARC:
    case META_PIE:
    case META_CHORD: {
      if (!P.Has(8)) return false;
      const std::size_t at = W.Begin(Function == META_ARC ? EMR_ARC : Function == META_PIE ? EMR_PIE : EMR_CHORD);
      W.PutRect({P.S(7), P.S(6), P.S(5), P.S(4)});
      W.PutI32(P.S(3));
      W.PutI32(P.S(2));
      W.PutI32(P.S(1));
      W.PutI32(P.S(0));
      W.End(at);
      return true;
    }
    default:
      return std::nullopt;
  }
}

// A record of polygons, polylines and sets of polygons: false when its parameters do not fit it; nothing
// when the record is of another kind.
std::optional<bool> ConvertPolyRecord(std::uint16_t Function, const TWmfParams& P, TEmfWriter& W) {
  switch (Function) {
    case META_POLYGON:
    case META_POLYLINE: {
      if (!P.Has(1)) return false;
      std::vector<TPoint> points;
      if (!WmfPoints(P, 1, P.U(0), points)) return false;
      const std::size_t at = W.Begin(Function == META_POLYGON ? EMR_POLYGON16 : EMR_POLYLINE16);
      W.PutRect(PointBounds(points));
      W.Put32(static_cast<std::uint32_t>(points.size()));
      PutPoints16(W, points);
      W.End(at);
      return true;
    }
    case META_POLYPOLYGON: {
      if (!P.Has(1)) return false;
      const std::size_t polys = P.U(0);
      if (!P.Has(1 + polys)) return false;
      std::size_t total = 0;
      for (std::size_t i = 0; i < polys; ++i) total += P.U(1 + i);
      std::vector<TPoint> points;
      if (!WmfPoints(P, 1 + polys, total, points)) return false;
      const std::size_t at = W.Begin(EMR_POLYPOLYGON16);
      W.PutRect(PointBounds(points));
      W.Put32(static_cast<std::uint32_t>(polys));
      W.Put32(static_cast<std::uint32_t>(total));
      for (std::size_t i = 0; i < polys; ++i) W.Put32(P.U(1 + i));
      PutPoints16(W, points);
      W.End(at);
      return true;
    }
    default:
      return std::nullopt;
  }
}

// A record of texts: false when its parameters do not fit it; nothing
// when the record is of another kind.
std::optional<bool> ConvertTextRecord(std::uint16_t Function, const TWmfParams& P, TEmfWriter& W) {
  switch (Function) {
    case META_TEXTOUT: {
      if (!P.Has(1)) return false;
      const std::size_t n = P.U(0);
      const std::size_t words = (n + 1) / 2;
      if (!P.Has(1 + words + 2)) return false;
      PutText(W, P.S(1 + words + 1), P.S(1 + words), 0, {}, P.Bytes(2, n), {});
      return true;
    }
    case META_EXTTEXTOUT: {
      if (!P.Has(4)) return false;
      const std::size_t n = P.U(2);
      const std::uint16_t options = P.U(3);
      std::size_t next = 4;
      TRect rect;
      if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
        if (!P.Has(8)) return false;
        rect = {P.S(4), P.S(5), P.S(6), P.S(7)};
        next = 8;
      }
      const std::size_t words = (n + 1) / 2;
      if (!P.Has(next + words)) return false;
      std::vector<std::int16_t> dx;
      if (P.Has(next + words + n) && n > 0) {
        dx.resize(n);
        for (std::size_t i = 0; i < n; ++i) dx[i] = P.S(next + words + i);
      }
      PutText(W, P.S(1), P.S(0), options, rect, P.Bytes(next * 2, n), dx);
      return true;
    }
    default:
      return std::nullopt;
  }
}

// A record of the object table: selecting, deleting and creating pens, brushes, fonts and the objects only counted: false when its parameters do not fit it; nothing
// when the record is of another kind.
std::optional<bool> ConvertObjectRecord(std::uint16_t Function, const TWmfParams& P, TEmfWriter& W, TSlots& Slots) {
  switch (Function) {
    case META_SELECTOBJECT:
    case META_DELETEOBJECT: {
      if (!P.Has(1)) return false;
      const std::uint16_t slot = P.U(0);
      if (!Slots.Used(slot)) return true;  // nothing there: nothing to select or delete
      W.Value(Function == META_SELECTOBJECT ? EMR_SELECTOBJECT : EMR_DELETEOBJECT, slot + 1u);
      if (Function == META_DELETEOBJECT) Slots.Free(slot);
      return true;
    }
    case META_CREATEPENINDIRECT: {
      if (!P.Has(5)) return false;
      const std::size_t at = W.Begin(EMR_CREATEPEN);
      W.Put32(Slots.Take());
      W.Put32(P.U(0));
      W.PutI32(P.S(1));
      W.PutI32(P.S(2));
      W.Put32(P.U32(3));
      W.End(at);
      return true;
    }
    case META_CREATEBRUSHINDIRECT: {
      if (!P.Has(4)) return false;
      const std::size_t at = W.Begin(EMR_CREATEBRUSHINDIRECT);
      W.Put32(Slots.Take());
      W.Put32(P.U(0));
      W.Put32(P.U32(1));
      W.Put32(P.U(3));
      W.End(at);
      return true;
    }
    case META_CREATEFONTINDIRECT: {
      if (!P.Has(9)) return false;  // the five heights and eight bytes
      const std::size_t at = W.Begin(EMR_EXTCREATEFONTINDIRECTW);
      W.Put32(Slots.Take());
      for (std::size_t i = 0; i < 5; ++i) W.PutI32(P.S(i));
      for (std::size_t i = 10; i < 18; ++i) W.Put8(P.Byte(i));
      // The face name is up to 32 bytes, NUL-ended, perhaps cut short by
      // the record; widened byte by byte (face names are plain ASCII).
      std::size_t i = 0;
      for (; i < 32 && 18 + i < P.Words() * 2 && P.Byte(18 + i) != 0; ++i) W.Put16(P.Byte(18 + i));
      for (; i < 32; ++i) W.Put16(0);
      W.End(at);
      return true;
    }
    case META_CREATEPALETTE:
    case META_DIBCREATEPATTERNBRUSH:
    case META_CREATEPATTERNBRUSH:
    case META_CREATEREGION:
      Slots.Take();
      return true;
    default:
      return std::nullopt;
  }
}

// Converts one record; false when its parameters do not fit it.
bool ConvertRecord(std::uint16_t Function, const TWmfParams& P, TEmfWriter& W, TSlots& Slots) {
  if (const auto done = ConvertStateRecord(Function, P, W)) return *done;
  if (const auto done = ConvertShapeRecord(Function, P, W)) return *done;
  if (const auto done = ConvertPolyRecord(Function, P, W)) return *done;
  if (const auto done = ConvertTextRecord(Function, P, W)) return *done;
  if (const auto done = ConvertObjectRecord(Function, P, W, Slots)) return *done;
  return true;  // bitmaps, clipping, escapes and the rest: not converted
}

}  // namespace

bool ConvertPlaceableWmf(std::span<const std::uint8_t> Data, TWmfConversion& Out, std::string& Error) {
  Out = {};
  if (Data.size() < kPlaceableSize + 18) {
    Error = "The Windows metafile is too short.";
    return false;
  }
  const auto s16 = [&](std::size_t At) { return static_cast<std::int16_t>(Word(Data, At)); };
  const TRect box{std::min(s16(6), s16(10)), std::min(s16(8), s16(12)), std::max(s16(6), s16(10)),
                  std::max(s16(8), s16(12))};
  const std::uint16_t inch = Word(Data, 14);
  const std::uint16_t type = Word(Data, kPlaceableSize);
  const std::uint16_t headerWords = Word(Data, kPlaceableSize + 2);
  if (inch == 0 || (type != 1 && type != 2) || headerWords != 9) {
    Error = "The Windows metafile's header is damaged.";
    return false;
  }

  TEmfWriter w;
  // The header; byte and record counts are filled in at the end.
  const std::size_t header = w.Begin(EMR_HEADER);
  w.PutRect(box);
  const auto hmm = [&](std::int32_t v) { return static_cast<std::int32_t>(std::lrint(v * 2540.0 / inch)); };
  w.PutRect({hmm(box.Left), hmm(box.Top), hmm(box.Right), hmm(box.Bottom)});
  w.Put32(0x464D4520);  // " EMF"
  w.Put32(0x10000);
  w.Put32(0);  // bytes
  w.Put32(0);  // records
  w.Put16(0);  // handles
  w.Put16(0);
  w.Put32(0);  // no description
  w.Put32(0);
  w.Put32(0);  // no palette
  // A reference device of 96 pixels per inch; nothing here depends on it.
  w.PutI32(1920);
  w.PutI32(1080);
  w.PutI32(508);
  w.PutI32(286);
  w.End(header);

  TSlots slots;
  std::size_t offset = kPlaceableSize + std::size_t(headerWords) * 2;
  for (;;) {
    if (offset == Data.size()) {
      Out.Truncated = true;  // no EOF record
      break;
    }
    if (Data.size() - offset < 6) {
      Out.Truncated = true;
      break;
    }
    const std::uint32_t words = DWord(Data, offset);
    const std::uint16_t function = Word(Data, offset + 4);
    if (words < 3 || words > (Data.size() - offset) / 2) {
      Out.Truncated = true;
      break;
    }
    if (function == META_EOF) break;
    const TWmfParams params(Data.subspan(offset + 6, std::size_t(words) * 2 - 6));
    if (!ConvertRecord(function, params, w, slots)) {
      Out.Truncated = true;
      break;
    }
    offset += std::size_t(words) * 2;
  }
  const std::size_t eof = w.Begin(EMR_EOF);
  w.Put32(0);
  w.Put32(16);
  w.Put32(20);
  w.End(eof);

  w.Set32(header + 48, static_cast<std::uint32_t>(w.Pos()));
  w.Set32(header + 52, w.Records());
  const std::uint32_t handles = std::min<std::uint32_t>(slots.Handles(), 0xFFFF);
  w.Out()[header + 56] = std::uint8_t(handles);
  w.Out()[header + 57] = std::uint8_t(handles >> 8);

  Out.Emf = std::move(w.Out());
  Out.WidthHmm = (double(box.Right) - box.Left) * 2540.0 / inch;
  Out.HeightHmm = (double(box.Bottom) - box.Top) * 2540.0 / inch;
  return true;
}

}  // namespace orv::emf
