// Metafiles written byte by byte for tests: an EMF with its header and any
// records, and a placeable WMF. Header-only, Qt-free; shared by the reader,
// player and import tests and by the fuzz seeds.
//
//   auto emf = TEmfBuilder({0, 0, 99, 49}, {0, 0, 2645, 1322})
//                  .MoveTo(0, 0).LineTo(10, 0).Eof().Bytes();
//
// Bytes() fills in the header's byte and record counts. Raw() gives the
// bytes so far, to damage them on purpose.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace orv::test {

struct TMfRect {
  std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
struct TMfPoint {
  std::int32_t X = 0, Y = 0;
};

class TEmfBuilder {
 public:
  // Bounds in device units, frame in hundredths of a millimetre.
  explicit TEmfBuilder(TMfRect Bounds = {0, 0, 99, 49}, TMfRect Frame = {0, 0, 2645, 1322}) {
    Put32(1);
    Put32(88);
    PutRect(Bounds);
    PutRect(Frame);
    Put32(0x464D4520);
    Put32(0x10000);
    Put32(0);  // bytes
    Put32(0);  // records
    Put32(0);  // handles (16 bits) and reserved
    Put32(0);  // description
    Put32(0);
    Put32(0);  // palette entries
    Put32(1920);
    Put32(1080);
    Put32(508);
    Put32(286);
    m_records = 1;
  }

  // A record of the given type whose body is the given 32-bit words.
  TEmfBuilder& Rec(std::uint32_t Type, std::initializer_list<std::uint32_t> Words) {
    return Rec(Type, std::vector<std::uint32_t>(Words));
  }
  TEmfBuilder& Rec(std::uint32_t Type, const std::vector<std::uint32_t>& Words) {
    Put32(Type);
    Put32(static_cast<std::uint32_t>(8 + 4 * Words.size()));
    for (std::uint32_t w : Words) Put32(w);
    ++m_records;
    return *this;
  }
  // A record with a size word of our choosing (for damaged files).
  TEmfBuilder& RawRec(std::uint32_t Type, std::uint32_t Size, std::initializer_list<std::uint32_t> Words) {
    Put32(Type);
    Put32(Size);
    for (std::uint32_t w : Words) Put32(w);
    ++m_records;
    return *this;
  }

  static std::uint32_t U(std::int32_t V) { return static_cast<std::uint32_t>(V); }
  static std::uint32_t F(float V) {
    std::uint32_t u;
    std::memcpy(&u, &V, 4);
    return u;
  }
  static std::uint32_t Pack16(std::int32_t X, std::int32_t Y) {
    return (static_cast<std::uint32_t>(X) & 0xFFFF) | (static_cast<std::uint32_t>(Y) & 0xFFFF) << 16;
  }

  TEmfBuilder& MoveTo(std::int32_t X, std::int32_t Y) { return Rec(27, {U(X), U(Y)}); }
  TEmfBuilder& LineTo(std::int32_t X, std::int32_t Y) { return Rec(54, {U(X), U(Y)}); }
  TEmfBuilder& MapMode(std::uint32_t Mode) { return Rec(17, {Mode}); }
  TEmfBuilder& WindowExt(std::int32_t X, std::int32_t Y) { return Rec(9, {U(X), U(Y)}); }
  TEmfBuilder& ViewportExt(std::int32_t X, std::int32_t Y) { return Rec(11, {U(X), U(Y)}); }
  TEmfBuilder& SaveDC() { return Rec(33, {}); }
  TEmfBuilder& RestoreDC(std::int32_t Relative) { return Rec(34, {U(Relative)}); }
  TEmfBuilder& Select(std::uint32_t Index) { return Rec(37, {Index}); }
  TEmfBuilder& Delete(std::uint32_t Index) { return Rec(40, {Index}); }
  TEmfBuilder& TextColour(std::uint32_t Colour) { return Rec(24, {Colour}); }
  // Style 0 solid, 5 null; colour 0x00BBGGRR.
  TEmfBuilder& Pen(std::uint32_t Index, std::uint32_t Style, std::int32_t Width, std::uint32_t Colour) {
    return Rec(38, {Index, Style, U(Width), 0, Colour});
  }
  TEmfBuilder& ExtPen(std::uint32_t Index, std::uint32_t Style, std::uint32_t Width, std::uint32_t Colour) {
    return Rec(95, {Index, 0, 0, 0, 0, Style, Width, 0, Colour, 0, 0});
  }
  // Style 0 solid, 1 null, 2 hatched.
  TEmfBuilder& Brush(std::uint32_t Index, std::uint32_t Style, std::uint32_t Colour, std::uint32_t Hatch = 0) {
    return Rec(39, {Index, Style, Colour, Hatch});
  }
  TEmfBuilder& Box(std::uint32_t Type, TMfRect R) { return Rec(Type, {U(R.Left), U(R.Top), U(R.Right), U(R.Bottom)}); }
  TEmfBuilder& Rectangle(TMfRect R) { return Box(43, R); }
  TEmfBuilder& Ellipse(TMfRect R) { return Box(42, R); }
  TEmfBuilder& RoundRect(TMfRect R, std::int32_t W, std::int32_t H) {
    return Rec(44, {U(R.Left), U(R.Top), U(R.Right), U(R.Bottom), U(W), U(H)});
  }
  // EMR_ARC (45), CHORD (46), PIE (47).
  TEmfBuilder& Arc(std::uint32_t Type, TMfRect R, TMfPoint Start, TMfPoint End) {
    return Rec(Type, {U(R.Left), U(R.Top), U(R.Right), U(R.Bottom), U(Start.X), U(Start.Y), U(End.X), U(End.Y)});
  }
  // 32-bit point records (2-6).
  TEmfBuilder& Poly(std::uint32_t Type, const std::vector<TMfPoint>& Points) {
    std::vector<std::uint32_t> w{0, 0, 0, 0, static_cast<std::uint32_t>(Points.size())};
    for (auto p : Points) {
      w.push_back(U(p.X));
      w.push_back(U(p.Y));
    }
    return Rec(Type, w);
  }
  // 16-bit point records (85-89).
  TEmfBuilder& Poly16(std::uint32_t Type, const std::vector<TMfPoint>& Points) {
    std::vector<std::uint32_t> w{0, 0, 0, 0, static_cast<std::uint32_t>(Points.size())};
    for (auto p : Points) w.push_back(Pack16(p.X, p.Y));
    return Rec(Type, w);
  }
  // EMR_POLYPOLYLINE16 (90), POLYPOLYGON16 (91).
  TEmfBuilder& PolyPoly16(std::uint32_t Type, const std::vector<std::uint32_t>& Counts,
                          const std::vector<TMfPoint>& Points) {
    std::vector<std::uint32_t> w{0, 0, 0, 0, static_cast<std::uint32_t>(Counts.size()),
                                 static_cast<std::uint32_t>(Points.size())};
    w.insert(w.end(), Counts.begin(), Counts.end());
    for (auto p : Points) w.push_back(Pack16(p.X, p.Y));
    return Rec(Type, w);
  }
  TEmfBuilder& SetTransform(float M11, float M12, float M21, float M22, float Dx, float Dy) {
    return Rec(35, {F(M11), F(M12), F(M21), F(M22), F(Dx), F(Dy)});
  }
  TEmfBuilder& ModifyTransform(float M11, float M12, float M21, float M22, float Dx, float Dy, std::uint32_t Mode) {
    return Rec(36, {F(M11), F(M12), F(M21), F(M22), F(Dx), F(Dy), Mode});
  }
  // EMR_EXTCREATEFONTINDIRECTW: the LOGFONTW with the face name.
  TEmfBuilder& Font(std::uint32_t Index, std::int32_t Height, std::uint8_t Charset, const std::u16string& Face) {
    std::vector<std::uint32_t> w{Index, U(Height), 0, 0, 0, 400, std::uint32_t(Charset) << 24, 0};
    std::u16string face = Face;
    face.resize(32, u'\0');
    for (std::size_t i = 0; i < 32; i += 2) w.push_back(std::uint32_t(face[i]) | std::uint32_t(face[i + 1]) << 16);
    return Rec(82, w);
  }
  // EMR_EXTTEXTOUTW with its rectangle and one advance per character.
  TEmfBuilder& TextW(std::int32_t X, std::int32_t Y, const std::u16string& Text, std::uint32_t Options = 0) {
    const std::uint32_t n = static_cast<std::uint32_t>(Text.size());
    const std::uint32_t stringWords = (n + 1) / 2;
    // bounds, graphics mode, scales, reference, nChars, offString, options,
    // rectangle, offDx
    std::vector<std::uint32_t> w{0, 0, 0, 0, 1, 0, 0, U(X), U(Y), n, 76, Options, 0, 0, 0, 0,
                                 76 + 4 * stringWords};
    for (std::uint32_t i = 0; i < n; i += 2)
      w.push_back(std::uint32_t(Text[i]) | (i + 1 < n ? std::uint32_t(Text[i + 1]) << 16 : 0));
    for (std::uint32_t i = 0; i < n; ++i) w.push_back(10);
    return Rec(84, w);
  }
  TEmfBuilder& Eof() { return Rec(14, {0, 16, 20}); }

  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> b = m_bytes;
    Set32(b, 48, static_cast<std::uint32_t>(b.size()));
    Set32(b, 52, m_records);
    return b;
  }
  std::string Str() const {
    const auto b = Bytes();
    return std::string(b.begin(), b.end());
  }
  std::vector<std::uint8_t>& Raw() { return m_bytes; }

 private:
  void Put32(std::uint32_t V) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<std::uint8_t>(V >> (8 * i)));
  }
  void PutRect(TMfRect R) {
    Put32(U(R.Left));
    Put32(U(R.Top));
    Put32(U(R.Right));
    Put32(U(R.Bottom));
  }
  static void Set32(std::vector<std::uint8_t>& B, std::size_t At, std::uint32_t V) {
    for (int i = 0; i < 4; ++i) B[At + i] = static_cast<std::uint8_t>(V >> (8 * i));
  }

  std::vector<std::uint8_t> m_bytes;
  std::uint32_t m_records = 0;
};

// A placeable WMF: the 22-byte placeable header with its box and units per
// inch, the 18-byte metafile header, then records of 16-bit words.
class TWmfBuilder {
 public:
  explicit TWmfBuilder(TMfRect Box = {0, 0, 1000, 500}, std::uint16_t Inch = 1000) {
    Put16(0xCDD7);
    Put16(0x9AC6);
    Put16(0);
    Put16(static_cast<std::uint16_t>(Box.Left));
    Put16(static_cast<std::uint16_t>(Box.Top));
    Put16(static_cast<std::uint16_t>(Box.Right));
    Put16(static_cast<std::uint16_t>(Box.Bottom));
    Put16(Inch);
    Put16(0);
    Put16(0);
    Put16(0);  // checksum: not checked by readers
    Put16(1);  // memory metafile
    Put16(9);  // header words
    Put16(0x300);
    Put16(0);  // size in words (filled by Bytes)
    Put16(0);
    Put16(0);  // objects
    Put16(0);  // largest record
    Put16(0);
    Put16(0);
  }
  // A record: its function and parameter words (WMF keeps y before x).
  TWmfBuilder& Rec(std::uint16_t Function, std::initializer_list<std::int32_t> Words) {
    Put16(static_cast<std::uint16_t>(3 + Words.size()));
    Put16(0);
    Put16(Function);
    for (std::int32_t w : Words) Put16(static_cast<std::uint16_t>(w));
    return *this;
  }
  TWmfBuilder& MoveTo(std::int16_t X, std::int16_t Y) { return Rec(0x0214, {Y, X}); }
  TWmfBuilder& LineTo(std::int16_t X, std::int16_t Y) { return Rec(0x0213, {Y, X}); }
  TWmfBuilder& Rectangle(TMfRect R) { return Rec(0x041B, {R.Bottom, R.Right, R.Top, R.Left}); }
  // Colour 0x00BBGGRR.
  TWmfBuilder& Pen(std::uint16_t Style, std::int16_t Width, std::uint32_t Colour) {
    return Rec(0x02FA, {Style, Width, 0, std::int32_t(Colour & 0xFFFF), std::int32_t(Colour >> 16)});
  }
  TWmfBuilder& Select(std::uint16_t Slot) { return Rec(0x012D, {Slot}); }
  TWmfBuilder& Delete(std::uint16_t Slot) { return Rec(0x01F0, {Slot}); }
  TWmfBuilder& Eof() { return Rec(0x0000, {}); }

  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> b = m_bytes;
    const std::uint32_t words = static_cast<std::uint32_t>((b.size() - 22) / 2);
    b[22 + 6] = static_cast<std::uint8_t>(words);
    b[22 + 7] = static_cast<std::uint8_t>(words >> 8);
    b[22 + 8] = static_cast<std::uint8_t>(words >> 16);
    b[22 + 9] = static_cast<std::uint8_t>(words >> 24);
    return b;
  }
  std::string Str() const {
    const auto b = Bytes();
    return std::string(b.begin(), b.end());
  }
  std::vector<std::uint8_t>& Raw() { return m_bytes; }

 private:
  void Put16(std::uint16_t V) {
    m_bytes.push_back(static_cast<std::uint8_t>(V));
    m_bytes.push_back(static_cast<std::uint8_t>(V >> 8));
  }
  std::vector<std::uint8_t> m_bytes;
};

}  // namespace orv::test
