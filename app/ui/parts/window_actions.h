// The commands of the main window: one named QAction per command, shared by
// the menu bar, the tool bar and the working-layer menu, built from tables in
// window_actions.cpp. The controllers connect the actions by name; this class
// only makes them, lays them out and decides which of them are enabled.
#pragma once

#include <QObject>

#include <map>
#include <string>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QToolButton;

namespace orv {

class TWindowActions {
 public:
  // Makes the actions, the menu bar and the tool bar of Window, and the
  // working-layer menu ("PopupMenu1") of the tool bar's drop-down button.
  explicit TWindowActions(QMainWindow& Window);
  TWindowActions(const TWindowActions&) = delete;
  TWindowActions& operator=(const TWindowActions&) = delete;

  // The action with that object name; none when there is no such action.
  QAction* Action(const std::string& Name) const;
  // A menu of the menu bar or a sub-menu, by object name ("File1", "Recentfiles1", "PopupMenu1").
  QMenu* Menu(const std::string& Name) const;
  QToolBar* ToolBar() const { return FToolBar; }
  // The tool button that shows an action on the tool bar; none when it has none.
  QToolButton* Button(const std::string& ActionName) const;
  const std::map<std::string, QAction*>& Actions() const { return FActions; }

  // The one place that decides what is enabled: every command as the window
  // defines it, or, while a calculation runs, none of them.
  void UpdateStates(bool CalculationRunning);

 private:
  QAction* Make(QObject* Owner, const char* Name, const char* Caption);
  void BuildMenuBar(QMainWindow& Window);
  void BuildToolBar(QMainWindow& Window);
  void BuildWorkingLayerMenu(QMainWindow& Window);

  std::map<std::string, QAction*> FActions;
  std::map<std::string, bool> FEnabledByDefault;  // by action name
  std::map<std::string, QMenu*> FMenus;
  QToolBar* FToolBar = nullptr;
};

}  // namespace orv
