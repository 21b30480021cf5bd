// The pairs of an outline's edges that meet, by a plane sweep from left to
// right, exact on the clipper's grid.
//
// Pairs of edges on one line that share more than a point are counted apart
// (each line's edges sorted along it). Every other pair that meets does so at
// one point, and is counted there once:
// - at a point strictly between two neighbouring event abscissae X (the
//   distinct x of all vertices), where the two cross: both span that slab, and
//   their order by height swaps across it. The sweep keeps the edges spanning
//   the slab ahead in their order at its left side; on reaching its right
//   side, it swaps neighbours that lie the other way round there, one swap a
//   crossing, until they are in order (ties allowed). Which neighbours to
//   swap is known ahead: each pair of neighbours is given, when they become
//   neighbours, the first event at which the lower one lies at or above the
//   other (a search over the events between, only for pairs that do), and
//   the pairs wait in a queue by that event;
// - at a point on a vertical line x = X: there the edges that pass through
//   the point (an inside point of theirs), those that end there, those that
//   start there and the vertical edges on that line meet. A pair counts where
//   one of the two passes through the point and they do not lie on one line.
//   The points looked at are the vertices on the line, the points where two
//   neighbours in the sweep's order tie at X, and the inside of every
//   vertical edge.
// Each edge enters and leaves the sweep once and each swap or tie found is a
// pair counted, so the sweep takes O((n + k) log n) for n edges and k pairs;
// the edges side by side that never meet (a zigzag, a comb of long parallel
// edges) cost it nothing more than their entry and exit.
//
// Exactness: the grid's coordinates stay below 2^57 in magnitude. A turn
// (orientation) of three grid points fits 128 bits; the comparison of two
// edges' heights at an event abscissa, a sum of products of three
// coordinates, is worked out in 256 bits.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <set>
#include <utility>
#include <vector>

#include "platform/clipper/outline_edges.h"

namespace orv {

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;

// --- Exact arithmetic ---------------------------------------------------------

// A signed integer of 256 bits in two's complement.
struct TWide {
  unsigned __int128 Lo = 0, Hi = 0;
};

TWide Sum(const TWide& a, const TWide& b) {
  TWide r;
  r.Lo = a.Lo + b.Lo;
  r.Hi = a.Hi + b.Hi + (r.Lo < a.Lo ? 1 : 0);
  return r;
}

TWide Negate(const TWide& a) {
  TWide r;
  r.Lo = ~a.Lo + 1;
  r.Hi = ~a.Hi + (r.Lo == 0 ? 1 : 0);
  return r;
}

int SignOf(const TWide& a) {
  if (static_cast<__int128>(a.Hi) < 0) return -1;
  return (a.Hi | a.Lo) != 0 ? 1 : 0;
}

// a b, for |a| < 2^127 and |b| < 2^63.
TWide Multiply(__int128 a, std::int64_t b) {
  const bool negative = (a < 0) != (b < 0);
  const unsigned __int128 ua = a < 0 ? -static_cast<unsigned __int128>(a) : static_cast<unsigned __int128>(a);
  const unsigned __int128 ub =
      b < 0 ? -static_cast<unsigned __int128>(b) : static_cast<unsigned __int128>(static_cast<std::uint64_t>(b));
  const unsigned __int128 low = static_cast<std::uint64_t>(ua) * ub;
  const unsigned __int128 high = (ua >> 64) * ub;
  TWide r;
  r.Lo = low + (high << 64);
  r.Hi = (high >> 64) + (r.Lo < low ? 1 : 0);
  return negative ? Negate(r) : r;
}

// --- The edges ------------------------------------------------------------------

// An edge from its lower end L to its upper end R (in the order of x, then y),
// its direction R - L and the direction divided by its greatest common
// divisor (so that two edges on parallel lines have the same), with the
// events at which it starts and ends.
struct TSegment {
  IntPoint L, R;
  std::int64_t Dx = 0, Dy = 0;
  std::int64_t Nx = 0, Ny = 0;
  std::uint32_t First = 0, Last = 0;
  bool Vertical() const { return Dx == 0; }
};

// The sign of the cross product of two directions: positive where v turns
// counter-clockwise from u.
int Cross(const TSegment& u, const TSegment& v) {
  const __int128 c = static_cast<__int128>(u.Dx) * v.Dy - static_cast<__int128>(u.Dy) * v.Dx;
  return c > 0 ? 1 : (c < 0 ? -1 : 0);
}

// The pairs of edges on one line that share more than a point: each line by
// its direction and its offset, its edges by where they start along it.
std::size_t CollinearPairs(const std::vector<TSegment>& s, std::size_t cap) {
  struct TKey {
    std::int64_t Nx, Ny;
    __int128 Offset;
    cInt From, To;
  };
  std::vector<TKey> keys;
  keys.reserve(s.size());
  for (const TSegment& e : s) {
    const bool byX = e.Nx != 0;
    keys.push_back({e.Nx, e.Ny, static_cast<__int128>(e.Nx) * e.L.Y - static_cast<__int128>(e.Ny) * e.L.X,
                    byX ? e.L.X : e.L.Y, byX ? e.R.X : e.R.Y});
  }
  std::sort(keys.begin(), keys.end(), [](const TKey& a, const TKey& b) {
    if (a.Nx != b.Nx) return a.Nx < b.Nx;
    if (a.Ny != b.Ny) return a.Ny < b.Ny;
    if (a.Offset != b.Offset) return a.Offset < b.Offset;
    return a.From < b.From;
  });
  std::size_t count = 0;
  std::vector<cInt> open;  // a heap of the ends of the edges still open along the line
  for (std::size_t i = 0; i < keys.size();) {
    std::size_t j = i + 1;
    while (j < keys.size() && keys[j].Nx == keys[i].Nx && keys[j].Ny == keys[i].Ny && keys[j].Offset == keys[i].Offset)
      ++j;
    open.clear();
    for (std::size_t k = i; k < j && j - i > 1; ++k) {
      while (!open.empty() && open.front() <= keys[k].From) {
        std::pop_heap(open.begin(), open.end(), std::greater<>());
        open.pop_back();
      }
      count += open.size();
      if (count >= cap) return cap;
      open.push_back(keys[k].To);
      std::push_heap(open.begin(), open.end(), std::greater<>());
    }
    i = j;
  }
  return count;
}

// --- The sweep ----------------------------------------------------------------

class TSweep {
public:
  TSweep(std::vector<TSegment>& segments, std::vector<cInt> xs, std::size_t count, std::size_t cap)
      : S(segments), Xs(std::move(xs)), Status(TOrder{&segments}), Count(count), Cap(cap) {}
  std::size_t Run();
  // Where set, gets each point at which an edge meets another away from its
  // ends, with the edge: an end of the other, or where the two cross, on the
  // grid point nearest to it.
  std::vector<std::pair<std::uint32_t, IntPoint>>* Splits = nullptr;

private:
  // The sweep's order of the non-vertical edges that span the slab ahead: by
  // their height just right of the event the sweep is at. Compared only as an
  // edge enters, against edges already there: at the later of their lower
  // ends, which lies within the other's x-range; at a tie, the one turned
  // further counter-clockwise lies above; on one line, the later edge.
  struct TNode {
    mutable std::uint32_t Segment;
  };
  // A point on the sweep's vertical line, for finding the edges through it.
  struct TProbe {
    IntPoint P;
  };
  struct TOrder {
    using is_transparent = void;
    const std::vector<TSegment>* S;
    bool operator()(const TNode& a, const TNode& b) const { return Below(a.Segment, b.Segment); }
    // Whether the edge passes below the point.
    bool operator()(const TNode& a, const TProbe& p) const {
      const TSegment& e = (*S)[a.Segment];
      return Turn(e.L, e.R, p.P) > 0;
    }
    bool operator()(const TProbe& p, const TNode& a) const {
      const TSegment& e = (*S)[a.Segment];
      return Turn(e.L, e.R, p.P) < 0;
    }
    bool Below(std::uint32_t u, std::uint32_t v) const {
      const TSegment& a = (*S)[u];
      const TSegment& b = (*S)[v];
      return SweepBelow(a.L, a.R, u, b.L, b.R, v);
    }
  };
  using TStatus = std::set<TNode, TOrder>;
  using TPlace = TStatus::iterator;

  // A pair of neighbours, Lower directly below Upper when it was queued,
  // waiting for the event Event at which Lower first lies at or above Upper.
  struct TWait {
    std::uint32_t Event, Lower, Upper;
    bool operator>(const TWait& o) const { return Event > o.Event; }
  };

  // The grid's height nearest to edge a's at x (within its x-range).
  cInt RoundedHeight(std::uint32_t a, cInt x) const;
  // The grid point nearest to where edges a and b cross, inside both.
  IntPoint RoundedCrossing(std::uint32_t a, std::uint32_t b) const;
  // The sign of (a's height - b's height) at event j, both spanning it.
  int HeightOrder(std::uint32_t a, std::uint32_t b, std::uint32_t j) const;
  // Queues the neighbours a (below) and b from event `from` on, if a ever
  // reaches b's height before either ends.
  void Queue(std::uint32_t a, std::uint32_t b, std::uint32_t from);
  void QueueAround(std::uint32_t s, std::uint32_t from);
  // Counts `more` pairs; answers whether the count has reached the cap.
  bool Add(std::size_t more) {
    Count = more >= Cap - Count ? Cap : Count + more;
    return Count >= Cap;
  }
  // Counts the pairs that meet at one point of the line: `through` pass
  // through it, `ending` end there (starting, ending or vertical).
  bool CountAtPoint(const std::vector<std::uint32_t>& through, const std::vector<std::uint32_t>& ending);

  // The steps of Run at event j, each answering whether the count has
  // reached the cap. The slab up to the event: neighbours that lie the other
  // way round here swap (a crossing each); those that tie here are kept in
  // Ties.
  bool SwapInSlab(std::uint32_t j);
  // The line x = Xs[j]: its vertices, where the edges through them meet
  // those that end, start or stand there; the points off the vertices where
  // the tied neighbours cross; the insides of its vertical edges. The runs
  // of edges through one point are kept in Runs.
  bool CountVertices(std::uint32_t j);
  bool CountTies(std::uint32_t j);
  bool CountUprights(std::uint32_t j);
  // On past the line: the edges that end at event j leave, those that meet
  // at a point take their order just right of it, those that start there
  // enter; then the new neighbours wait for where they meet.
  void PassLine(std::uint32_t j);

  // Edges by event: those of event j are Items[At[j]] to Items[At[j + 1] - 1].
  struct TByEvent {
    std::vector<std::uint32_t> At, Items;
  };
  // The edges by the event at which they start (non-vertical), end
  // (non-vertical) and lie (vertical), each list in order of height (the
  // vertical ones by their lower end, and again by their upper end).
  void BucketEvents();
  TByEvent Starts, Ends, Upright;
  std::vector<std::uint32_t> UprightTop;
  // The working lists of one event.
  std::vector<std::uint32_t> Ties, Through, Ending, Touched;
  std::vector<cInt> Ys;
  std::vector<std::vector<std::uint32_t>> Runs;
  std::vector<TPlace> RunPlaces;

  std::vector<TSegment>& S;
  std::vector<cInt> Xs;
  TStatus Status;
  std::vector<TPlace> Place;
  std::vector<char> Active;
  std::vector<std::uint32_t> Stamp;
  std::vector<TWait> Waiting;  // a heap, the earliest event first
  std::size_t Count, Cap;
};

namespace {

// The integer nearest to a / b, for b > 0, a half rounded up.
cInt RoundedQuotient(__int128 a, __int128 b) {
  __int128 q = a / b, r = a % b;
  if (r < 0) {
    q -= 1;
    r += b;
  }
  if (r >= b - r) q += 1;
  return static_cast<cInt>(q);
}

// The integer nearest to a / b, for 0 < b < 2^127 and |a / b| < 2^62, a half
// rounded up: a first guess in long double, put right exactly.
cInt RoundedQuotient(const TWide& a, __int128 b, long double guess) {
  auto r = static_cast<std::int64_t>(std::llround(guess));
  const TWide twice = Sum(a, a);
  // 2a - m b for an odd m = 2r -+ 1: r is right where the first is at least
  // 0 and the second below it.
  const auto rest = [&](std::int64_t m) { return SignOf(Sum(twice, Negate(Multiply(b, m)))); };
  for (int step = 0; step < 4 && rest(2 * r - 1) < 0; ++step) --r;
  for (int step = 0; step < 4 && rest(2 * r + 1) >= 0; ++step) ++r;
  return r;
}

}  // namespace

cInt TSweep::RoundedHeight(std::uint32_t a, cInt x) const {
  const TSegment& e = S[a];
  return e.L.Y + RoundedQuotient(static_cast<__int128>(x - e.L.X) * e.Dy, e.Dx);
}

IntPoint TSweep::RoundedCrossing(std::uint32_t a, std::uint32_t b) const {
  const TSegment& u = S[a];
  const TSegment& v = S[b];
  // u.L + s (u.Dx, u.Dy) with s = num / den.
  __int128 den = static_cast<__int128>(u.Dx) * v.Dy - static_cast<__int128>(u.Dy) * v.Dx;
  __int128 num = static_cast<__int128>(v.L.X - u.L.X) * v.Dy - static_cast<__int128>(v.L.Y - u.L.Y) * v.Dx;
  if (den < 0) {
    den = -den;
    num = -num;
  }
  const long double s = static_cast<long double>(num) / static_cast<long double>(den);
  const cInt dx = RoundedQuotient(Multiply(num, u.Dx), den, s * static_cast<long double>(u.Dx));
  const cInt dy = RoundedQuotient(Multiply(num, u.Dy), den, s * static_cast<long double>(u.Dy));
  return IntPoint(u.L.X + dx, u.L.Y + dy);
}

int TSweep::HeightOrder(std::uint32_t a, std::uint32_t b, std::uint32_t j) const {
  const TSegment& u = S[a];
  const TSegment& v = S[b];
  const cInt x = Xs[j];
  if (x == u.R.X) return Turn(v.L, v.R, u.R);
  if (x == v.R.X) return -Turn(u.L, u.R, v.R);
  if (x == u.L.X) return Turn(v.L, v.R, u.L);
  if (x == v.L.X) return -Turn(u.L, u.R, v.L);
  // (u.L.y - v.L.y) u.dx v.dx + (x - u.L.x) u.dy v.dx - (x - v.L.x) v.dy u.dx,
  // the difference of the heights times u.dx v.dx (both positive).
  const TWide first = Multiply(static_cast<__int128>(u.L.Y - v.L.Y) * u.Dx, v.Dx);
  const TWide second = Multiply(static_cast<__int128>(x - u.L.X) * u.Dy, v.Dx);
  const TWide third = Multiply(static_cast<__int128>(x - v.L.X) * v.Dy, u.Dx);
  return SignOf(Sum(Sum(first, second), Negate(third)));
}

void TSweep::Queue(std::uint32_t a, std::uint32_t b, std::uint32_t from) {
  const TSegment& u = S[a];
  const TSegment& v = S[b];
  // Two edges on one line never swap; what they share is counted apart.
  if (u.Nx == v.Nx && u.Ny == v.Ny && Turn(u.L, u.R, v.L) == 0) return;
  const std::uint32_t last = std::min(u.Last, v.Last);
  if (last < from) return;
  const int atLast = HeightOrder(a, b, last);
  if (atLast < 0) return;
  std::uint32_t event = last;
  if (atLast > 0) {
    // The difference of the heights is linear in x: the first event at which
    // it is no longer negative.
    std::uint32_t lo = from, hi = last;
    while (lo < hi) {
      const std::uint32_t mid = lo + (hi - lo) / 2;
      if (HeightOrder(a, b, mid) >= 0)
        hi = mid;
      else
        lo = mid + 1;
    }
    event = lo;
  }
  Waiting.push_back({event, a, b});
  std::push_heap(Waiting.begin(), Waiting.end(), std::greater<>());
}

void TSweep::QueueAround(std::uint32_t s, std::uint32_t from) {
  if (!Active[s]) return;
  const TPlace at = Place[s];
  if (at != Status.begin()) Queue(std::prev(at)->Segment, s, from);
  const TPlace next = std::next(at);
  if (next != Status.end()) Queue(s, next->Segment, from);
}

bool TSweep::CountAtPoint(const std::vector<std::uint32_t>& through, const std::vector<std::uint32_t>& ending) {
  if (through.empty() || through.size() + ending.size() < 2) return false;
  // Edges through one point lie on one line where their directions are the
  // same: all pairs, less those within each direction.
  struct TDirection {
    std::int64_t Nx, Ny;
    bool Through;
  };
  std::vector<TDirection> d;
  d.reserve(through.size() + ending.size());
  for (const std::uint32_t s : through) d.push_back({S[s].Nx, S[s].Ny, true});
  for (const std::uint32_t s : ending) d.push_back({S[s].Nx, S[s].Ny, false});
  std::sort(d.begin(), d.end(), [](const TDirection& a, const TDirection& b) {
    return a.Nx < b.Nx || (a.Nx == b.Nx && a.Ny < b.Ny);
  });
  const auto pairs = [](unsigned __int128 t, unsigned __int128 e) { return t * (t - (t > 0 ? 1 : 0)) / 2 + t * e; };
  unsigned __int128 total = pairs(through.size(), ending.size());
  for (std::size_t i = 0; i < d.size();) {
    std::size_t j = i, t = 0, e = 0;
    for (; j < d.size() && d[j].Nx == d[i].Nx && d[j].Ny == d[i].Ny; ++j) (d[j].Through ? t : e) += 1;
    total -= pairs(t, e);
    i = j;
  }
  const auto cap = static_cast<unsigned __int128>(std::numeric_limits<std::size_t>::max());
  return Add(static_cast<std::size_t>(total > cap ? cap : total));
}

void TSweep::BucketEvents() {
  const std::size_t n = S.size();
  const std::size_t m = Xs.size();
  const auto bucket = [&](auto&& eventOf, auto&& keep, auto&& height) {
    TByEvent b;
    std::vector<std::uint32_t>&start = b.At, &items = b.Items;
    start.assign(m + 1, 0);
    for (std::uint32_t s = 0; s < n; ++s)
      if (keep(S[s])) ++start[eventOf(S[s]) + 1];
    for (std::size_t j = 0; j < m; ++j) start[j + 1] += start[j];
    items.resize(start[m]);
    std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
    for (std::uint32_t s = 0; s < n; ++s)
      if (keep(S[s])) items[fill[eventOf(S[s])]++] = s;
    for (std::size_t j = 0; j < m; ++j)
      std::sort(items.begin() + start[j], items.begin() + start[j + 1],
                [&](std::uint32_t a, std::uint32_t b) { return height(S[a]) < height(S[b]); });
    return b;
  };
  const auto first = [](const TSegment& e) { return e.First; };
  const auto last = [](const TSegment& e) { return e.Last; };
  const auto sloped = [](const TSegment& e) { return !e.Vertical(); };
  const auto vertical = [](const TSegment& e) { return e.Vertical(); };
  const auto low = [](const TSegment& e) { return e.L.Y; };
  const auto high = [](const TSegment& e) { return e.R.Y; };
  Starts = bucket(first, sloped, low);
  Ends = bucket(last, sloped, high);
  Upright = bucket(first, vertical, low);
  UprightTop = bucket(first, vertical, high).Items;
}

bool TSweep::SwapInSlab(std::uint32_t j) {
  Ties.clear();
  while (!Waiting.empty() && Waiting.front().Event == j) {
    std::pop_heap(Waiting.begin(), Waiting.end(), std::greater<>());
    const TWait w = Waiting.back();
    Waiting.pop_back();
    if (!Active[w.Lower] || !Active[w.Upper]) continue;
    const TPlace lower = Place[w.Lower];
    const TPlace upper = std::next(lower);
    if (upper == Status.end() || upper->Segment != w.Upper) continue;
    const int order = HeightOrder(w.Lower, w.Upper, j);
    if (order < 0) continue;
    if (order == 0) {
      Ties.push_back(w.Lower);
      continue;
    }
    lower->Segment = w.Upper;
    upper->Segment = w.Lower;
    Place[w.Upper] = lower;
    Place[w.Lower] = upper;
    if (Splits != nullptr) {
      const IntPoint q = RoundedCrossing(w.Lower, w.Upper);
      Splits->emplace_back(w.Lower, q);
      Splits->emplace_back(w.Upper, q);
    }
    if (Add(1)) return true;
    if (lower != Status.begin()) Queue(std::prev(lower)->Segment, w.Upper, j);
    if (const TPlace next = std::next(upper); next != Status.end()) Queue(w.Lower, next->Segment, j);
  }
  return false;
}

bool TSweep::CountVertices(std::uint32_t j) {
  const cInt x = Xs[j];
  const std::uint32_t stamp = j + 1;
  const std::uint32_t s0 = Starts.At[j], s1 = Starts.At[j + 1];
  const std::uint32_t e0 = Ends.At[j], e1 = Ends.At[j + 1];
  const std::uint32_t u0 = Upright.At[j], u1 = Upright.At[j + 1];
  const std::vector<std::uint32_t>&starts = Starts.Items, &upright = Upright.Items;
  Ys.clear();
  for (std::uint32_t k = s0; k < s1; ++k) Ys.push_back(S[starts[k]].L.Y);
  for (std::uint32_t k = e0; k < e1; ++k) Ys.push_back(S[Ends.Items[k]].R.Y);
  for (std::uint32_t k = u0; k < u1; ++k) {
    Ys.push_back(S[upright[k]].L.Y);
    Ys.push_back(S[upright[k]].R.Y);
  }
  std::sort(Ys.begin(), Ys.end());
  Ys.erase(std::unique(Ys.begin(), Ys.end()), Ys.end());
  for (const cInt y : Ys) {
    const IntPoint p(x, y);
    Through.clear();
    Ending.clear();
    for (TPlace it = Status.lower_bound(TProbe{p}); it != Status.end(); ++it) {
      const TSegment& e = S[it->Segment];
      if (Turn(e.L, e.R, p) != 0) break;
      Stamp[it->Segment] = stamp;
      (e.R == p ? Ending : Through).push_back(it->Segment);
    }
    if (Through.empty()) continue;
    if (Splits != nullptr)
      for (const std::uint32_t t : Through) Splits->emplace_back(t, p);
    const auto lowerY = [&](std::uint32_t a, cInt v) { return S[a].L.Y < v; };
    for (auto k = std::lower_bound(starts.begin() + s0, starts.begin() + s1, y, lowerY);
         k != starts.begin() + s1 && S[*k].L.Y == y; ++k)
      Ending.push_back(*k);
    for (auto k = std::lower_bound(upright.begin() + u0, upright.begin() + u1, y, lowerY);
         k != upright.begin() + u1 && S[*k].L.Y == y; ++k)
      Ending.push_back(*k);
    const auto lowerTop = [&](std::uint32_t a, cInt v) { return S[a].R.Y < v; };
    for (auto k = std::lower_bound(UprightTop.begin() + u0, UprightTop.begin() + u1, y, lowerTop);
         k != UprightTop.begin() + u1 && S[*k].R.Y == y; ++k)
      Ending.push_back(*k);
    if (CountAtPoint(Through, Ending)) return true;
    if (Through.size() >= 2) Runs.push_back(Through);
  }
  return false;
}

bool TSweep::CountTies(std::uint32_t j) {
  const cInt x = Xs[j];
  const std::uint32_t stamp = j + 1;
  for (const std::uint32_t a : Ties) {
    if (!Active[a] || Stamp[a] == stamp) continue;
    TPlace from = Place[a], to = std::next(Place[a]);
    while (from != Status.begin() && HeightOrder(std::prev(from)->Segment, a, j) == 0) --from;
    while (to != Status.end() && HeightOrder(to->Segment, a, j) == 0) ++to;
    Through.clear();
    for (TPlace it = from; it != to; ++it) {
      Stamp[it->Segment] = stamp;
      Through.push_back(it->Segment);
    }
    Ending.clear();
    if (Splits != nullptr) {
      const IntPoint q(x, RoundedHeight(a, x));
      for (const std::uint32_t t : Through) Splits->emplace_back(t, q);
    }
    if (CountAtPoint(Through, Ending)) return true;
    if (Through.size() >= 2) Runs.push_back(Through);
  }
  return false;
}

bool TSweep::CountUprights(std::uint32_t j) {
  const cInt x = Xs[j];
  const std::uint32_t s0 = Starts.At[j], s1 = Starts.At[j + 1];
  const std::vector<std::uint32_t>& starts = Starts.Items;
  for (std::uint32_t k = Upright.At[j]; k < Upright.At[j + 1]; ++k) {
    const std::uint32_t u = Upright.Items[k];
    const TSegment& v = S[u];
    const IntPoint top(x, v.R.Y);
    if (Splits != nullptr)
      for (auto y = std::upper_bound(Ys.begin(), Ys.end(), v.L.Y); y != Ys.end() && *y < v.R.Y; ++y)
        Splits->emplace_back(u, IntPoint(x, *y));
    for (TPlace it = Status.upper_bound(TProbe{IntPoint(x, v.L.Y)}); it != Status.end(); ++it) {
      const TSegment& e = S[it->Segment];
      if (Turn(e.L, e.R, top) <= 0) break;
      if (Splits != nullptr) {
        const IntPoint q(x, RoundedHeight(it->Segment, x));
        Splits->emplace_back(it->Segment, q);
        Splits->emplace_back(u, q);
      }
      if (Add(1)) return true;
    }
    const auto from = std::upper_bound(starts.begin() + s0, starts.begin() + s1, v.L.Y,
                                       [&](cInt y, std::uint32_t a) { return y < S[a].L.Y; });
    const auto to = std::lower_bound(starts.begin() + s0, starts.begin() + s1, v.R.Y,
                                     [&](std::uint32_t a, cInt y) { return S[a].L.Y < y; });
    if (from < to && Add(static_cast<std::size_t>(to - from))) return true;
  }
  return false;
}

void TSweep::PassLine(std::uint32_t j) {
  Touched.clear();
  for (std::uint32_t k = Ends.At[j]; k < Ends.At[j + 1]; ++k) {
    const std::uint32_t s = Ends.Items[k];
    const TPlace at = Place[s];
    if (at != Status.begin()) Touched.push_back(std::prev(at)->Segment);
    if (const TPlace next = std::next(at); next != Status.end()) Touched.push_back(next->Segment);
    Status.erase(at);
    Active[s] = 0;
  }
  // A run of edges through one point lies together in the order (the ends
  // among them gone); just right of the point, by direction.
  for (std::vector<std::uint32_t>& run : Runs) {
    std::vector<TPlace>& places = RunPlaces;
    places.clear();
    for (const std::uint32_t member : run)
      if (Active[member]) places.push_back(Place[member]);
    std::erase_if(run, [&](std::uint32_t member) { return !Active[member]; });
    std::sort(run.begin(), run.end(), [&](std::uint32_t a, std::uint32_t b) {
      const int c = Cross(S[a], S[b]);
      return c != 0 ? c > 0 : a < b;
    });
    for (std::size_t i = 0; i < run.size(); ++i) {
      places[i]->Segment = run[i];
      Place[run[i]] = places[i];
      Touched.push_back(run[i]);
    }
  }
  for (std::uint32_t k = Starts.At[j]; k < Starts.At[j + 1]; ++k) {
    const std::uint32_t s = Starts.Items[k];
    Place[s] = Status.insert(TNode{s}).first;
    Active[s] = 1;
    Touched.push_back(s);
  }
  for (const std::uint32_t s : Touched) QueueAround(s, j + 1);
}

std::size_t TSweep::Run() {
  const std::size_t n = S.size();
  Place.resize(n);
  Active.assign(n, 0);
  Stamp.assign(n, 0);
  BucketEvents();
  for (std::uint32_t j = 0; j < Xs.size(); ++j) {
    Runs.clear();
    if (SwapInSlab(j) || CountVertices(j) || CountTies(j) || CountUprights(j)) return Count;
    PassLine(j);
  }
  return Count;
}

}  // namespace

namespace {

// The sweep over `edges`, counting up to `cap`; with `splits`, the points at
// which each edge meets another too, each with the edge's place in `edges`.
std::size_t Sweep(const std::vector<TGridEdge>& edges, std::size_t cap,
                  std::vector<std::pair<std::size_t, IntPoint>>* splits) {
  if (cap == 0 || edges.size() < 2) return 0;
  std::vector<TSegment> s;
  std::vector<std::size_t> from;  // each segment's place in `edges`
  s.reserve(edges.size());
  from.reserve(edges.size());
  std::vector<cInt> xs;
  xs.reserve(2 * edges.size());
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const TGridEdge& e = edges[i];
    if (e.A == e.B) continue;
    TSegment g;
    g.L = Before(e.A, e.B) ? e.A : e.B;
    g.R = Before(e.A, e.B) ? e.B : e.A;
    g.Dx = g.R.X - g.L.X;
    g.Dy = g.R.Y - g.L.Y;
    const std::int64_t d = std::gcd(g.Dx, g.Dy);
    g.Nx = g.Dx / d;
    g.Ny = g.Dy / d;
    s.push_back(g);
    from.push_back(i);
    xs.push_back(g.L.X);
    xs.push_back(g.R.X);
  }
  if (s.size() > std::numeric_limits<std::uint32_t>::max() / 2) return cap;
  const std::size_t collinear = CollinearPairs(s, cap);
  if (collinear >= cap) return cap;
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  for (TSegment& g : s) {
    g.First = static_cast<std::uint32_t>(std::lower_bound(xs.begin(), xs.end(), g.L.X) - xs.begin());
    g.Last = static_cast<std::uint32_t>(std::lower_bound(xs.begin(), xs.end(), g.R.X) - xs.begin());
  }
  TSweep sweep(s, std::move(xs), collinear, cap);
  std::vector<std::pair<std::uint32_t, IntPoint>> found;
  if (splits != nullptr) sweep.Splits = &found;
  const std::size_t count = sweep.Run();
  if (splits != nullptr)
    for (const auto& [segment, point] : found) splits->emplace_back(from[segment], point);
  return count;
}

}  // namespace

std::size_t MeetingPairs(const std::vector<TGridEdge>& edges, std::size_t cap) { return Sweep(edges, cap, nullptr); }

std::vector<std::pair<std::size_t, ClipperLib::IntPoint>> SplitPoints(const std::vector<TGridEdge>& edges) {
  std::vector<std::pair<std::size_t, IntPoint>> splits;
  Sweep(edges, std::numeric_limits<std::size_t>::max(), &splits);
  return splits;
}

}  // namespace orv
