// The numbered GUI commands of the editor and the broadcast of its GUI
// states to the host (OnGUIEvent).
#include <QDir>
#include <QStandardPaths>

#include <cmath>

#include "cad/editor/draftel.h"

#include "cad/editor/block_files.h"
#include "cad/model/edit_selection.h"
#include "cad/editor/page_output.h"
#include "cad/model/picture_commands.h"
#include "cad/editor/printout_form.h"
#include "platform/system/printer.h"
#include "cad/model/property_commands.h"
#include "cad/model/selection.h"
#include "cad/model/transform_commands.h"
#include "platform/system/prompts.h"
#include "platform/system/system.h"

namespace orv {

namespace {

// World lengths are millimetres; this converts page sizes to and from the inches shown in the
// prompts.
constexpr double kMmPerInch = 25.4;

// An enumeration value from a byte, when the byte names one.
template <class E>
bool EnumOf(std::uint8_t Byte, std::int32_t Count, E& Value) {
  // Count is the number of values, so a count of 3 accepts 0, 1 and 2. On a refusal Value is not
  // written, and callers that pass an uninitialized variable must read it only after a true
  // answer.
  if (Byte >= Count) return false;
  Value = static_cast<E>(Byte);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// GUI states

std::vector<TEventEngine*> TDraftel::GUIStatesInOrder() const {
  // The panel and the view register first, the document next; the editor's
  // own states live in the view's registry but were added last.
  auto editors = [](std::int32_t Id) { return Id == gsStatus1 || Id == gsStatus2 || Id == gsStatus3; };
  // Built in three passes: the view's states without the three status ones, then the document's,
  // then those three. The first and last pass use opposite tests on the same registry, so no state
  // of the view is lost or listed twice.
  std::vector<TEventEngine*> list;
  const TGUIRegistry& view = FView->GUIEngines();
  for (std::size_t i = 0; i < view.Count(); ++i)
    if (!editors(view.At(i)->EventId())) list.push_back(view.At(i));
  const TGUIRegistry& doc = FDrawing->GUIStates();
  for (std::size_t i = 0; i < doc.Count(); ++i) list.push_back(doc.At(i));
  for (std::size_t i = 0; i < view.Count(); ++i)
    if (editors(view.At(i)->EventId())) list.push_back(view.At(i));
  return list;
}

// Hooks the editor to each state, with the editor's address as the key under which it is later
// removed. The callback holds that bare address, so the subscriptions have to be ended before the
// editor is gone.
void TDraftel::SubscribeGUIStates() {
  for (TEventEngine* e : GUIStatesInOrder()) {
    e->Subscribe(this, [this](void*, std::int32_t Id, std::int32_t Num, const std::string& Str, double Dbl,
                              bool Enabled) { GUIStateChanged(Id, Num, Str, Dbl, Enabled); });
    // Remembering the engines lets UnsubscribeGUIStates undo exactly what was done here, even if
    // the registries list other engines by then.
    FSubscribed.push_back(e);
  }
}

// Walks the remembered engines instead of asking the registries again, so it must run while those
// engines still exist. The list is emptied afterwards, which makes a second call do nothing.
void TDraftel::UnsubscribeGUIStates() {
  for (TEventEngine* e : FSubscribed) e->Unsubscribe(this);
  FSubscribed.clear();
}

// Every subscribed state ends up here and is passed on unchanged, with the editor as sender.
// Without a handler the change is dropped; SetOnGUIEvent makes up for that by replaying the
// current values.
void TDraftel::GUIStateChanged(std::int32_t EventId, std::int32_t NumVal, const std::string& StrVal, double DblVal,
                               bool Enabled) {
  if (FOnGUIEvent) FOnGUIEvent(this, EventId, NumVal, StrVal, DblVal, Enabled);
}

// A new handler is called at once for every state with its present value, in the order of
// GUIStatesInOrder, so a host can fill its controls without waiting for changes. It must therefore
// be ready to be called before this method returns. An empty handler just switches the reports
// off.
void TDraftel::SetOnGUIEvent(TGUIEvent Handler) {
  FOnGUIEvent = std::move(Handler);
  if (!FOnGUIEvent) return;
  for (TEventEngine* e : GUIStatesInOrder())
    FOnGUIEvent(this, e->EventId(), e->NumVal(), e->StrVal(), e->DblVal(), e->Enabled());
}

// ---------------------------------------------------------------------------
// Make block

QString TDraftel::BlockFolder() { return orv::BlockFolder(); }

// Asks for a name, checks it, makes sure the block folder exists and then hands the selection over
// for saving. A cancelled prompt ends quietly with false; a bad name or a folder that cannot be
// made shows a message first.
bool TDraftel::MakeBlock() {
  IUserPrompts& prompts = FDrawing->Prompts();
  QString name;
  if (!prompts.Input(TInputKind::Line, QStringLiteral("Make Block"), QStringLiteral("Block Name"), name)) return false;
  // Trimming comes before the checks so that a name of spaces alone counts as empty.
  name = name.trimmed();
  // The name names a file inside the block folder, never a path of its own.
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name.contains(QStringLiteral("..")) || name.contains(QLatin1Char(':'))) {
    prompts.Message(QStringLiteral("Make Block"),
                    QStringLiteral("\"%1\" is not a valid block name. Enter a name without folders.").arg(name),
                    TMsgButtons::Ok, TMsgIcon::Error);
    return false;
  }
  const QDir folder(BlockFolder());
  // mkpath also creates missing parent folders, so the block folder may lie several levels below
  // an existing one.
  if (!folder.exists() && !QDir().mkpath(folder.path())) {
    prompts.Message(QStringLiteral("Make Block"),
                    QStringLiteral("The block folder %1 cannot be created.").arg(QDir::toNativeSeparators(folder.path())),
                    TMsgButtons::Ok, TMsgIcon::Error);
    return false;
  }
  // The saving function can be unset, and calling it then would fail. In that case the answer is
  // false without a message, although the folder may already have been created.
  if (!SaveSelectionAsBlock) return false;
  // The name "Door" is saved as Door.dfb in the block folder.
  return SaveSelectionAsBlock(*FDrawing, folder.filePath(name + QStringLiteral(".dfb")));
}

// ---------------------------------------------------------------------------
// Prompt commands

bool TDraftel::PromptGUIValue(TGUICommand Command) {
  // Each prompt starts from a value, and the setter runs only when the input function answers
  // true, so a declined prompt changes nothing. The answer is false for a declined prompt and for
  // a command that has no prompt here.
  IUserPrompts& prompts = FDrawing->Prompts();
  const bool inch = FView->RulerSystem() == TRulerSystem::rsWhitworth;
  const QString lengthPrompt = inch ? QStringLiteral("Enter the value as Inch") : QStringLiteral("Enter the value as mm");
  switch (Command) {
    case TGUICommand::GridStep: {
      // The grid step is stored in the unit of the current rulers, so unlike the page size it is
      // shown and stored without conversion; only the prompt's wording differs.
      double v = FView->GridStep();
      if (!InputFloat(prompts, QStringLiteral("Grid Step..."),
                      inch ? QStringLiteral("Enter the value as 1/16 Inch") : QStringLiteral("Enter the value as mm"), v))
        return false;
      FView->SetGridStep(v);
      return true;
    }
    case TGUICommand::MapScale: {
      std::int32_t v = FDrawing->MapScale();
      if (!InputInteger(prompts, QStringLiteral("Map Scale..."), QStringLiteral("Enter the value as 1/X"), v))
        return false;
      FDrawing->SetMapScale(v);
      return true;
    }
    case TGUICommand::PageWidth:
    case TGUICommand::PageHeight: {
      const bool width = Command == TGUICommand::PageWidth;
      const double mm = width ? FView->WorkWidth() : FView->WorkHeight();
      // The page size is kept in millimetres whatever the rulers are, so it is divided for an inch
      // prompt: 254 mm is offered as 10.
      double v = inch ? mm / kMmPerInch : mm;
      if (!InputFloat(prompts, width ? QStringLiteral("Page Width...") : QStringLiteral("Page Height..."), lengthPrompt,
                      v))
        return false;
      // Takes the typed inches back to millimetres. A width of 297 mm is offered as 11.693 inches,
      // which returns as 297.0022 mm; that is within the 0.0127 mm tolerance, so 297 is stored and
      // pressing OK repeatedly does not make the page creep.
      if (inch) v *= kMmPerInch;
      // An unchanged answer stores the old value, not its round trip through the prompt's three decimals.
      if (inch && std::abs(v - mm) < 0.0005 * kMmPerInch) v = mm;
      if (width)
        FView->SetWorkWidth(v);
      else
        FView->SetWorkHeight(v);
      return true;
    }
    case TGUICommand::OffsetSelection: {
      // The distance starts at 3 each time and is in millimetres even with inch rulers; the last
      // answer is not remembered.
      double v = 3.0;
      if (!InputFloat(prompts, QStringLiteral("Offset Selection..."), QStringLiteral("Enter the value as mm"), v))
        return false;
      OffsetSelection(*FDrawing, v);
      return true;
    }
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// The command table: one function per family of commands, each answering
// whether the command was one of its own.

namespace {

using C = TGUICommand;

// One row of the tool table: the kind and class name are passed to ChangeTool as they stand. Class
// is empty, not null, for tools that need no class.
struct TToolCommand {
  TGUICommand Command;
  std::int32_t Kind;
  const char* Class;
};

// The tools with a kind alone, with a figure class (kind 4) or a modify class (kind 5).
constexpr TToolCommand kToolCommands[] = {
    {C::SelectTool, TDraftel::tkSelect, ""},
    {C::ZoomAreaTool, TDraftel::tkZoomArea, ""},
    {C::BlockDialogTool, TDraftel::tkBlockDialog, ""},
    {C::LineTool, TDraftel::tkCreate, "TLine"},
    {C::RectangleTool, TDraftel::tkCreate, "TRectangle"},
    {C::CircleTool, TDraftel::tkCreate, "TCircle"},
    {C::EllipseTool, TDraftel::tkCreate, "TEllipse"},
    {C::ArcTool, TDraftel::tkCreate, "TArc"},
    {C::PolylineTool, TDraftel::tkCreate, "TPolyline"},
    {C::VertexTool, TDraftel::tkCreate, "TVertex"},
    {C::TextTool, TDraftel::tkCreate, "TText"},
    {C::PictureTool, TDraftel::tkCreate, "TBmpObject"},
    {C::RichTextTool, TDraftel::tkCreate, "TRichText"},
    {C::OleObjectTool, TDraftel::tkCreate, "TOleObject"},
    {C::MathGraphTool, TDraftel::tkCreate, "TMathGraph"},
    {C::HorizontalDimensionTool, TDraftel::tkCreate, "THDimLine"},
    {C::VerticalDimensionTool, TDraftel::tkCreate, "TVDimLine"},
    {C::AlignedDimensionTool, TDraftel::tkCreate, "TADimLine"},
    {C::CircleDimensionTool, TDraftel::tkCreate, "TCDimLine"},
    {C::ArcDimensionTool, TDraftel::tkCreate, "TArcDimLine"},
    {C::EllipticArcTool, TDraftel::tkCreate, "TElpArc"},
    {C::FreehandTool, TDraftel::tkCreate, "TFreehand"},
    {C::MoveTool, TDraftel::tkModify, "TMove"},
    {C::DuplicateTool, TDraftel::tkModify, "TDuplicate"},
    {C::RotateTool, TDraftel::tkModify, "TRotate"},
    {C::MirrorTool, TDraftel::tkModify, "TMirror"},
    {C::PolarArrayTool, TDraftel::tkModify, "TArrayPol"},
    {C::RectangularArrayTool, TDraftel::tkModify, "TArrayRect"},
    {C::DuplicateAsBezierTool, TDraftel::tkModify, "TDuplicateAsBezier"},
    {C::KnifeTool, TDraftel::tkModify, "TKnife"},
};

// Like the other Run functions, this answers whether the command belongs to its family, not
// whether it succeeded. DoGUICommand stops at the first true, so a foreign command must give false
// and have no effect.
bool RunToolCommand(TDraftel& Cad, TGUICommand Command) {
  // Handled outside the table because its second argument is the file name the host has set at run
  // time, not a fixed class name.
  if (Command == C::BlockFileTool) {
    Cad.ChangeTool(TDraftel::tkBlockFile, Cad.FGUIFileName.toStdString(), nullptr);
    return true;
  }
  for (const TToolCommand& t : kToolCommands)
    if (t.Command == Command) {
      Cad.ChangeTool(t.Kind, t.Class, nullptr);
      return true;
    }
  return false;
}

// A true answer covers cancelled dialogs too, since the results of the file methods are not passed
// on.
bool RunFileCommand(TDraftel& Cad, TGUICommand Command) {
  switch (Command) {
    case C::FileNew: Cad.FileNew(); return true;
    case C::FileOpen: Cad.FileOpen(); return true;
    case C::FileSave: Cad.FileSave(); return true;
    case C::FileSaveAs: Cad.FileSaveAs(); return true;
    case C::FileExit: Cad.FileExit(); return true;
    case C::FilePrint: Cad.FilePrint(); return true;
    case C::PrintPreview: {
      // The preview form lives only for this case, and its two callbacks refer to the editor by
      // reference. They go back through DoGUICommand, so printing or setting up from the preview
      // runs the same code as the commands themselves, nested inside this one.
      TfrmPrv preview(&Cad);
      preview.OnSetup = [&Cad] { Cad.DoGUICommand(C::PrinterSetup); };
      preview.OnPrint = [&Cad] { Cad.DoGUICommand(C::FilePrint); };
      preview.Preview(*Cad.Drawing(), SharedPrinter());
      return true;
    }
    case C::PrinterSetup: Cad.Drawing()->Prompts().PrinterSetup(SharedPrinter()); return true;
    case C::ExportPicture: Cad.FileExport(); return true;
    case C::ImportFile: Cad.FileImport(); return true;
    default: return false;
  }
}

// The order and alignment modes of ArrangeSelection and AlignSelection.
struct TArrangeCommand {
  TGUICommand Command;
  std::uint8_t Mode;
};
// The mode is what ArrangeSelection takes and does not follow the order of the command numbers:
// BringToFront, number 40, passes 1, while SendToBack, number 41, passes 0.
constexpr TArrangeCommand kArrangeCommands[] = {
    {C::BringToFront, 1}, {C::SendToBack, 0}, {C::BringForward, 3}, {C::SendBackward, 2}};
struct TAlignCommand {
  TGUICommand Command;
  // In each row one of the two modes is set and the other is 0. AlignBottoms passes 2 and 0,
  // AlignRights passes 0 and 2, so one call of AlignSelection serves all eight commands.
  std::uint8_t VerticalMode, HorizontalMode;
};
constexpr TAlignCommand kAlignCommands[] = {
    {C::AlignTops, 1, 0},              {C::AlignBottoms, 2, 0},
    {C::AlignVerticalCentres, 3, 0},   {C::DistributeVertically, 4, 0},
    {C::AlignLefts, 0, 1},             {C::AlignRights, 0, 2},
    {C::AlignHorizontalCentres, 0, 3}, {C::DistributeHorizontally, 0, 4},
};

// Undo, the clipboard, the selection and what is done to the selection as a whole.
bool RunSelectionCommand(TDraftel& Cad, TGUICommand Command) {
  TDLDrawing& d = *Cad.Drawing();
  // The two tables are searched before the switch; a match there refreshes the editor itself and
  // returns.
  for (const TArrangeCommand& a : kArrangeCommands)
    if (a.Command == Command) {
      ArrangeSelection(d, a.Mode);
      Cad.Refresh();
      return true;
    }
  for (const TAlignCommand& a : kAlignCommands)
    if (a.Command == Command) {
      AlignSelection(d, a.VerticalMode, a.HorizontalMode);
      Cad.Refresh();
      return true;
    }
  // Two kinds of case share this switch. Those that return leave without the refresh at the end;
  // those that break reach it. A new case has to choose one of the two.
  switch (Command) {
    // Undo and redo end the running tool first (the drawing's own first step).
    case C::Undo: d.Undo(); return true;
    case C::Redo: d.Redo(); return true;
    case C::Cut: CutToClipboard(d); return true;
    case C::Copy: CopyToClipboard(d); return true;
    // The target is the view's active layer at the moment of the command, so the host has to
    // switch layers first.
    case C::Paste: PasteFromClipboard(d, Cad.View()->ActiveLayer()); return true;
    case C::SelectAll: SelectAll(d, 0); break;
    case C::DeselectAll: DeselectAll(d, 0); break;
    case C::InvertSelection: InvertSelection(d); break;
    case C::DeleteSelection: DeleteSelection(d); break;
    case C::ClearLayers: d.ClearLayer(0, true); break;
    case C::GroupSelection: GroupSelection(d); break;
    case C::UngroupSelection: UngroupSelection(d); break;
    // Returning here, and not breaking, keeps commands of other families from causing a refresh.
    default: return false;
  }
  Cad.Refresh();
  return true;
}

// The selected arcs, pictures, lines and polylines; the selection's pieces; blocks.
bool RunFigureCommand(TDraftel& Cad, TGUICommand Command) {
  TDLDrawing& d = *Cad.Drawing();
  // Read once for the cases that work in two directions. The host has to set it before each such
  // command, since nothing here resets it.
  const bool flag = Cad.FGUIFlag;
  switch (Command) {
    case C::InvertArcs: InvertArcs(d); return true;
    // The three arc commands and the ArcStyle command with a byte end in the same setter, so a
    // change to that setter affects both ways in.
    case C::OpenArcs: d.SetDefaultArcStyle(TArcStyle::asOpen); return true;
    case C::PieArcs: d.SetDefaultArcStyle(TArcStyle::asPie); return true;
    case C::ChordArcs: d.SetDefaultArcStyle(TArcStyle::asChord); return true;
    case C::FlipPicturesHorizontally: FlipSelectedPictures(d, true); return true;
    case C::FlipPicturesVertically: FlipSelectedPictures(d, false); return true;
    case C::PictureTransparency: SetPicturesTransparent(d, flag); return true;
    // A single command number covers both directions, and the flag picks one: true clips, false
    // removes the clipping. JoinLineEnds below works the same way.
    case C::ClipPicture:
      if (flag)
        ClipPicture(d);
      else
        UnclipPictures(d);
      return true;
    case C::JoinLineEnds:
      if (flag)
        JoinSelectedEnds(d);
      else
        ClearSelectedJoins(d);
      return true;
    case C::WeldIntoPolyline: JoinIntoPolyline(d); return true;
    case C::StraightSegments: SetSelectedPolylineSegments(d, false); return true;
    case C::CurvedSegments: SetSelectedPolylineSegments(d, true); return true;
    case C::ExplodeSelection: ExplodeSelection(d); return true;
    case C::CutAtLines: CutSelectionAtLines(d); return true;
    // Whether the block was really saved is not reported; the command counts as handled either
    // way.
    case C::MakeBlock: Cad.MakeBlock(); return true;
    default: return false;
  }
}

// The text of the selection, or the drawing's font.
bool RunTextCommand(TDraftel& Cad, TGUICommand Command) {
  // All text commands go through ApplyTextValue. Its number selects the property, and just one of
  // the values after it carries the argument; the others are filled with neutral values such as an
  // empty string, false or 0.
  TDLDrawing& d = *Cad.Drawing();
  switch (Command) {
    case C::Bold: ApplyTextValue(d, 12, {}, Cad.FGUIFlag, 0, 0.0); return true;
    case C::Italic: ApplyTextValue(d, 13, {}, Cad.FGUIFlag, 0, 0.0); return true;
    case C::Underline: ApplyTextValue(d, 14, {}, Cad.FGUIFlag, 0, 0.0); return true;
    case C::StrikeOut: ApplyTextValue(d, 15, {}, Cad.FGUIFlag, 0, 0.0); return true;
    // The colour travels in the last argument, a double, which holds any 32-bit integer exactly,
    // so no colour bits are lost.
    case C::FontColor: ApplyTextValue(d, 10, {}, false, 0, Cad.FGUIInteger); return true;
    case C::FontName: ApplyTextValue(d, 7, Cad.FGUIString, false, 0, 0.0); return true;
    case C::Charset: {
      // Only the table's 18 entries name a character set.
      std::uint8_t charset = 0;
      // An index outside the table changes nothing, yet the command is still answered as handled,
      // so that no later family is tried for it.
      if (CharsetAtIndex(Cad.FGUIByte, charset)) ApplyTextValue(d, 9, {}, false, 0, charset);
      return true;
    }
    default: return false;
  }
}

// Pen, brush and style values: the selection's, or the defaults.
bool RunStyleCommand(TDraftel& Cad, TGUICommand Command) {
  // These cases all go through the drawing's SetDefault methods, and the argument is read from the
  // field that matches its type: flag, integer, byte or double.
  TDLDrawing& d = *Cad.Drawing();
  const std::uint8_t byte = Cad.FGUIByte;
  switch (Command) {
    case C::PolylineClosed: d.SetDefaultPLineClosed(Cad.FGUIFlag); return true;
    case C::PenColor: d.SetDefaultPenColor(Cad.FGUIInteger); return true;
    case C::BrushColor: d.SetDefaultBrushColor(Cad.FGUIInteger); return true;
    case C::PenStyle: d.SetDefaultPenStyle(byte); return true;
    case C::BrushStyle: d.SetDefaultBrushStyle(byte); return true;
    case C::RowStyle: {
      TRowStyle r;
      // Bytes 0 to 6 name a style. For a larger byte r stays unset and is not used, and the
      // present style remains.
      if (EnumOf(byte, 7, r)) d.SetDefaultRowStyle(r);
      return true;
    }
    // The byte counts from 0 but widths start at 1: 0 gives width 1 and 255 gives 256. The sum is
    // done as an int, so it does not wrap back to 0.
    case C::PenWidth: d.SetDefaultPenWidth(byte + 1); return true;
    case C::ArcStyle: {
      TArcStyle a;
      // Only 0, 1 and 2 are accepted; other bytes leave the style alone.
      if (EnumOf(byte, 3, a)) d.SetDefaultArcStyle(a);
      return true;
    }
    case C::TextHeight: d.SetDefaultTextHeight(Cad.FGUIDouble); return true;
    default: return false;
  }
}

// Fixed zoom steps, each with the scale handed to SetZoomScale. The rows need no order, as the
// table is searched by command.
struct TZoomCommand {
  TGUICommand Command;
  std::int32_t Scale;
};
constexpr TZoomCommand kZoomCommands[] = {{C::Zoom50, 50},   {C::Zoom75, 75},   {C::Zoom25, 25},  {C::Zoom150, 150},
                                          {C::Zoom200, 200}, {C::Zoom125, 125}, {C::Zoom175, 175}};

// Zoom, the view's switches and its colours.
bool RunViewCommand(TDraftel& Cad, TGUICommand Command) {
  TDLDrawBox& v = *Cad.View();
  for (const TZoomCommand& z : kZoomCommands)
    if (z.Command == Command) {
      v.SetZoomScale(z.Scale);
      return true;
    }
  switch (Command) {
    case C::ZoomActualSize: v.ZoomActualSize(); return true;
    case C::ZoomFitToWindow: v.ZoomFitToWindow(); return true;
    case C::ZoomIn: v.ZoomIn(); return true;
    case C::ZoomOut: v.ZoomOut(); return true;
    // The switches read the present state and store its opposite; FGUIFlag plays no part. A host
    // that wants a certain state has to check it first, because running the command twice brings
    // back the start.
    case C::ToggleGrids: v.SetGrids(!v.Grids()); return true;
    case C::ToggleRuler: v.SetRulerVisible(!v.RulerVisible()); return true;
    case C::ToggleGuides: v.SetGuidesVisible(!v.GuidesVisible()); return true;
    case C::ToggleSnapToGrids: v.SetSnapToGrids(!v.SnapToGrids()); return true;
    case C::ToggleSnapToGuides: v.SetSnapToGuides(!v.SnapToGuides()); return true;
    case C::ToggleSnapToNearPoint: v.SetSnapToNearPoint(!v.SnapToNearPoint()); return true;
    case C::ToggleCenterGuide: v.SetCenterGuide(!v.CenterGuide()); return true;
    // The four colour commands share FGUIInteger, so the host has to write it anew before each
    // one.
    case C::GridColor: v.SetGridColor(Cad.FGUIInteger); return true;
    case C::GuideColor: v.SetGuideColor(Cad.FGUIInteger); return true;
    case C::BackGround: v.SetBackGround(Cad.FGUIInteger); return true;
    case C::PageColor: v.SetPageColor(Cad.FGUIInteger); return true;
    default: return false;
  }
}

// The view's settings chosen from a list: FGUIByte names the value, when it names one.
bool RunViewSettingCommand(TDraftel& Cad, TGUICommand Command) {
  // Each case converts the byte with the count of its own enumeration, and a byte beyond it is
  // ignored without a report. If an enumeration gains a value, its count here has to grow too, or
  // the new value stays out of reach.
  TDLDrawBox& v = *Cad.View();
  const std::uint8_t byte = Cad.FGUIByte;
  switch (Command) {
    case C::GuideTrace:
      // The variable is declared inside the condition without a value and is read only after
      // EnumOf has filled it.
      if (TGuideTraces g; EnumOf(byte, 5, g)) v.SetGuideTrace(g);
      return true;
    case C::RulerSystem:
      if (TRulerSystem r; EnumOf(byte, 2, r)) v.SetRulerSystem(r);
      return true;
    case C::PageLayout:
      if (TPageLayout p; EnumOf(byte, 12, p)) v.SetPageLayout(p);
      return true;
    case C::PageOrient:
      if (TPageOrient o; EnumOf(byte, 2, o)) v.SetPageOrient(o);
      return true;
    case C::RulerMode:
      // The odd one out: the ruler mode belongs to the drawing and not to the view, so it is set
      // there.
      if (TRulerMode m; EnumOf(byte, 2, m)) Cad.Drawing()->SetRulerMode(m);
      return true;
    case C::GridType:
      if (TGridType g; EnumOf(byte, 3, g)) v.SetGridType(g);
      return true;
    default: return false;
  }
}

}  // namespace

// Offers the command to each family in turn; the chain stops at the first that claims it. No
// command is claimed by two families, so their order does not change the result. What no family
// claims falls to the switch below: the prompting commands and the command line. Argument fields
// are read during this call, so the host writes them beforehand.
void TDraftel::DoGUICommand(TGUICommand Command) {
  if (RunToolCommand(*this, Command) || RunFileCommand(*this, Command) || RunSelectionCommand(*this, Command) ||
      RunFigureCommand(*this, Command) || RunTextCommand(*this, Command) || RunStyleCommand(*this, Command) ||
      RunViewCommand(*this, Command) || RunViewSettingCommand(*this, Command))
    return;
  switch (Command) {
    case C::OffsetSelection:
    case C::GridStep:
    case C::MapScale:
    case C::PageWidth:
    // The answer of the prompt is dropped, so the host cannot tell a cancelled prompt from an
    // accepted one here; it sees only the state changes that follow.
    case C::PageHeight: PromptGUIValue(Command); return;
    case C::CommandLine: ExecuteCommandLine(FGUIString); return;
    default: return;  // no action (and every number above 195)
  }
}

}  // namespace orv
