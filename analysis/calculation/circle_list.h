// The circles a command keeps: the trial circles that passed its circle
// validation, with the snapshots of the section they were cut with.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "analysis/calculation/circle_solver.h"
#include "analysis/calculation/frame_map.h"
#include "analysis/slices/slip_circle.h"
#include "analysis/support/unfilled_allocator.h"
#include "foundation/geom/types.h"

namespace orv {

// A snapshot's cut of a circle given in drawing units, for a circle that left
// the working frame the snapshot was taken in: the circle goes into the frame,
// is cut there, and its slices come out of it.
class TFramedSliceSource final : public TSliceSource {
public:
  TFramedSliceSource(const TSliceSource& inner, const TFrameMap& map) : FInner(inner), FMap(map) {}
  const TSliceSource* Inner() const { return &FInner; }
  TSliceList SlicesOf(const TSlipCircle& circle) const override;

private:
  const TSliceSource& FInner;
  TFrameMap FMap;
};

// The circles of a command, with the snapshots they were cut with. A circle
// points at its snapshot without counting the reference (the threads that
// slice a search's circles would otherwise all write one counter); the list
// keeps every snapshot its circles may point at until the circles go with it,
// so a circle can cut its slices again while it is in the list. The list's
// places point at circles it keeps until it is cleared: a search's live in
// blocks, many side by side, so the search makes and frees no heap object per
// circle; others are handed over one by one. A circle that leaves the list
// stays until the list is cleared.
class TCircleList {
public:
  // A resize leaves the new places unwritten, so a large list's pages are first
  // written by the threads that fill its places: each is written before it is read.
  using TItems = std::vector<TSlipCircle*, TUnfilledAllocator<TSlipCircle*>>;
  using TBlock = std::unique_ptr<TSlipCircle[]>;

  std::size_t size() const { return FItems.size(); }
  bool empty() const { return FItems.empty(); }
  std::size_t capacity() const { return FItems.capacity(); }
  TSlipCircle*& operator[](std::size_t i) { return FItems[i]; }
  TSlipCircle* const& operator[](std::size_t i) const { return FItems[i]; }
  TSlipCircle*& at(std::size_t i) { return FItems.at(i); }
  TSlipCircle* const& at(std::size_t i) const { return FItems.at(i); }
  TSlipCircle*& front() { return FItems.front(); }
  TSlipCircle*& back() { return FItems.back(); }
  TSlipCircle* const& front() const { return FItems.front(); }
  TSlipCircle* const& back() const { return FItems.back(); }
  TItems::iterator begin() { return FItems.begin(); }
  TItems::iterator end() { return FItems.end(); }
  TItems::const_iterator begin() const { return FItems.begin(); }
  TItems::const_iterator end() const { return FItems.end(); }
  // Appends a circle made on its own; the list keeps it.
  void push_back(std::unique_ptr<TSlipCircle> circle) {
    FOwn.push_back(std::move(circle));
    FItems.push_back(FOwn.back().get());
  }
  // Appends a circle made in the list's own blocks (no heap object of its
  // own); its fields are the default ones.
  TSlipCircle* emplace_back() {
    if (FSpare == 0) {
      // Blocks grow from 16 to 1,024 circles: a one-circle command makes a
      // small one, a search a few large ones.
      const std::size_t size = FLastBlock == 0 ? 16 : std::min<std::size_t>(2 * FLastBlock, 1024);
      FBlocks.emplace_back(new TSlipCircle[size]);
      FNext = FBlocks.back().get();
      FSpare = size;
      FLastBlock = size;
    }
    TSlipCircle* c = FNext++;
    --FSpare;
    FItems.push_back(c);
    return c;
  }
  void reserve(std::size_t n) { FItems.reserve(n); }
  void resize(std::size_t n) { FItems.resize(n); }
  TItems::iterator erase(TItems::const_iterator at) { return FItems.erase(at); }
  void shrink_to_fit() { FItems.shrink_to_fit(); }
  // Frees every circle with its slices, and the blocks and snapshots with them.
  void clear() {
    FItems.clear();
    FOwn.clear();
    FBlocks.clear();
    FFramed.clear();
    FSnapshots.clear();
    FNext = nullptr;
    FSpare = 0;
    FLastBlock = 0;
  }

  // Keeps a block of circles until the list is cleared; its circles join the
  // list as places written with their addresses.
  void KeepBlock(TBlock block) { FBlocks.push_back(std::move(block)); }

  // Keeps `solver` for the circles that will point at it and answers it; it
  // becomes the list's current snapshot.
  const TCircleSolver& Adopt(std::shared_ptr<const TCircleSolver> solver) {
    FSnapshots.push_back(std::move(solver));
    return *FSnapshots.back();
  }
  // The snapshot adopted last (none before the first, or after clear()).
  const TCircleSolver* Solver() const { return FSnapshots.empty() ? nullptr : FSnapshots.back().get(); }

  // Turns every circle of the list from the working frame of `map` into
  // drawing units: its centre, ends and radius and the slices it holds. A
  // circle then cuts its slices again through its snapshot by way of the
  // frame: the circle taken into it, its slices out of it.
  void LeaveFrame(const TFrameMap& map);

private:
  std::vector<TBlock> FBlocks;
  // The unused rest of the block emplace_back made last.
  TSlipCircle* FNext = nullptr;
  std::size_t FSpare = 0;
  std::size_t FLastBlock = 0;
  std::vector<std::unique_ptr<TSlipCircle>> FOwn;
  TItems FItems;
  std::vector<std::shared_ptr<const TCircleSolver>> FSnapshots;
  // The snapshots as the circles that left a working frame see them.
  std::vector<std::unique_ptr<TFramedSliceSource>> FFramed;
};

}  // namespace orv
