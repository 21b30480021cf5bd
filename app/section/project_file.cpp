/*
 * Reads and writes a project as a pair of files, and brings the parameters stored with its ground
 * surface back into the program. Reading goes from the soils file to the drawing and then to a
 * range check of the scanned section; the first failure ends it with a message. Writing prepares
 * both files as QSaveFile temporaries, commits the soils before the drawing and undoes the first
 * commit if the second fails. The parameter functions share one lookup of the stored record, so
 * the values applied and the lines about replaced values come from the same figure.
 */
#include "app/section/project_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "analysis/calculation/input_check.h"
#include "app/section/section_kinds.h"
#include "app/section/section_scan.h"
#include "app/section/section_state.h"
#include "app/section/soils_file.h"
#include "cad/model/drawing.h"
#include "foundation/geom/map_scale.h"
#include "foundation/geom/number_text.h"

namespace orv {

namespace {

QString Shown(const QString& Path) { return QDir::toNativeSeparators(Path); }

// One file of the pair, written aside and not yet in place.
class TPendingFile {
 public:
  explicit TPendingFile(const QString& Path) : FPath(Path), FFile(Path) {}
  // Succeeds only if the whole span was accepted and flushed, so a short write is caught here,
  // while the file at FPath is still untouched. Until Commit the bytes are in QSaveFile's
  // temporary file, which is discarded if this object is destroyed first.
  bool Write(ByteSpan Bytes, QString& Message) {
    const auto size = static_cast<qint64>(Bytes.size());
    if (FFile.open(QIODevice::WriteOnly) &&
        FFile.write(reinterpret_cast<const char*>(Bytes.data()), size) == size && FFile.flush())
      return true;
    return Failed(Message);
  }
  bool Commit(QString& Message) { return FFile.commit() || Failed(Message); }

 private:
  // Always returns false, so that callers can set the message and fail in one expression. It must
  // run before another operation on FFile changes its error text.
  bool Failed(QString& Message) {
    Message = QStringLiteral("Cannot write %1: %2").arg(Shown(FPath), FFile.errorString());
    return false;
  }
  QString FPath;
  QSaveFile FFile;
};

// A project's drawing holds the program's own figures: their classes must be
// known before it is read, whoever reads it.
void RegisterProjectClasses() {
  // The initialiser of a local static runs once, at the first call, so later reads cost nothing
  // here. The drawing is only a means to make the call: the code relies on the registration
  // outlasting it.
  static const bool registered = [] {
    TDLDrawing drawing;
    RegisterSectionClasses(drawing);
    return true;
  }();
  (void)registered;
}

}  // namespace

bool ReadProject(const QString& FileName, TProject& Project, QString& Message, const TDLDrawing* EventsFrom) {
  const QString path = QFileInfo(FileName).absoluteFilePath();
  // Cleared first, so that nothing of an earlier read is left in Project if a step below fails.
  Project = TProject{};
  RegisterProjectClasses();
  if (!ReadSoilsFile(SoilsFilePath(path), Project.Soils, Message)) return false;
  QString reason;
  if (!ReadDrawingFile(path, Project.Drawing, reason, EventsFrom)) {
    Message = QStringLiteral("Cannot open %1:\n%2").arg(Shown(path), reason);
    return false;
  }
  // Runs last because it needs the document that ReadDrawingFile has just filled. Project is
  // already loaded when this refuses it, so a caller must go by the return value.
  if (const auto problem = SectionRangeProblem(ScanSection(*Project.Drawing.Document))) {
    Message = QStringLiteral("Cannot open %1:\n%2").arg(Shown(path), QString::fromStdString(*problem));
    return false;
  }
  return true;
}

namespace {

// The first point of `Points` (figure `Figure`) the analysis cannot take.
std::optional<std::string> PointsProblem(const std::string& Figure, const TDoublePointArr& Points,
                                         double MetresPerUnitAtScale) {
  for (std::size_t i = 0; i < Points.size(); ++i) {
    for (const auto& [axis, units] : {std::pair{"x", Points[i].x}, std::pair{"y", Points[i].y}}) {
      // A figure of one point is named without a point number: "Control point 3", not "Control
      // point 3, point 1".
      const std::string at = Points.size() == 1 ? Figure : fmt::format("{}, point {}", Figure, i + 1);
      // Tested before scaling, so the message shows the coordinate as stored; the range message
      // below shows metres.
      if (!std::isfinite(units)) return fmt::format("{}: {} {} is not a finite number.", at, axis, FormatGeneral(units));
      const double metres = units * MetresPerUnitAtScale;
      // Written as a negated <= so that a product that is not a number is refused too; a finite
      // coordinate that overflows to infinity when scaled also fails here.
      if (!(std::fabs(metres) <= MaxCoordinateMetres))
        return fmt::format("{}: {} {} m lies farther from the origin than the analysis can take (at most {} m).",
                           at, axis, FormatGeneral(metres), FormatGeneral(MaxCoordinateMetres));
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> SectionRangeProblem(const TSectionData& S) {
  // A scale of zero or less counts as 1, so the factor to metres is always taken from a positive
  // scale.
  const double k = MetresPerUnit(S.MapScale > 0 ? S.MapScale : 1);
  // Runs PointsProblem over a numbered kind of figure. Points(i) supplies the points of item i,
  // and the names count from 1, so index 0 of the profiles is reported as "Soil profile 1". The
  // first problem ends the search.
  const auto each = [&](const char* Name, std::size_t Count, auto&& Points) -> std::optional<std::string> {
    for (std::size_t i = 0; i < Count; ++i)
      if (auto p = PointsProblem(fmt::format("{} {}", Name, i + 1), Points(i), k)) return p;
    return std::nullopt;
  };
  if (auto p = PointsProblem("The ground surface", S.SurfacePoints, k)) return p;
  if (auto p = each("Soil profile", S.Profiles.size(), [&](std::size_t i) { return S.Profiles[i].Points; })) return p;
  if (auto p = PointsProblem("The water line", S.WaterLine, k)) return p;
  for (std::size_t i = 0; i < S.Loads.size(); ++i) {
    if (auto p = PointsProblem(fmt::format("Load {}", i + 1), S.Loads[i].Points, k)) return p;
    // Only the first magnitude is tested, being the one the analysis uses.
    if (!std::isfinite(S.Loads[i].FMagnitude1))
      return fmt::format("Load {}: magnitude {} is not a finite number.", i + 1, FormatGeneral(S.Loads[i].FMagnitude1));
  }
  if (auto p = each("Control point", S.ControlPoints.size(),
                    [&](std::size_t i) { return TDoublePointArr{S.ControlPoints[i].Location}; }))
    return p;
  // Three corners of the grid are tested, and a message numbers them in this list's order: P4 is
  // reported as point 3.
  if (auto p = each("Centre grid", S.Centers.size(), [&](std::size_t i) {
        return TDoublePointArr{S.Centers[i].P1, S.Centers[i].P2, S.Centers[i].P4};
      }))
    return p;
  if (auto p = each("Tangent line", S.TangentLines.size(), [&](std::size_t i) { return S.TangentLines[i]; })) return p;
  if (auto p = each("Block line", S.BlockLines.size(), [&](std::size_t i) { return S.BlockLines[i].Points; })) return p;
  return PointsProblem("The specified surface", S.SpecificSurface, k);
}

bool WriteProject(const QString& FileName, ByteSpan Drawing, const TSoilMaterials& Soils,
                  QString& Message) {
  const QString path = QFileInfo(FileName).absoluteFilePath();
  const QString sidePath = SoilsFilePath(path);
  const ByteBuffer side = SoilMaterialsBytes(Soils);
  TPendingFile drawing(path);
  TPendingFile soils(sidePath);
  // Nothing has been committed yet, so returning here drops both temporaries and leaves the files
  // in place as they were.
  if (!drawing.Write(Drawing, Message) || !soils.Write(ByteSpan(side.data(), side.size()), Message)) return false;

  // Both are complete. The side file goes in first; should the drawing then
  // fail to follow, the side file's old content is put back.
  QByteArray oldSide;
  bool hadSide = false;
  // The old content has to be read before the soils are committed, since that commit replaces it.
  if (QFile old(sidePath); QFileInfo(sidePath).isFile() && old.open(QIODevice::ReadOnly)) {
    oldSide = old.readAll();
    hadSide = old.error() == QFileDevice::NoError;
  }
  if (!soils.Commit(Message)) return false;
  if (!drawing.Commit(Message)) {
    if (hadSide) {
      // The restore gets a message of its own, so that Message still tells why the drawing could
      // not be committed.
      QString ignored;
      WriteFileAtomically(sidePath,
                          ByteSpan(reinterpret_cast<const std::uint8_t*>(oldSide.constData()),
                                   static_cast<std::size_t>(oldSide.size())),
                          ignored);
    } else {
      QFile::remove(sidePath);
    }
    return false;
  }
  return true;
}

QString OtherProjectSharingSoils(const QString& FileName) {
  const QFileInfo info(FileName);
  const QString side = SoilsFileName(FileName);
  const QDir folder = info.absoluteDir();
  // Sorted by name, so with several matches the first in name order is returned.
  const QStringList projects =
      folder.entryList({QStringLiteral("*.") + QLatin1String(kProjectExtension)}, QDir::Files, QDir::Name);
  for (const QString& other : projects) {
    if (other == info.fileName()) continue;
    if (SoilsFileName(other) == side) return folder.filePath(other);
  }
  return QString();
}

std::optional<TStoredParameters> StoredProjectParameters(const IDrawingServices& Drawing) {
  for (std::int32_t i = 0; i < Drawing.FigureCount(); ++i) {
    const TFigure* f = Drawing.FigureAt(i);
    // The first figure with this caption decides. If it is not a TSurface the search ends with no
    // parameters, and later figures are not tried.
    if (!f || f->FCaption != kKindSurface) continue;
    if (const auto* surface = dynamic_cast<const TSurface*>(f)) return surface->StoredParameters();
    return std::nullopt;
  }
  return std::nullopt;
}

namespace {

// A stored parameter's name, as the dialogs show it, and its start-up value.
struct TParameterText {
  const char* Name;
  std::string StartUp;
};

TParameterText ParameterText(std::uint8_t Tag) {
  // The start-up values are read from a default-constructed object, so the texts follow any change
  // of the defaults.
  const TCalculationParameters d;
  // For a float, fmt gives the shortest text that reads back as the same value: 0.1f becomes
  // "0.1", whereas widened to double it would show as 0.10000000149011612.
  const auto real = [](float v) { return fmt::format("{}", v); };
  const auto onOff = [](bool v) { return std::string(v ? "on" : "off"); };
  switch (Tag) {
    case TSurface::tagDirection: return {"Direction of movement", std::to_string(d.FDirection)};
    case TSurface::tagMethod: return {"Method of analysis", std::to_string(d.FMethod)};
    case TSurface::tagNumSlices: return {"Number of slices", std::to_string(d.FNumSlices)};
    case TSurface::tagTolerance: return {"Tolerance", real(d.FTolerance)};
    case TSurface::tagKh: return {"Horizontal seismic coefficient", real(d.FKh)};
    case TSurface::tagKv: return {"Vertical seismic coefficient", real(d.FKv)};
    case TSurface::tagSuFactor: return {"Partial factor for total stress strength (Su)", real(d.FSuFactor)};
    case TSurface::tagCFactor: return {"Partial factor for effective cohesion (c')", real(d.FCFactor)};
    case TSurface::tagPhiFactor: return {"Partial factor for the friction angle", real(d.FPhiFactor)};
    case TSurface::tagMinDepth: return {"Min. depth", real(d.FMinDepth)};
    // The check has no flag of its own among the parameters: a negative FMinDepth means off, and
    // zero or more means on.
    case TSurface::tagMinDepthOn: return {"Min. depth check", onOff(d.FMinDepth >= 0.0f)};
    case TSurface::tagFunctionType: return {"Interslice function type", std::to_string(d.FFunctionType)};
    case TSurface::tagFunctionMu: return {"Interslice function parameter mu", real(d.FFunctionMu)};
    case TSurface::tagFunctionNu: return {"Interslice function parameter nu", real(d.FFunctionNu)};
    case TSurface::tagCheckMalpha: return {"Check for malpha < 0.20", onOff(d.CheckMalpha)};
    // A tag without a case here still gets a line, under a general name and with an empty start-up
    // value.
    default: return {"Parameter", std::string()};
  }
}

}  // namespace

std::vector<std::string> ReplacedParameterLines(const IDrawingServices& Drawing) {
  std::vector<std::string> lines;
  const std::optional<TStoredParameters> stored = StoredProjectParameters(Drawing);
  if (!stored) return lines;
  // A damaged record may hold any text: a long one is shown by its start.
  constexpr std::size_t kShownText = 40;
  for (const TStoredParameters::TUnusable& u : stored->Unusable) {
    const TParameterText p = ParameterText(u.Tag);
    // A text of 40 bytes is shown whole; one of 41 becomes its first 40 followed by "...".
    const std::string text = u.Text.size() > kShownText ? u.Text.substr(0, kShownText) + "..." : u.Text;
    lines.push_back(fmt::format("{} '{}' stored in the project is not a usable number: the start-up value {} is used.",
                                p.Name, text, p.StartUp));
  }
  return lines;
}

TCalculationParameters OpenedProjectParameters(const IDrawingServices& Drawing, const TCalculationParameters& Current) {
  const std::optional<TStoredParameters> stored = StoredProjectParameters(Drawing);
  // Stored values are laid over fresh defaults, not over Current, so a parameter missing from the
  // record cannot take its value from the project open before.
  return stored ? stored->AppliedTo(TCalculationParameters{}) : Current;
}

}  // namespace orv
