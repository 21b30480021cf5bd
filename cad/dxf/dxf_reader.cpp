/*
 * Turns DXF text into layers of entities: bytes come through a buffer, lines are cut from bytes,
 * and (code, value) pairs from lines. ReadGroupCode returns a pair's code and leaves its value in
 * FLine, which the next read overwrites, so the value must be used or copied first. ReadFile picks
 * a reader by section name; record readers run to the next code 0 and push it back for the
 * following read. Bad values and broken entities raise DXF_read_exception, which ReadEntities
 * offers to the host as a warning and which ends the reading elsewhere.
 */
#include "cad/dxf/dxf_reader.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace orv {

namespace {

const char* SkipBlanks(const char* p, const char* end) {
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  return p;
}

// Leading blanks, a sign, digits and nothing else; within 32 bits.
bool ParseInteger(const std::string& s, std::int32_t& Out) {
  const char* p = SkipBlanks(s.data(), s.data() + s.size());
  const char* end = s.data() + s.size();
  // from_chars accepts a minus but no plus, so the plus is stepped over here; the digit test then
  // keeps "+-5" from passing as -5.
  if (p < end && *p == '+') {
    ++p;
    if (p == end || *p < '0' || *p > '9') return false;
  }
  auto [q, ec] = std::from_chars(p, end, Out);
  // Anything after the digits, even a trailing blank, refuses the line, and so does a value beyond
  // 32 bits such as 2147483648.
  return ec == std::errc() && q == end;
}

// Leading blanks, a sign, digits with a decimal point and an exponent; no
// "nan" or "inf" (from_chars would take them) and nothing after the number.
bool ParseFloat(const std::string& s, double& Out) {
  const char* end = s.data() + s.size();
  const char* p = SkipBlanks(s.data(), end);
  bool negative = false;
  // The sign is taken by hand because from_chars knows no plus. The test that follows also refuses
  // a second sign, as in "+-5", which from_chars would otherwise read.
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (p == end || !((*p >= '0' && *p <= '9') || *p == '.')) return false;
  double v = 0.0;
  auto [q, ec] = std::from_chars(p, end, v, std::chars_format::general);
  if (ec != std::errc() || q != end || !std::isfinite(v)) return false;
  Out = negative ? -v : v;
  return true;
}

bool IsZero(const TDoublePoint& P) { return P.x == 0.0 && P.y == 0.0 && P.z == 0.0; }

bool Finite(const TDoublePoint& P) { return std::isfinite(P.x) && std::isfinite(P.y) && std::isfinite(P.z); }

}  // namespace

DXF_Reader::DXF_Reader(IDXFByteSource& Source, IDXFHost& Host)
    : FSource(Source), FHost(Host), FBuffer(kBufferSize) {}

// ---- Scanning ---------------------------------------------------------------------------------------------

bool DXF_Reader::Refill() {
  // FIOState is 0 while bytes may still come, -1 after the end and 5 after a failure. Once it has
  // left 0 the source is not asked again.
  if (FIOState != 0) return false;
  const std::int64_t n = FSource.Read(FBuffer.data(), FBuffer.size());
  if (n < 0) {
    FIOState = 5;
    // This error and DXF_cancelled below derive directly from runtime_error, so the handlers in
    // ReadEntities and ReadFile do not catch them: they leave ReadFile at once, before the extents
    // are computed.
    throw DXF_io_error("The file could not be read");
  }
  if (n == 0) {
    FIOState = -1;
    return false;
  }
  FFill = static_cast<std::size_t>(n);
  FPos = 0;
  FBytesRead += n;
  if (!FHost.Progress(IDXFHost::Stage::Reading, FBytesRead, FSource.TotalSize())) throw DXF_cancelled();
  return true;
}

bool DXF_Reader::ReadByte(char& C) {
  if (FPos >= FFill && !Refill()) return false;
  C = FBuffer[FPos++];
  return true;
}

bool DXF_Reader::PeekByte(char& C) {
  if (FPos >= FFill && !Refill()) return false;
  C = FBuffer[FPos];
  return true;
}

bool DXF_Reader::ReadLine() {
  FLine.clear();
  bool ended = false;
  char c;
  while (ReadByte(c)) {
    if (c == '\n') {
      ended = true;
      break;
    }
    if (c == '\r') {
      // CR LF, and a lone CR as the old Macintosh files end their lines.
      char next;
      // A CR LF split between two buffers still counts as one line end: the peek refills the
      // buffer and FPos steps from 0 to 1.
      if (PeekByte(next) && next == '\n') ++FPos;
      ended = true;
      break;
    }
    // Characters past the 255th are dropped but still consumed, so an overlong line stays one line
    // and codes and values keep in step.
    if (FLine.size() < kMaxLine) FLine.push_back(c);
  }
  ++FLineCount;
  // A last line without a line end is refused, though FLine holds its text. One ended by a lone CR
  // is accepted: the peek after it sets FIOState to -1, which this test lets through.
  return ended && FIOState <= 0;
}

// A negative result means no usable pair: -2 when the lines ran out or the code is no integer, or
// a negative code as it stands in the file. FIOState tells the two cases apart: it is still 0
// after a merely bad code.
std::int32_t DXF_Reader::ReadGroupCode() {
  if (FPushedBack) {
    FPushedBack = false;
    return FLastCode;
  }
  FLastCode = -2;
  // Empty lines are skipped only in front of a code; an empty line in the value's place is a valid
  // empty value.
  do {
    if (!ReadLine()) return FLastCode;
  } while (FLine.empty());
  std::int32_t code;
  if (!ParseInteger(FLine, code)) return FLastCode;
  if (!ReadLine()) return FLastCode;
  return FLastCode = code;
}

// Only the code is stored; the value is whatever FLine still holds. So this must directly follow
// the read it undoes, and there is room for one pair only.
void DXF_Reader::PushBack(std::int32_t Code) {
  FLastCode = Code;
  FPushedBack = true;
}

void DXF_Reader::Fail(const std::string& Text) const { throw DXF_read_exception(Text, FLineCount); }

double DXF_Reader::ValueFloat() const {
  double v;
  // Fail throws, so the return is reached only with v set. FLineCount stands at the value's own
  // line as long as no further line has been read.
  if (!ParseFloat(FLine, v)) Fail("Invalid Floating point conversion");
  return v;
}

std::int32_t DXF_Reader::ValueInteger() const {
  std::int32_t v;
  if (!ParseInteger(FLine, v)) Fail("Invalid Integer conversion");
  return v;
}

bool DXF_Reader::ReadPoint(TDoublePoint& P) {
  std::int32_t code;
  do {
    code = ReadGroupCode();
    if (code < 0) return false;
  } while (code != 10);
  // x waits in a local until a second pair has been read, so a file that ends between the two
  // leaves P unchanged. P.z is not touched at all.
  const double x = ValueFloat();
  if (ReadGroupCode() < 0) return false;
  P.x = x;
  P.y = ValueFloat();
  return true;
}

// Names are compared exactly, and of several layers with one name the first is found.
std::int32_t DXF_Reader::LayerIndex(const std::string& Name) const {
  for (std::size_t i = 0; i < FLayers.size(); ++i)
    if (FLayers[i]->Name == Name) return static_cast<std::int32_t>(i);
  return -1;
}

// Makes the layer when no table entry named it. Layers are only appended during the reading, so an
// index handed out earlier stays valid.
std::int32_t DXF_Reader::LayerFor(const std::string& Name) {
  std::int32_t i = LayerIndex(Name);
  if (i >= 0) return i;
  FLayers.push_back(std::make_unique<DXF_Layer>(Name));
  return static_cast<std::int32_t>(FLayers.size() - 1);
}

// ---- The file and its sections -------------------------------------------------------------------------------

bool DXF_Reader::ReadFile() {
  try {
    bool entities = false;
    for (;;) {
      std::int32_t code = ReadGroupCode();
      if (code < 0) {
        // An unreadable group code ends its section; the search goes on
        // after it until the file ends.
        if (FIOState != 0) break;
        continue;
      }
      if (code != 0 || FLine != "SECTION") continue;
      if (ReadGroupCode() != 2) continue;
      const std::string name = FLine;
      if (name == "HEADER") {
        // The results of the header, table and block readers are ignored: after a bad code the
        // search for the next SECTION resumes where they stopped, and at the end of the file the
        // next ReadGroupCode notices it.
        ReadHeader();
      } else if (name == "TABLES") {
        ReadTables();
      } else if (name == "BLOCKS") {
        ReadBlocks();
      } else if (name == "ENTITIES") {
        // Here a false result ends the whole reading, unlike in the other sections. Unless an
        // earlier ENTITIES section was completed, the error for missing entities follows.
        if (!ReadEntities()) break;
        entities = true;
      } else {
        SkipSection();
      }
    }
    if (!entities) throw DXF_read_exception(kDXFNoEntities);
  } catch (const DXF_read_exception& e) {
    FHost.ReadError(e.what());
  }
  ComputeExtents();
  return true;
}

bool DXF_Reader::SkipSection() {
  for (;;) {
    const std::int32_t code = ReadGroupCode();
    if (code < 0) return false;
    if (code == 0 && FLine == "ENDSEC") return true;
  }
}

bool DXF_Reader::ReadHeader() {
  for (;;) {
    const std::int32_t code = ReadGroupCode();
    if (code < 0) return false;
    if (code == 0 && FLine == "ENDSEC") return true;
    if (code == 9 && FLine == "$EXTMAX") {
      if (!ReadPoint(ExtMax)) return false;
    } else if (code == 9 && FLine == "$EXTMIN") {
      if (!ReadPoint(ExtMin)) return false;
    }
  }
}

bool DXF_Reader::ReadTables() {
  // Every table but the layers is passed over pair by pair, each to its
  // ENDTAB: nothing of the viewports is kept.
  for (;;) {
    std::int32_t code = ReadGroupCode();
    if (code < 0) return false;
    if (code != 0) continue;
    if (FLine == "ENDSEC") return true;
    if (FLine != "TABLE") continue;
    code = ReadGroupCode();
    if (code < 0) return false;
    // A bad code inside the layer table is not passed on: the layers read so far are kept and this
    // loop goes on with the pairs that follow.
    if (code == 2 && FLine == "LAYER") ReadLayerTable();
  }
}

bool DXF_Reader::ReadLayerTable() {
  // An entry takes its name and colour from any of its pairs; one without a
  // name makes no layer.
  bool inEntry = false, named = false;
  std::string name;
  std::int32_t colour = 0;
  // Runs at each code 0 and when the pairs run out, so the last entry is kept even if the table
  // breaks off. Equal names are not merged here; lookups then find the first.
  auto finish = [&] {
    if (inEntry && named) FLayers.push_back(std::make_unique<DXF_Layer>(name, colour));
    inEntry = named = false;
  };
  for (;;) {
    const std::int32_t code = ReadGroupCode();
    if (code < 0) {
      finish();
      return false;
    }
    if (code == 0) {
      finish();
      if (FLine == "ENDTAB") return true;
      if (FLine == "LAYER") {
        inEntry = true;
        colour = 0;
      }
      continue;
    }
    if (!inEntry) continue;
    if (code == 2) {
      name = FLine;
      named = true;
    } else if (code == 62) {
      colour = ValueInteger();
    }
  }
}

bool DXF_Reader::ReadBlocks() {
  for (;;) {
    const std::int32_t code = ReadGroupCode();
    if (code < 0) return false;
    if (code != 0) continue;
    if (FLine == "ENDSEC") return true;
    if (FLine == "BLOCK" && !ReadBlock()) return false;
  }
}

bool DXF_Reader::ReadEntities() {
  // An entity of a kind passed over counts once its record has ended at the
  // next entity: the remains of a file cut short count for nothing. The parts
  // of a polyline and the file's end are no entities of their own.
  std::string passedOver;
  for (;;) {
    // The try stands inside the loop so that a bad entity costs only itself: the rest of its
    // record has codes other than 0 and is passed over until the next entity begins.
    try {
      const std::int32_t code = ReadGroupCode();
      if (code < 0) return false;
      if (code == 0) {
        if (!passedOver.empty()) Skipped.Note(passedOver);
        passedOver.clear();
        std::int32_t layer = -1;
        DXF_EntityPtr entity;
        const std::string name = FLine;
        const bool done = ReadEntity(name, "ENDSEC", layer, entity);
        // An entity comes back only together with a valid layer index; without one, layer may
        // still be -1 and must not be used.
        if (entity) FLayers[static_cast<std::size_t>(layer)]->AddEntity(std::move(entity));
        if (done) return true;
        if (!TakesEntity(name) && name != "VERTEX" && name != "SEQEND" && name != "EOF") passedOver = name;
      }
    } catch (const DXF_read_exception& e) {
      // An exception thrown inside a handler is not caught by the handler beside it, so this one
      // reaches ReadFile, which reports it as the final read error and keeps the entities read so
      // far.
      if (!FHost.ReadWarning(e.what())) throw DXF_read_exception(kDXFUserAborted);
    } catch (const DXF_error& e) {
      FHost.PlainMessage(e.what());
    }
  }
}

void DXF_Reader::ComputeExtents() {
  // Header extents that are unset (the usual 1e20 / -1e20), inverted or not
  // finite say nothing: the entities alone make them. Extents of exactly
  // (0, 0, 0) grow from where they stand, so the origin stays inside.
  const bool unusable = !Finite(ExtMin) || !Finite(ExtMax) || ExtMin.x > ExtMax.x || ExtMin.y > ExtMax.y;
  // Usable extents are kept as they are only if neither corner is zero. With (0, 0, 0) and (100,
  // 50, 0) the entities are still taken in, and can only widen that box if they reach beyond it.
  if (!unusable && !IsZero(ExtMin) && !IsZero(ExtMax)) return;
  if (unusable) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The seeds are inverted on purpose: if no entity changes them, the test after the loop still
    // finds minimum above maximum and falls back to zero extents.
    ExtMin = {inf, inf, inf};
    ExtMax = {-inf, -inf, -inf};
  }
  for (const auto& layer : FLayers)
    for (const auto& list : layer->Lists)
      for (const auto& e : list->Entities) e->UpdateExtents(ExtMax, ExtMin);
  if (unusable && (ExtMin.x > ExtMax.x || ExtMin.y > ExtMax.y)) {
    ExtMin = {};
    ExtMax = {};
  }
  if (ExtMin.z > ExtMax.z) ExtMin.z = ExtMax.z = 0.0;
}

// ---- Entities ---------------------------------------------------------------------------------------------------------

bool DXF_Reader::ReadEntityRecord(abstract_entity& R) {
  for (;;) {
    const std::int32_t code = ReadGroupCode();
    if (code < 0) return false;
    if (code == 0) {
      PushBack(0);
      break;
    }
    // The tens digit picks the coordinate and the last digit the point: code 21 sets Points[1].y,
    // code 33 sets Points[3].z. Likewise code 73 sets Ints[2].
    if (code >= 10 && code <= 13) R.Points[code - 10].x = ValueFloat();
    else if (code >= 20 && code <= 23) R.Points[code - 20].y = ValueFloat();
    else if (code >= 30 && code <= 33) R.Points[code - 30].z = ValueFloat();
    else if (code >= 71 && code <= 74) R.Ints[code - 71] = ValueInteger();
    else switch (code) {
      case 1: R.Text = FLine; break;
      case 2: R.Name = FLine; break;
      case 3: R.Prompt = FLine; break;
      case 8: R.Layer = FLine; break;
      case 38: R.Elevation = ValueFloat(); break;
      case 39: R.Thickness = ValueFloat(); break;
      case 40: R.Height = ValueFloat(); break;
      case 41: R.ScaleX = ValueFloat(); break;
      case 42: R.ScaleY = ValueFloat(); break;
      case 43: R.ScaleZ = ValueFloat(); break;
      case 50: R.Angle1 = ValueFloat(); break;
      case 51: R.Angle2 = ValueFloat(); break;
      case 62: R.Colour = ValueInteger(); break;
      case 66: R.EntitiesFollow = ValueInteger(); break;
      case 70: R.Flags = ValueInteger(); break;
      case 210: R.Extrusion.x = ValueFloat(); break;
      case 220: R.Extrusion.y = ValueFloat(); break;
      case 230: R.Extrusion.z = ValueFloat(); break;
      default: break;
    }
  }
  R.Extrusion = UnitExtrusion(R.Extrusion);
  return true;
}

bool DXF_Reader::ReadRecordOnLayer(abstract_entity& R, std::int32_t& Layer) {
  // The layer is looked up or made only after the whole record was read, so a record cut short
  // adds none.
  if (!ReadEntityRecord(R)) return false;
  Layer = LayerFor(R.Layer);
  return true;
}

// The result tells whether Name was the terminator, not whether the reading succeeded; failures
// leave through Fail. For a kind passed over, Entity is null and its pairs are left to the
// caller's loop.
bool DXF_Reader::ReadEntity(std::string Name, const std::string& Terminator, std::int32_t& Layer,
                            DXF_EntityPtr& Entity) {
  Entity.reset();
  if (!TakesEntity(Name)) return Name == Terminator;
  bool ok = true;
  if (Name == "INSERT") {
    ok = ReadInsert(Layer, Entity);
  } else if (Name == "POLYLINE") {
    ok = ReadPolyline(Layer, Entity);
  } else {
    ok = ReadSimpleEntity(Name, Layer, Entity);
  }
  if (!ok) {
    Entity.reset();
    Fail("Error reading " + Name + " entity");
  }
  return false;
}

// Must agree with the branches of ReadEntity and ReadSimpleEntity. A name listed here without a
// branch there would have its record read, yield no entity and not be counted in Skipped.
bool DXF_Reader::TakesEntity(const std::string& Name) {
  return Name == "POINT" || Name == "TEXT" || Name == "LINE" || Name == "3DFACE" || Name == "SOLID" ||
         Name == "CIRCLE" || Name == "ARC" || Name == "ATTDEF" || Name == "ATTRIB" || Name == "INSERT" ||
         Name == "POLYLINE";
}

bool DXF_Reader::ReadSimpleEntity(const std::string& Name, std::int32_t& Layer, DXF_EntityPtr& Entity) {
  abstract_entity R;
  if (!ReadRecordOnLayer(R, Layer)) return false;
  const TDoublePoint& P = R.Points[0];
  // A fourth corner exactly equal to the third is left out: (0,0), (4,0), (4,3), (4,3) gives a
  // triangle of three points.
  auto corners = [&R] {
    TDoublePointArr c{R.Points[0], R.Points[1], R.Points[2]};
    const TDoublePoint &a = R.Points[2], &b = R.Points[3];
    if (!(a.x == b.x && a.y == b.y && a.z == b.z)) c.push_back(b);
    return c;
  };
  // The record's fields serve several kinds: Height, from code 40, is the radius of a CIRCLE or
  // ARC and the letter height of a TEXT.
  if (Name == "POINT") Entity = std::make_unique<Point_>(R.Extrusion, R.Colour, P);
  else if (Name == "LINE") Entity = std::make_unique<Line_>(P, R.Points[1], R.Colour);
  else if (Name == "CIRCLE") Entity = std::make_unique<Circle_>(R.Extrusion, R.Colour, R.Height, P);
  else if (Name == "ARC") Entity = std::make_unique<Arc_>(R.Extrusion, R.Colour, R.Angle1, R.Angle2, R.Height, P);
  else if (Name == "TEXT")
    Entity = std::make_unique<Text_>(R.Extrusion, R.Ints[1], R.Colour, R.Height, R.Text, R.Points[1], P);
  else if (Name == "ATTRIB") Entity = std::make_unique<Attrib_>(R);
  else if (Name == "ATTDEF") Entity = std::make_unique<Attdef_>(R);
  else if (Name == "3DFACE") Entity = std::make_unique<Face3D_>(TDoublePoint{0, 0, 1}, R.Colour, corners());
  else if (Name == "SOLID") Entity = std::make_unique<Solid_>(R.Extrusion, R.Colour, corners(), R.Thickness);
  return true;
}

bool DXF_Reader::ReadBlock() {
  abstract_entity R;
  std::int32_t ownLayer;
  const bool read = ReadRecordOnLayer(R, ownLayer);
  // Block definitions always live on layer "0", whatever their record names.
  const std::int32_t zero = LayerFor("0");
  if (!read) return false;
  auto block = std::make_unique<Block_>(R.Name, R.Points[0]);
  // The layer takes over the block in the next step, and b serves to fill it afterwards. A block
  // cut short by the end of the file thus stays, with the entities read until then.
  Block_* b = block.get();
  FLayers[static_cast<std::size_t>(zero)]->AddEntity(std::move(block));
  for (;;) {
    const std::int32_t code = ReadGroupCode();
    if (code < 0) return false;
    if (code != 0) continue;
    std::int32_t layer;
    DXF_EntityPtr entity;
    const bool done = ReadEntity(FLine, "ENDBLK", layer, entity);
    // The entity goes into the block and its layer index is dropped, though reading it may have
    // added that layer. Kinds passed over inside blocks are not counted in Skipped.
    if (entity) b->Entities.push_back(std::move(entity));
    if (done) return true;
  }
}

// ReadBlock puts every block on the layer found for "0", so the first list met has them all. The
// result is null as long as no block was read.
const Entity_List* DXF_Reader::FindBlockList() const {
  for (const auto& layer : FLayers)
    if (const Entity_List* l = layer->FindList("Block_")) return l;
  return nullptr;
}

bool DXF_Reader::ReadInsert(std::int32_t& Layer, DXF_EntityPtr& Entity) {
  abstract_entity R;
  if (!ReadRecordOnLayer(R, Layer)) return false;
  std::vector<std::unique_ptr<Attrib_>> attribs;
  // A failure is only noted here and acted on after the block lookup, so an undefined block is
  // what gets reported even if the attributes broke off too.
  bool attribsRead = true;
  if (R.EntitiesFollow == 1) {
    do {
      if (ReadGroupCode() != 0) {
        attribsRead = false;
        break;
      }
      if (FLine == "ATTRIB") {
        abstract_entity A;
        std::int32_t attribLayer;
        // The record ends by pushing back the next code 0 pair, so FLine already names what
        // follows when the loop condition tests it for SEQEND.
        if (!ReadRecordOnLayer(A, attribLayer)) {
          attribsRead = false;
          break;
        }
        // One more than the limit is enough to refuse the insertion.
        if (attribs.size() <= Insert_::kMaxAttribs) attribs.push_back(std::make_unique<Attrib_>(A));
      }
    } while (FLine != "SEQEND");
    if (attribsRead) ReadGroupCode();  // the SEQEND pair the last record pushed back
  }
  // A zero scale counts as 1, axis by axis: (2, 0, 0) becomes (2, 1, 1).
  TDoublePoint scale{R.ScaleX == 0.0 ? 1.0 : R.ScaleX, R.ScaleY == 0.0 ? 1.0 : R.ScaleY,
                     R.ScaleZ == 0.0 ? 1.0 : R.ScaleZ};
  // The construction stands outside the try, so a DXF_error raised by it keeps its own text and is
  // not turned into the message about an undefined BLOCK.
  auto insert = std::make_unique<Insert_>(R.Extrusion, R.Name, std::move(attribs), R.Colour, R.Angle1, scale,
                                          R.Points[0]);
  try {
    insert->ResolveBlocks(FindBlockList());
  } catch (const DXF_error&) {
    Fail("Cannot reference an undefined BLOCK\r\n\r\n(File may not have been saved with BLOCKs)\r\n");
  }
  if (!attribsRead) return false;
  Entity = std::move(insert);
  return true;
}

bool DXF_Reader::ReadPolyline(std::int32_t& Layer, DXF_EntityPtr& Entity) {
  abstract_entity R;
  if (!ReadEntityRecord(R)) return false;
  Layer = LayerFor(R.Layer);
  enum class Kind { Plain, Mesh, Faces };
  // Bit 16 is tested before bit 64: flags 17 give a mesh, 65 faces and 1 a plain polyline.
  const Kind kind = (R.Flags & 16) ? Kind::Mesh : (R.Flags & 64) ? Kind::Faces : Kind::Plain;
  abstract_entity V;
  TDoublePointArr vertices;
  std::vector<Polyface_mesh_::Face> faces;
  // The limit is tested before adding, so 8192 vertices are accepted and one more raises the
  // error. In the ENTITIES section the VERTEX records left over are then passed over uncounted.
  auto addVertex = [&] {
    if (vertices.size() >= kMaxVertices)
      Fail("Polyline contained more than " + std::to_string(kMaxVertices) + " vertices");
    vertices.push_back(V.Points[0]);
  };
  for (;;) {
    // The end of the file before SEQEND fails the POLYLINE.
    const std::int32_t code = ReadGroupCode();
    if (code < 0) return false;
    if (code == 0 && FLine == "VERTEX") {
      // Mesh vertices keep what the previous vertex gave and they do not.
      if (kind == Kind::Plain) V = abstract_entity{};
      if (!ReadEntityRecord(V)) return false;
      if (kind == Kind::Plain) {
        addVertex();
      } else if (kind == Kind::Mesh) {
        if (!(V.Flags & 64)) return false;
        addVertex();
      } else if ((V.Flags & 64) && (V.Flags & 128)) {
        // Flags 192 (128 + 64) mark a position and 128 alone a face; a vertex with neither bit 128
        // nor a place here fails the POLYLINE.
        addVertex();
      } else if (V.Flags & 128) {
        if (faces.size() >= Polyface_mesh_::kMaxFaces)
          Fail("Polyface mesh contained more than " + std::to_string(Polyface_mesh_::kMaxFaces) + " faces");
        Polyface_mesh_::Face f;
        for (int i = 0; i < 4; ++i) {
          // Corner numbers count from 1 and may be negative; the sign is dropped and 1 taken off,
          // so -3 becomes 2 and 0 becomes -1. In 64 bits even -2147483648 can be negated without
          // overflow.
          const std::int64_t n = V.Ints[static_cast<std::size_t>(i)];
          f[static_cast<std::size_t>(i)] = static_cast<std::int32_t>((n < 0 ? -n : n) - 1);
        }
        faces.push_back(f);
      } else {
        return false;
      }
    }
    // After the last VERTEX record FLine already holds SEQEND while its pair waits pushed back.
    // The read here takes that pair, so the next entity starts behind it.
    if (FLine == "SEQEND") {
      if (ReadGroupCode() != 0) return false;
      break;
    }
  }
  if (kind == Kind::Plain) {
    Entity = std::make_unique<Polyline_>(R.Extrusion, (R.Flags & 1) != 0, R.Colour, std::move(vertices));
  } else if (kind == Kind::Mesh) {
    // The product is formed in 64 bits because 65536 x 65536 would overflow 32. Counts of 4 and 3
    // need exactly 12 vertices; on a mismatch Entity stays null and the mesh is dropped without an
    // error.
    const std::int64_t m = R.Ints[0], n = R.Ints[1];
    if (m > 0 && n > 0 && m * n == static_cast<std::int64_t>(vertices.size()))
      Entity = std::make_unique<Polygon_mesh_>(std::move(vertices), R.Colour, R.Ints[0], R.Ints[1],
                                               (R.Flags & 1) != 0, (R.Flags & 32) != 0);
  } else {
    Entity = std::make_unique<Polyface_mesh_>(std::move(vertices), R.Colour, std::move(faces));
  }
  return true;
}

}  // namespace orv
