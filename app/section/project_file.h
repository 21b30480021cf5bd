// A project on disk: the drawing file (the document's container, extension
// "orv") and its soils side file beside it. Both are read aside before
// anything of the open project changes, and written in full before either
// replaces the files there.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "analysis/soil_material.h"
#include "app/section/surface.h"
#include "cad/document/drawing_file.h"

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
// Project is then of no use. EventsFrom: as ReadDrawingFile.
bool ReadProject(const QString& FileName, TProject& Project, QString& Message,
                 const TDLDrawing* EventsFrom = nullptr);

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

// The calculation parameters of a project read into Drawing: those stored
// with its ground surface, and the defaults for any its record does not hold
// (a file written before they were stored); a drawing without a ground surface
// stores none and leaves Current as it is.
TCalculationParameters OpenedProjectParameters(const IDrawingServices& Drawing, const TCalculationParameters& Current);

}  // namespace orv
