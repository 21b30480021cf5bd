// "RTF Report": the project's ground surface, water line, soil materials and
// the slices of the last calculation written into a copy of the report
// template, a new file in the temporary folder, which the desktop then opens
// in its word processor. The window's notice names the file, and where no
// application takes it a message says where it is.
//
// Everything that can fail before the file exists (the template, its
// markers, the data) fails first, so an error leaves no file behind. The
// file's name is reserved by creating it exclusively, which refuses a name
// that exists in any form (a file, a link, a link to nowhere); the content
// then replaces it in one step.
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "analysis/section/soil_material.h"
#include "app/ui/parts/window_parts.h"

namespace orv {

class TSlopeProject;
class TToast;

// The name of the report template, beside the program.
inline constexpr const char* kReportTemplateName = "report.rtf";
// The notice shown once the report is written, followed by its path.
inline constexpr const char* kReportSavedNotice = "Report saved to file ";
// The highest counter tried for the report's name.
inline constexpr int kMaxReportCounter = 0xFFFF;

// The start of the report's name: the project file's name without its
// folder, with the extension ".doc"; "output.doc" for a project without a file.
QString ReportPrefix(const QString& ProjectFile);
// The report's name for a counter: the prefix's first three characters, the
// counter in upper-case hexadecimal and ".doc" ("slo1.doc", "sloA.doc").
QString ReportFileName(const QString& Prefix, int Counter);

class TReportCommand {
 public:
  // Connects the window's "RTF Report" action. The report reads the
  // project's section, soil material records and the slices of the critical
  // surface it shows; Toast names the written file.
  TReportCommand(const TWindowParts& Parts, const TSlopeProject& Project, TToast& Toast);
  TReportCommand(const TReportCommand&) = delete;
  TReportCommand& operator=(const TReportCommand&) = delete;

  // The folder the template is read from: the program's own folder unless
  // set otherwise.
  QString TemplateFolder() const;
  void SetTemplateFolder(const QString& Folder) { FTemplateFolder = Folder; }

  // Writes the report of the project as it stands to the temporary folder and
  // hands it to the desktop. Answers the written file; empty, with the reason
  // shown, when none was written.
  QString Execute();

 private:
  TDraftel& FCad;
  IUserPrompts& FPrompts;
  const TSlopeProject& FProject;
  TToast& FToast;
  QString FTemplateFolder;
};

}  // namespace orv
