// A project on disk: the drawing file (the document's container, extension
// "orv") and its soils side file beside it. Both are read aside before
// anything of the open project changes, and written in full before either
// replaces the files there.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "analysis/section/section.h"
#include "analysis/section/soil_material.h"
#include "app/section/surface.h"
#include "cad/model/drawing_file.h"

namespace orv {

class IDrawingServices;
class TDLDrawing;

inline constexpr const char* kProjectFilter = "Orvale files|*.orv";
inline constexpr const char* kProjectExtension = "orv";

// A project read aside: the side file's materials and the drawing.
struct TProject {
  TSoilMaterials Soils;
  TDrawingFileContent Drawing;
};

// Reads the side file, then the drawing, of the project FileName (paths from
// its absolute folder), the program's section classes registered. False with a message naming the file that failed;
// Project is then of no use. EventsFrom: as ReadDrawingFile. A drawing whose
// section holds a value no analysis can take (SectionRangeProblem) is refused
// as well, with that problem in the message.
bool ReadProject(const QString& FileName, TProject& Project, QString& Message,
                 const TDLDrawing* EventsFrom = nullptr);

// The first point or load of the section that the analysis cannot take, as
// slopecalc's JSON input refuses it: a coordinate that is not a finite number
// or lies more than MaxCoordinateMetres from the origin at the drawing's
// scale, a load magnitude that is not a finite number. The text names the
// figure, the point and the value; empty when there is none.
std::optional<std::string> SectionRangeProblem(const TSectionData& Section);

// Writes the drawing's bytes to FileName and the soil materials to its side
// file. Both are written in full aside first; only then do they replace the
// files there, so a failure (the message names the file) leaves the old pair
// as it was.
bool WriteProject(const QString& FileName, ByteSpan Drawing, const TSoilMaterials& Soils,
                  QString& Message);

// Another project file (*.orv) in FileName's folder whose side file is the
// same as FileName's; empty when there is none.
QString OtherProjectSharingSoils(const QString& FileName);

// The calculation parameters stored with the drawing's ground surface (the
// first figure tagged "surface"); none without one.
std::optional<TStoredParameters> StoredProjectParameters(const IDrawingServices& Drawing);

// One line per calculation parameter stored with the drawing's ground surface
// whose text was no usable number, in the order stored: its name, the text
// (as stored, cut short when long) and the start-up value that takes its
// place. Empty when every stored parameter read (or none is stored).
std::vector<std::string> ReplacedParameterLines(const IDrawingServices& Drawing);

// The calculation parameters of a project read into Drawing: those stored
// with its ground surface, and the defaults for any its record does not hold
// (a file written before they were stored); a drawing without a ground surface
// stores none and leaves Current as it is.
TCalculationParameters OpenedProjectParameters(const IDrawingServices& Drawing, const TCalculationParameters& Current);

}  // namespace orv
