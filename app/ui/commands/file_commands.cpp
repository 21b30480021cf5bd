/*
 * Starts, opens and saves the project for the window's file actions and its recent-files list.
 * Open and OpenRecent both end in LoadProject, Save and SaveAs both end in WriteTo, and the
 * project's current path is kept in the drawing editor's FGUIFileName. FUnchanged is the state
 * that ties them together: MarkUnchanged takes it after a project is started, opened or saved, and
 * ProjectChanged compares the live project with it to decide whether the save question is needed.
 * MarkUnchanged therefore has to follow the last change a command makes to the project.
 */
#include "app/ui/commands/file_commands.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>

#include "analysis/calculation/analysis.h"
#include "analysis/calculation/trial_surface.h"
#include "app/section/edit_modes.h"
#include "app/section/project.h"
#include "app/section/project_file.h"
#include "app/section/section_state.h"
#include "app/section/soils_file.h"
#include "app/ui/commands/recent_files.h"
#include "app/ui/parts/command_guard.h"
#include "app/ui/parts/window_actions.h"
#include "app/ui/parts/window_layers.h"
#include "app/ui/widgets/toast.h"
#include "cad/editor/draftel.h"
#include "cad/editor/import_dialogs.h"
#include "foundation/codepage/codepage.h"

namespace orv {

namespace {

// The hourglass while a project is read.
class TBusyCursor {
 public:
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
  // gives it on every way out, early returns included, and copying is deleted because a copy would
  // restore twice.
  TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

}  // namespace

TFileCommands::TFileCommands(const TWindowParts& Parts, const TProjectParts& Project)
    : QObject(&Parts.Window), FParts(Parts), FProject(Project), FPrompts(Parts.Prompts) {
  const TWindowActions& actions = Parts.Actions;
  // Command is captured by value because the connection outlives this constructor; a reference to
  // the parameter would dangle by the first click.
  auto connectAction = [&](const char* Name, auto Command) {
    connect(actions.Action(Name), &QAction::triggered, this,
            [this, Command] { RunGuarded(FPrompts, [&] { Command(); }); });
  };
  connectAction("Action2", [this] { New(); });
  connectAction("Open1", [this] { Open(); });
  connectAction("save", [this] { Save(); });
  connectAction("Saveas1", [this] { SaveAs(); });
  connectAction("Importdxf1", [this] {
    ImportDXFFile(*FParts.Cad.Drawing(), FPrompts, &FParts.Window, FParts.Cad.Drawing()->ActiveLayerIndex());
  });
  connect(&FProject.RecentFiles, &TRecentFiles::FileChosen, this,
          [this](const QString& Name) { RunGuarded(FPrompts, [&] { OpenRecent(Name); }); });
}

QString TFileCommands::FileName() const { return FParts.Cad.FGUIFileName; }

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

bool TFileCommands::ConfirmReplace() {
  switch (AskSaveChanges()) {
    // No goes on without saving. Yes passes on the result of Save, so a dismissed file dialog or a
    // failed write stops the caller just as Cancel does.
    case TMsgResult::No: return true;
    case TMsgResult::Yes: return Save();
    default: return false;
  }
}

bool TFileCommands::ProjectChanged() const {
  const TDLDrawing& d = *FParts.Cad.Drawing();
  // The undo cursor is compared for inequality, so a step back counts as much as a step forward:
  // marked at 5, one undo leaves 4 and the project is changed. Stepping forward to 5 again makes
  // this test equal, and the other tests then decide.
  return d.Modified() || d.UndoCursor() != FUnchanged.UndoCursor || !SameSoilsFile(FProject.Project.Soils(), FUnchanged.Soils) ||
         FProject.Project.Parameters() != FUnchanged.Parameters;
}

void TFileCommands::MarkUnchanged() {
  TDLDrawing& d = *FParts.Cad.Drawing();
  d.SetModified(false);
  FUnchanged.UndoCursor = d.UndoCursor();
  // The soils and parameters are kept as full copies, so later edits to the live ones show up as a
  // difference.
  FUnchanged.Soils = FProject.Project.Soils();
  FUnchanged.Parameters = FProject.Project.Parameters();
}

bool TFileCommands::ConfirmReplaceIfChanged() { return !ProjectChanged() || ConfirmReplace(); }

void TFileCommands::DropResults() {
  FProject.Project.DropResults(FProject.Analysis);
  // The vector owns the surfaces, so clearing it destroys them; a pointer to one must not be used
  // afterwards.
  FProject.TrialSurfaces.clear();
}

void TFileCommands::New() {
  // Asks even when nothing changed, unlike Open and OpenRecent, which go through
  // ConfirmReplaceIfChanged.
  if (!ConfirmReplace()) return;
  TDraftel& cad = FParts.Cad;
  TDLDrawing& d = *FParts.Cad.Drawing();
  FParts.SelectTool();
  d.ClearUndo();
  // Every figure goes, those of the base layer too: nothing of the old project is left in the new one.
  d.ClearLayer(0, false);
  d.DeleteLayersButBase();
  // The section's layers are added only after the old ones are deleted; in the reverse order they
  // would be deleted with them.
  AddSectionLayers(d);
  d.SetCustomStream(nullptr);

  FProject.Project.Soils().clear();
  // Every parameter a project stores starts again from its start-up value.
  FProject.Project.Parameters() = TCalculationParameters{};
  DropResults();
  // The old project's ground surface and water line are gone with it.
  FProject.Project.Section().Clear();
  // With no name left, the next Save asks for one instead of writing over the old project's file.
  cad.FGUIFileName.clear();

  TDLDrawBox& v = *FParts.Cad.View();
  v.SetPageLayout(TPageLayout::plA4);
  d.SetMapScale(50);
  v.FitToWindow();
  // Comes after the page layout and the scale are set, because both count as changes; taken
  // earlier, the untouched new project could already bring up the save question.
  MarkUnchanged();
  d.Refresh();
}

void TFileCommands::Open() {
  // The question comes before the file dialog, so cancelling that dialog still leaves the current
  // project open, saved or not as the user answered.
  if (!ConfirmReplaceIfChanged()) return;
  QString name = FileName();
  if (!FPrompts.OpenDrawingFileName(QString::fromLatin1(kOpenTitle), QString::fromLatin1(kProjectFilter), name)) return;
  LoadProject(name, true);
}

void TFileCommands::OpenRecent(const QString& Name) {
  if (!ConfirmReplaceIfChanged()) return;
  // False leaves the list's order alone: a file opened from the third place stays third.
  LoadProject(Name, false);
}

bool TFileCommands::LoadProject(const QString& Name, bool AddToRecent) {
  // The recent-files list compares names as text, so the path is made absolute first. With /work
  // as the current directory, "a.orv" and "/work/a.orv" then give one entry, and a later change of
  // directory does not matter.
  const QString path = QFileInfo(Name).absoluteFilePath();
  TBusyCursor busy;
  TDLDrawing& d = *FParts.Cad.Drawing();
  TProject project;
  QString message;
  if (!ReadProject(path, project, message, &d)) {
    ShowError(message);
    return false;
  }

  FParts.EditMode = emIdle;
  d.TakeFileContent(project.Drawing);
  FProject.Project.Soils() = std::move(project.Soils);
  FParts.Cad.FGUIFileName = path;
  if (AddToRecent) FProject.RecentFiles.Add(path);
  DropResults();
  // The parameters are worked out from the drawing, so this must follow TakeFileContent; before
  // it, d would still hold the old project.
  FProject.Project.Parameters() = OpenedProjectParameters(d, FProject.Project.Parameters());
  // The section is the new drawing's alone: the drawing reported the whole
  // file in, and the section followed.
  // Layer 1 of a project file is "tmpnodes", where drawing by hand goes on.
  if (FProject.Project.Section().HasSurface() && d.LayerCount() > 1) FParts.Cad.View()->SetActiveLayer(1);
  FParts.EditMode = emIdle;
  // Just opened, the project holds nothing to save.
  MarkUnchanged();
  d.Refresh();
  // Said once the project shows: which stored parameters took their start-up values.
  const std::vector<std::string> replaced = ReplacedParameterLines(d);
  if (!replaced.empty()) {
    QStringList lines;
    // These lines are bytes in the Greek code page, so each is decoded before it joins the
    // message.
    for (const std::string& line : replaced) lines << DecodeCodePage(line, kCodePageGreek);
    FPrompts.Message(QString::fromLatin1(kCaption), lines.join(QLatin1Char('\n')), TMsgButtons::Ok, TMsgIcon::Warning);
  }
  return true;
}

bool TFileCommands::ConfirmSharedSoils(const QString& Name) {
  // The side file's name is derived from the project's name, and two projects in a folder can
  // arrive at the same one. An empty answer means no other project does, and no question is asked.
  const QString other = OtherProjectSharingSoils(Name);
  if (other.isEmpty()) return true;
  const QString text = QStringLiteral(
                           "The soils file \"%1\" is also used by \"%2\". Saving will replace its soil materials. "
                           "Do you want to continue?")
                           .arg(SoilsFileName(Name), QFileInfo(other).fileName());
  return FPrompts.Message(QString::fromLatin1(kCaption), text, TMsgButtons::YesNo, TMsgIcon::Question) ==
         TMsgResult::Yes;
}

bool TFileCommands::Save() {
  QString name = FileName();
  // A project that already has a file is written back to it without a dialog or the shared-soils
  // question; both belong to the choice of a new name.
  if (name.isEmpty()) {
    if (!FPrompts.SaveFileName(DecodeCodePage(kSaveTitle, kCodePageGreek), QString::fromLatin1(kProjectFilter),
                               QString::fromLatin1(kProjectExtension), name))
      return false;
    if (!ConfirmSharedSoils(name)) return false;
  }
  return WriteTo(name);
}

bool TFileCommands::SaveAs() {
  // A local copy: the project keeps its old file name until WriteTo succeeds, so a cancelled or
  // failed save does not redirect the next Save.
  QString name = FileName();
  if (!FPrompts.SaveFileName(QString::fromLatin1(kSaveAsTitle), QString::fromLatin1(kProjectFilter),
                             QString::fromLatin1(kProjectExtension), name))
    return false;
  if (!ConfirmSharedSoils(name)) return false;
  return WriteTo(name);
}

bool TFileCommands::WriteTo(const QString& Name) {
  const QString path = QFileInfo(Name).absoluteFilePath();
  TDLDrawing& d = *FParts.Cad.Drawing();
  TMemoryStream drawing;
  // The drawing is serialized to memory first, so WriteProject receives it complete together with
  // the soils.
  d.SaveToStream(drawing);
  QString message;
  if (!WriteProject(path, drawing.View(), FProject.Project.Soils(), message)) {
    ShowError(message);
    return false;
  }
  // Reached only when the write succeeded. After a failure the project still counts as changed and
  // keeps its former name.
  d.MarkSaved();
  MarkUnchanged();
  FParts.Cad.FGUIFileName = path;
  FProject.Toast.Notify(QString::fromLatin1(kSavedNotice) + path);
  return true;
}

}  // namespace orv
