/*
 * Builds the main window around the CAD editor and a tool bar whose actions choose a drawing tool,
 * undo or redo. A helper object owned by the window ties the section state to the editor's drawing
 * and answers its requests for the status bar, the selection tool and the parameters. Tool bar
 * commands run through a local guard that turns exceptions into a message box.
 */
#include "app/ui/mainwindow.h"

#include <QAction>
#include <QKeySequence>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>

#include <exception>

#include "app/section/section_host.h"
#include "app/section/section_state.h"
#include "cad/base/render/engine.h"
#include "cad/document/draftel.h"
#include "platform/system/codepage.h"
#include "platform/system/prompts.h"

namespace orv {

namespace {

// Runs a command of the tool bar; nothing it throws leaves the Qt event
// handler: the user is told what went wrong and the drawing stays as it is.
template <class F>
void Guarded(F&& Fn) {
  // The text is gathered in the handlers and shown after them, so the message box runs with no
  // exception still being handled.
  QString text;
  try {
    Fn();
    return;
  } catch (const std::exception& e) {
    text = QString::fromLocal8Bit(e.what());
  } catch (...) {
    text = QStringLiteral("Unknown error.");
  }
  UserPrompts().Message(QStringLiteral("Orvale"), text, TMsgButtons::Ok, TMsgIcon::Error);
}

// The section figures' side of this window: the section state hung on the
// drawing and the host they ask for the status panel, the selection tool and
// the calculation parameters.
class TWindowSection : public QObject, public ISectionHost {
 public:
  TWindowSection(QMainWindow* Window, TDraftel* Cad) : QObject(Window), FWindow(Window), FCad(Cad) {
    RegisterSectionClasses(*Cad->Drawing());
    // The drawing gets the address of a member of this object, so the destructor has to take it
    // back before the state goes away.
    Cad->Drawing()->SetHostContext(&FState);
  }
  ~TWindowSection() override {
    // Editor and helper are both children of the window, and the editor may be deleted first. The
    // QPointer is null by then and the call is skipped.
    if (FCad) FCad->Drawing()->SetHostContext(nullptr);
  }
  std::int32_t EditMode() const override { return 1000; }
  void SetStatusPanel1(const std::string& Text) override {
    FWindow->statusBar()->showMessage(DecodeCodePage(Text, kCodePageGreek));
  }
  void SelectTool() override { FCad->SetTool(TDraftel::tkSelect, ""); }
  TSectionParameters Parameters() const override { return FParameters; }
  void SetParameters(const TSectionParameters& Value) override { FParameters = Value; }

 private:
  QMainWindow* FWindow;
  QPointer<TDraftel> FCad;
  TSectionParameters FParameters;
  // The state is given this object as its host, so the two must live equally long; being a member
  // ensures that.
  TSectionState FState{this};
};

}  // namespace

const char* const TForm1::kCaption = "Orvale v.0.94B 15/12/2005";

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QString::fromLatin1(kCaption));
  setFont(QFont(QStringLiteral("Tahoma")));
  InstallProgramFonts();
  FCad = new TDraftel(this);
  setCentralWidget(FCad);

  QToolBar* tools = addToolBar(QStringLiteral("Tools"));
  auto tool = [&](const QString& Text, std::int32_t Kind, const char* ClassName) {
    QAction* a = tools->addAction(Text);
    // The class name is captured as a bare pointer, so callers must pass text that outlives the
    // window, as the string literals below do.
    connect(a, &QAction::triggered, this, [this, Kind, ClassName] { Guarded([&] { FCad->SetTool(Kind, ClassName); }); });
  };
  tool(QStringLiteral("Select"), TDraftel::tkSelect, "");
  tool(QStringLiteral("Line"), TDraftel::tkCreate, "TLine");
  tool(QStringLiteral("Polyline"), TDraftel::tkCreate, "TPolyline");
  // The window is the parent and deletes the helper, so the pointer need not be kept. It is made
  // after the editor because its constructor uses the editor's drawing.
  new TWindowSection(this, FCad);
  tool(QStringLiteral("Soil surface"), TDraftel::tkCreate, "TSurface");
  tool(QStringLiteral("Phreatic layer"), TDraftel::tkCreate, "TWaterPolyLine");
  QAction* undo = tools->addAction(QStringLiteral("Undo"));
  undo->setShortcut(QKeySequence::Undo);
  connect(undo, &QAction::triggered, this, [this] { Guarded([&] { FCad->Drawing()->Undo(); }); });
  QAction* redo = tools->addAction(QStringLiteral("Redo"));
  redo->setShortcut(QKeySequence::Redo);
  connect(redo, &QAction::triggered, this, [this] { Guarded([&] { FCad->Drawing()->Redo(); }); });
}

TForm1::~TForm1() = default;

TDLDrawing* TForm1::Drawing() const { return FCad->Drawing(); }
TDLDrawBox* TForm1::DrawView() const { return FCad->View(); }

}  // namespace orv
