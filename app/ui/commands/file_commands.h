// The project's file commands: "New", "Open", "Save", "Save As...", the
// recent-files list and the question asked before a project is replaced or the
// window closes. A project is the drawing (an "orv" file) and its soils side
// file; opening reads both aside first, so a file that cannot be read leaves
// the open project exactly as it was, and saving writes both in full before
// either replaces the old pair.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/section/calculation_parameters.h"
#include "analysis/section/soil_material.h"
#include "app/ui/parts/window_parts.h"
#include "platform/system/prompts.h"

namespace orv {

class TAnalysis;
class TRecentFiles;
class TSlopeProject;
class TToast;
class TTrialSurface;

class TFileCommands : public QObject {
 public:
  static constexpr const char* kCaption = "Orvale";
  static constexpr const char* kOpenTitle = "Open file from disk";
  static constexpr const char* kSaveAsTitle = "Save file to disk";
  // "Save file" in Greek, code page 1253 bytes.
  static constexpr const char* kSaveTitle = "\xC1\xF0\xEF\xE8\xDE\xEA\xE5\xF5\xF3\xE7 \xE1\xF1\xF7\xE5\xDF\xEF\xF5";
  static constexpr const char* kSavedNotice = "Project saved to file ";

  // What a project holds besides its drawing, and where the commands show it.
  struct TProjectParts {
    // The last calculation's circles and result lines.
    TAnalysis& Analysis;
    // The soil materials, the calculation parameters, the derived section,
    // the last result and the critical surface shown.
    TSlopeProject& Project;
    std::vector<std::unique_ptr<TTrialSurface>>& TrialSurfaces;
    TRecentFiles& RecentFiles;
    TToast& Toast;
  };

  // Connects the window's file actions and its recent-files list.
  TFileCommands(const TWindowParts& Parts, const TProjectParts& Project);

  // The project's file; empty while it has none.
  QString FileName() const;

  // The save question (caption "Orvale", Yes, No, Cancel). It names the
  // project's file when there is one. It does not look for changes.
  TMsgResult AskSaveChanges();
  // The save question before the project goes: true to go on (No, or Yes and
  // the save completed); false for Cancel or a save that did not complete.
  bool ConfirmReplace();
  // ConfirmReplace, only when the project changed: the question before the window closes.
  bool ConfirmReplaceIfChanged();
  // Whether the project changed since it was last started, opened or saved:
  // the drawing (an edit, an undone or redone step, a calculation's figures,
  // the page or the scale), the soil materials or the calculation parameters.
  bool ProjectChanged() const;
  // The project as it now stands is the one last started, opened or saved.
  void MarkUnchanged();

  void New();
  void Open();
  // A "Recent files" item: the project opened again without a dialog.
  void OpenRecent(const QString& Name);
  // True once both files are written.
  bool Save();
  bool SaveAs();
  // Opens the project Name in place of the open one (the recent-files list
  // takes it when AddToRecent). False, with the reason shown, when either file
  // cannot be read; the open project then stays as it was.
  bool LoadProject(const QString& Name, bool AddToRecent);

 private:
  // The question when another project in the chosen folder has the same side file.
  bool ConfirmSharedSoils(const QString& Name);
  bool WriteTo(const QString& Name);
  // Results of calculations belong to the project they were made in.
  void DropResults();
  void ShowError(const QString& Text);


  TWindowParts FParts;
  TProjectParts FProject;
  IUserPrompts& FPrompts;
  // The project as last started, opened or saved, beside the drawing's own
  // modified flag.
  struct TUnchanged {
    std::int32_t UndoCursor = 0;
    TSoilMaterials Soils;
    TCalculationParameters Parameters;
  } FUnchanged;
};

}  // namespace orv
