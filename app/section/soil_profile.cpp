/*
 * Creates, cuts, paints, edits and stores the soil areas of a section. Whether an outline is newly
 * drawn, dragged or loses a vertex, it goes through ClipToSoilRegion, which intersects it with the
 * region under the ground surface. A change to an existing profile first saves the shape, then
 * applies the edit, then fits it, so a refused cut can put the saved shape back. The material is
 * held only as a number into the host's soils list and is looked up again for each painting, label
 * and menu, so the number has to follow when that list shrinks.
 */
#include "app/section/soil_profile.h"

#include <QAction>
#include "cad/figures/figure_menu.h"

#include <algorithm>
#include <cmath>

#include "analysis/section/geometry.h"
#include "app/section/section_kinds.h"
#include "cad/render/color_text.h"
#include "cad/render/engine.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/layer.h"
#include "foundation/codepage/codepage.h"
#include "platform/system/prompts.h"

namespace orv {

namespace {

constexpr const char* kNoSurface = "There is no soil surface present.";
constexpr const char* kNotWithin = "Soil profiles must lie within soil surface area.";
constexpr const char* kNotBeneath = "Soil profiles must lie beneath soil surface area.";
constexpr double kVertexNumberHeight = 2.2;  // drawing units
constexpr const char* kVertexNumberFont = "Tahoma";

void ShowError(IDrawingServices* Drawing, const char* Text) {
  IUserPrompts& prompts = PromptsOf(Drawing);
  prompts.Message(QStringLiteral("Error"), QString::fromLatin1(Text), TMsgButtons::Ok, TMsgIcon::Error);
}

// What the clipper could not do, under the program's name (as the section state reports it).
void ShowClipError(IDrawingServices* Drawing, const EClipError& Error) {
  IUserPrompts& prompts = PromptsOf(Drawing);
  prompts.Message(QStringLiteral("Orvale"), QString::fromLatin1(Error.what()), TMsgButtons::Ok, TMsgIcon::Error);
}

// P lies on the segment from A to B (within rounding of the coordinates).
bool OnSegment(const TDoublePoint& A, const TDoublePoint& B, const TDoublePoint& P) {
  const double dx = B.x - A.x, dy = B.y - A.y;
  // The cross product is the segment's length times P's distance from its line, so a limit in
  // scale squared grows with the segment. From (0, 0) to (10, 10) the limit is 1e-7, a distance of
  // about 7e-9. A segment of no length gives 0 and leaves the decision to the range test, which
  // then accepts A alone.
  const double cross = dx * (P.y - A.y) - dy * (P.x - A.x);
  const double scale = std::max({std::fabs(dx), std::fabs(dy), 1e-300});
  if (std::fabs(cross) > 1e-9 * scale * scale) return false;
  return P.x >= std::min(A.x, B.x) && P.x <= std::max(A.x, B.x) && P.y >= std::min(A.y, B.y) &&
         P.y <= std::max(A.y, B.y);
}

// The comparison is exact on purpose of its use in GripDragDone: the slightest change of a
// coordinate since a move means the outline is no longer the one that move left.
bool SamePoints(const TDoublePointArr& A, const TDoublePointArr& B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i)
    if (A[i].x != B[i].x || A[i].y != B[i].y) return false;
  return true;
}

class TSoilProfileClass : public TFigureClassFor<TSoilProfile, TPolylineClass> {
 public:
  std::unique_ptr<TFigure> CreateRubberBand(double X, double Y) const override {
    return TSectionPolyline::DashedBand<TSoilProfile>(X, Y);
  }

  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override {
    const TSectionState* state = SurfaceSectionOf(Drawing);
    // Without a surface no outline could succeed, so here the tool is given up as well; the
    // refusals further down only drop the band.
    if (!state) {
      ShowError(Drawing, kNoSurface);
      ReturnToSelectTool(Drawing);
      return nullptr;
    }
    const TDoublePointArr band = BandVertices(RubberBand);
    // A profile needs an area: a drawing ended before its third vertex makes nothing.
    if (band.size() < 3) return nullptr;
    TDoublePointArr points;
    try {
      points = ClipToSoilRegion(state->Section(), band);
    } catch (const EClipError& e) {
      ShowClipError(Drawing, e);
      return nullptr;
    }
    if (points.empty()) {
      ShowError(Drawing, kNotWithin);
      return nullptr;
    }
    auto profile = TPolyline::Create<TSoilProfile>(points, 1, psSolid, clGray, bsSolid, clInfoBk, 0, true, Layer, 1,
                                                   Drawing);
    // The label is placed from the cut outline, not from the band, whose centroid may lie in a
    // part that was cut away. Material 0 paints the profile as a plain polygon until one is
    // chosen.
    profile->FLabelPoint = ProfileLabelPoint(points);
    profile->FMaterial = 0;
    return profile;
  }
};

}  // namespace

ORV_FIGURE_CLASS_OBJECT(TSoilProfile, TSoilProfileClass)

// ---------------------------------------------------------------------------
// Geometry shared with the dialogs and the main window

TDoublePoint ProfileLabelPoint(const TDoublePointArr& Points) {
  const TDoublePoint c = ageom::PolygonCentroid(Points);
  // A polygon without area has no finite centroid. For (0, 0), (2, 0), (4, 0) the mean of the
  // vertices, (2, 0), is used instead.
  if (std::isfinite(c.x) && std::isfinite(c.y)) return c;
  return ageom::VertexMean(Points);
}

TDoublePointArr ClipToSoilRegion(const TSectionData& Section, const TDoublePointArr& Points) {
  if (!Section.HasSurface() || Points.size() < 3) return {};
  // The region's base lies below the profile itself, so a deep profile is
  // never cut at the base.
  TSectionData section;
  // The region is built from a copy, so adding the profile under test does not change the caller's
  // section.
  section.SurfacePoints = Section.SurfacePoints;
  section.Profiles = Section.Profiles;
  section.WaterLine = Section.WaterLine;
  section.Profiles.push_back(TSoilProfileData{0, Points});
  const TClipPolygon region = BuildSurfacePolygon(section);

  TClipPolygon subject;
  AllocateContours(subject, 1, "Soil Surface Creation");
  AllocateVertices(subject.Contours[0], Points.size(), "Soil Surface Vertex creation");
  for (std::size_t i = 0; i < Points.size(); ++i) subject.Contours[0].Vertices[i] = {Points[i].x, Points[i].y};
  TClipPolygon cut;
  // The intersection can fall into several pieces, for instance where a dip in the surface cuts
  // through the profile. Only one contour is returned, so the other pieces are dropped.
  ClipPolygon(GPC_INT, subject, region, cut);

  // The first outline of the cut; a hole is no profile's outline.
  const TClipContour* first = nullptr;
  for (const TClipContour& c : cut.Contours) {
    if (c.Vertices.size() < 3) continue;
    if (!c.Hole) {
      first = &c;
      break;
    }
    // A hole is kept only as a fallback: a later outer contour replaces it and ends the search.
    if (!first) first = &c;
  }
  TDoublePointArr out;
  if (!first) return out;
  out.reserve(first->Vertices.size());
  for (const TClipVertex& v : first->Vertices) out.push_back(DoublePoint(v.x, v.y));
  return out;
}

// Keeps the profiles' numbers in step with the shortened list. With K = 2, profiles on materials
// 1, 2 and 3 end on 1, 0 and 2. A profile without a material (0) matches neither case for K from
// 1.
void RemoveSoilMaterial(IDrawingServices& Drawing, std::int32_t K) {
  for (std::int32_t i = 0; i < Drawing.FigureCount(); ++i) {
    auto* profile = dynamic_cast<TSoilProfile*>(Drawing.FigureAt(i));
    if (!profile) continue;
    if (K < profile->FMaterial)
      --profile->FMaterial;
    else if (K == profile->FMaterial)
      profile->FMaterial = 0;
  }
}

// ---------------------------------------------------------------------------
// The figure

void TSoilProfile::InitDefaults() {
  // The caption is set after the inherited defaults, so they cannot replace it.
  TSectionPolyline::InitDefaults();
  FCaption = kKindSoilProfile;
}

bool TSoilProfile::EditFigure() {
  if (ISectionHost* host = Host()) host->EditSoilProfile(*this);
  return false;
}

// The polygon test comes first as a quick refusal; the loop then rules out points on the outline.
// The modulo closes the polygon, pairing the last vertex with the first. ReadTags relies on this
// strict answer to judge a stored label point.
bool TSoilProfile::HitTest(double X, double Y) {
  const TDoublePointArr points = CopyPoints();
  if (!ageom::PointInsidePolygon(points, X, Y)) return false;
  const TDoublePoint p = DoublePoint(X, Y);
  for (std::size_t i = 0; i < points.size(); ++i)
    if (OnSegment(points[i], points[(i + 1) % points.size()], p)) return false;
  return true;
}

std::string SoilMaterialCaption(std::int32_t Number, const TSoilMaterial& Material) {
  return std::to_string(Number) + ". " + Material.Description;
}

// The result points into the host's list, so it must not be kept across a change of that list.
// FMaterial 3 with only two soils gives none, and the profile is then drawn without fill colour or
// label of a material.
const TSoilMaterial* TSoilProfile::Material() const {
  const ISectionHost* host = Host();
  if (!host || FMaterial < 1) return nullptr;
  const TSoilMaterials& soils = host->SoilMaterials();
  if (static_cast<std::size_t>(FMaterial) > soils.size()) return nullptr;
  return &soils[static_cast<std::size_t>(FMaterial) - 1];
}

std::string TSoilProfile::LabelText() const {
  const TSoilMaterial* material = Material();
  if (!material) return {};
  return material->Description == "-" ? std::to_string(FMaterial) : material->Description;
}

void TSoilProfile::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  const TSoilMaterial* material = Material();
  if (!material) {
    TSectionPolyline::DrawFigure(Engine, Greyed);
    return;
  }
  TCanvas& canvas = Engine.Canvas();
  canvas.SetBrush(canvas.Brush.Color, bsSolid);
  // The colour stays with the figure (and its record) once painted; a colour
  // text that is none leaves the fill as it was.
  if (const std::optional<TColor> colour = StringToColor(material->Colour)) FBrushColor = *colour;
  TSectionPolyline::DrawFigure(Engine, Greyed);
  // The label is written with a clear brush so that no filled box covers the material's colour;
  // the brush is set solid again at the end for whatever is drawn next.
  canvas.SetBrush(canvas.Brush.Color, bsClear);
  {
    const TSectionState* state = Section();
    TSectionFont font(Engine, state ? state->SoilLabelFontName : std::string("Tahoma"),
                      state ? state->SoilLabelFontHeight : 3.0);
    const std::string text = LabelText();
    if (font.PixelHeight() > 0 && !text.empty()) {
      canvas.Font.Color = Greyed ? clSilver : clBlack;
      const TSize extent = canvas.TextExtent(std::string_view(text));
      const TPoint at = Engine.ToDevice(FLabelPoint);
      // Half the text's extent is taken off to centre it: a text 40 by 12 pixels at (100, 50)
      // starts at (80, 44).
      canvas.TextOut(at.x - extent.cx / 2, at.y - extent.cy / 2, std::string_view(text));
    }
  }
  canvas.SetBrush(canvas.Brush.Color, bsSolid);
}

void TSoilProfile::DrawGrips(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  if (GripsHidden()) return;
  TSectionPolyline::DrawGrips(Engine, Greyed);
  TCanvas& canvas = Engine.Canvas();
  // Font, brush and background settings are copied before the vertex numbers are drawn and put
  // back afterwards, so the numbers do not alter how later figures are drawn.
  const TCanvasFont font = canvas.Font;
  const TBrush brush = canvas.Brush;
  const TBkMode mode = canvas.BkMode;
  const TColor background = canvas.BkColor;
  for (std::int32_t i = 1; i <= FPointCount; ++i) {
    int height = 0, width = 0;
    Engine.DrawSpacedText(ReadPoint(i), 0.0, std::to_string(i), kVertexNumberFont, clBlack, kVertexNumberHeight, 0.0,
                          0.0, height, width);
  }
  canvas.Font = font;
  canvas.Brush = brush;
  canvas.BkMode = mode;
  canvas.BkColor = background;
}

// Unlike a soil line, the band is not held to the surface while it is drawn; the cut follows once,
// in CreateFromRubberBand.
bool TSoilProfile::RubberBandClick(std::int32_t Step, double X, double Y) {
  SnapToFirst(X, Y);
  if (Step <= 1) return false;
  const TDoublePoint p = DoublePoint(X, Y);
  PlaceClick(Step, p);
  return CompletesOnFirst(Step, p);
}

void TSoilProfile::RubberBandMove(std::int32_t Step, double X, double Y) {
  if (Step < 1) return;
  SnapToFirst(X, Y);
  const TDoublePoint p = DoublePoint(X, Y);
  ShowReadout(ReadPoint(Step), p);
  SetMovingPoint(Step, p);
}

// ---------------------------------------------------------------------------
// Reshaping

TSoilProfile::TShape TSoilProfile::SaveShape() const {
  // The values are matched to TShape by position. Points and RefPoints share a type, as do Label
  // and Centre, so a swapped pair would still compile.
  return TShape{FPoints, FRefPoints, FSegments, FLabelPoint, FCenter};
}

void TSoilProfile::RestoreShape(const TShape& Shape) {
  FPoints = Shape.Points;
  FRefPoints = Shape.RefPoints;
  FSegments = Shape.Segments;
  // The smaller size is taken so that every vertex number up to FPointCount is valid in both
  // arrays.
  FPointCount = static_cast<std::int32_t>(std::min(FPoints.size(), FRefPoints.size()));
  SyncSegments();
  FLabelPoint = Shape.Label;
  FCenter = Shape.Centre;
  // The hit region and the bounds still describe the refused outline, so they are discarded along
  // with it; the grips are rebuilt from the restored points.
  FreeRegion();
  FBoundsStale = 1;
  RefreshGrips();
}

void TSoilProfile::SetVertices(const TDoublePointArr& Points) {
  FPointCount = static_cast<std::int32_t>(Points.size());
  FPoints = Points;
  FRefPoints = Points;
  ClearSegments();
  SyncSegments();
  FLabelPoint = ProfileLabelPoint(Points);
  FreeRegion();
  FBoundsStale = 1;
  // A cut can leave fewer vertices than before. With vertex 6 active and 4 left, the last one, 4,
  // becomes active.
  if (FActiveIndex > FPointCount) FActiveIndex = FPointCount > 0 ? FPointCount : 1;
  RefreshGrips();
}

void TSoilProfile::FitToSoilRegion(IDrawingServices* Drawing, const TShape& Before) {
  const TSectionState* state = SurfaceSectionOf(Drawing);
  if (!state) return;
  TDoublePointArr points;
  try {
    // Only the vertices go into the cut and SetVertices takes over the contour that comes back, so
    // the numbering of the vertices may differ afterwards.
    points = ClipToSoilRegion(state->Section(), CopyPoints());
  } catch (const EClipError& e) {
    RestoreShape(Before);
    ShowClipError(Drawing, e);
    return;
  }
  if (points.empty()) {
    // Put back by the profile itself: the drawing's newest undo step may be
    // another figure's change (a surface drag the main window refits to).
    RestoreShape(Before);
    ShowError(Drawing, kNotBeneath);
    return;
  }
  SetVertices(points);
}

void TSoilProfile::MoveBy(double DX, double DY) {
  // The shape has to be saved before the inherited move changes the points. A second move
  // overwrites the first, so a refused cut undoes only the latest one.
  TShape before = SaveShape();
  TSectionPolyline::MoveBy(DX, DY);
  FMoved = TMove{std::move(before), CopyPoints()};
}

bool TSoilProfile::GripDragDone(IDrawingServices* Drawing, TModPoint* Grip, TFigure* EditCopy, double X, double Y,
                                TShiftState Flags) {
  // A drag of one of the profile's own grips is put back to the shape before
  // it; the main window's replay after a move (a grip that moves no point)
  // to the shape before the move, when nothing changed since.
  TShape before = SaveShape();
  const bool replay = !Grip || Grip->FKind == gkRadius;  // the kind of the main window's replay grip
  // If the points differ from those the move left, something else has edited the profile since,
  // and the current shape remains the one to go back to.
  if (replay && FMoved && SamePoints(FMoved->After, CopyPoints())) before = FMoved->Before;
  // The saved move serves one cut only, so a later drag cannot bring back an older shape.
  FMoved.reset();
  const bool done = TSectionPolyline::GripDragDone(Drawing, Grip, EditCopy, X, Y, Flags);
  FitToSoilRegion(Drawing ? Drawing : FDrawing, before);
  return done;
}

bool TSoilProfile::RemoveVertex(std::int32_t I) {
  // A triangle cannot lose a vertex and remain an area, so at least four are needed.
  if (FPointCount <= 3 || I < 1 || I > FPointCount) return false;
  const TShape before = SaveShape();
  FMoved.reset();
  DeleteKnot(I);
  // The fit returns early when there is no ground surface, so the label, region, bounds and grips
  // are brought up to date here first.
  FLabelPoint = ProfileLabelPoint(CopyPoints());
  FreeRegion();
  FBoundsStale = 1;
  RefreshGrips();
  FitToSoilRegion(FDrawing, before);
  return true;
}

bool TSoilProfile::InsertVertexAfter(std::int32_t I) {
  if (I < 1 || I > FPointCount) return false;
  FMoved.reset();
  // A new vertex in the middle of a straight segment leaves the outline as it was, so no cut
  // follows.
  InsertKnot(I);
  FLabelPoint = ProfileLabelPoint(CopyPoints());
  FreeRegion();
  FBoundsStale = 1;
  RefreshGrips();
  return true;
}

// ---------------------------------------------------------------------------
// Material menu

std::vector<TPolylineMenuItem> TSoilProfile::MaterialMenuItems(std::int32_t& NextTag) {
  // The first tag is remembered so that MenuCommand can turn a tag back into a material number.
  // With NextTag at 40 and three soils the items get 40, 41 and 42, and NextTag ends at 43.
  FMenuFirstTag = NextTag;
  std::vector<TPolylineMenuItem> items;
  const ISectionHost* host = Host();
  const TSoilMaterials none;
  const TSoilMaterials& soils = host ? host->SoilMaterials() : none;
  if (soils.empty()) {
    items.push_back({"-", 0, false, {}});
    // The lone separator carries tag 0 but still uses up one number of the sequence.
    ++NextTag;
    return items;
  }
  for (std::size_t n = 1; n <= soils.size(); ++n) {
    items.push_back({SoilMaterialCaption(static_cast<std::int32_t>(n), soils[n - 1]), NextTag, false, {}});
    ++NextTag;
  }
  return items;
}

void TSoilProfile::AddMenuItems(TFigureMenu* Menu, std::int32_t& NextTag) {
  // The items are built before the menu is checked, so NextTag and the remembered first tag
  // advance even without a menu.
  const std::vector<TPolylineMenuItem> items = MaterialMenuItems(NextTag);
  if (!Menu) return;
  Menu->clear();
  for (const TPolylineMenuItem& item : items) {
    // A soil described as "-" does not turn into a separator, because its caption starts with its
    // number, as in "2. -".
    QAction* a = item.Caption == "-" ? Menu->addSeparator()
                                     : Menu->addAction(DecodeCodePage(item.Caption, kCodePageGreek));
    a->setData(item.Tag);
  }
}

void TSoilProfile::MenuCommand(std::int32_t Tag) {
  const ISectionHost* host = Host();
  // With a first tag of 40, tag 41 gives material 2. The subtraction is done in 64 bits so that no
  // tag can overflow it.
  const std::int64_t material = static_cast<std::int64_t>(Tag) - FMenuFirstTag + 1;
  // Only the items the menu offered choose a material.
  if (!host || material < 1 || material > static_cast<std::int64_t>(host->SoilMaterials().size())) return;
  FMaterial = static_cast<std::int32_t>(material);
}

// ---------------------------------------------------------------------------
// Record

void TSoilProfile::WriteRecord(TMemoryStream& Stream) {
  TSectionPolyline::WriteRecord(Stream);
  const TSectionState* state = Section();
  WriteSectionInt(Stream, tagMaterial, FMaterial);
  WriteSectionReal(Stream, tagLabelX, FLabelPoint.x);
  WriteSectionReal(Stream, tagLabelY, FLabelPoint.y);
  // The label height belongs to the section, yet each profile writes it into its own record; 3.0
  // is written when there is no section.
  WriteSectionReal(Stream, tagLabelHeight, state ? state->SoilLabelFontHeight : 3.0f);
}

void TSoilProfile::ReadTags(TByteReader& Stream) {
  TSectionPolyline::ReadTags(Stream);
  const TDoublePointArr points = CopyPoints();
  // This check has to follow the inherited reading, which supplies the outline and label point. A
  // concave profile may have its centroid outside the outline; it then simply gets that same point
  // again.
  const bool finite = std::isfinite(FLabelPoint.x) && std::isfinite(FLabelPoint.y);
  // On the outline is no place for a label either (a point never set is 0, 0, a corner of many sections).
  if (points.size() >= 3 && (!finite || !TSoilProfile::HitTest(FLabelPoint.x, FLabelPoint.y)))
    FLabelPoint = ProfileLabelPoint(points);
}

void TSoilProfile::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  TSectionPolyline::ApplyTag(Tag, Item);
  switch (Tag) {
    case tagMaterial: ReadSectionInt(Item, FMaterial); break;
    case tagLabelX: ReadSectionReal(Item, FLabelPoint.x); break;
    case tagLabelY: ReadSectionReal(Item, FLabelPoint.y); break;
    case tagLabelHeight:
      // Without a section there is nowhere to keep the height, and the item is passed over.
      if (TSectionState* state = Section()) ReadSectionReal(Item, state->SoilLabelFontHeight);
      break;
    default: break;
  }
}

}  // namespace orv
