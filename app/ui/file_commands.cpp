/*
 * Carries out the project commands: new, open, open recent, save, save as and DXF import. Commands
 * that replace the project first ask about saving, and go on only if the answer is no or the save
 * succeeds. Whether there is something to save is found by comparing the window's present state
 * with a copy taken by MarkUnchanged, so that call must close each load, save and new project.
 * Results and trial surfaces are dropped whenever the project is replaced.
 */
#include "app/ui/file_commands.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>

#include "analysis/analysis.h"
#include "analysis/trial_surface.h"
#include "app/section/project_file.h"
#include "app/section/section_state.h"
#include "app/section/soils_file.h"
#include "app/ui/calculation_commands.h"
#include "app/ui/command_guard.h"
#include "app/ui/edit_modes.h"
#include "app/ui/mainwindow.h"
#include "app/ui/recent_files.h"
#include "app/ui/toast.h"
#include "app/ui/window_actions.h"
#include "cad/document/draftel.h"
#include "cad/document/import_dialogs.h"
#include "cad/base/codepage/codepage.h"

namespace orv {

namespace {

// The hourglass while a project is read.
class TBusyCursor {
 public:
  // Override cursors stack in Qt, so this call needs exactly one restore; the destructor gives it
  // on each way out of the scope.
  TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  // A copy would restore the cursor a second time, hence no copying.
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

}  // namespace

// The window is the QObject parent and deletes this object, so the reference to it stays good for
// the connections made here.
TFileCommands::TFileCommands(TForm1& Window, IUserPrompts& Prompts)
    : QObject(&Window), FWindow(Window), FPrompts(Prompts) {
  const TWindowActions& actions = Window.Actions();
  auto connectAction = [&](const char* Name, auto Command) {
    connect(actions.Action(Name), &QAction::triggered, this,
            [this, Command] { RunGuarded(FPrompts, [&] { Command(); }); });
  };
  connectAction("Action2", [this] { New(); });
  connectAction("Open1", [this] { Open(); });
  connectAction("save", [this] { Save(); });
  connectAction("Saveas1", [this] { SaveAs(); });
  connectAction("Importdxf1", [this] {
    ImportDXFFile(*FWindow.Drawing(), FPrompts, &FWindow, FWindow.Drawing()->ActiveLayerIndex());
  });
  connect(&Window.RecentFiles(), &TRecentFiles::FileChosen, this,
          [this](const QString& Name) { RunGuarded(FPrompts, [&] { OpenRecent(Name); }); });
  // Closing the window asks as Open does: not at all for an unchanged project, and a cancel or a
  // failed save keeps the window open.
  Window.OnCloseQuery = [this] { return ConfirmReplaceIfChanged(); };
}

QString TFileCommands::FileName() const { return FWindow.Cad()->FGUIFileName; }

void TFileCommands::ShowError(const QString& Text) {
  FPrompts.Message(QString::fromLatin1(kCaption), Text, TMsgButtons::Ok, TMsgIcon::Error);
}

TMsgResult TFileCommands::AskSaveChanges() {
  const QString name = FileName();
  const QString text = name.isEmpty()
                           ? QStringLiteral("Current project has been changed. Do you want to save changes?")
                           : QStringLiteral("Do you want to save \"%1\"?").arg(name);
  return FPrompts.Message(QString::fromLatin1(kCaption), text, TMsgButtons::YesNoCancel, TMsgIcon::Question);
}

// True means the project may be replaced. After "Yes" that depends on Save, so a cancelled file
// dialog or a failed write stops the command as "Cancel" does.
bool TFileCommands::ConfirmReplace() {
  switch (AskSaveChanges()) {
    case TMsgResult::No: return true;
    case TMsgResult::Yes: return Save();
    default: return false;
  }
}

// The undo position is compared besides the modified flag: if it was 3 at the last mark and is 2
// now, the project counts as changed whatever the flag says. Soils, parameters and function live
// outside the drawing and are compared by value.
bool TFileCommands::ProjectChanged() const {
  const TDLDrawing& d = *FWindow.Drawing();
  const TCalculationCommands& calc = FWindow.Calculations();
  return d.Modified() || d.UndoCursor() != FUnchanged.UndoCursor || FWindow.FSoils != FUnchanged.Soils ||
         !(calc.CurrentParameters() == FUnchanged.Parameters) || !(calc.CurrentFunction() == FUnchanged.Function);
}

// Must run after the last step that changes the project, because whatever changes later counts as
// unsaved. A new value compared in ProjectChanged has to be stored here as well.
void TFileCommands::MarkUnchanged() {
  TDLDrawing& d = *FWindow.Drawing();
  d.SetModified(false);
  FUnchanged.UndoCursor = d.UndoCursor();
  FUnchanged.Soils = FWindow.FSoils;
  FUnchanged.Parameters = FWindow.Calculations().CurrentParameters();
  FUnchanged.Function = FWindow.Calculations().CurrentFunction();
}

bool TFileCommands::ConfirmReplaceIfChanged() { return !ProjectChanged() || ConfirmReplace(); }

// Results computed from the old soils and section would not fit the new ones, so New and
// LoadProject both call this.
void TFileCommands::DropResults() {
  TAnalysis& a = FWindow.Analysis();
  a.ClearCircles();
  a.FResults.clear();
  a.SliceTable.clear();
  FWindow.FTrialSurfaces.clear();
}

// Asks about saving even when nothing has changed, where Open and OpenRecent ask only after a
// change.
void TFileCommands::New() {
  if (!ConfirmReplace()) return;
  TDraftel& cad = *FWindow.Cad();
  TDLDrawing& d = *FWindow.Drawing();
  FWindow.SelectTool();
  d.ClearUndo();
  // Every figure goes, those of the base layer too: nothing of the old project is left in the new one.
  d.ClearLayer(0, false);
  d.DeleteLayersButBase();
  // The section layers are made again once the old ones are gone; the other order would delete
  // them too.
  AddSectionLayers(d);
  d.SetCustomStream(nullptr);

  TAnalysis& a = FWindow.Analysis();
  FWindow.FSoils.clear();
  a.FDirection = 0;
  a.FKv = 0.0f;
  a.FKh = 0.0f;
  a.FPhiFactor = 1.0f;
  a.FCFactor = 1.0f;
  FWindow.FSuFactor = 1.0f;
  a.FMethod = mtCarter;
  a.FFunctionType = 1;
  a.FFunctionMu = 2.0f;
  a.FFunctionNu = 0.5f;
  DropResults();
  // The old project's ground surface and water line are gone with it.
  FWindow.SectionState().Clear();
  cad.FGUIFileName.clear();

  TDLDrawBox& v = *FWindow.DrawView();
  v.SetPageLayout(TPageLayout::plA4);
  d.SetMapScale(50);
  v.FitToWindow();
  // Comes after the page layout and map scale are set, so those settings do not make the fresh
  // project look changed.
  MarkUnchanged();
  d.Refresh();
}

void TFileCommands::Open() {
  if (!ConfirmReplaceIfChanged()) return;
  // The dialog starts from the current file name and replaces it when the user picks another.
  QString name = FileName();
  if (!FPrompts.OpenDrawingFileName(QString::fromLatin1(kOpenTitle), QString::fromLatin1(kProjectFilter), name)) return;
  LoadProject(name, true);
}

void TFileCommands::OpenRecent(const QString& Name) {
  if (!ConfirmReplaceIfChanged()) return;
  LoadProject(Name, false);
}

// The file is read into a separate project first. If that fails, the method returns before the
// soils, the file name, the recent list or the results are replaced.
bool TFileCommands::LoadProject(const QString& Name, bool AddToRecent) {
  // The absolute path is what gets stored, so a later save does not depend on the working
  // directory.
  const QString path = QFileInfo(Name).absoluteFilePath();
  TBusyCursor busy;
  TDLDrawing& d = *FWindow.Drawing();
  TProject project;
  QString message;
  if (!ReadProject(path, project, message, &d)) {
    ShowError(message);
    return false;
  }

  FWindow.FEditMode = emIdle;
  d.TakeFileContent(project.Drawing);
  FWindow.FSoils = std::move(project.Soils);
  FWindow.Cad()->FGUIFileName = path;
  if (AddToRecent) FWindow.RecentFiles().Add(path);
  DropResults();
  // Stored parameters are laid over the window's present ones; a drawing without them leaves the
  // present ones in force.
  if (const std::optional<TStoredParameters> stored = StoredProjectParameters(d))
    FWindow.SetParameters(stored->AppliedTo(FWindow.Parameters()));
  // The section as the new drawing alone gives it.
  FWindow.RebuildSection();
  // Layer 1 of a project file is "tmpnodes", where drawing by hand goes on.
  if (FWindow.SectionState().HasSurface() && d.LayerCount() > 1) FWindow.DrawView()->SetActiveLayer(1);
  // Set again because the steps since the first time may have changed the mode; the load ends idle
  // either way.
  FWindow.FEditMode = emIdle;
  // Just opened, the project holds nothing to save.
  MarkUnchanged();
  d.Refresh();
  return true;
}

// With no other project on the same soils file this agrees without asking; otherwise anything but
// "Yes" refuses.
bool TFileCommands::ConfirmSharedSoils(const QString& Name) {
  const QString other = OtherProjectSharingSoils(Name);
  if (other.isEmpty()) return true;
  const QString text = QStringLiteral(
                           "The soils file \"%1\" is also used by \"%2\". Saving will replace its soil materials. "
                           "Do you want to continue?")
                           .arg(SoilsFileName(Name), QFileInfo(other).fileName());
  return FPrompts.Message(QString::fromLatin1(kCaption), text, TMsgButtons::YesNo, TMsgIcon::Question) ==
         TMsgResult::Yes;
}

// A project that has a name is written straight to it. One without a name goes through the file
// dialog and the soils question, and backing out of either returns false, which also stops a
// pending replace.
bool TFileCommands::Save() {
  QString name = FileName();
  if (name.isEmpty()) {
    if (!FPrompts.SaveFileName(DecodeCodePage(kSaveTitle, kCodePageGreek), QString::fromLatin1(kProjectFilter),
                               QString::fromLatin1(kProjectExtension), name))
      return false;
    if (!ConfirmSharedSoils(name)) return false;
  }
  return WriteTo(name);
}

bool TFileCommands::SaveAs() {
  QString name = FileName();
  if (!FPrompts.SaveFileName(QString::fromLatin1(kSaveAsTitle), QString::fromLatin1(kProjectFilter),
                             QString::fromLatin1(kProjectExtension), name))
    return false;
  if (!ConfirmSharedSoils(name)) return false;
  return WriteTo(name);
}

bool TFileCommands::WriteTo(const QString& Name) {
  const QString path = QFileInfo(Name).absoluteFilePath();
  TDLDrawing& d = *FWindow.Drawing();
  TMemoryStream drawing;
  // The drawing is streamed into memory first, so WriteProject gets it complete together with the
  // soils.
  d.SaveToStream(drawing);
  QString message;
  if (!WriteProject(path, drawing.View(), FWindow.FSoils, message)) {
    ShowError(message);
    return false;
  }
  // Reached only after a successful write: a failed save leaves the project marked as changed and
  // under its former name.
  d.MarkSaved();
  MarkUnchanged();
  FWindow.Cad()->FGUIFileName = path;
  FWindow.Toast().Notify(QString::fromLatin1(kSavedNotice) + path);
  return true;
}

}  // namespace orv
