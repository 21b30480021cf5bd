// Opening a large project and importing a large metafile, the whole way a
// user's command goes: the project read from disk aside, taken by a shown
// drawing, its section rebuilt and the view painted; the metafile read as a
// picture, turned into figures and the group painted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include "app/section/project_file.h"
#include "app/section/section_state.h"
#include "cad/render/metafile_player.h"
#include "cad/editor/drawbox.h"
#include "cad/model/drawing.h"
#include "cad/model/metafile_import.h"
#include "cad/figures/ellipse.h"
#include "cad/figures/line.h"
#include "cad/figures/polyline.h"
#include "cad/figures/text.h"
#include "tests/support/metafile_builder.h"

namespace orv {
namespace {

void EnsureApplication() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "bench_cad_files";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

// A page with N figures of four kinds spread over it, every tenth line's end
// joined to the figure after it; saved as a project with one soil.
QString MakeProject(const QTemporaryDir& Dir, int N) {
  TDLDrawBox view;
  view.resize(800, 600);
  TDLDrawing d(&view);
  TLayer* layer = d.GetLayer(0);
  for (int i = 0; i < N; ++i) {
    const double x = (i % 300) * 0.9, y = (i / 300) % 200 * 1.0;
    switch (i % 10) {
      case 0:
      case 1:
      case 2:
      case 3: d.AppendFigure(TLine::Create(1, x, y, x + 0.8, y + 0.5, 0, clBlack, 0, layer, 1, &d)); break;
      case 4:
      case 5:
      case 6:
        d.AppendFigure(TPolyline::Create({DoublePoint(x, y), DoublePoint(x + 0.3, y + 0.6), DoublePoint(x + 0.6, y),
                                          DoublePoint(x + 0.8, y + 0.4)},
                                         1, 0, clBlue, 0, clYellow, 0, false, layer, 1, &d));
        break;
      case 7:
      case 8: d.AppendFigure(TText::Create("label", x, y, 0.5, 0, "Arial", 0, clBlack, layer, 1, &d)); break;
      default: d.AppendFigure(TCircle::Create(1, x, y, 0.3, 0, clRed, 0, clWhite, layer, 1, &d)); break;
    }
  }
  for (int i = 0; i + 1 < N; i += 10)
    if (auto* line = dynamic_cast<TLine*>(d.FigureAt(i))) line->SetEndJoin(d.FigureAt(i + 1));
  TMemoryStream s;
  d.SaveToStream(s);
  const QString path = Dir.filePath("big.orv");
  QString message;
  WriteProject(path, s.View(), {MakeSoilMaterial(18, 20, 30, 5, "clay", "$00808080")}, message);
  return path;
}

void BM_OpenProject(benchmark::State& State) {
  EnsureApplication();
  QTemporaryDir dir;
  const QString path = MakeProject(dir, static_cast<int>(State.range(0)));
  for (auto _ : State) {
    TProject project;
    QString message;
    if (!ReadProject(path, project, message)) State.SkipWithError(message.toStdString().c_str());
    TDLDrawBox view;
    view.resize(800, 600);
    TDLDrawing d(&view);
    d.TakeFileContent(project.Drawing);
    TSectionState section;
    section.Rebuild(d);
    d.Refresh();
    benchmark::DoNotOptimize(d.FigureCount());
  }
}
BENCHMARK(BM_OpenProject)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportMetafile(benchmark::State& State) {
  EnsureApplication();
  test::TEmfBuilder b({0, 0, 4000, 2000}, {0, 0, 100000, 50000});
  b.MoveTo(0, 0);
  for (std::int64_t i = 0; i < State.range(0); ++i) b.LineTo(static_cast<std::int32_t>(i % 4000), static_cast<std::int32_t>(i / 4000 % 2000));
  const std::vector<std::uint8_t> bytes = b.Eof().Bytes();
  for (auto _ : State) {
    std::string error;
    const auto picture = TMetafilePlayer::FromBytes(ByteSpan(bytes.data(), bytes.size()), &error);
    if (!picture) State.SkipWithError(error.c_str());
    TDLDrawBox view;
    view.resize(800, 600);
    TDLDrawing d(&view);
    ImportMetafile(d, 0, picture->Metafile(), -1, -1);
    d.Refresh();
    benchmark::DoNotOptimize(d.FigureCount());
  }
}
BENCHMARK(BM_ImportMetafile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace orv
