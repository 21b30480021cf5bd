// The main window as a user has it on the way to a page full of results: the
// reference project opened, a centre grid over its slope, "Grid auto search"
// run, "View all FOS" ticked, and the wheel turned over the grid. Shared by
// the results bench and the program that saves the view's pictures.
#pragma once

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/section/centers.h"
#include "app/ui/commands/file_commands.h"
#include "app/ui/dialogs/grid_search_dialog.h"
#include "app/ui/widgets/number_edit.h"
#include "app/ui/parts/window_actions.h"
#include "app/ui/parts/window_layers.h"
#include "app/ui/window/mainwindow.h"
#include "cad/editor/drawbox.h"
#include "cad/model/drawing.h"
#include "platform/system/scripted_prompts.h"

namespace orv::bench {

// The Qt application of the program, offscreen unless a platform is asked for.
inline void EnsureApplication(const char* Name) {
  if (QApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) qputenv("QT_SCALE_FACTOR", "1");
  static int argc = 1;
  static std::string name = Name;
  static char* argv[] = {name.data(), nullptr};
  new QApplication(argc, argv);
}

// The next modal dialog of class T is answered by Fill from the event loop.
template <class T, class F>
void AnswerModal(F Fill, int TriesLeft = 500) {
  QTimer::singleShot(TriesLeft == 500 ? 0 : 5, [Fill, TriesLeft] {
    if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
      Fill(*d);
      return;
    }
    if (TriesLeft > 0) AnswerModal<T>(Fill, TriesLeft - 1);
    else if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget())) other->reject();
  });
}

class TResultsWindow {
 public:
  explicit TResultsWindow(int Width = 1200, int Height = 800) {
    if (!FDir.isValid()) throw std::runtime_error("no temporary folder");
    RemoveAtExit(FDir.path().toStdString());
    FWindow = std::make_unique<TForm1>(FPrompts, FDir.filePath(QStringLiteral("orvale.ini")));
    FWindow->resize(Width, Height);
    FWindow->show();
    QApplication::processEvents();
  }

  TForm1& Window() { return *FWindow; }
  TDLDrawing& Drawing() { return *FWindow->Drawing(); }
  TDLDrawBox& View() { return *FWindow->DrawView(); }
  QAction& Action(const char* Name) {
    QAction* a = FWindow->Actions().Action(Name);
    if (!a) throw std::runtime_error(std::string("no action ") + Name);
    return *a;
  }

  void OpenReferenceProject() {
    if (!FWindow->FileCommands().LoadProject(QStringLiteral(ORV_FIXTURES "/projects/reference_slope.orv"), false))
      throw std::runtime_error("the reference project does not open");
    Action("zoompage").trigger();
    QApplication::processEvents();
  }

  // A centre grid with corners (X1, Y1) and (X2, Y2) in metres and the given
  // intervals, then "Grid auto search" with the radius decrement in metres.
  void GridSearch(double X1, double Y1, double X2, double Y2, int Intervals, double Decrement) {
    TDLDrawing& d = Drawing();
    const double k = 1000.0 / d.MapScale();
    auto grid = TRectangle::Create<TCenters>(1, X2 * k, Y2 * k, X1 * k, Y1 * k, psSolid, clNavy, bsClear, clWhite,
                                             d.GetLayer(FWindow->Layers().FLayerCenterGrid), 1, &d);
    grid->FCaption = "centers";
    grid->FXIntervals = Intervals;
    grid->FYIntervals = Intervals;
    d.AppendFigure(std::move(grid));
    GridSearchAgain(Decrement);
  }

  // "Grid auto search" again on the drawing's grid.
  void GridSearchAgain(double Decrement) {
    AnswerModal<TForm8>([Decrement](TForm8& Dialog) {
      Dialog.NumericEditor1->setText(QString::number(Decrement, 'g', 17));
      Dialog.Xibutton1->click();
    });
    Action("Gridsearch1").trigger();
    QApplication::processEvents();
  }

  // The dense search over the reference project whose labels crowd the page:
  // a 40 x 40 grid of centres from (24, 24) to (44, 44), decrement 0.3.
  void DenseGridSearch() { GridSearch(24, 24, 44, 44, 40, 0.3); }

  // The view zoomed to show the world rectangle given in metres.
  void ZoomToMetres(double X1, double Y1, double X2, double Y2) {
    const double k = 1000.0 / Drawing().MapScale();
    View().ZoomToRect(TDoubleRect{X1 * k, Y2 * k, X2 * k, Y1 * k});
    QApplication::processEvents();
  }

  // One notch of the wheel (Delta 120 in, -120 out) over the surface point.
  void WheelNotch(int Delta, double X, double Y) {
    QWidget* s = View().Surface();
    const QPointF p(X, Y);
    QWheelEvent e(p, s->mapToGlobal(p), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(s, &e);
  }

  // A mouse event of the middle button over the surface point: a press
  // (Held), a move while held (Held) or the release (!Held).
  void MiddleButton(QEvent::Type Type, double X, double Y) {
    QWidget* s = View().Surface();
    const QPointF p(X, Y);
    const Qt::MouseButtons held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MiddleButton;
    QMouseEvent e(Type, p, s->mapToGlobal(p), Type == QEvent::MouseMove ? Qt::NoButton : Qt::MiddleButton, held,
                  Qt::NoModifier);
    QApplication::sendEvent(s, &e);
  }

  // The surface pixel of a world point given in metres.
  QPointF SurfacePoint(double X, double Y) {
    const double k = 1000.0 / Drawing().MapScale();
    double x = X * k, y = Y * k;
    View().WorldToScreen(x, y);
    return QPointF(x, y);
  }

  // The back buffer as the surface shows it.
  QImage Picture() {
    QApplication::processEvents();
    return View().BackBuffer().copy();
  }

 private:
  // The benches keep their windows to the end of the process and never destroy
  // them (static destruction runs in no order against the application), so
  // the settings folders go at exit instead of with their owner.
  static void RemoveAtExit(std::string Path) {
    static auto* Paths = new std::vector<std::string>;
    if (Paths->empty())
      std::atexit([] {
        std::error_code ignored;
        for (const auto& p : *Paths) std::filesystem::remove_all(p, ignored);
      });
    Paths->push_back(std::move(Path));
  }

  QTemporaryDir FDir;
  TScriptedPrompts FPrompts;
  std::unique_ptr<TForm1> FWindow;
};

}  // namespace orv::bench
