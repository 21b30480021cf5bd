/*
 * Hands out circles from heap blocks that stay put while the list grows, so a reference from Add
 * survives later Adds; the list itself holds only pointers into them. The frame given to Clear
 * later takes circles, and slices cut again, to drawing units.
 */
#include "analysis/calculation/circle_list.h"

#include <algorithm>

namespace orv {

TSlipCircle& TCircleList::Add() {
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
  return *c;
}

void TCircleList::Clear(const TFrameMap& frame) {
  FItems.clear();
  FBlocks.clear();
  FSnapshot.reset();
  FNext = nullptr;
  FSpare = 0;
  FLastBlock = 0;
  FFrame = frame;
  FLeft = false;
}

TSliceList TCircleList::CutSlices(std::size_t i) const {
  if (!FSnapshot) return {};
  const TSlipCircle& circle = *FItems[i];
  if (!FLeft || !FFrame.Active) return FSnapshot->SlicesOf(circle);
  // Works on a copy, since the listed circle must keep its drawing units.
  TSlipCircle inFrame = circle;
  inFrame.FSlices.clear();
  inFrame.FCenter = FFrame.In(circle.FCenter);
  inFrame.FEntry = FFrame.In(circle.FEntry);
  inFrame.FExit = FFrame.In(circle.FExit);
  inFrame.FRadius = FFrame.InLength(circle.FRadius);
  TSliceList slices = FSnapshot->SlicesOf(inFrame);
  for (TSlice& s : slices) FFrame.Out(s);
  return slices;
}

void TCircleList::LeaveFrame() {
  if (FLeft) return;
  // Set before the frame is looked at, so a second call returns at once and circles added after
  // the first are not converted.
  FLeft = true;
  if (!FFrame.Active) return;
  for (TSlipCircle* c : FItems) {
    c->FCenter = FFrame.Out(c->FCenter);
    c->FEntry = FFrame.Out(c->FEntry);
    c->FExit = FFrame.Out(c->FExit);
    c->FRadius = FFrame.OutLength(c->FRadius);
    for (TSlice& s : c->FSlices) FFrame.Out(s);
  }
}

}  // namespace orv
