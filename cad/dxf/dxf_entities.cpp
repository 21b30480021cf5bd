/*
 * Builds DXF entities from the values read for them, widens drawing extents by them and turns them
 * into figures. Constructors set up OCS, the transform out of an entity's own coordinate system.
 * Conversion, texts aside, composes OCS with the transform handed down, maps the points through
 * DXF_Converter, counts the figure and only then gives it to the sink. An insertion hands its
 * transform to its block, which hands it on to its entities, so nested insertions recurse between
 * the two. ResolveBlocks has to run before an insertion can draw its block.
 */
#include "cad/dxf/dxf_entities.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cad/dxf/dxf_object.h"

namespace orv {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

bool IsZero(const TDoublePoint& P) { return P.x == 0.0 && P.y == 0.0 && P.z == 0.0; }
bool Equal(const TDoublePoint& A, const TDoublePoint& B) { return A.x == B.x && A.y == B.y && A.z == B.z; }

TDoublePoint Cross(const TDoublePoint& A, const TDoublePoint& B) {
  return {A.y * B.z - A.z * B.y, A.z * B.x - A.x * B.z, A.x * B.y - A.y * B.x};
}

// Scaled by its largest component first, so neither huge nor tiny values
// overflow or vanish in the squares.
std::optional<TDoublePoint> Normalised(const TDoublePoint& P) {
  // (3e200, 0, 4e200) is scaled to (0.75, 0, 1) with length 1.25 and so gives (0.6, 0, 0.8);
  // squared unscaled it would overflow.
  const double big = std::max({std::fabs(P.x), std::fabs(P.y), std::fabs(P.z)});
  // A zero vector has no direction and an infinite component would divide to NaN. Both give none,
  // and the caller picks the fallback.
  if (!(big > 0.0) || !std::isfinite(big)) return std::nullopt;
  const TDoublePoint s{P.x / big, P.y / big, P.z / big};
  const double len = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
  return TDoublePoint{s.x / len, s.y / len, s.z / len};
}

// A whole number of degrees in 0..359 for the extents walk.
int WholeDegrees(double Radians) {
  double d = std::fmod(Radians / kDegToRad, 360.0);
  // fmod of an infinite angle is NaN, and casting that to int is undefined, so such an angle
  // counts as 0.
  if (!std::isfinite(d)) return 0;
  // fmod keeps the sign: -30.5 becomes 329.5 and then 329. A tiny negative such as -1e-20 rounds
  // to exactly 360 here, which the return folds to 0.
  if (d < 0) d += 360.0;
  const int w = static_cast<int>(d);  // d is finite and in [0, 360]
  return w >= 360 ? 0 : w;
}

// Counts a block insertion's depth for as long as it converts.
class TInsertDepth {
 public:
  // EnterInsert may throw. No destructor runs then, but Depth has not been raised either, so the
  // count stays balanced.
  explicit TInsertDepth(DXF_Converter& C) : FC(C), FEntered(C.EnterInsert()) {}
  ~TInsertDepth() {
    // A refused insertion never raised Depth; lowering it anyway would let later ones nest too
    // deep.
    if (FEntered) FC.LeaveInsert();
  }
  // A copy would lower Depth twice for one entry.
  TInsertDepth(const TInsertDepth&) = delete;
  TInsertDepth& operator=(const TInsertDepth&) = delete;
  bool Entered() const { return FEntered; }

 private:
  DXF_Converter& FC;
  bool FEntered;
};

}  // namespace

// The number is widened to 64 bits before abs, as the smallest 32-bit value has no positive 32-bit
// counterpart. The remainder stays in 0..12: -3 gives entry 3, green, and 14 gives entry 1, red.
TColor DXFColour(std::int32_t Number) {
  static constexpr TColor kTable[13] = {
      RGBColor(0, 0, 0),     RGBColor(255, 0, 0),   RGBColor(255, 255, 0), RGBColor(0, 255, 0),
      RGBColor(0, 255, 255), RGBColor(0, 0, 255),   RGBColor(128, 0, 128), RGBColor(0, 0, 0),
      RGBColor(128, 128, 0), RGBColor(255, 0, 255), RGBColor(0, 128, 128), RGBColor(128, 128, 128),
      RGBColor(128, 128, 128)};
  // A switched-off layer stores its colour negated: it keeps its colour.
  const std::int64_t n = std::abs(static_cast<std::int64_t>(Number));
  return kTable[n % 13];
}

TDoublePoint UnitExtrusion(const TDoublePoint& N) {
  // A direction of no length cannot be a normal: take the plain one.
  return Normalised(N).value_or(TDoublePoint{0, 0, 1});
}

// N must already have unit length, as from UnitExtrusion, because it becomes the third row
// unchanged. For (0, 0, -1) Ax comes out as (-1, 0, 0) and Ay as (0, 1, 0), so x is mirrored.
DXF_Transform ArbitraryAxis(const TDoublePoint& N) {
  if (N.x == 0.0 && N.y == 0.0 && N.z == 1.0) return std::nullopt;
  constexpr double kLimit = 1.0 / 64.0;
  // Crossing the z axis with a normal almost parallel to it leaves next to no length to normalise,
  // so W changes to the y axis there.
  const TDoublePoint W = (std::fabs(N.x) < kLimit && std::fabs(N.y) < kLimit) ? TDoublePoint{0, 1, 0}
                                                                              : TDoublePoint{0, 0, 1};
  const TDoublePoint Ax = Normalised(Cross(W, N)).value_or(TDoublePoint{1, 0, 0});
  const TDoublePoint Ay = Normalised(Cross(N, Ax)).value_or(TDoublePoint{0, 1, 0});
  DXF_Matrix M;
  const TDoublePoint rows[3] = {Ax, Ay, N};
  for (int i = 0; i < 3; ++i) {
    M.m[i][0] = rows[i].x;
    M.m[i][1] = rows[i].y;
    M.m[i][2] = rows[i].z;
  }
  return M;
}

// ---- DXF_Entity ------------------------------------------------------------------------------------

void DXF_Entity::SetOCS(const TDoublePoint& N) {
  Extrusion = N;
  // Stays empty for the plain normal (0, 0, 1), so flat entities carry no transform of their own.
  OCS = ArbitraryAxis(N);
}

void DXF_Entity::SetColour(std::int32_t Number) {
  ColourNumber = Number;
  Colour = DXFColour(Number);
}

// Max and Min only widen, so the result depends on the values the caller starts them with. A NaN
// coordinate compares false and leaves both as they were.
void DXF_Entity::Grow(TDoublePoint& Max, TDoublePoint& Min, const TDoublePoint& P) {
  Max.x = std::max(Max.x, P.x);
  Max.y = std::max(Max.y, P.y);
  Max.z = std::max(Max.z, P.z);
  Min.x = std::min(Min.x, P.x);
  Min.y = std::min(Min.y, P.y);
  Min.z = std::min(Min.z, P.z);
}

// ---- Blocks ---------------------------------------------------------------------------------------------

Block_::Block_(const std::string& Name, const TDoublePoint& Base) : Name(Name), BasePoint(Base) {
  // Moves the base point to the origin, where an insertion's transform starts from. With base (10,
  // 5) and an unscaled, unrotated insertion at (100, 100), the block's point (12, 5) ends at (102,
  // 100).
  if (!IsZero(Base)) OCS = DXF_Matrix::Translation(-Base.x, -Base.y, -Base.z);
}

void Block_::ConvertToFigures(DXF_Converter& C, std::int32_t Layer, const DXF_Transform& Parent) const {
  const DXF_Transform T = Compose(OCS, Parent);
  for (const auto& e : Entities) e->ConvertToFigures(C, Layer, T);
}

// ---- Points, texts, attributes ------------------------------------------------------------------------------

Point_::Point_(const TDoublePoint& N, std::int32_t Colour, const TDoublePoint& P) : Point(P) {
  // Insert_ overrides SetOCS with a version that needs its Scale and Rotation, which do not exist
  // yet while this base is built.
  DXF_Entity::SetOCS(N);
  SetColour(Colour);
}

void Point_::UpdateExtents(TDoublePoint& Max, TDoublePoint& Min) const { Grow(Max, Min, Point); }

void Point_::ConvertToFigures(DXF_Converter& C, std::int32_t Layer, const DXF_Transform& Parent) const {
  if (!C.ImportPoints) return;
  if (auto p = C.MapPoint(Point, Compose(OCS, Parent))) {
    // CountFigure throws at the limit, so it has to come before the sink call to keep the figure
    // past the limit out of the sink.
    C.CountFigure();
    C.Sink.AddVertex(Layer, p->x, p->y);
  }
}

// An Align of all zeros counts as not given, and P takes its place.
Text_::Text_(const TDoublePoint& N, std::int32_t Justify, std::int32_t Colour, double Height, const std::string& Text,
             const TDoublePoint& Align, const TDoublePoint& P)
    : Point_(N, Colour, P), Height(Height), Text(Text), AlignPoint(IsZero(Align) ? P : Align), Justify(Justify) {}

void Text_::MakeText(DXF_Converter& C, std::int32_t Layer, const std::string& Shown) const {
  // Texts take their own coordinate system only: a text inside a block lands
  // where the definition puts it.
  if (auto p = C.MapPoint(AlignPoint, OCS)) {
    C.CountFigure();
    C.Sink.AddText(Layer, Shown, p->x, p->y, Height, Colour);
  }
}

void Text_::ConvertToFigures(DXF_Converter& C, std::int32_t Layer, const DXF_Transform&) const {
  MakeText(C, Layer, Text);
}

// The inherited Text takes group 2 here; the string that gets drawn, group 1, goes into Value.
// Flags of 1 or 3 hide the attribute, 2 does not.
Attrib_::Attrib_(const abstract_entity& R)
    : Text_(R.Extrusion, R.Ints[1], R.Colour, R.Height, R.Name, R.Points[1], R.Points[0]),
      Value(R.Text),
      Visible((R.Flags & 1) == 0) {}

// Attdef_ inherits this, so it shows its Value and not its Prompt.
void Attrib_::ConvertToFigures(DXF_Converter& C, std::int32_t Layer, const DXF_Transform&) const {
  if (Visible) MakeText(C, Layer, Value);
}

// ---- Insertions ----------------------------------------------------------------------------------------------

Insert_::Insert_(const TDoublePoint& N, const std::string& Name, std::vector<std::unique_ptr<Attrib_>> Attribs,
                 std::int32_t Colour, double RotationDegrees, const TDoublePoint& Scale, const TDoublePoint& P)
    : Point_(N, Colour, P), BlockName(Name), Scale(Scale), Rotation(RotationDegrees * kDegToRad),
      Attribs(std::move(Attribs)) {
  // Needs this->, since the parameter of the same name has been moved from.
  if (this->Attribs.size() > kMaxAttribs)
    throw DXF_error("This version only handles " + std::to_string(kMaxAttribs) + " ATTRIBs");
  // Replaces the plain axis transform set by Point_, now that Scale and Rotation are ready.
  SetOCS(N);
}

// Works from Rotation, Scale and Point as they stand, so changing one of them later needs another
// call.
void Insert_::SetOCS(const TDoublePoint& N) {
  Extrusion = N;
  DXF_Matrix R;
  const double c = std::cos(Rotation), s = std::sin(Rotation);
  R.m[0][0] = c;
  R.m[0][1] = s;
  R.m[1][0] = -s;
  R.m[1][1] = c;
  DXF_Matrix S;
  S.m[0][0] = Scale.x;
  S.m[1][1] = Scale.y;
  S.m[2][2] = Scale.z;
  DXF_Matrix M = R * S * DXF_Matrix::Translation(Point.x, Point.y, Point.z);
  // Point is given in the insertion's own axes, so the axis transform comes after the translation
  // and carries the insertion point along: with N (0, 0, -1), x = 5 ends at x = -5.
  if (auto axis = ArbitraryAxis(N)) M = M * *axis;
  OCS = M;
}

// An empty name leaves Block null, and the insertion then draws its attributes only. A name with
// no list to search raises the same error as a name not found.
void Insert_::ResolveBlocks(const Entity_List* BlockList) {
  // The blocks an insertion's block inserts were resolved when they were
  // read, so nothing is walked again here: a block inserting itself cannot
  // make this recurse.
  if (Block || BlockName.empty()) return;
  if (BlockList) {
    for (const auto& e : BlockList->Entities) {
      const auto* b = dynamic_cast<const Block_*>(e.get());
      if (b && b->Name == BlockName) {
        // Not owned: the block belongs to the list searched, which has to outlive this insertion's
        // use of it.
        Block = b;
        return;
      }
    }
  }
  throw DXF_error("Block reference " + BlockName + " not found");
}

// The depth guard comes first and covers attributes and block alike. A block inserting itself
// twice doubles the work at each level, so 32 levels alone would still allow billions of
// insertions; the total kept by EnterInsert ends that by throwing.
void Insert_::ConvertToFigures(DXF_Converter& C, std::int32_t Layer, const DXF_Transform& Parent) const {
  TInsertDepth depth(C);
  if (!depth.Entered()) return;
  const DXF_Transform T = Compose(OCS, Parent);
  // T does not move the attributes, which are placed by their own OCS.
  for (const auto& a : Attribs) a->ConvertToFigures(C, Layer, T);
  if (Block) Block->ConvertToFigures(C, Layer, T);
}

// ---- Lines, circles, arcs --------------------------------------------------------------------------------------

Line_::Line_(const TDoublePoint& P1, const TDoublePoint& P2, std::int32_t Colour)
    : Point_(TDoublePoint{0, 0, 1}, Colour, P1), EndPoint(P2) {}

void Line_::UpdateExtents(TDoublePoint& Max, TDoublePoint& Min) const {
  Grow(Max, Min, Point);
  Grow(Max, Min, EndPoint);
}

void Line_::ConvertToFigures(DXF_Converter& C, std::int32_t Layer, const DXF_Transform& Parent) const {
  const DXF_Transform T = Compose(OCS, Parent);
  auto a = C.MapPoint(Point, T);
  auto b = C.MapPoint(EndPoint, T);
  // One lost end drops the whole line.
  if (!a || !b) return;
  C.CountFigure();
  C.Sink.AddLine(Layer, a->x, a->y, b->x, b->y, Colour);
}

Circle_::Circle_(const TDoublePoint& N, std::int32_t Colour, double Radius, const TDoublePoint& Centre)
    : Point_(N, Colour, Centre), Radius(Radius) {}

// Two opposite corners of the bounding square are enough, as Grow treats each axis on its own.
// Centre (10, 10) with radius 4 gives 6 to 14 both ways.
void Circle_::UpdateExtents(TDoublePoint& Max, TDoublePoint& Min) const {
  Grow(Max, Min, {Point.x + Radius, Point.y + Radius, Point.z});
  Grow(Max, Min, {Point.x - Radius, Point.y - Radius, Point.z});
}

void Circle_::ConvertToFigures(DXF_Converter& C, std::int32_t Layer, const DXF_Transform& Parent) const {
  if (auto p = C.MapPoint(Point, Compose(OCS, Parent))) {
    C.CountFigure();
    C.Sink.AddCircle(Layer, p->x, p->y, Radius, Colour);
  }
}

Arc_::Arc_(const TDoublePoint& N, std::int32_t Colour, double StartDegrees, double EndDegrees, double Radius,
           const TDoublePoint& Centre)
    : Circle_(N, Colour, Radius, Centre), StartAngle(StartDegrees * kDegToRad), EndAngle(EndDegrees * kDegToRad) {}

void Arc_::UpdateExtents(TDoublePoint& Max, TDoublePoint& Min) const {
  auto at = [this](double a) { return TDoublePoint{Point.x + Radius * std::cos(a), Point.y + Radius * std::sin(a), 0}; };
  // An arc from 10 to 80 degrees passes no quarter point, so its extents come from the two ends
  // alone.
  Grow(Max, Min, at(StartAngle));
  Grow(Max, Min, at(EndAngle));
  // The quarter points passed from start to end, counter-clockwise; angles
  // outside one turn are taken within it, so the walk always ends.
  const int s = WholeDegrees(StartAngle), e = WholeDegrees(EndAngle);
  int a = ((s + 90) / 90) * 90 % 360;
  const int stop = ((e + 89) / 90) * 90 % 360;
  for (int steps = 0; a != stop && steps < 4; ++steps) {
    Grow(Max, Min, at(a * kDegToRad));
    a = (a + 90) % 360;
  }
}

void Arc_::ConvertToFigures(DXF_Converter& C, std::int32_t Layer, const DXF_Transform& Parent) const {
  if (auto p = C.MapPoint(Point, Compose(OCS, Parent))) {
    // Copies, because MapAngles rewrites its arguments and this method is const.
    double s = StartAngle, e = EndAngle;
    C.MapAngles(s, e);
    C.CountFigure();
    C.Sink.AddArc(Layer, p->x, p->y, Radius, s, e, Colour);
  }
}

// ---- Polylines and meshes --------------------------------------------------------------------------------------------

Polyline_::Polyline_(const TDoublePoint& N, bool IsClosed, std::int32_t Colour, TDoublePointArr V, bool KeepAll)
    : Vertices(std::move(V)), Closed(IsClosed) {
  SetOCS(N);
  // (0, 0), (1, 0), (1, 1), (0, 0) becomes three vertices with Closed set. The comparison is exact
  // and includes z. Meshes pass KeepAll, since a dropped vertex would break their M by N count or
  // their face indices.
  if (!Closed && !KeepAll && Vertices.size() > 1 && Equal(Vertices.front(), Vertices.back())) {
    Closed = true;
    Vertices.pop_back();
  }
  SetColour(Colour);
}

void Polyline_::UpdateExtents(TDoublePoint& Max, TDoublePoint& Min) const {
  for (const auto& v : Vertices) Grow(Max, Min, v);
}

// Vertices[i] is not range-checked, so callers must pass valid indices. On false, Out holds only
// the points mapped before the failure and must not be drawn.
bool Polyline_::MapAll(DXF_Converter& C, const DXF_Transform& T, const std::vector<std::size_t>& Indices,
                       TDoublePointArr& Out) const {
  Out.clear();
  Out.reserve(Indices.size());
  for (std::size_t i : Indices) {
    auto p = C.MapPoint(Vertices[i], T);
    if (!p) return false;
    Out.push_back(*p);
  }
  return true;
}

void Polyline_::ConvertToFigures(DXF_Converter& C, std::int32_t Layer, const DXF_Transform& Parent) const {
  std::vector<std::size_t> all(Vertices.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  TDoublePointArr pts;
  // One lost point drops the entire polyline instead of bridging the gap.
  if (!MapAll(C, Compose(OCS, Parent), all, pts) || pts.size() < 2) return;
  C.CountFigure();
  C.Sink.AddPolyline(Layer, pts, Closed, Colour);
}

Polygon_mesh_::Polygon_mesh_(TDoublePointArr V, std::int32_t Colour, std::int32_t M, std::int32_t N, bool ClosedM,
                             bool ClosedN)
    : Polyline_(TDoublePoint{0, 0, 1}, false, Colour, std::move(V), true), M(M), N(N), ClosedM(ClosedM),
      ClosedN(ClosedN) {}

void Polygon_mesh_::ConvertToFigures(DXF_Converter& C, std::int32_t Layer, const DXF_Transform& Parent) const {
  // The vertices must fill the grid exactly, or r * n + c below could read past the list. The
  // signs are tested before the casts, which would turn a negative size into a huge one.
  if (M <= 0 || N <= 0 || static_cast<std::size_t>(M) * static_cast<std::size_t>(N) != Vertices.size()) return;
  const DXF_Transform T = Compose(OCS, Parent);
  const auto m = static_cast<std::size_t>(M), n = static_cast<std::size_t>(N);
  std::vector<std::size_t> idx;
  TDoublePointArr pts;
  // Draws the vertices now in idx. Fewer than two make nothing, so a 1 by 5 mesh yields its single
  // row and no columns.
  auto make = [&](bool closed) {
    if (MapAll(C, T, idx, pts) && pts.size() >= 2) {
      C.CountFigure();
      C.Sink.AddPolyline(Layer, pts, closed, Colour);
    }
  };
  // Vertices lie row by row: M = 2 and N = 3 give rows 0 1 2 and 3 4 5, then columns 0 3, 1 4 and
  // 2 5. A row runs along N, so ClosedN closes it; ClosedM closes the columns.
  for (std::size_t r = 0; r < m; ++r) {
    idx.clear();
    for (std::size_t c = 0; c < n; ++c) idx.push_back(r * n + c);
    make(ClosedN);
  }
  for (std::size_t c = 0; c < n; ++c) {
    idx.clear();
    for (std::size_t r = 0; r < m; ++r) idx.push_back(r * n + c);
    make(ClosedM);
  }
}

Polyface_mesh_::Polyface_mesh_(TDoublePointArr V, std::int32_t Colour, std::vector<Face> F)
    : Polyline_(TDoublePoint{0, 0, 1}, false, Colour, std::move(V), true), Faces(std::move(F)) {}

void Polyface_mesh_::ConvertToFigures(DXF_Converter& C, std::int32_t Layer, const DXF_Transform& Parent) const {
  const DXF_Transform T = Compose(OCS, Parent);
  std::vector<std::size_t> idx;
  TDoublePointArr pts;
  for (const Face& f : Faces) {
    idx.clear();
    bool valid = true;
    for (std::int32_t i : f) {
      // A negative entry ends the face: {0, 1, 2, -1} is a triangle. Indices count from 0.
      if (i < 0) break;
      // An index outside the vertex list makes no polygon.
      if (static_cast<std::size_t>(i) >= Vertices.size()) {
        valid = false;
        break;
      }
      idx.push_back(static_cast<std::size_t>(i));
    }
    // Only this face is passed over; the ones after it are still drawn.
    if (!valid || !MapAll(C, T, idx, pts) || pts.size() < 2) continue;
    C.CountFigure();
    C.Sink.AddPolygon(Layer, pts, Colour);
  }
}

// ---- Layers ---------------------------------------------------------------------------------------------------------

Entity_List* DXF_Layer::FindList(const std::string& ListName) const {
  // Lists and ListNames run in parallel and must grow together, as one index serves both.
  for (std::size_t i = 0; i < ListNames.size(); ++i)
    if (ListNames[i] == ListName) return Lists[i].get();
  return nullptr;
}

// Takes ownership. Entity must not be null, as its class name is asked for first.
void DXF_Layer::AddEntity(DXF_EntityPtr Entity) {
  const std::string name = Entity->ClassName();
  Entity_List* list = FindList(name);
  if (!list) {
    Lists.push_back(std::make_unique<Entity_List>(name, this));
    ListNames.push_back(name);
    list = Lists.back().get();
  }
  // The layer's colour is copied now, so changing it later does not reach entities already filed.
  if (Entity->ColourNumber == 0 || Entity->ColourNumber == 256) Entity->SetColour(Colour);
  list->Entities.push_back(std::move(Entity));
}

}  // namespace orv
