/*
 * Keeps a pop-up menu as one ordered list of plain action pointers, while separate vectors own the
 * actions and submenus behind them. Each addition stores the owner first and then lists its
 * pointer.
 */
#include "cad/figures/figure_menu.h"

#include <QAction>

namespace orv {

TFigureMenu::TFigureMenu(const QString& Title) : FMenuAction(std::make_unique<QAction>(Title)) {}

TFigureMenu::~TFigureMenu() = default;

QAction* TFigureMenu::addAction(const QString& Text) {
  FOwned.push_back(std::make_unique<QAction>(Text));
  FItems.push_back(FOwned.back().get());
  return FItems.back();
}

QAction* TFigureMenu::addSeparator() {
  QAction* Separator = addAction(QString());
  Separator->setSeparator(true);
  return Separator;
}

TFigureMenu* TFigureMenu::addMenu(const QString& Title) {
  FSubmenus.push_back(std::make_unique<TFigureMenu>(Title));
  FItems.push_back(FSubmenus.back()->menuAction());
  return FSubmenus.back().get();
}

// Pointers handed out earlier by addAction and addMenu dangle after this.
void TFigureMenu::clear() {
  FItems.clear();
  FSubmenus.clear();
  FOwned.clear();
  FReplaces = true;
}

QString TFigureMenu::title() const { return FMenuAction->text(); }

// Searches direct submenus only; deeper levels need their own call.
TFigureMenu* TFigureMenu::submenu(const QAction* Item) const {
  for (const auto& Sub : FSubmenus)
    if (Sub->menuAction() == Item) return Sub.get();
  return nullptr;
}

}  // namespace orv
