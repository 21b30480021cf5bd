// The pop-up menu items a figure offers (TFigure::AddMenuItems): a tree of
// actions with their captions, tags (the action's data), ticks and submenus.
// The editor shows them in its widget menu; the figures themselves need only
// QtGui. The calls are named as QMenu's, so menu code reads the same.
#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class QAction;

namespace orv {

class TFigureMenu {
 public:
  explicit TFigureMenu(const QString& Title = {});
  ~TFigureMenu();
  TFigureMenu(const TFigureMenu&) = delete;
  TFigureMenu& operator=(const TFigureMenu&) = delete;

  QAction* addAction(const QString& Text);
  QAction* addSeparator();
  // A submenu, opened by its menuAction in this menu.
  TFigureMenu* addMenu(const QString& Title);
  // Removes every item; the menu then stands for the whole pop-up menu, whose
  // other items the editor leaves out (ReplacesMenu).
  void clear();

  QString title() const;
  // The item that opens this menu within its parent.
  QAction* menuAction() const { return FMenuAction.get(); }
  // The items in order, submenus by their menuAction.
  const QList<QAction*>& actions() const { return FItems; }
  // The submenu Item opens; none for a plain item.
  TFigureMenu* submenu(const QAction* Item) const;
  bool ReplacesMenu() const { return FReplaces; }

 private:
  std::unique_ptr<QAction> FMenuAction;
  std::vector<std::unique_ptr<QAction>> FOwned;
  std::vector<std::unique_ptr<TFigureMenu>> FSubmenus;
  QList<QAction*> FItems;
  bool FReplaces = false;
};

}  // namespace orv
