#include "app/ui/mainwindow.h"

#include "cad/base/render/engine.h"
#include "cad/document/drawing.h"

namespace orv {

const char* const TForm1::kCaption = "Orvale v.0.94B 15/12/2005";

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QString::fromLatin1(kCaption));
  setFont(QFont(QStringLiteral("Tahoma")));
  InstallProgramFonts();
  FView = new TDLDrawBox(this);
  setCentralWidget(FView);
  FDrawing = std::make_unique<TDLDrawing>(FView);
}

TForm1::~TForm1() {
  // The drawing goes first: it detaches from the view the window still owns.
  FDrawing.reset();
}

}  // namespace orv
