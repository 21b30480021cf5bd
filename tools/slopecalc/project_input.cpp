// slopecalc PROJECT.orv COMMAND.json: the section of a project saved by the
// program, the command and parameters from JSON.
#include <QFileInfo>
#include <QString>

#include <fmt/format.h>

#include <ostream>

#include "app/section/project_file.h"
#include "app/section/section_reader.h"
#include "cad/model/drawing.h"
#include "tools/slopecalc/slopecalc.h"

namespace orv::slopecalc {

// Runs a command document on a saved project: it checks the document's keys, reads the file, then
// gives Run a callback that fills the analysis from the drawing instead of from JSON. Run calls
// the callback before it returns, so the captured references to locals stay valid.
json RunProject(const std::string& projectFile, const json& doc, const TRunOptions& options, std::ostream* text) {
  if (!doc.is_object()) throw EInputError("input: expected an object");
  // Without this check a key such as "surface" would be silently ignored.
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "params" && it.key() != "command")
      throw EInputError(fmt::format("{}: the section comes from the project; only params and command are read",
                                    it.key()));

  const QString path = QString::fromLocal8Bit(projectFile.c_str());
  // A directory also fails here, as EProjectMissing rather than the EInputError of an unreadable
  // project.
  if (!QFileInfo(path).isFile()) throw EProjectMissing("cannot read " + projectFile);
  TProject project;
  QString message;
  if (!ReadProject(path, project, message)) throw EInputError(message.toLocal8Bit().toStdString());
  const TDLDrawing& drawing = *project.Drawing.Document;
  if (options.Notices)
    for (const std::string& line : ReplacedParameterLines(drawing)) *options.Notices << line << "\n";

  return Run(doc, options, [&](TAnalysis& analysis) {
    // Read as the main window's calculations read it.
    analysis.Section = ReadAnalysisSection(drawing, project.Soils);
    // Must precede ReadParameters, so that a "slices" of 50 in "params" replaces the stored count.
    analysis.Params = OpenedProjectParameters(drawing, analysis.Params);
    ReadParameters(doc, analysis);
  }, text);
}

}  // namespace orv::slopecalc
