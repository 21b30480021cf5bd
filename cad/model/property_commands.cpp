#include "cad/model/property_commands.h"

#include <cmath>
#include <memory>
#include <vector>

#include "cad/model/drawing.h"
#include "cad/model/selection.h"
#include "cad/model/undo_history.h"
#include "cad/model/edit_selection.h"
#include "cad/figures/line.h"
#include "cad/figures/polyline.h"
#include "foundation/codepage/codepage.h"
#include "foundation/geom/geometry.h"
#include "platform/system/prompts.h"

namespace orv {

namespace {

std::int32_t RoundToInt(double X) {
  if (!std::isfinite(X)) return 0;
  return static_cast<std::int32_t>(std::nearbyint(std::clamp(X, -2147483648.0, 2147483647.0)));
}

void SetStyleBit(TFont& Font, TFontStyles Bit, bool On) {
  Font.Style = static_cast<TFontStyles>(On ? (Font.Style | Bit) : (Font.Style & ~Bit));
}

// Runs Change on every selected figure, each recorded before it changes; the
// action is kept only when some figure answered that it changed.
template <class Fn>
bool ModifySelected(TDLDrawing& Drawing, Fn Change) {
  auto Action = std::make_unique<TUndoAction>(TUndoKind::ukModify);
  bool Any = false;
  std::vector<TFigure*> Selected = Drawing.Selection();
  for (TFigure* F : Selected) {
    const ByteBuffer Before = F->RecordBytes();
    if (!Change(*F)) continue;
    Any = true;
    Action->Figures.push_back(F);
    Action->Before.push_back(TUndoState::FromRecord(Before));
    F->NotifyModified();  // the drawing hears of it (OnFigureModify)
  }
  if (!Any) return false;
  if (Drawing.RecordUndo()) Drawing.AddUndoAction(std::move(Action));
  Drawing.SetModified(true);
  Drawing.Refresh();
  return true;
}

}  // namespace

bool ApplyTextValue(TDLDrawing& Drawing, std::int32_t Code, const std::string& Text, bool Flag,
                    std::int32_t Value, double X) {
  std::vector<TFigure*> Selected = Drawing.Selection();
  // The records before the change: a selection none of which takes the value
  // leaves no undo step behind.
  auto Action = std::make_unique<TUndoAction>(TUndoKind::ukModify);
  for (TFigure* F : Selected) TDLDrawing::SnapshotFigure(*Action, F);
  bool Took = false;
  for (TFigure* F : Selected) {
    if (!F->FSelected) continue;
    if (F->SetTextValue(Code, Text, Flag ? 1 : 0, Value, X)) Took = true;
    if (Drawing.OnFigureModify) Drawing.OnFigureModify(&Drawing, F);
    Drawing.DocumentChanged(F);
  }
  if (Took) {
    if (Drawing.RecordUndo()) Drawing.AddUndoAction(std::move(Action));
    // A changed text is an unsaved change like any other edit.
    Drawing.SetModified(true);
    Drawing.Refresh();
    return true;
  }
  TFont Font = Drawing.Font();
  switch (Code) {
    case 7: Font.Name = Text; break;
    case 9: Font.Charset = static_cast<std::uint8_t>(std::clamp(RoundToInt(X), 0, 255)); break;
    case 10: Font.Color = RoundToInt(X); break;
    case 11: Font.Style = static_cast<TFontStyles>(Value & (fsBold | fsItalic | fsUnderline | fsStrikeOut)); break;
    case 12: SetStyleBit(Font, fsBold, Flag); break;
    case 13: SetStyleBit(Font, fsItalic, Flag); break;
    case 14: SetStyleBit(Font, fsUnderline, Flag); break;
    case 15: SetStyleBit(Font, fsStrikeOut, Flag); break;
    default: break;
  }
  Drawing.SetFont(Font);
  Drawing.Refresh();
  Drawing.SetModified(true);
  return false;
}

void InvertArcs(TDLDrawing& Drawing) {
  ModifySelected(Drawing, [](TFigure& F) { return F.InvertArcDirection(); });
}

bool ApplyArcStyleToSelection(TDLDrawing& Drawing, TArcStyle Style) {
  return ModifySelected(Drawing, [Style](TFigure& F) { return F.ApplyArcStyle(Style); });
}

bool ApplyClosedToSelectedPolylines(TDLDrawing& Drawing, bool Closed) {
  return ModifySelected(Drawing, [Closed](TFigure& F) {
    auto* P = dynamic_cast<TPolyline*>(&F);
    if (!P) return false;
    P->SetClosed(Closed);
    return true;
  });
}

void SetSelectedPolylineSegments(TDLDrawing& Drawing, bool Curve) {
  ModifySelected(Drawing, [Curve](TFigure& F) {
    auto* P = dynamic_cast<TPolyline*>(&F);
    if (!P) return false;
    if (Curve)
      P->CurveAll();
    else
      P->LineAll();
    return true;
  });
}

void FlipSelectedPictures(TDLDrawing& Drawing, bool Horizontal) {
  ModifySelected(Drawing, [Horizontal](TFigure& F) { return F.FlipPicture(Horizontal); });
}

void SetPicturesTransparent(TDLDrawing& Drawing, bool Value) {
  ModifySelected(Drawing, [Value](TFigure& F) { return F.SetPictureTransparent(Value); });
}

void TDLDrawing::JoinEndAtPoint(TLine* Line, std::int32_t EndIndex, const TDoublePoint& Point) {
  if (!Line) return;
  TFigure* Target = nullptr;
  for (const auto& F : FFigures) {
    if (F.get() == Line) continue;
    if (F->HitTest(Point.x, Point.y)) {
      Target = F.get();  // the figure list runs bottom first: the lowest hit wins
      break;
    }
  }
  if (Target) {
    if (EndIndex == 1)
      Line->SetStartJoin(Target);
    else if (EndIndex == Line->FPointCount)
      Line->SetEndJoin(Target);
  }
  Refresh();
  MarkModified();
}

void JoinSelectedEnds(TDLDrawing& Drawing) {
  std::vector<TFigure*> Selected = Drawing.Selection();
  for (TFigure* F : Selected) {
    auto* L = dynamic_cast<TLine*>(F);
    if (!L || L->FPointCount < 1) continue;
    Drawing.JoinEndAtPoint(L, 1, L->ReadPoint(1));
    Drawing.JoinEndAtPoint(L, L->FPointCount, L->ReadPoint(L->FPointCount));
  }
  Drawing.Refresh();
  Drawing.SetModified(true);
}

void ClearSelectedJoins(TDLDrawing& Drawing) {
  std::vector<TFigure*> Selected = Drawing.Selection();
  for (TFigure* F : Selected)
    if (auto* L = dynamic_cast<TLine*>(F)) L->ClearJoins();
  Drawing.Refresh();
  Drawing.SetModified(true);
}

void OffsetSelection(TDLDrawing& Drawing, double Distance) {
  if (!std::isfinite(Distance)) return;
  if (Drawing.VerticalZero() == static_cast<std::int32_t>(TVertZero::vzBottom)) Distance = -Distance;
  std::vector<TFigure*> Selected;
  Drawing.CollectSelected(Selected);
  if (Selected.empty()) return;
  DeselectAll(Drawing, 0);
  auto Action = std::make_unique<TUndoAction>(TUndoKind::ukInsert);
  for (TFigure* F : Selected) {
    std::unique_ptr<TFigure> Copy = F->MakeOffsetCopy(Distance);
    if (!Copy) continue;
    Copy->FSelected = true;
    TFigure* Added = Drawing.AppendFigure(std::move(Copy));
    Action->Figures.push_back(Added);
    ++Added->FUndoRefs;
    if (Drawing.OnObjectInserted) Drawing.OnObjectInserted(&Drawing, TInsertReason::irInserted);
  }
  Drawing.SetHasSelection();
  if (!Action->Figures.empty()) {
    if (Drawing.RecordUndo())
      Drawing.AddUndoAction(std::move(Action));
    else
      for (TFigure* F : Action->Figures) --F->FUndoRefs;
  }
  Drawing.Refresh();
  Drawing.SetModified(true);
}

bool SnapToFigure(TDLDrawing& Drawing, double& X, double& Y, double Scale) {
  if (!std::isfinite(X) || !std::isfinite(Y) || !(Scale > 0.0)) return false;
  bool snapped = false;
  for (const auto& F : Drawing.Figures()) {
    if (snapped) break;  // later figures are no longer asked
    if (!FigureLayerVisible(*F)) continue;
    double MaxX = 0, MaxY = 0, MinX = 0, MinY = 0;
    F->GetBounds(MaxX, MaxY, MinX, MinY);
    if (X < MinX - 10.0 || X > MaxX + 10.0 || Y < MinY - 10.0 || Y > MaxY + 10.0) continue;
    if (F->FindSnapPoint(X, Y, Scale)) {
      snapped = true;
    } else if (Drawing.OnSnapToFigure && Drawing.OnSnapToFigure(&Drawing, F.get(), X, Y)) {
      snapped = true;
    }
  }
  return snapped;
}

void SimplifySelectedPolylines(TDLDrawing& Drawing) {
  ModifySelected(Drawing, [](TFigure& F) {
    auto* P = dynamic_cast<TPolyline*>(&F);
    if (!P) return false;
    for (std::int32_t k : SimplifyPolylineKnots(*P)) P->DeleteKnot(k);
    return true;
  });
}

void CalibrateLayer(TDLDrawing& Drawing, const TDoublePoint& P1, const TDoublePoint& P2, std::uint8_t Unit) {
  const double Dist = std::hypot(P2.x - P1.x, P2.y - P1.y);
  if (Drawing.OnCalibrateLayer)
    Drawing.OnCalibrateLayer(&Drawing, Drawing.GetLayer(Drawing.ActiveLayerIndex()), Dist, Unit);
}

void RenameSelectedFigure(TDLDrawing& Drawing) {
  if (Drawing.Selection().empty()) return;
  TFigure* F = Drawing.Selection().front();
  QString Name = DecodeCodePage(F->FName);
  if (!Drawing.Prompts().Input(TInputKind::Line, QStringLiteral("Edit Name"),
                               QStringLiteral("Enter the new name for the selected figure"), Name))
    return;
  F->FName = EncodeCodePage(Name);
  Drawing.SetModified(true);
}

namespace {

TDoublePoint FirstOf(const TFigure& F) {
  TDoublePoint P;
  F.GetFirstPoint(P);
  return P;
}

TDoublePoint LastOf(const TFigure& F) {
  TDoublePoint P;
  F.GetLastPoint(P);
  return P;
}

// One segment of the joined polyline as its source walks it.
struct TJoinSegment {
  std::uint8_t Kind = TPlSegment::skLinear;
  TDoublePoint C1, C2;
  bool Inverted = false;
};

// The selected figures a polyline can be made of, in the order they were
// selected: lines (polylines among them) and circular arcs as they are; an
// elliptic arc has no polyline segment of its own, so it joins as its
// exploded Bezier form, which Exploded keeps alive.
std::vector<TFigure*> JoinableFigures(TDLDrawing& Drawing, TFigureList& Exploded) {
  std::vector<TFigure*> order;
  CollectSelectedInOrder(Drawing, order);
  std::vector<TFigure*> kept;
  TDoublePoint centre;
  for (TFigure* f : order) {
    if (f->IsEllipticArc()) {
      if (std::unique_ptr<TFigure> q = f->ExplodeFigure()) {
        kept.push_back(q.get());
        Exploded.push_back(std::move(q));
      }
    } else if (dynamic_cast<TLine*>(f) || f->ArcCentre(centre)) {
      kept.push_back(f);
    }
  }
  return kept;
}

// The figures that follow one another end to end. The chain starts at the
// first figure not touched at both ends, so an open chain is taken from one
// of its ends; when every figure is (a ring), at the first. None when the
// start touches no other figure.
std::vector<TFigure*> ChainEndToEnd(const std::vector<TFigure*>& Kept) {
  auto touches = [&](TFigure* f) {
    int sum = 0;
    for (TFigure* g : Kept)
      if (g != f) sum += EndsCoincide(*f, *g);
    return sum;
  };
  TFigure* start = Kept.front();
  for (TFigure* f : Kept)
    if (touches(f) < 3) {
      start = f;
      break;
    }
  if (touches(start) == 0) return {};
  std::vector<TFigure*> chain{start};
  std::vector<TFigure*> rest;
  for (TFigure* f : Kept)
    if (f != start) rest.push_back(f);
  for (;;) {
    auto next = std::find_if(rest.begin(), rest.end(), [&](TFigure* f) { return EndsCoincide(*chain.back(), *f) != 0; });
    if (next == rest.end()) break;
    chain.push_back(*next);
    rest.erase(next);
  }
  return chain;
}

// Which figures of the chain are walked from their last point to their
// first, with the chain's first and last points. The first two figures
// settle each other's direction; each later one must go on from where the
// chain has got to, or nothing is joined (false): a figure found by
// touching any end of the one before may branch off its start.
bool OrientChain(const std::vector<TFigure*>& Chain, std::vector<bool>& Reversed, TDoublePoint& First,
                 TDoublePoint& Last) {
  Reversed.assign(Chain.size(), false);
  const TDoublePoint f0 = FirstOf(*Chain[0]), l0 = LastOf(*Chain[0]);
  const TDoublePoint f1 = FirstOf(*Chain[1]), l1 = LastOf(*Chain[1]);
  if (SamePoint(f0, f1)) {
    Reversed[0] = true;
  } else if (SamePoint(f0, l1)) {
    Reversed[0] = Reversed[1] = true;
  } else if (SamePoint(l0, f1)) {
  } else if (SamePoint(l0, l1)) {
    Reversed[1] = true;
  } else {
    return false;
  }
  First = Reversed[0] ? l0 : f0;
  Last = Reversed[1] ? f1 : l1;
  for (std::size_t k = 2; k < Chain.size(); ++k) {
    if (SamePoint(FirstOf(*Chain[k]), Last)) {
      Last = LastOf(*Chain[k]);
    } else if (SamePoint(LastOf(*Chain[k]), Last)) {
      Reversed[k] = true;
      Last = FirstOf(*Chain[k]);
    } else {
      return false;
    }
  }
  return true;
}

// A polyline's segments and points as the chain walks it; walked backwards,
// each segment's control points trade places. The polyline that closes the
// chain ends on the chain's first point, which is not repeated.
void AppendPolylinePieces(const TPolyline& P, bool Reversed, bool ClosesChain, TDoublePointArr& Points,
                          std::vector<TJoinSegment>& Segments) {
  const std::int32_t n = P.FPointCount;
  std::vector<std::int32_t> idx;
  if (!Reversed)
    for (std::int32_t i = 2; i <= n; ++i) idx.push_back(i);
  else
    for (std::int32_t i = n - 1; i >= 1; --i) idx.push_back(i);
  for (std::size_t j = 0; j < idx.size(); ++j) {
    // The segment between the junction side and this point.
    const std::int32_t segIndex = Reversed ? idx[j] : idx[j] - 1;
    TJoinSegment s;
    if (const TPlSegment* src = P.Segment(segIndex)) {
      s.Kind = src->FKind;
      s.C1 = Reversed ? src->FControl2 : src->FControl1;
      s.C2 = Reversed ? src->FControl1 : src->FControl2;
      s.Inverted = src->FInverted != 0;
    }
    Segments.push_back(s);
    if (ClosesChain && j + 1 == idx.size()) break;
    Points.push_back(P.ReadPoint(idx[j]));
  }
}

// A line or a circular arc as one segment and its far end; an arc walked
// backwards turns the other way about its centre.
void AppendLineOrArc(const TFigure& F, bool Reversed, bool ClosesChain, TDoublePointArr& Points,
                     std::vector<TJoinSegment>& Segments) {
  TJoinSegment s;
  TDoublePoint c;
  if (F.ArcCentre(c)) {
    s.Kind = TPlSegment::skArc;
    s.C1 = s.C2 = c;
    s.Inverted = Reversed;
  }
  Segments.push_back(s);
  if (!ClosesChain) Points.push_back(Reversed ? FirstOf(F) : LastOf(F));
}

// The polyline through the points in the drawing's defaults, each segment
// of the kind its source gave it.
std::unique_ptr<TPolyline> JoinedPolyline(TDLDrawing& Drawing, const TDoublePointArr& Points,
                                          const std::vector<TJoinSegment>& Segments, bool Closed, TLayer* Layer) {
  const TDrawingDefaults& df = Drawing.Defaults();
  std::unique_ptr<TPolyline> poly =
      TPolyline::Create(Points, df.PenWidth, df.PenStyle, df.PenColor, df.BrushStyle, df.BrushColor,
                        static_cast<std::int32_t>(df.RowStyle), Closed, Layer, 1, &Drawing);
  for (std::size_t i = 0; i < Segments.size(); ++i) {
    const std::int32_t index = static_cast<std::int32_t>(i) + 1;
    if (Segments[i].Kind == TPlSegment::skLinear || !poly->Segment(index)) continue;
    poly->SetSegmentKind(index, Segments[i].Kind);
    poly->SetSegmentControls(index, Segments[i].C1, Segments[i].C2);
    poly->Segment(index)->FInverted = Segments[i].Inverted ? 1 : 0;
  }
  return poly;
}

// Every selected figure goes and the polyline comes in, selected: the
// deletion is chained to the insertion, so one undo takes back the join.
TFigure* ReplaceSelectionWith(TDLDrawing& Drawing, std::unique_ptr<TPolyline> Poly) {
  const std::int32_t before = Drawing.UndoCursor();
  DeleteSelection(Drawing);
  if (Drawing.RecordUndo() && Drawing.UndoCursor() > before) Drawing.UndoList().back()->Chain = 2;
  Poly->FSelected = 1;
  TFigure* added = Drawing.AppendFigure(std::move(Poly));
  Drawing.RecordInsertUndo(added, 1);
  if (Drawing.OnObjectInserted) Drawing.OnObjectInserted(&Drawing, TInsertReason::irInserted);
  Drawing.SetHasSelection();
  Drawing.RebuildSelectionState();
  Drawing.SetModified(true);
  Drawing.Refresh();
  return added;
}

}  // namespace

TFigure* JoinIntoPolyline(TDLDrawing& Drawing) {
  TFigureList exploded;  // the elliptic arcs' forms, freed once the polyline is made
  const std::vector<TFigure*> kept = JoinableFigures(Drawing, exploded);
  if (kept.size() < 2) return nullptr;
  const std::vector<TFigure*> chain = ChainEndToEnd(kept);
  if (chain.size() < 2) return nullptr;
  std::vector<bool> reversed;
  TDoublePoint first, last;
  if (!OrientChain(chain, reversed, first, last)) return nullptr;
  const bool closed = SamePoint(last, first);

  TDoublePointArr points{first};
  std::vector<TJoinSegment> segments;
  for (std::size_t k = 0; k < chain.size(); ++k) {
    const bool closesChain = closed && k + 1 == chain.size();
    if (const auto* p = dynamic_cast<const TPolyline*>(chain[k]))
      AppendPolylinePieces(*p, reversed[k], closesChain, points, segments);
    else
      AppendLineOrArc(*chain[k], reversed[k], closesChain, points, segments);
  }
  if (points.size() < 2) return nullptr;
  std::unique_ptr<TPolyline> poly = JoinedPolyline(Drawing, points, segments, closed, chain.front()->FLayer);
  exploded.clear();
  return ReplaceSelectionWith(Drawing, std::move(poly));
}

}  // namespace orv
