// Saves what the main window's drawing view shows at fixed stages, one PNG
// each, so that two builds can be compared pixel for pixel (ImageMagick:
// compare -metric AE a.png b.png null:). Usage: paint_pictures <folder>.
//
// The stages: the reference project at the whole page and after wheel
// notches that cut its figures at the view's edges; the same page after the
// 40 x 40 "Grid auto search" with the "View all FOS" labels, zoomed in by
// notches and scrolled; the labels taken away and the results cleared; and
// a drawing with figures of every common kind (texts turned, stretched,
// spaced and outlined among them), whole and cut at the edges.
#include <QDir>
#include <QImage>

#include <cmath>
#include <cstdio>
#include <string>

#include "bench/app/results_window.h"
#include "cad/figures/arc.h"
#include "cad/figures/bmp_object.h"
#include "cad/figures/dimension.h"
#include "cad/figures/ellipse.h"
#include "cad/figures/group.h"
#include "cad/figures/line.h"
#include "cad/figures/math_graph.h"
#include "cad/figures/polyline.h"
#include "cad/figures/rectangle.h"
#include "cad/figures/text.h"
#include "cad/figures/vertex.h"

namespace orv {
namespace {

using bench::TResultsWindow;

// Writes one PNG per call into a folder that must already exist, since saving an image creates no
// directories; main makes it first. A name is the whole file name without the extension, so two
// stages sharing one would overwrite each other.
class TPictures {
 public:
  explicit TPictures(QString Folder) : FFolder(std::move(Folder)) {}
  void Save(TResultsWindow& W, const char* Name) {
    const QString file = FFolder + QStringLiteral("/") + QString::fromLatin1(Name) + QStringLiteral(".png");
    // Picture() runs the pending events before it copies the back buffer, so repaints queued by
    // the previous action are in the image.
    if (!W.Picture().save(file)) std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    ++FCount;
  }
  int Count() const { return FCount; }

 private:
  QString FFolder;
  int FCount = 0;
};

// Notches in at world points given in metres, a picture after each.
void NotchesAt(TResultsWindow& W, TPictures& P, const std::string& Stem, double X, double Y, int Notches) {
  // Counting starts at 1 because the number goes into the file name: the stem "reference_toe" with
  // 4 notches gives reference_toe_1 to reference_toe_4.
  for (int i = 1; i <= Notches; ++i) {
    // The pixel is worked out again for every notch, because the zoom before it may have moved the
    // world point on the surface.
    const QPointF at = W.SurfacePoint(X, Y);
    W.WheelNotch(120, at.x(), at.y());
    P.Save(W, (Stem + "_" + std::to_string(i)).c_str());
  }
}

// The stages share one window and build on each other: each picture depends on the view, labels
// and results left by the steps before it, so reordering or inserting a step changes the later
// pictures.
void ReferenceStages(TPictures& P) {
  TResultsWindow w;
  w.OpenReferenceProject();
  P.Save(w, "reference_page");
  NotchesAt(w, P, "reference_toe", 20, 10, 4);
  // Back to the whole page, so that the crest notches don't start from the close view of the toe.
  w.Action("zoompage").trigger();
  NotchesAt(w, P, "reference_crest", 45, 30, 5);

  w.DenseGridSearch();
  P.Save(w, "results_page");
  // Triggering this checkable action flips it, so the three triggers in this function turn the
  // labels on, off and on again, and the results are cleared with the labels ticked.
  w.Action("vew_fos").trigger();
  P.Save(w, "labels_page");
  NotchesAt(w, P, "labels_grid", 34, 34, 4);
  w.Action("zoompage").trigger();
  // The point lies 0.3 m inside the corner (24, 44) of the centre grid, which spans 24 to 44 m
  // both ways.
  NotchesAt(w, P, "labels_corner", 24.3, 43.7, 6);
  w.ZoomToMetres(30, 30, 38, 38);
  P.Save(w, "labels_close");
  // Both scrolls are relative to the position the zoom to (30, 30) - (38, 38) left, so this
  // picture shifts if that rectangle changes.
  w.View().SetScrollPosX(w.View().ScrollPosX() + 37, true);
  w.View().SetScrollPosY(w.View().ScrollPosY() - 23, true);
  P.Save(w, "labels_scrolled");
  w.Action("vew_fos").trigger();
  P.Save(w, "labels_off");
  w.Action("vew_fos").trigger();
  w.Action("Clearresults1").trigger();
  w.Drawing().Refresh();
  P.Save(w, "results_cleared");
}

// Figures of every common kind over a page, some crossing each other.
void AddEveryKind(TDLDrawing& D) {
  TLayer* l = D.GetLayer(0);
  // Hands the figure over to the drawing and returns the drawing's pointer to it, for callers that
  // must still change the figure once it is in.
  auto put = [&](std::unique_ptr<TFigure> F) { return D.AppendFigure(std::move(F)); };
  put(TLine::Create(1, 10, 10, 90, 60, psSolid, clBlack, 0, l, 1, &D));
  put(TLine::Create(6, 15, 80, 95, 75, psSolid, clBlue, 3, l, 1, &D));
  put(TLine::Create(2, 100, 20, 100, 110, psDash, clRed, 1, l, 1, &D));
  // Kept in a local so the arrow sizes can be set before the move, which leaves the local empty.
  auto arrows = TLine::Create(3, 110, 30, 170, 40, psSolid, clGreen, 3, l, 1, &D);
  arrows->FArrowSize1 = 4;
  arrows->FArrowSize2 = 9;
  put(std::move(arrows));
  put(TPolyline::Create({DoublePoint(20, 100), DoublePoint(40, 130), DoublePoint(60, 95), DoublePoint(80, 125)}, 4,
                        psSolid, clMaroon, bsClear, clWhite, 3, false, l, 1, &D));
  put(TPolyline::Create({DoublePoint(120, 60), DoublePoint(170, 70), DoublePoint(160, 110), DoublePoint(115, 100)}, 2,
                        psSolid, clNavy, bsFDiagonal, 0x808000, 0, true, l, 1, &D));
  put(TRectangle::Create(3, 30, 140, 90, 170, psSolid, 0x800080, bsCross, 0x008080, l, 1, &D));
  put(TCircle::Create(5, 140, 150, 22, psSolid, clBlack, bsSolid, clYellow, l, 1, &D));
  put(TEllipse::Create(2, 60, 40, 30, 12, 0.6, psDot, clRed, bsHorizontal, clBlue, l, 1, &D));
  put(TArc::Create(3, 180, 120, 25, 0.3, 2.5, psSolid, clGreen, bsClear, clWhite, TArcStyle::asOpen, l, 1, &D));
  put(TElpArc::Create(2, 190, 60, 30, 15, 0.2, 3.8, 0.4, psSolid, clBlue, bsSolid, clAqua, TArcStyle::asOpen, l, 1, &D));
  put(TVertex::Create(l, 95, 140, 1, &D));
  // The rows below are filled by position, so the order of these fields must match the columns.
  const struct {
    const char* Text;
    double X, Y, Height, Angle, Width, Spacing;
    TColor Colour;
    bool Outlined;
  } texts[] = {{"Plain text", 12, 190, 6, 0, 0, 0, clBlack, false},
               {"Turned 30", 100, 180, 5, 0.52, 0, 0, clRed, false},
               {"Upside down", 200, 190, 4, 3.1, 0, 0, clBlue, false},
               {"Stretched", 150, 200, 5, 0, 4, 0, clGreen, false},
               {"S p a c e d", 60, 205, 4, -0.3, 0, 1.5, clMaroon, false},
               {"OUTLINE", 130, 20, 12, 0.1, 0, 0, clNavy, true},
               {"1.500", 35, 60, 1.5, 0, 0, 0, clRed, false},
               {"tiny", 36, 62, 0.4, 0, 0, 0, clBlack, false},
               {"Wg\xc3\xa9", 170, 165, 9, -1.2, 0, 0, 0x800080, false}};
  for (const auto& t : texts) {
    auto f = TText::Create(t.Text, t.X, t.Y, t.Height, t.Width, "Tahoma", 0, t.Colour, l, 1, &D);
    f->FSpacing = t.Spacing;
    f->FOutlined = t.Outlined ? 1 : 0;
    if (t.Outlined) {
      f->FBrushColor = clYellow;
      f->FBrushStyle = bsSolid;
      f->FPenWidth = 2;
    }
    TText* text = static_cast<TText*>(put(std::move(f)));
    // Turned only once the drawing holds it, through the returned pointer because f is empty by
    // now. Angles are in radians: 0.52 is about 30 degrees.
    if (t.Angle != 0.0) D.RotateFigure(text, t.Angle);
  }
  auto panel = TTextPanel::Create(DoublePoint(200, 20), DoublePoint(260, 50), l, 1, &D);
  panel->FText = "A panel of words that wrap inside it";
  panel->FHeight = 5;
  put(std::move(panel));
  // This Create is given no layer, so the layer is set on the appended figure.
  put(TADimLine::Create(DoublePoint(20, 220), DoublePoint(120, 235), DoublePoint(70, 245), &D))->FLayer = l;
  put(TCDimLine::Create(DoublePoint(150, 230), DoublePoint(210, 250), l, 1, &D));
  put(TArcDimLine::Create(l, 240, 100, 20, 0.2, 1.9, 1, &D));
  auto graph = TMathGraph::CreateBox(1, 220, 130, 280, 190, psSolid, clBlack, bsClear, clWhite, l, 1, &D);
  put(std::move(graph));
  QImage picture(40, 30, QImage::Format_RGB32);
  // Every pixel is written because a new QImage starts uninitialised. The largest values, 6 * 39 =
  // 234 and 8 * 29 = 232, stay within a colour byte.
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(6 * x, 8 * y, 128));
  put(TBMPObject::CreateFromPicture(picture, 250, 230, l, 1, &D));
  auto group = TFigureGrp::Create(l, &D);
  // Members go into the group and not through put, so the drawing receives them once, as part of
  // the group. The line crosses the circle's centre (270, 70).
  group->FMembers.push_back(TCircle::Create(2, 270, 70, 8, psSolid, clRed, bsClear, clWhite, l, 1, &D));
  group->FMembers.push_back(TLine::Create(2, 262, 62, 278, 78, psSolid, clRed, 0, l, 1, &D));
  put(std::move(group));
}

void KindStages(TPictures& P) {
  TResultsWindow w;
  AddEveryKind(w.Drawing());
  w.Action("zoompage").trigger();
  w.Drawing().Refresh();
  P.Save(w, "kinds_page");
  // The inverse of the factor in SurfacePoint, so the two cancel: at a map scale of 50, x = 95
  // becomes 4.75 m here and 95 again there.
  const double k = w.Drawing().MapScale() / 1000.0;  // drawing units to metres
  const struct {
    const char* Stem;
    double X, Y;
    int Notches;
  } spots[] = {{"kinds_lines", 95, 75, 5}, {"kinds_texts", 110, 190, 6}, {"kinds_circle", 140, 150, 4},
               {"kinds_dims", 120, 240, 5}, {"kinds_outline", 140, 25, 7}, {"kinds_group", 270, 70, 6}};
  for (const auto& s : spots) {
    // Each spot starts from the whole page, so its pictures don't depend on the spots before it.
    w.Action("zoompage").trigger();
    NotchesAt(w, P, s.Stem, s.X * k, s.Y * k, s.Notches);
  }
}

}  // namespace
}  // namespace orv

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  // Must come before the first window, as widgets need an application. Unless the environment says
  // otherwise, it also selects the offscreen platform and a scale factor of 1.
  orv::bench::EnsureApplication("paint_pictures");
  const QString folder = QString::fromLocal8Bit(argv[1]);
  // mkpath also succeeds for a folder that is already there, so a repeated run replaces the
  // pictures of the same names.
  if (!QDir().mkpath(folder)) return 1;
  orv::TPictures pictures(folder);
  orv::ReferenceStages(pictures);
  orv::KindStages(pictures);
  // The stages as they stand make 60 calls to Save: 26 in ReferenceStages and 34 in KindStages.
  std::printf("%d pictures in %s\n", pictures.Count(), argv[1]);
  return 0;
}
