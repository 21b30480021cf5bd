// The circles a command keeps: the trial circles that passed its circle
// validation, with the snapshot of the section they are cut with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "analysis/calculation/circle_solver.h"
#include "analysis/calculation/frame_map.h"
#include "analysis/slices/slip_circle.h"
#include "analysis/support/unfilled_allocator.h"
#include "foundation/geom/types.h"

namespace orv {

// The circles of a command, and the one snapshot of the section they are cut
// with. The list owns both.
//
// Its circles live in blocks of circles side by side, which the list keeps
// until it is cleared: blocks of its own, where Add puts a circle, and blocks
// a search filled on its worker threads and handed over (KeepBlock), whose
// circles join by Put. So a search makes and frees no heap object per circle.
// Each place of the list names one circle of those blocks. Closing the list
// up (Retain) moves places, not circles: a circle that leaves the list stays
// in its block, unread, until the list is cleared.
//
// A command's circles carry no slices (TSlipCircle::FSlices is for circles
// made by hand): CutSlices cuts a circle's slices again with the snapshot, in
// the working frame the circles were made in, also once they have left it.
class TCircleList {
public:
  using TBlock = std::unique_ptr<TSlipCircle[]>;

  TCircleList() = default;
  TCircleList(TCircleList&&) = default;
  TCircleList& operator=(TCircleList&&) = default;
  TCircleList(const TCircleList&) = delete;
  TCircleList& operator=(const TCircleList&) = delete;

  // The circles in order, read and written in place.
  template <class TCircle>
  class TIterator {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TSlipCircle;
    using difference_type = std::ptrdiff_t;
    using pointer = TCircle*;
    using reference = TCircle&;
    TIterator() = default;
    explicit TIterator(TSlipCircle* const* at) : FAt(at) {}
    TCircle& operator*() const { return **FAt; }
    TCircle* operator->() const { return *FAt; }
    TIterator& operator++() {
      ++FAt;
      return *this;
    }
    TIterator operator++(int) {
      TIterator was = *this;
      ++FAt;
      return was;
    }
    bool operator==(const TIterator&) const = default;

  private:
    TSlipCircle* const* FAt = nullptr;
  };

  std::size_t size() const { return FItems.size(); }
  bool empty() const { return FItems.empty(); }
  TSlipCircle& operator[](std::size_t i) { return *FItems[i]; }
  const TSlipCircle& operator[](std::size_t i) const { return *FItems[i]; }
  TSlipCircle& at(std::size_t i) { return *FItems.at(i); }
  const TSlipCircle& at(std::size_t i) const { return *FItems.at(i); }
  TSlipCircle& front() { return *FItems.front(); }
  const TSlipCircle& front() const { return *FItems.front(); }
  TSlipCircle& back() { return *FItems.back(); }
  const TSlipCircle& back() const { return *FItems.back(); }
  TIterator<TSlipCircle> begin() { return TIterator<TSlipCircle>(FItems.data()); }
  TIterator<TSlipCircle> end() { return TIterator<TSlipCircle>(FItems.data() + FItems.size()); }
  TIterator<const TSlipCircle> begin() const { return TIterator<const TSlipCircle>(FItems.data()); }
  TIterator<const TSlipCircle> end() const { return TIterator<const TSlipCircle>(FItems.data() + FItems.size()); }

  // Appends a circle at the end of the list, in the list's own blocks, and
  // answers it: one of default fields, or `circle`.
  TSlipCircle& Add();
  TSlipCircle& Add(TSlipCircle circle) { return Add() = std::move(circle); }

  // Keeps a block of circles until the list is cleared; its circles join
  // the list by Put.
  void KeepBlock(TBlock block) { FBlocks.push_back(std::move(block)); }
  // Adds `count` places after the circles and answers where they begin. Each
  // is filled once by Put, from any thread, before it is read (a large
  // list's pages are so first written by the threads that fill them).
  std::size_t OpenPlaces(std::size_t count) {
    const std::size_t base = FItems.size();
    FItems.resize(base + count);
    return base;
  }
  // Fills place `place` with `circle`, which lies in a block the list keeps.
  void Put(std::size_t place, TSlipCircle& circle) { FItems[place] = &circle; }

  // Closes the list up: the circles i for which keep(i) answers true stay,
  // in their order; the others leave it.
  template <class Keep>
  void Retain(Keep&& keep) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < FItems.size(); ++i)
      if (keep(i)) FItems[kept++] = FItems[i];
    FItems.resize(kept);
    // A copy of the whole list is worth its time only when many circles went.
    if (kept < FItems.capacity() / 2) FItems.shrink_to_fit();
  }

  // Frees every circle, every block and the snapshot. The circles made from
  // here on are in the frame `frame` (the working units of the command that
  // makes them).
  void Clear(const TFrameMap& frame = {});

  // Keeps `solver` as the snapshot the circles are cut with and answers it.
  const TCircleSolver& Adopt(std::unique_ptr<const TCircleSolver> solver) {
    FSnapshot = std::move(solver);
    return *FSnapshot;
  }
  // The snapshot (none before the first Adopt, or after Clear).
  const TCircleSolver* Solver() const { return FSnapshot.get(); }

  // The slices of circle i cut again by the snapshot, as they read after the
  // command's method ran on them; empty without a snapshot or when the
  // circle cannot be cut. For circles that left their working frame, the
  // circle is taken into the frame, cut there, and its slices come out of it.
  TSliceList CutSlices(std::size_t i) const;

  // Turns every circle from the working frame it was made in into drawing
  // units: its centre, ends and radius and the slices it carries. Once only:
  // a list that left its frame is in drawing units.
  void LeaveFrame();

private:
  // A resize leaves the new places unwritten (OpenPlaces).
  using TItems = std::vector<TSlipCircle*, TUnfilledAllocator<TSlipCircle*>>;

  std::vector<TBlock> FBlocks;
  // The unused rest of the block Add made last.
  TSlipCircle* FNext = nullptr;
  std::size_t FSpare = 0;
  std::size_t FLastBlock = 0;
  TItems FItems;
  std::unique_ptr<const TCircleSolver> FSnapshot;
  // The frame the circles and the snapshot were made in, and whether the
  // circles have left it for drawing units.
  TFrameMap FFrame;
  bool FLeft = false;
};

}  // namespace orv
