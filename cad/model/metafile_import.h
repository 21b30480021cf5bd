// The metafile import: a metafile's records turned into ordinary figures of
// the drawing (polylines and curves, ellipses, rectangles, arcs, texts),
// gathered into one group placed at a point or centred on the page.
//
// The records are walked one by one without a device. The import keeps its
// own small model of the device context (pen, brush, object table, saved
// states, map mode, extents, world transform, pending path) and makes each
// figure as the insertion interface would (permanent, on the layer), but
// straight into the group, which then enters the drawing as one figure.
// Only the diagonal and the translation of the world transform are applied.
//
// Outside input is not trusted: every record was size-checked by the reader
// and is decoded by its bounds-checked decoders; a record that does not fit
// ends the walk and what was made stays. Zero extents and non-finite
// transforms are ignored, a figure with a non-finite point is skipped, and
// the object table and saved states grow as the metafile needs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "cad/render/color.h"
#include "cad/figures/figure.h"
#include "cad/metafile/metafile.h"
#include "foundation/geom/types.h"

namespace orv {

class TDLDrawing;
class TFigure;
class TLayer;
class TPolyline;

// Progress of an import: records walked of their number. False stops it;
// what was made up to there is grouped and placed as usual.
using TMetafileProgress = std::function<bool(std::int64_t Done, std::int64_t Total)>;

// The import (TDLDrawing::ImportMetafile calls it with the progress of the
// drawing's dialogs): figures on the layer LayerIndex, grouped (the
// group keeps its ratio), placed with the lower-left corner of their bounds
// at (X, Y), or centred on the page for (-1, -1). The group ends up
// selected alone and OnObjectInserted is raised once; answers the group,
// none when the metafile draws nothing (then nothing else happens). One
// undo step: undoing it removes the group.
TFigure* ImportMetafile(TDLDrawing& Drawing, std::int32_t LayerIndex, const emf::TEnhMetafile& Metafile, double X,
                        double Y, const TMetafileProgress& Progress = {});

// The import's state and its record handler, one object per import.
class TMetafileImport {
 public:
  TMetafileImport(TDLDrawing& Drawing, std::int32_t LayerIndex, const emf::THeader& Header);

  // Handles one record; false stops the walk (EOF, or a record whose
  // contents do not fit it).
  bool MetafileRecordHandler(const emf::TRecord& Record);
  // Inserts the pending path when it holds more than one point (end of the walk).
  void FlushPath();

  // A logical coordinate in drawing units (may be non-finite for a
  // metafile's extreme values; the caller skips such figures).
  double MetafileToWorldX(double V) const;
  double MetafileToWorldY(double V) const;

  // Pixels per millimetre of the metafile's header: the bounds' width over
  // the frame's width in millimetres; the heights when a width is 0; else
  // 96 / 25.4.
  static double PixelsPerMm(const emf::THeader& Header);
  double P() const { return FP; }

  // The figures made so far, in the metafile's order (the walk's results).
  TFigureList TakeFigures() { return std::move(FMade); }

 private:
  struct TPenValues {
    std::int32_t Width = 1;
    std::int32_t Style = 5;  // clear
    TColor Colour = 0;
  };
  struct TBrushValues {
    std::int32_t Style = 1;  // clear
    TColor Colour = 0xFFFFFF;
    std::uint32_t Hatch = 0;
  };
  struct TObjectEntry {
    bool IsPen = false;
    TPenValues Pen;
    TBrushValues Brush;
  };
  struct TSavedState {
    TPenValues Pen;
    TBrushValues Brush;
  };

  // One handler per kind of record (MetafileRecordHandler chooses): false
  // when the record's contents do not fit it.
  bool PolyBezierRecord(const emf::TRecord& R);
  bool PolylineRecord(const emf::TRecord& R);
  bool PolyPolylineRecord(const emf::TRecord& R);
  bool MoveToRecord(const emf::TRecord& R);
  bool LineToRecord(const emf::TRecord& R);
  bool ExtentRecord(const emf::TRecord& R);
  bool MapModeRecord(const emf::TRecord& R);
  bool TransformRecord(const emf::TRecord& R);
  bool RestoreDCRecord(const emf::TRecord& R);
  bool SelectObjectRecord(const emf::TRecord& R);
  bool CreatePenRecord(const emf::TRecord& R);
  bool CreateBrushRecord(const emf::TRecord& R);
  bool CreateFontRecord(const emf::TRecord& R);
  bool EllipseRecord(const emf::TRecord& R);
  bool RectangleRecord(const emf::TRecord& R);
  bool ArcRecord(const emf::TRecord& R);
  bool TextRecord(const emf::TRecord& R);

  template <class F>
  F* Keep(std::unique_ptr<F> Figure);
  TDoublePoint Convert(const emf::TPoint& P) const;
  static bool Finite(const TDoublePointArr& Points);
  void InsertPolyline(const TDoublePointArr& Points, bool Closed, bool CurrentBrush);
  // Points in drawing units of a Bezier record: knots at 0, 3, 6 ...
  void InsertBezier(const TDoublePointArr& Points, bool CloseWhenReturning);
  void Text(const emf::TText& Text);
  void SetTransform(const emf::TXform& X);
  void ModifyTransform(const emf::TModifyTransform& M);

  TDLDrawing& FDrawing;
  TLayer* FLayerObj;
  double FP;
  double FWorkWidth, FWorkHeight;
  bool FVerticalTop, FHorizontalRight;

  TPenValues FPen;
  TBrushValues FBrush;
  std::uint32_t FMapMode = emf::MM_TEXT;
  double FVx = 1, FVy = 1, FWx = 1, FWy = 1;
  double FM11 = 1, FM12 = 0, FM21 = 0, FM22 = 1, FDx = 0, FDy = 0;
  // The newest pen or brush created under each of the metafile's object
  // indices (what a search of all entries from the newest down finds).
  std::unordered_map<std::uint32_t, TObjectEntry> FObjects;
  std::vector<TSavedState> FSaved;
  TDoublePointArr FPath;
  TDoublePoint FCurrent = DoublePoint(0.0, 0.0);
  TPolyline* FLastCurve = nullptr;
  std::string FFontFace;
  std::int32_t FFontHeight = 0;
  TFigureList FMade;
};

}  // namespace orv
