// libFuzzer target: a byte buffer read as a record list of figure records
// (the form of the drawing's figure chunk and of the clipboard), and the whole
// buffer read as one figure record and as one layer record, with the
// registered figure classes (the program's section figures among them) and a
// small in-memory drawing with a section state. Every figure read is written
// back, cloned, measured, hit, split, exploded and offset, draws the
// dimensions its record carries (a dimension or an axes frame read draws
// itself) on a small picture and rebuilds those it attaches to itself; a ground surface or
// water line read also rebuilds the section's polygons and its ponded water
// from its stored points, and a soil profile read is cut to the section's soil
// region; loads, control points, block lines, centre grids and metafiles draw
// themselves, and so do the rich-text, object and function-plot boxes.
// Nothing may crash, hang, read out of bounds or allocate by a stored length.
#include <QGuiApplication>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/section/centers.h"
#include "app/section/control_point.h"
#include "app/section/load.h"
#include "app/section/search_lines.h"
#include "app/section/axes.h"
#include "app/section/section_state.h"
#include "app/section/soil_profile.h"
#include "app/section/surface.h"
#include "app/section/water_line.h"
#include "cad/render/engine.h"
#include "cad/figures/bmp_object.h"
#include "cad/figures/wmf_object.h"
#include "cad/figures/arc.h"
#include "cad/figures/dimension.h"
#include "cad/figures/ellipse.h"
#include "cad/figures/figure.h"
#include "cad/figures/freehand.h"
#include "cad/figures/layer.h"
#include "cad/figures/math_graph.h"
#include "cad/figures/ole_object.h"
#include "cad/figures/rich_text.h"
#include "cad/figures/polyline.h"
#include "cad/figures/rectangle.h"
#include "cad/figures/text.h"
#include "cad/figures/user_figures.h"
#include "cad/figures/vertex.h"
#include "foundation/records/tagged.h"
#include "tests/cad/figures/fake_drawing.h"

namespace {

orv::test::TFakeDrawing& Drawing() {
  static orv::test::TFakeDrawing drawing(3);
  return drawing;
}

orv::TSectionState& Section() {
  static orv::TSectionState state;
  return state;
}

// A 96 x 96 picture for the dimension renderers (their labels need the
// application's fonts). World points and lengths are clamped to a little
// beyond the picture (non-numbers pass through), so a damaged record's
// coordinates cost no more than a drawing at a sane zoom. The objects live
// until the process ends.
orv::TDLDrawEngine& Picture() {
  static orv::TDLDrawEngine* engine = [] {
    static int argc = 1;
    static char name[] = "fuzz_figure_record";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    orv::InstallProgramFonts();
    auto* image = new QImage(96, 96, QImage::Format_RGB32);
    auto* canvas = new orv::TCanvas(image);
    auto* e = new orv::TDLDrawEngine;
    auto clamp = [](double& V) { V = V < -200 ? -200 : V > 300 ? 300 : V; };
    e->Bind(
        canvas, false,
        [clamp](double& X, double& Y, double&) {
          clamp(X);
          clamp(Y);
          Y = 96 - Y;
        },
        [](double&, double& Y, double&) { Y = 96 - Y; },
        [](double& V) { V = V < -64 ? -64 : V > 64 ? 64 : V; }, {}, nullptr);
    return e;
  }();
  return *engine;
}

void Exercise(orv::TFigure& f) {
  f.RecordBytes();
  if (auto c = f.CloneFigure()) c->RecordBytes();
  f.GetLength();
  double maxX = 0, maxY = 0, minX = 0, minY = 0;
  f.GetBounds(maxX, maxY, minX, minY);
  f.HitTest(1.0, 1.0);
  orv::TFigureList pieces;
  f.SplitAt(f.GetPoint(2), pieces);
  f.ExplodeFigure();
  f.MakeOffsetCopy(1.0);
  if (dynamic_cast<orv::TDimLine*>(&f) || dynamic_cast<orv::TArcDimLine*>(&f) || dynamic_cast<orv::TAxis1*>(&f)) {
    f.DrawFigure(Picture(), 0);
    f.HitTest(1.0, 1.0);
    f.GetBounds(maxX, maxY, minX, minY);
  }
  // The searches' inputs draw by what their records hold: a load's arrows by
  // its length, a grid's ticks by its stored interval counts, its corner
  // labels in its stored font.
  if (dynamic_cast<orv::TFortio*>(&f) || dynamic_cast<orv::TCenters*>(&f) || dynamic_cast<orv::TBlockLine*>(&f) ||
      dynamic_cast<orv::TControlPoint*>(&f))
    f.DrawFigure(Picture(), 0);
  // The embedded boxes draw what their records hold: a rich text's RTF laid
  // out on its page, a function plot's expression at its stored scale.
  if (dynamic_cast<orv::TRichText*>(&f) || dynamic_cast<orv::TOLEObject*>(&f) || dynamic_cast<orv::TMathGraph*>(&f)) {
    f.DrawFigure(Picture(), 0);
    f.DrawExtras(Picture());
    f.HitTest(1.0, 1.0);
  }
  // A metafile figure plays whatever its stored bytes hold.
  if (dynamic_cast<orv::TWMFObject*>(&f)) f.DrawFigure(Picture(), 0);
  if (!f.FAttached.empty()) f.DrawAttached(Picture(), 0);  // what the record carried
  f.RebuildAttached();                                      // what the figure attaches to itself
  // A text's box from whatever height and text the record holds (nothing is measured here).
  if (auto* t = dynamic_cast<orv::TText*>(&f)) t->UpdateBox();
  bool built = false;
  if (dynamic_cast<orv::TSurface*>(&f))
    built = Section().RebuildWithSurface(Drawing(), f);
  else if (dynamic_cast<orv::TWaterPolyLine*>(&f))
    built = Section().RebuildWithWaterLine(Drawing(), f);
  else if (auto* profile = dynamic_cast<orv::TSoilProfile*>(&f)) {
    profile->LabelText();
    try {
      orv::ClipToSoilRegion(Section().Section(), profile->CopyPoints());
    } catch (const orv::EClipError&) {
      // Points the clipper cannot take are refused, not cut.
    }
  }
  if (built) {
    try {
      orv::PondedWater(Section());
    } catch (const orv::EClipError&) {
      // Points the clipper cannot take are refused, not drawn.
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::test::TFakeDrawing& drawing = Drawing();
  static const bool installed = [&drawing] {
    orv::TPolyline::Install();
    orv::TEllipse::Install();
    orv::TArc::Install();
    orv::TElpArc::Install();
    orv::TCircle::Install();
    orv::TRectangle::Install();
    orv::THellical::Install();
    orv::TFreeHand::Install();
    orv::TVertex::Install();
    orv::TCircleVertex::Install();
    orv::TText::Install();
    orv::TUserRectangle::Install();
    orv::TUserLine::Install();
    orv::TUserVertex::Install();
    orv::TUserCircle::Install();
    orv::TUserArc::Install();
    orv::TUserEllipse::Install();
    orv::TUserPolyline::Install();
    orv::TTextPanel::Install();
    orv::TPointSet::Install();
    orv::TAngleLine::Install();
    orv::THDimLine::Install();
    orv::TVDimLine::Install();
    orv::TADimLine::Install();
    orv::TCDimLine::Install();
    orv::TArcDimLine::Install();
    orv::TBMPObject::Install();
    orv::TRichText::Install();
    orv::TOLEObject::Install();
    orv::TMathGraph::Install();
    orv::TWMFObject::Install();
    orv::RegisterSectionClasses(drawing);
    drawing.Context = &Section();
    return true;
  }();
  (void)installed;
  const orv::ByteSpan bytes(data, size);

  orv::TByteReader r(bytes);
  std::vector<orv::ByteSpan> records;
  orv::ReadRecordList(r, records);
  for (orv::ByteSpan rec : records)
    if (auto f = orv::ReadFigureRecord(rec, drawing.LayerAt(0), 1, &drawing)) Exercise(*f);

  if (auto f = orv::ReadFigureRecord(bytes, drawing.LayerAt(1), 1, &drawing)) Exercise(*f);
  orv::ReadLayerRecord(bytes, nullptr, &drawing);
  return 0;
}
