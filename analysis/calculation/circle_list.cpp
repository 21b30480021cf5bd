#include "analysis/calculation/circle_list.h"

namespace orv {

TSliceList TFramedSliceSource::SlicesOf(const TSlipCircle& circle) const {
  TSlipCircle inFrame = circle;
  inFrame.FSlices.clear();
  inFrame.FCenter = FMap.In(circle.FCenter);
  inFrame.FEntry = FMap.In(circle.FEntry);
  inFrame.FExit = FMap.In(circle.FExit);
  inFrame.FRadius = FMap.InLength(circle.FRadius);
  inFrame.FSolver = &FInner;
  TSliceList slices = FInner.SlicesOf(inFrame);
  for (TSlice& s : slices) FMap.Out(s);
  return slices;
}

void TCircleList::LeaveFrame(const TFrameMap& map) {
  if (!map.Active) return;
  for (TSlipCircle* c : FItems) {
    c->FCenter = map.Out(c->FCenter);
    c->FEntry = map.Out(c->FEntry);
    c->FExit = map.Out(c->FExit);
    c->FRadius = map.OutLength(c->FRadius);
    for (TSlice& s : c->FSlices) map.Out(s);
    if (c->FSolver == nullptr) continue;
    // One framed source per snapshot: a command's circles share a few.
    TFramedSliceSource* framed = nullptr;
    for (const auto& f : FFramed)
      if (f->Inner() == c->FSolver) framed = f.get();
    if (framed == nullptr) {
      FFramed.push_back(std::make_unique<TFramedSliceSource>(*c->FSolver, map));
      framed = FFramed.back().get();
    }
    c->FSolver = framed;
  }
}

}  // namespace orv
