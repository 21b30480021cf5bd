// The numbered GUI commands of the editor (TDraftel::DoGUICommand). A host
// drives the editor by number: it writes a command's argument into the
// editor's argument fields (FGUIInteger, FGUIByte, FGUIString, FGUIFlag,
// FGUIDouble, FGUIFileName) and then runs the command. A command and the GUI
// state that shows its effect share one number, so a tool bar control with
// number N both runs command N and shows state N (the states are named in
// drawbox.h, drawing.h, panel.h and draftel.h).
//
// The numbers are part of the editor's interface: each enumerator keeps its
// number for good. The numbers missing here (0, 11, 68 to 72, 84, 88 to 90,
// 99 to 103, 105 to 111, 115, 116, 119 to 121, 127 to 133, 144 to 146, 150 to
// 168, 171, 174 to 180, 182) and every number above 195 run nothing.
#pragma once

#include <cstdint>

namespace orv {

enum class TGUICommand : std::uint32_t {
  // Files (the editor's own drawing files).
  FileNew = 1,
  FileOpen = 2,
  FileSave = 3,
  FileSaveAs = 4,
  FileExit = 5,
  FilePrint = 6,
  PrintPreview = 7,
  PrinterSetup = 8,
  ExportPicture = 9,
  ImportFile = 10,  // a drawing or a DXF file

  // Tools: selecting, zooming to an area, inserting blocks.
  SelectTool = 12,
  ZoomAreaTool = 117,
  BlockDialogTool = 58,  // inserts a block file chosen in a dialog
  BlockFileTool = 118,   // inserts the block file named by FGUIFileName
  // Tools that draw a new figure of a class.
  LineTool = 13,
  RectangleTool = 14,
  CircleTool = 15,
  EllipseTool = 16,
  ArcTool = 17,
  PolylineTool = 18,
  VertexTool = 19,
  TextTool = 20,
  PictureTool = 57,
  RichTextTool = 85,
  OleObjectTool = 86,
  MathGraphTool = 87,
  HorizontalDimensionTool = 122,
  VerticalDimensionTool = 123,
  AlignedDimensionTool = 124,
  CircleDimensionTool = 187,
  ArcDimensionTool = 188,
  EllipticArcTool = 192,
  FreehandTool = 195,
  // Tools that change the selected figures.
  MoveTool = 32,
  DuplicateTool = 33,
  RotateTool = 34,
  MirrorTool = 35,
  PolarArrayTool = 36,
  RectangularArrayTool = 37,
  DuplicateAsBezierTool = 191,
  KnifeTool = 194,

  // Undo and the clipboard.
  Undo = 21,
  Redo = 22,
  Cut = 23,
  Copy = 24,
  Paste = 25,  // into the active layer

  // The selection.
  SelectAll = 112,
  DeselectAll = 113,
  InvertSelection = 114,

  // Editing the selection.
  DeleteSelection = 26,
  ClearLayers = 27,  // every figure of every layer, as one undo step
  GroupSelection = 38,
  UngroupSelection = 39,
  BringToFront = 40,
  SendToBack = 41,
  BringForward = 42,
  SendBackward = 43,
  AlignTops = 60,
  AlignBottoms = 61,
  AlignVerticalCentres = 62,
  AlignLefts = 63,
  AlignRights = 64,
  AlignHorizontalCentres = 65,
  DistributeVertically = 66,
  DistributeHorizontally = 67,
  OffsetSelection = 189,   // asks the distance
  ExplodeSelection = 190,  // into simpler figures
  CutAtLines = 193,        // the selected figures cut where the selected lines cross them

  // Arcs, pictures, lines and polylines of the selection.
  InvertArcs = 44,
  OpenArcs = 45,   // or the default arc style when no arc is selected
  PieArcs = 46,
  ChordArcs = 47,
  FlipPicturesHorizontally = 48,
  FlipPicturesVertically = 49,
  PictureTransparency = 50,  // on or off by FGUIFlag
  ClipPicture = 51,          // FGUIFlag: clip, else unclip
  JoinLineEnds = 52,         // FGUIFlag: join, else unjoin
  WeldIntoPolyline = 53,
  StraightSegments = 54,
  CurvedSegments = 55,

  // The text of the selection, or the drawing's font when no selected figure takes it.
  Bold = 28,  // each style on or off by FGUIFlag
  Italic = 29,
  Underline = 30,
  StrikeOut = 31,
  FontColor = 91,  // FGUIInteger
  FontName = 98,   // FGUIString
  Charset = 125,   // FGUIByte: an index into the character-set table

  // Pen, brush and style values of the selection, or the defaults for new figures.
  PolylineClosed = 56,  // FGUIFlag
  PenColor = 92,        // FGUIInteger
  BrushColor = 93,      // FGUIInteger
  PenStyle = 94,        // FGUIByte
  BrushStyle = 95,      // FGUIByte
  RowStyle = 96,        // FGUIByte
  PenWidth = 97,        // FGUIByte + 1
  ArcStyle = 104,       // FGUIByte
  TextHeight = 126,     // FGUIDouble

  // Blocks.
  MakeBlock = 59,  // asks the block's name

  // The view.
  ZoomActualSize = 73,
  ZoomFitToWindow = 74,
  Zoom50 = 75,
  Zoom75 = 76,
  Zoom25 = 77,
  Zoom150 = 78,
  Zoom200 = 79,
  Zoom125 = 80,
  Zoom175 = 81,
  ZoomIn = 82,
  ZoomOut = 83,
  ToggleGrids = 134,
  ToggleRuler = 135,
  ToggleGuides = 136,
  ToggleSnapToGrids = 137,
  ToggleSnapToGuides = 138,
  ToggleSnapToNearPoint = 139,
  ToggleCenterGuide = 181,
  GridColor = 140,   // FGUIInteger
  GuideColor = 141,  // FGUIInteger
  BackGround = 149,  // FGUIInteger
  PageColor = 170,   // FGUIInteger
  GuideTrace = 142,  // FGUIByte
  RulerSystem = 143,
  PageLayout = 147,
  PageOrient = 148,
  RulerMode = 185,
  GridType = 186,
  GridStep = 172,    // asks the value
  MapScale = 173,    // asks the value
  PageWidth = 183,   // asks the value
  PageHeight = 184,  // asks the value

  // The command line: draws the figures FGUIString describes.
  CommandLine = 169,
};

}  // namespace orv
