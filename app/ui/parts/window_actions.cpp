/*
 * Builds the window's commands and their places from constant tables. The constructor first turns
 * the rows of kActions into QActions kept by name in FActions; the three Build methods then look
 * them up by name, so none of them can run before that loop. The working-layer menu has to exist
 * before the tool bar, which hangs it on one of its buttons. A command shown in several places is
 * one shared QAction, so its text, check mark and enabled state agree everywhere. UpdateStates
 * combines the tables' defaults with the running state of a calculation.
 */
#include "app/ui/parts/window_actions.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <vector>

#include "app/ui/widgets/icons.h"

namespace orv {

namespace {

// The rows are positional aggregates, so the order of the fields is part of the table's format. To
// set a later field the ones before it have to be written out: "Exit1" passes TIconId::None and
// nullptr just to reach its shortcut.
struct TActionRow {
  // Object name and key in FActions, so it has to be unique. A second row with the same name would
  // replace the first in the map and leave the first action out of reach of Action and
  // UpdateStates.
  const char* Name;
  const char* Caption;
  TIconId Icon = TIconId::None;
  const char* Hint = nullptr;  // the tool button's own hint; else the caption
  const char* Shortcut = nullptr;
  // State while no calculation runs. It is not applied directly but stored for UpdateStates.
  bool Enabled = true;
  bool Checkable = false;
};

// Every command of the window. The object names are the commands' names;
// captions are shown as they stand.
const TActionRow kActions[] = {
    // File
    {"Action2", "New", TIconId::New},
    {"Open1", "Open", TIconId::Open},
    {"save", "Save", TIconId::Save},
    {"Saveas1", "Save As..."},
    {"Importdxf1", "Import dxf"},
    {"Export1", "Export"},
    {"Exit1", "Exit", TIconId::None, nullptr, "Ctrl+X"},
    // Page
    {"Pagesetup1", "Page setup"},
    {"Drawingscale1", "Drawing scale"},
    // General
    {"Action3", "Calculation parameters"},
    {"soil_mat", "Soil Material"},
    {"Objectproperties1", "Object properties"},
    // Draw
    {"Action6", "Helper nodes"},
    {"soil_surface1", "Soil surface", TIconId::Surface, "Draw soil surface"},
    {"soillayer", "Soil layer", TIconId::SoilProfile, "Draw soil profile"},
    {"line_loads", "Line loads", TIconId::Loads},
    {"water", "Phreatic layer", TIconId::Water},
    {"Action4", "Add grid", TIconId::CentreGrid, "Draw centers grid"},
    {"Action5", "Add control points", TIconId::ControlPoints, "Add control points"},
    {"tangent_line", "Tangent line", TIconId::TangentLine, "Add tangent line"},
    {"block_line", "Block line"},
    {"user_surface", "User surface"},
    // Reinforcement
    {"draw_nails", "Soil nails", TIconId::None, nullptr, nullptr, false},
    // Utilities
    {"Centerobjectstopage1", "Center objects to page"},
    {"Moveobjects1", "Move objects"},
    {"Action1", "Draw Axis"},
    {"Drawtext1", "Draw text"},
    {"Drawdimensions1", "Draw dimensions"},
    {"Copytoclipoard1", "Copy drawing to clipboard"},
    // Calculation
    {"Circularsurfaces1", "Circular surfaces"},
    {"Irregularsurfaces1", "Irregular surfaces"},
    {"Gridsearch1", "Grid auto search"},
    {"full_circle", "Compute by circle"},
    {"Computebyonepoint1", "Compute by one point"},
    {"Computetangenttopoint1", "Compute by tangent to line"},
    {"calc_block_line", "Compute by block line"},
    {"Fullyspecified1", "Fully specified"},
    {"Computebyblock1", "Compute by block", TIconId::None, nullptr, nullptr, false},
    // Statistics
    {"Soildata2", "Soil data..."},
    {"Seismicdata1", "Seismic data..."},
    // Results
    {"vew_fos", "View all FOS", TIconId::None, nullptr, nullptr, true, true},
    {"RTFReport1", "RTF Report"},
    {"Clearresults1", "Clear results"},
    // About
    {"Checkforupdates1", "Check for updates", TIconId::None, nullptr, nullptr, false},
    {"About2", "About..."},
    // Tool bar only
    {"ToolButton30", "Undo actions", TIconId::Undo},
    {"ToolButton32", "Redo actions", TIconId::Redo},
    {"print_preview", "Print preview", TIconId::PrintPreview},
    {"show_grid", "Grid", TIconId::Grid, "Show grid", nullptr, true, true},
    {"snap_grid", "SnapToGrid", TIconId::SnapGrid, "Snap to grid", nullptr, true, true},
    {"Snap_nearest", "Snap to nearest", TIconId::SnapObjects, "Snap to objects", nullptr, true, true},
    {"zoom_area", "Zoom area", TIconId::ZoomArea},
    {"zoompage", "zoompage", TIconId::ZoomPage, "Zoom page"},
    {"zoom_in", "zoom_in", TIconId::ZoomIn, "Zoom in"},
    {"zoom_out", "zoom_out", TIconId::ZoomOut, "Zoom out"},
    {"ToolButton3", "Select working layer", TIconId::Utilities},
    {"ToolButton25", "Slice information", TIconId::SliceInfo},
    {"rich_text", "Rich text", TIconId::RichText, "Draw a rich text box"},
    {"math_graph", "Math graph", TIconId::MathGraph, "Draw a function graph"},
    {"insert_picture", "Picture", TIconId::Picture, "Insert picture"},
    {"magic_wand", "Magic wand", TIconId::MagicWand, "Outline a picture region"},
    // Working-layer menu
    {"Soilsurfacelayer1", "Soil surface layer", TIconId::Surface},
    {"Soillayer2", "Soil Profile layer", TIconId::SoilProfile},
    {"Loadlayer1", "Loads layer", TIconId::Loads},
    {"Waterlevel2", "Water level", TIconId::Water},
    {"ControlPointslayer1", "Control Points layer", TIconId::ControlPoints},
    {"Gridlayer1", "Centers Grid layer", TIconId::CentreGrid},
    {"Utilitiesdata1", "Utilities data", TIconId::Utilities},
};

// A marker in the layout tables, where names are expected, so no action or sub-menu may be called
// "-".
constexpr const char* kSeparator = "-";

// A menu title with its entries. An entry has to be the separator, a row of kSubMenus or a row of
// kActions, because the builder adds what the action lookup returns without testing it.
struct TMenuRow {
  const char* Name;
  const char* Title;
  // Applies to the menu's own title, not to its entries. Statistics is greyed as a menu, while
  // "Soildata2" keeps the state given by its own row in kActions.
  bool Enabled;
  std::vector<const char*> Items;  // action names, sub-menu names or separators
};

// Sub-menus first: a menu item that names one of them opens it.
const TMenuRow kSubMenus[] = {
    {"Recentfiles1", "Recent files", true, {}},  // filled by the recent-files list
    {"Autosearch1", "Auto search", true, {"Circularsurfaces1", "Irregularsurfaces1"}},
};

// The order of the rows is the order of the titles on the bar, and the order within Items is the
// order in the opened menu.
const TMenuRow kMenuBar[] = {
    {"File1",
     "File",
     true,
     {"Action2", "Open1", kSeparator, "save", "Saveas1", kSeparator, "Importdxf1", "Export1", kSeparator,
      "Recentfiles1", kSeparator, "Exit1"}},
    {"Page1", "Page", true, {"Pagesetup1", "Drawingscale1"}},
    {"General1", "General", true, {"Action3", "soil_mat", kSeparator, "Objectproperties1"}},
    {"Draw1",
     "Draw",
     true,
     {"Action6", kSeparator, "soil_surface1", "soillayer", kSeparator, "line_loads", "water", kSeparator, "Action4",
      "Action5", "tangent_line", "block_line", kSeparator, "user_surface"}},
    {"Reinforcement1", "Reinforcement", true, {"draw_nails"}},
    {"Utilities1",
     "Utilities",
     true,
     {"Centerobjectstopage1", "Moveobjects1", kSeparator, "Action1", "Drawtext1", "Drawdimensions1", kSeparator,
      "Copytoclipoard1"}},
    {"Calculation1",
     "Calculation",
     true,
     {"Autosearch1", kSeparator, "Gridsearch1", kSeparator, "full_circle", "Computebyonepoint1", kSeparator,
      "Computetangenttopoint1", "calc_block_line", kSeparator, "Fullyspecified1", "Computebyblock1"}},
    {"Statistics1", "Statistics", false, {"Soildata2", "Seismicdata1"}},
    {"Results1", "Results", true, {"vew_fos", "RTFReport1", kSeparator, "Clearresults1"}},
    {"About1", "About", true, {"Checkforupdates1", kSeparator, "About2"}},
};

// Links an action to the object name of the widget that shows it. The two often differ: "save" is
// shown by "ToolButton19", yet Button is asked for "save".
struct TButtonRow {
  const char* Action;  // kSeparator: a separator
  const char* Button;
};

// An action stands here once at most, since a tool bar holds one widget for an action and that
// widget gets one object name.
const TButtonRow kToolBar[] = {
    {"Action2", "ToolButton17"},       {"Open1", "ToolButton18"},         {"save", "ToolButton19"},
    {kSeparator, nullptr},             {"ToolButton30", "ToolButton30"},  {"ToolButton32", "ToolButton32"},
    {kSeparator, nullptr},             {"print_preview", "ToolButton26"}, {kSeparator, nullptr},
    {"show_grid", "ToolButton15"},     {"snap_grid", "ToolButton14"},     {"Snap_nearest", "ToolButton28"},
    {kSeparator, nullptr},             {"zoom_area", "ToolButton21"},     {"zoompage", "ToolButton24"},
    {"zoom_in", "ToolButton22"},       {"zoom_out", "ToolButton23"},      {kSeparator, nullptr},
    {"ToolButton3", "ToolButton3"},    {kSeparator, nullptr},             {"soil_surface1", "ToolButton9"},
    {"soillayer", "ToolButton4"},      {"line_loads", "ToolButton16"},    {"water", "ToolButton1"},
    {"Action4", "ToolButton7"},        {"Action5", "ToolButton8"},        {"tangent_line", "ToolButton12"},
    {kSeparator, nullptr},             {"ToolButton25", "ToolButton25"},  {kSeparator, nullptr},
    {"rich_text", "ToolButton33"},     {"math_graph", "ToolButton34"},
    {"insert_picture", "PictureButton"}, {"magic_wand", "MagicWandButton"},
};

// The names other than the separator are those in kItems of working_layer.cpp, which connects them
// to their layers. An entry added here needs a row there to have an effect.
const char* const kWorkingLayerItems[] = {"Soilsurfacelayer1", "Soillayer2",  "Loadlayer1",     "Waterlevel2",
                                          "ControlPointslayer1", "Gridlayer1", kSeparator, "Utilitiesdata1"};

// Building a std::string compares the characters; == on two char pointers would compare addresses.
// Name must not be null, which is why separator rows of the tool bar leave Button null but not
// Action.
bool IsSeparator(const char* Name) { return std::string(Name) == kSeparator; }

}  // namespace

// Makes the actions, then the menus, then the tool bar, and sets the enabled states last, when
// everything they apply to exists.
TWindowActions::TWindowActions(QMainWindow& Window) {
  for (const TActionRow& row : kActions) {
    QAction* a = Make(&Window, row.Name, row.Caption);
    if (row.Icon != TIconId::None) a->setIcon(ProgramIcon(row.Icon));
    // Without a hint nothing is set, and QAction derives the tool tip from its caption.
    if (row.Hint) a->setToolTip(QString::fromLatin1(row.Hint));
    if (row.Shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(row.Shortcut)));
    a->setCheckable(row.Checkable);
    // Kept apart from the action because UpdateStates overwrites the action's own flag during a
    // calculation and needs the default to restore it.
    FEnabledByDefault[row.Name] = row.Enabled;
  }
  BuildMenuBar(Window);
  BuildWorkingLayerMenu(Window);
  // Comes after BuildWorkingLayerMenu, because the tool bar fetches "PopupMenu1" from FMenus.
  BuildToolBar(Window);
  // Applies the defaults for the first time; until here the rows with Enabled false have no effect
  // on their actions.
  UpdateStates(false);
}

// Owner becomes the QObject parent and deletes the action; FActions holds a plain pointer that is
// valid as long as the owner lives.
QAction* TWindowActions::Make(QObject* Owner, const char* Name, const char* Caption) {
  auto* a = new QAction(QString::fromLatin1(Caption), Owner);
  a->setObjectName(QString::fromLatin1(Name));
  FActions[Name] = a;
  return a;
}

// Uses find because operator[] would insert a null entry for an unknown name, and UpdateStates
// dereferences every entry.
QAction* TWindowActions::Action(const std::string& Name) const {
  const auto it = FActions.find(Name);
  return it == FActions.end() ? nullptr : it->second;
}

QMenu* TWindowActions::Menu(const std::string& Name) const {
  const auto it = FMenus.find(Name);
  return it == FMenus.end() ? nullptr : it->second;
}

// Gives null for an unknown name, before the tool bar exists, and for an action that is not on it:
// "Exit1" has an action but no button.
QToolButton* TWindowActions::Button(const std::string& ActionName) const {
  QAction* a = Action(ActionName);
  if (!a || !FToolBar) return nullptr;
  return qobject_cast<QToolButton*>(FToolBar->widgetForAction(a));
}

// Fills the menu bar row by row and records each menu and sub-menu in FMenus, where Menu and
// UpdateStates find them.
void TWindowActions::BuildMenuBar(QMainWindow& Window) {
  QMenuBar* bar = Window.menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  // Points into the constant table, so the entries stay valid for the whole build.
  std::map<std::string, const TMenuRow*> subMenus;
  for (const TMenuRow& row : kSubMenus) subMenus[row.Name] = &row;

  // A lambda cannot name itself, so it receives itself as self to recurse. The written return type
  // is needed because the recursive call is compiled before a type could be deduced.
  auto fill = [&](QMenu* menu, const TMenuRow& row, auto& self) -> void {
    for (const char* item : row.Items) {
      if (IsSeparator(item)) {
        menu->addSeparator();
      } else if (const auto sub = subMenus.find(item); sub != subMenus.end()) {
        QMenu* child = menu->addMenu(QString::fromLatin1(sub->second->Title));
        child->setObjectName(QString::fromLatin1(sub->second->Name));
        FMenus[sub->second->Name] = child;
        // In the Calculation menu, "Autosearch1" leads here: the child gets its two surface
        // commands, then the loop goes on with the separator in the parent. "Recentfiles1" has no
        // items and stays empty. A sub-menu must not contain itself, or the recursion would not
        // end.
        self(child, *sub->second, self);
      } else {
        // Adds the existing action rather than a copy, so a check mark set from the tool bar shows
        // here too.
        menu->addAction(Action(item));
      }
    }
  };
  for (const TMenuRow& row : kMenuBar) {
    QMenu* menu = bar->addMenu(QString::fromLatin1(row.Title));
    menu->setObjectName(QString::fromLatin1(row.Name));
    FMenus[row.Name] = menu;
    fill(menu, row, fill);
  }
}

// Builds a menu that is not on the bar; the window owns it as its parent.
void TWindowActions::BuildWorkingLayerMenu(QMainWindow& Window) {
  auto* popup = new QMenu(&Window);
  popup->setObjectName(QStringLiteral("PopupMenu1"));
  for (const char* item : kWorkingLayerItems) {
    if (IsSeparator(item))
      popup->addSeparator();
    else
      popup->addAction(Action(item));
  }
  // Registered for Menu, but it is in neither menu table, so UpdateStates reaches its entries
  // through FActions and leaves the menu itself alone.
  FMenus["PopupMenu1"] = popup;
}

// Adds the actions in table order, names the widgets made for them and attaches the working-layer
// menu.
void TWindowActions::BuildToolBar(QMainWindow& Window) {
  FToolBar = Window.addToolBar(QStringLiteral("Tools"));
  FToolBar->setObjectName(QStringLiteral("ToolBar1"));
  FToolBar->setMovable(false);
  FToolBar->setIconSize(QSize(24, 24));
  for (const TButtonRow& row : kToolBar) {
    if (IsSeparator(row.Action)) {
      FToolBar->addSeparator();
      continue;
    }
    QAction* a = Action(row.Action);
    FToolBar->addAction(a);
    // The tool bar makes the button when the action is added, so it can be looked up only after
    // addAction.
    QWidget* button = FToolBar->widgetForAction(a);
    button->setObjectName(QString::fromLatin1(row.Button));
  }
  // The working-layer button opens its menu from the arrow; the button itself
  // runs its own command.
  if (QToolButton* layers = Button("ToolButton3")) {
    layers->setMenu(Menu("PopupMenu1"));
    layers->setPopupMode(QToolButton::MenuButtonPopup);
  }
}

// Recomputes every state from the tables. "save" is on when idle and off during a calculation;
// "draw_nails", off by default, is off in both cases. An enabled state set elsewhere lasts only
// until the next call.
void TWindowActions::UpdateStates(bool CalculationRunning) {
  for (const auto& [name, action] : FActions) {
    const auto it = FEnabledByDefault.find(name);
    // An action without a stored default counts as enabled.
    const bool enabled = it == FEnabledByDefault.end() || it->second;
    action->setEnabled(enabled && !CalculationRunning);
  }
  // Greys the titles as well, which the loop over the actions does not touch.
  for (const TMenuRow& row : kMenuBar)
    if (QMenu* menu = Menu(row.Name)) menu->menuAction()->setEnabled(row.Enabled && !CalculationRunning);
  for (const TMenuRow& row : kSubMenus)
    if (QMenu* menu = Menu(row.Name)) menu->menuAction()->setEnabled(row.Enabled && !CalculationRunning);
}

}  // namespace orv
