// Polygon clipper layer: a polygon is a set of contours, each with a hole flag
// and (x, y) vertices as doubles. Three operations are offered: difference
// (subject minus clip), intersection and union; and the region an outline
// encloses, with the pairs of its edges that cross or touch. The work is done
// on integer coordinates, by ClipperLib and by a sweep of the layer's own;
// doubles are scaled by ClipScale and back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace orv {

struct TClipVertex {
  double x = 0.0;
  double y = 0.0;
};

struct TClipContour {
  std::vector<TClipVertex> Vertices;
  bool Hole = false;
};

struct TClipPolygon {
  std::vector<TClipContour> Contours;

  std::int32_t NumContours() const { return static_cast<std::int32_t>(Contours.size()); }
  bool Empty() const { return Contours.empty(); }
  // Releases every contour and leaves the polygon with zero contours.
  void Free() {
    Contours.clear();
    Contours.shrink_to_fit();
  }
};

// Raised when the clipper cannot do its work: memory that cannot be had (the
// text names what was being allocated) or coordinates it cannot represent.
class EClipError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Operation codes as the callers pass them.
inline constexpr std::int32_t GPC_DIFF = 0;
inline constexpr std::int32_t GPC_INT = 1;
inline constexpr std::int32_t GPC_UNION = 3;

// Doubles are multiplied by this before they reach the integer clipper.
inline constexpr double ClipScale = 1e4;

// result := subject <op> clip, where op is GPC_DIFF (subject minus clip),
// GPC_INT (intersection) or GPC_UNION (union). The result is cleared first.
// Contours come back with their hole flags; their order and start vertex are
// the clipper's. Throws EClipError for an unknown operation or coordinates
// that are not finite or are too large to scale.
void ClipPolygon(std::int32_t operation, const TClipPolygon& subject, const TClipPolygon& clip,
                 TClipPolygon& result);

// The same as ClipPolygon, worked out on the arrangement of the two
// polygons' edges by the layer's own sweep (a crossing on its nearest grid
// point, as the clipper puts it too; vertices on a straight run left out, as
// the clipper leaves them out): in O((n + k) log (n + k)) for n edges and k
// points where they meet, where the clipper's time grows with the edges each
// of its scan lines crosses, the square of the vertices of two profiles that
// share a finely surveyed boundary. Contours that touch one another do so
// at vertices; their order and start vertex are the sweep's.
void OverlayPolygons(std::int32_t operation, const TClipPolygon& subject, const TClipPolygon& clip,
                     TClipPolygon& result);

// The region a closed outline encloses by the even-odd rule: the points from
// which a ray crosses the outline an odd number of times. So an outline traced
// twice over encloses nothing, one traced three times what it encloses traced
// once, and a part a crossing outline goes round twice is a hole. `region`
// gets it as contours that neither cross nor touch themselves or one another
// but at a vertex, on the clipper's grid, each with its hole flag: outer
// contours counter-clockwise and holes clockwise, so that the signed areas of
// the contours add up to the region's area. Answers whether the outline is
// already that region's boundary traced once (OutlineShape's BoundsOnce):
// then `region` is the outline on the clipper's grid (a vertex repeated in a
// row taken once) as one contour, and the outline can be used as drawn. Its
// time grows with (n + k) log (n + k) for n vertices and k crossings: the
// layer's own sweep tells whether the edges meet and, where they do, splits
// them there (a crossing on its nearest grid point), and the region's
// contours are the boundaries of the faces inside, split where they touch
// themselves. Throws EClipError as ClipPolygon does.
bool EvenOddRegion(const std::vector<TClipVertex>& outline, TClipPolygon& region);

// The pairs of edges, counted up to `cap`, of those an outline goes along an
// odd number of times (whose region EvenOddRegion works out), that cross or
// touch other than at an end they share: `cap` too where there are more. A
// sweep exact on the clipper's grid, in a time that grows with (n + k) log n
// for n edges and k pairs counted, however the edges lie (side by side in x
// as a zigzag or a comb of long edges costs no more). Throws EClipError for
// coordinates the clipper cannot take.
std::size_t OutlineCrossings(const std::vector<TClipVertex>& outline, std::size_t cap);

// An outline's crossings (OutlineCrossings, up to `cap`) and whether it bounds
// its even-odd region once as drawn: it neither crosses nor touches itself
// (no pair of edges meets but at an end they share, no vertex comes twice)
// nor goes back over itself (no edge gone along twice), on the clipper's grid;
// or it has fewer than 3 distinct vertices in a row. One sweep for both.
// Throws EClipError as OutlineCrossings does.
struct TOutlineShape {
  std::size_t Crossings = 0;
  bool BoundsOnce = false;
};
TOutlineShape OutlineShape(const std::vector<TClipVertex>& outline, std::size_t cap);

// Sets up `polygon` with `count` contours of no vertices, each without hole
// flag. A failed allocation raises EClipError carrying `what`.
void AllocateContours(TClipPolygon& polygon, std::size_t count, const char* what);
// Gives `contour` `count` zero vertices; a failed allocation raises EClipError
// carrying `what`.
void AllocateVertices(TClipContour& contour, std::size_t count, const char* what);

// Signed area of one contour by the shoelace sum (positive counter-clockwise).
double ContourSignedArea(const TClipContour& contour);
double VerticesSignedArea(const std::vector<TClipVertex>& vertices);
// The same on `n` vertices held in place; relative to the first vertex, so
// large offsets do not eat the precision.
inline double VerticesSignedArea(const TClipVertex* v, std::size_t n) {
  if (n < 3) return 0.0;
  const double ox = v[0].x, oy = v[0].y;
  double sum = 0.0;
  for (std::size_t i = 1; i + 1 < n; ++i)
    sum += (v[i].x - ox) * (v[i + 1].y - oy) - (v[i + 1].x - ox) * (v[i].y - oy);
  return 0.5 * sum;
}

}  // namespace orv
