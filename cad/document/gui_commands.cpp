// The numbered GUI commands of the editor and the broadcast of its GUI
// states to the host (OnGUIEvent).
#include <QDir>
#include <QStandardPaths>

#include <cmath>

#include "cad/document/draftel.h"

#include "cad/document/block_files.h"
#include "cad/document/edit_selection.h"
#include "cad/document/page_output.h"
#include "cad/document/picture_commands.h"
#include "cad/document/printout_form.h"
#include "platform/system/printer.h"
#include "cad/document/property_commands.h"
#include "cad/document/selection.h"
#include "cad/document/transform_commands.h"
#include "platform/system/prompts.h"
#include "platform/system/system.h"

namespace orv {

namespace {

constexpr double kMmPerInch = 25.4;

// An enumeration value from a byte, when the byte names one.
template <class E>
bool EnumOf(std::uint8_t Byte, std::int32_t Count, E& Value) {
  // Count must be the number of enumerators, and these must run from 0 without gaps: for the 12
  // page layouts, byte 11 is plCustom and 12 is refused. Value is not written on refusal, so
  // callers may leave their variable unset as long as they read it only after true. An enumeration
  // that grows needs its Count raised at the call.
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
  std::vector<TEventEngine*> list;
  const TGUIRegistry& view = FView->GUIEngines();
  // The view's registry is walked twice with the same test, first leaving out the editor's three
  // states and then taking only those. Each of its states therefore lands in the list once, with
  // the document's states in between.
  for (std::size_t i = 0; i < view.Count(); ++i)
    if (!editors(view.At(i)->EventId())) list.push_back(view.At(i));
  const TGUIRegistry& doc = FDrawing->GUIStates();
  for (std::size_t i = 0; i < doc.Count(); ++i) list.push_back(doc.At(i));
  for (std::size_t i = 0; i < view.Count(); ++i)
    if (editors(view.At(i)->EventId())) list.push_back(view.At(i));
  return list;
}

// Connects every state to GUIStateChanged, with this editor as the subscriber key that Unsubscribe
// later uses. Call UnsubscribeGUIStates before subscribing again, or FSubscribed lists the engines
// twice, and before the editor goes away, because the callbacks capture it.
void TDraftel::SubscribeGUIStates() {
  for (TEventEngine* e : GUIStatesInOrder()) {
    e->Subscribe(this, [this](void*, std::int32_t Id, std::int32_t Num, const std::string& Str, double Dbl,
                              bool Enabled) { GUIStateChanged(Id, Num, Str, Dbl, Enabled); });
    FSubscribed.push_back(e);
  }
}

// Works from the remembered engines and not from a fresh GUIStatesInOrder, so it reaches exactly
// those that were subscribed even if a registry has changed since. The pointers are plain, so the
// engines must still exist at this point.
void TDraftel::UnsubscribeGUIStates() {
  for (TEventEngine* e : FSubscribed) e->Unsubscribe(this);
  FSubscribed.clear();
}

// Looks up the handler at the moment of the event, so SetOnGUIEvent can swap it without renewing
// the subscriptions. With no handler set the event is dropped.
void TDraftel::GUIStateChanged(std::int32_t EventId, std::int32_t NumVal, const std::string& StrVal, double DblVal,
                               bool Enabled) {
  if (FOnGUIEvent) FOnGUIEvent(this, EventId, NumVal, StrVal, DblVal, Enabled);
}

// Stores the handler and at once reports the present value of each state to it, so a host that
// connects late starts with a full picture and needs no change to happen first. An empty handler
// just disconnects the host.
void TDraftel::SetOnGUIEvent(TGUIEvent Handler) {
  FOnGUIEvent = std::move(Handler);
  if (!FOnGUIEvent) return;
  for (TEventEngine* e : GUIStatesInOrder())
    FOnGUIEvent(this, e->EventId(), e->NumVal(), e->StrVal(), e->DblVal(), e->Enabled());
}

// ---------------------------------------------------------------------------
// Make block

QString TDraftel::BlockFolder() { return orv::BlockFolder(); }

// Asks for a name, checks it, makes sure the block folder exists and hands the drawing and the
// full file path to SaveSelectionAsBlock. False means that the prompt was cancelled, the name or
// folder was refused, no save function is set, or the save itself answered false.
bool TDraftel::MakeBlock() {
  IUserPrompts& prompts = FDrawing->Prompts();
  QString name;
  if (!prompts.Input(TInputKind::Line, QStringLiteral("Make Block"), QStringLiteral("Block Name"), name)) return false;
  // Trimmed before the checks, so a name of blanks alone counts as empty.
  name = name.trimmed();
  // The name names a file inside the block folder, never a path of its own.
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name.contains(QStringLiteral("..")) || name.contains(QLatin1Char(':'))) {
    prompts.Message(QStringLiteral("Make Block"),
                    QStringLiteral("\"%1\" is not a valid block name. Enter a name without folders.").arg(name),
                    TMsgButtons::Ok, TMsgIcon::Error);
    return false;
  }
  // mkpath also creates missing parent folders, so nothing above the block folder has to exist
  // beforehand.
  const QDir folder(BlockFolder());
  if (!folder.exists() && !QDir().mkpath(folder.path())) {
    prompts.Message(QStringLiteral("Make Block"),
                    QStringLiteral("The block folder %1 cannot be created.").arg(QDir::toNativeSeparators(folder.path())),
                    TMsgButtons::Ok, TMsgIcon::Error);
    return false;
  }
  if (!SaveSelectionAsBlock) return false;
  return SaveSelectionAsBlock(*FDrawing, folder.filePath(name + QStringLiteral(".dfb")));
}

// ---------------------------------------------------------------------------
// Prompt commands

bool TDraftel::PromptGUIValue(std::uint32_t Id) {
  // Each case puts a starting value in a variable, lets the prompt edit it and passes it on only
  // if the prompt was confirmed, so cancelling changes nothing. The answer is false on cancel and
  // for an id without a prompt.
  IUserPrompts& prompts = FDrawing->Prompts();
  const bool inch = FView->RulerSystem() == TRulerSystem::rsWhitworth;
  const QString lengthPrompt = inch ? QStringLiteral("Enter the value as Inch") : QStringLiteral("Enter the value as mm");
  switch (Id) {
    case 172: {
      // The step goes in and out without conversion, so under the inch ruler the number stays a
      // count of sixteenths of an inch, as the prompt says. The page sizes below are converted
      // instead.
      double v = FView->GridStep();
      if (!InputFloat(prompts, QStringLiteral("Grid Step..."),
                      inch ? QStringLiteral("Enter the value as 1/16 Inch") : QStringLiteral("Enter the value as mm"), v))
        return false;
      FView->SetGridStep(v);
      return true;
    }
    case 173: {
      std::int32_t v = FDrawing->MapScale();
      if (!InputInteger(prompts, QStringLiteral("Map Scale..."), QStringLiteral("Enter the value as 1/X"), v))
        return false;
      FDrawing->SetMapScale(v);
      return true;
    }
    case 183:
    case 184: {
      const bool width = Id == 183;
      const double mm = width ? FView->WorkWidth() : FView->WorkHeight();
      // The page size is held in millimetres whichever ruler is shown; only the prompt works in
      // inches. The original mm value is kept for the comparison after the prompt.
      double v = inch ? mm / kMmPerInch : mm;
      if (!InputFloat(prompts, width ? QStringLiteral("Page Width...") : QStringLiteral("Page Height..."), lengthPrompt,
                      v))
        return false;
      // Example: a width of 210 mm is offered as 8.268 inch, which converts back to 210.0072. That
      // is within the tolerance of 0.0127 mm, half of the third decimal of an inch, so 210 is
      // stored again.
      if (inch) v *= kMmPerInch;
      // An unchanged answer stores the old value, not its round trip through the prompt's three decimals.
      if (inch && std::abs(v - mm) < 0.0005 * kMmPerInch) v = mm;
      if (width)
        FView->SetWorkWidth(v);
      else
        FView->SetWorkHeight(v);
      return true;
    }
    case 189: {
      // The offset starts at 3 each time, since the last answer is not remembered, and is in
      // millimetres even under the inch ruler.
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
// The command table

void TDraftel::DoGUICommand(std::uint32_t Id) {
  // Looks for the id in the tool table first, then in three number ranges, then in the switch; the
  // first match ends the call. Commands that need a value read it from the FGUI fields (flag,
  // byte, integer, double, string, file name), so the caller must set the right field before
  // calling.
  TDLDrawing& d = *FDrawing;
  TDLDrawBox& v = *FView;
  // The tool commands with a figure class (kind 4) or a modify class (kind 5).
  struct ToolEntry {
    std::uint32_t Id;
    std::int32_t Kind;
    const char* Class;
  };
  // The class is passed on as text, so the compiler does not notice a misspelt name. An id listed
  // here never reaches the switch below.
  static constexpr ToolEntry kTools[] = {
      {13, tkCreate, "TLine"},        {14, tkCreate, "TRectangle"},     {15, tkCreate, "TCircle"},
      {16, tkCreate, "TEllipse"},     {17, tkCreate, "TArc"},           {18, tkCreate, "TPolyline"},
      {19, tkCreate, "TVertex"},      {20, tkCreate, "TText"},          {57, tkCreate, "TBmpObject"},
      {85, tkCreate, "TRichText"},    {86, tkCreate, "TOleObject"},     {87, tkCreate, "TMathGraph"},
      {122, tkCreate, "THDimLine"},   {123, tkCreate, "TVDimLine"},     {124, tkCreate, "TADimLine"},
      {187, tkCreate, "TCDimLine"},   {188, tkCreate, "TArcDimLine"},   {192, tkCreate, "TElpArc"},
      {195, tkCreate, "TFreehand"},   {32, tkModify, "TMove"},          {33, tkModify, "TDuplicate"},
      {34, tkModify, "TRotate"},      {35, tkModify, "TMirror"},        {36, tkModify, "TArrayPol"},
      {37, tkModify, "TArrayRect"},   {191, tkModify, "TDuplicateAsBezier"},
  };
  for (const ToolEntry& t : kTools)
    if (t.Id == Id) {
      ChangeTool(t.Kind, t.Class, nullptr);
      return;
    }
  // Indexed by Id - 75 and not in rising order: 75 gives 50, 76 gives 75, 77 gives 25 and 80 gives
  // 125. Reordering the list changes what the commands do.
  static constexpr std::int32_t kZooms[] = {50, 75, 25, 150, 200, 125, 175};  // 75 to 81
  // The two arguments of AlignSelection for 60 to 67. One of the pair is 0 in every row: 60 to 62
  // and 66 use the first argument, 63 to 65 and 67 the second.
  static constexpr std::uint8_t kAlign[8][2] = {{1, 0}, {2, 0}, {3, 0}, {0, 1}, {0, 2}, {0, 3}, {4, 0}, {0, 4}};
  // The values are swapped within each pair, so Id - 40 cannot be passed directly: 40 gives 1 and
  // 41 gives 0, 42 gives 3 and 43 gives 2.
  static constexpr std::uint8_t kArrange[4] = {1, 0, 3, 2};  // 40 to 43

  // The range test also keeps the index inside the seven entries; a new zoom step needs both
  // changed together.
  if (Id >= 75 && Id <= 81) {
    v.SetZoomScale(kZooms[Id - 75]);
    return;
  }
  if (Id >= 60 && Id <= 67) {
    AlignSelection(d, kAlign[Id - 60][0], kAlign[Id - 60][1]);
    Refresh();
    return;
  }
  if (Id >= 40 && Id <= 43) {
    ArrangeSelection(d, kArrange[Id - 40]);
    Refresh();
    return;
  }
  switch (Id) {
    // Files
    case 1: FileNew(); return;
    case 2: FileOpen(); return;
    case 3: FileSave(); return;
    case 4: FileSaveAs(); return;
    case 5: FileExit(); return;
    case 6: FilePrint(); return;
    case 7: {
      // The preview's setup and print requests come back through this method as commands 8 and 6,
      // so they take the same path as the commands themselves.
      TfrmPrv preview(this);
      preview.OnSetup = [this] { DoGUICommand(8); };
      preview.OnPrint = [this] { DoGUICommand(6); };
      preview.Preview(d, SharedPrinter());
      return;
    }
    case 8: d.Prompts().PrinterSetup(SharedPrinter()); return;
    case 9: FileExport(); return;
    case 10: FileImport(); return;
    // Clipboard
    case 23: CutToClipboard(d); return;
    case 24: CopyToClipboard(d); return;
    case 25: PasteFromClipboard(d, FView->ActiveLayer()); return;
    // Tools
    case 12: ChangeTool(tkSelect, "", nullptr); return;
    case 117: ChangeTool(tkZoomArea, "", nullptr); return;
    case 58: ChangeTool(tkBlockDialog, "", nullptr); return;
    // Here the class argument carries the block's file name, taken from FGUIFileName.
    case 118: ChangeTool(tkBlockFile, FGUIFileName.toStdString(), nullptr); return;
    case 194: SetTool(tkModify, "TKnife"); return;
    // Undo and redo end the running tool first (the drawing's own first step).
    case 21: d.Undo(); return;
    case 22: d.Redo(); return;
    // Selection
    case 112: SelectAll(d, 0); Refresh(); return;
    // Commands 112 and 113 pass layer 0, while SELECTALL on the command line passes the view's
    // active layer.
    case 113: DeselectAll(d, 0); Refresh(); return;
    case 114: InvertSelection(d); Refresh(); return;
    // Editing the selection
    case 26: DeleteSelection(d); Refresh(); return;
    case 27: d.ClearLayer(0, true); Refresh(); return;
    case 38: GroupSelection(d); Refresh(); return;
    case 39: UngroupSelection(d); Refresh(); return;
    case 44: InvertArcs(d); return;
    case 45: d.SetDefaultArcStyle(TArcStyle::asOpen); return;
    case 46: d.SetDefaultArcStyle(TArcStyle::asPie); return;
    case 47: d.SetDefaultArcStyle(TArcStyle::asChord); return;
    case 48: FlipSelectedPictures(d, true); return;
    case 49: FlipSelectedPictures(d, false); return;
    case 50: SetPicturesTransparent(d, FGUIFlag); return;
    // For 51 and 52 the flag chooses between an action and its reverse, so one id serves both
    // directions of a switch.
    case 51:
      if (FGUIFlag)
        ClipPicture(d);
      else
        UnclipPictures(d);
      return;
    case 52:
      if (FGUIFlag)
        JoinSelectedEnds(d);
      else
        ClearSelectedJoins(d);
      return;
    case 53: JoinIntoPolyline(d); return;
    case 54: SetSelectedPolylineSegments(d, false); return;
    case 55: SetSelectedPolylineSegments(d, true); return;
    case 189: PromptGUIValue(Id); return;
    case 190: ExplodeSelection(d); return;
    case 193: CutSelectionAtLines(d); return;
    // Text of the selection
    case 28: ApplyTextValue(d, 12, {}, FGUIFlag, 0, 0.0); return;
    // The second argument selects what is set, and the value travels in one of the later ones
    // while the rest stay neutral: the flag for 28 to 31, the string for 98, the last number for
    // 91 and 125.
    case 29: ApplyTextValue(d, 13, {}, FGUIFlag, 0, 0.0); return;
    case 30: ApplyTextValue(d, 14, {}, FGUIFlag, 0, 0.0); return;
    case 31: ApplyTextValue(d, 15, {}, FGUIFlag, 0, 0.0); return;
    case 91: ApplyTextValue(d, 10, {}, false, 0, FGUIInteger); return;
    case 98: ApplyTextValue(d, 7, FGUIString, false, 0, 0.0); return;
    case 125: {
      // Only the table's 18 entries name a character set.
      std::uint8_t charset = 0;
      // The byte is a position in the character set table, not the character set itself; the
      // table's entry is what gets applied.
      if (CharsetAtIndex(FGUIByte, charset)) ApplyTextValue(d, 9, {}, false, 0, charset);
      return;
    }
    // Pen, brush and style values: the selection's, or the defaults
    case 56: d.SetDefaultPLineClosed(FGUIFlag); return;
    case 92: d.SetDefaultPenColor(FGUIInteger); return;
    case 93: d.SetDefaultBrushColor(FGUIInteger); return;
    case 94: d.SetDefaultPenStyle(FGUIByte); return;
    case 95: d.SetDefaultBrushStyle(FGUIByte); return;
    case 96: {
      TRowStyle r;
      if (EnumOf(FGUIByte, 7, r)) d.SetDefaultRowStyle(r);
      return;
    }
    // The byte counts from 0 and the width from 1: byte 0 gives width 1. The sum is an int, so
    // byte 255 gives 256 and does not wrap.
    case 97: d.SetDefaultPenWidth(FGUIByte + 1); return;
    case 104: {
      TArcStyle a;
      if (EnumOf(FGUIByte, 3, a)) d.SetDefaultArcStyle(a);
      return;
    }
    case 126:
      d.SetDefaultTextHeight(FGUIDouble);
      return;
    // Blocks
    case 59: MakeBlock(); return;
    // View
    case 73: v.ZoomActualSize(); return;
    case 74: v.ZoomFitToWindow(); return;
    case 82: v.ZoomIn(); return;
    case 83: v.ZoomOut(); return;
    // The switches 134 to 139 and 181 set the opposite of the view's present state and ignore
    // FGUIFlag, so sending one twice restores the first state.
    case 134: v.SetGrids(!v.Grids()); return;
    case 135: v.SetRulerVisible(!v.RulerVisible()); return;
    case 136: v.SetGuidesVisible(!v.GuidesVisible()); return;
    case 137: v.SetSnapToGrids(!v.SnapToGrids()); return;
    case 138: v.SetSnapToGuides(!v.SnapToGuides()); return;
    case 139: v.SetSnapToNearPoint(!v.SnapToNearPoint()); return;
    case 181: v.SetCenterGuide(!v.CenterGuide()); return;
    case 140: v.SetGridColor(FGUIInteger); return;
    case 141: v.SetGuideColor(FGUIInteger); return;
    case 149: v.SetBackGround(FGUIInteger); return;
    case 170: v.SetPageColor(FGUIInteger); return;
    case 142: {
      TGuideTraces g;
      if (EnumOf(FGUIByte, 5, g)) v.SetGuideTrace(g);
      return;
    }
    case 143: {
      TRulerSystem r;
      if (EnumOf(FGUIByte, 2, r)) v.SetRulerSystem(r);
      return;
    }
    case 147: {
      TPageLayout p;
      if (EnumOf(FGUIByte, 12, p)) v.SetPageLayout(p);
      return;
    }
    case 148: {
      TPageOrient o;
      if (EnumOf(FGUIByte, 2, o)) v.SetPageOrient(o);
      return;
    }
    case 185: {
      // The ruler mode goes to the drawing, unlike the ruler system of 143, which goes to the
      // view.
      TRulerMode m;
      if (EnumOf(FGUIByte, 2, m)) d.SetRulerMode(m);
      return;
    }
    case 186: {
      TGridType g;
      if (EnumOf(FGUIByte, 3, g)) v.SetGridType(g);
      return;
    }
    // The id is passed through and PromptGUIValue picks the prompt by it, so a further prompt
    // command needs a case in both switches.
    case 172:
    case 173:
    case 183:
    case 184: PromptGUIValue(Id); return;
    // Command line
    case 169: ExecuteCommandLine(FGUIString); return;
    default: return;  // no action (and every id above 195)
  }
}

}  // namespace orv
