// The editor's right-click menu: the built-in drawing items, the selected
// figure's own items and the host's items.
#include <QAction>
#include <QCursor>
#include <QMenu>

#include <functional>
#include <memory>

#include "cad/editor/draftel.h"
#include "cad/editor/input_routing.h"
#include "cad/model/edit_selection.h"
#include "cad/model/property_commands.h"
#include "cad/model/transform_commands.h"
#include "cad/figures/figure_menu.h"
#include "cad/figures/line.h"
#include "foundation/codepage/codepage.h"

namespace orv {

namespace {

// PopupItemClick tells the groups apart by tag alone: built-in items use tags up to 19, a figure's
// items count up from 20, and host items start at 500. A new built-in item therefore needs a free
// tag below 20.
constexpr std::int32_t kFirstFigureTag = 20;
constexpr std::int32_t kFirstHostTag = 500;

// Every item carries its tag as the action's data, the figures' items as well
// as the built-in and the host's ones.
QAction* AddItem(QMenu* Menu, const char* Caption, std::int32_t Tag) {
  QAction* a = Menu->addAction(QString::fromLatin1(Caption));
  a->setData(Tag);
  return a;
}

// Shows the figure's items in Menu: its actions themselves (the figure menu
// keeps them), each submenu as a widget menu of Menu's own.
void ShowFigureItems(QMenu* Menu, const TFigureMenu& Items) {
  for (QAction* a : Items.actions()) {
    if (const TFigureMenu* sub = Items.submenu(a)) {
      auto* shown = new QMenu(sub->title(), Menu);
      ShowFigureItems(shown, *sub);
      a->setMenu(shown);
    }
    Menu->addAction(a);
  }
}

// Every item of Menu and of its submenus that is no submenu or separator.
void ForEachCommandItem(QMenu* Menu, const std::function<void(QAction*)>& Fn) {
  for (QAction* a : Menu->actions()) {
    if (a->isSeparator()) continue;
    // The action that opens a submenu is not passed to Fn, so "Zoom" and "Order" get no click
    // handler although they carry data.
    if (QMenu* sub = a->menu())
      ForEachCommandItem(sub, Fn);
    else
      Fn(a);
  }
}

}  // namespace

// Empties the widget menu and drops the previous figure's items. FFigureMenu is a member because
// the shown menu uses its actions directly, so it has to live until the next build, not just to
// the end of BuildPopupMenu.
void TDraftel::ClearPopupMenu() {
  if (!FPopupMenu) FPopupMenu = new QMenu(this);
  FPopupMenu->clear();
  FFigureMenu.reset();
}

// Fills FPopupMenu in the order built-in, figure, host, and returns false when nothing but
// separators came out. With psCancel it returns before clearing, so the previous menu stays as it
// was.
bool TDraftel::BuildPopupMenu(double /*X*/, double /*Y*/) {
  if (PopStyle == TPopStyle::psCancel) return false;
  ClearPopupMenu();
  QMenu* menu = FPopupMenu;
  TDLDrawing& d = *FDrawing;
  const std::vector<TFigure*>& sel = d.Selection();
  if (PopStyle == TPopStyle::psStandart && DrawingPop) {
    QMenu* zoom = menu->addMenu(QStringLiteral("Zoom"));
    zoom->menuAction()->setData(0);
    AddItem(zoom, "Zoom In", 12);
    AddItem(zoom, "Zoom Out", 13);
    AddItem(zoom, "Actual Size", 14);
    AddItem(zoom, "Fit To Page", 15);
    AddItem(zoom, "Zoom 50%", 16);
    AddItem(zoom, "Zoom 200%", 17);
    if (!sel.empty() && d.FigureCount() > 1) {
      QMenu* order = menu->addMenu(QStringLiteral("Order"));
      order->menuAction()->setData(2);
      AddItem(order, "Bring To Front", 3);
      AddItem(order, "Send To Back", 4);
      AddItem(order, "Bring Forward", 5);
      AddItem(order, "Send Backwards", 6);
    }
    if (sel.size() > 1) AddItem(menu, "Group Selection", 7);
    if (!sel.empty()) {
      AddItem(menu, "Rotate Selection", 8);
      AddItem(menu, "Lock Selection", 9);
      AddItem(menu, "UnLock Selection", 10);
    }
    // One TLine in the selection is enough for the item; the break keeps several lines from adding
    // it more than once.
    for (TFigure* f : sel)
      if (dynamic_cast<TLine*>(f)) {
        AddItem(menu, "Weld Into Polyline", 11);
        break;
      }
    AddItem(menu, "Create Dimension Lines", 18);
    AddItem(menu, "Clear Dimension Lines", 19);
  }
  // Zero means that no figure owns a tag, so with styles other than psStandart no click can be
  // taken for a figure command.
  FPopupNextTag = 0;
  if (PopStyle == TPopStyle::psStandart) {
    std::int32_t next = kFirstFigureTag;
    if (sel.size() == 1) {
      FFigureMenu = std::make_unique<TFigureMenu>();
      sel.front()->AddMenuItems(FFigureMenu.get(), next);
      // A figure that cleared its menu replaces the built-in items.
      if (FFigureMenu->ReplacesMenu()) menu->clear();
      if (!FFigureMenu->actions().empty() && !FFigureMenu->ReplacesMenu()) menu->addSeparator();
      ShowFigureItems(menu, *FFigureMenu);
    }
    // The first tag the figure left unused. If next ends at 23, tags 20 to 22 go to the figure's
    // MenuCommand.
    FPopupNextTag = next;
  }
  if (!CustomPopItems.empty()) {
    menu->addSeparator();
    std::vector<std::string> parts;
    std::string part;
    // Splits the host's list at commas. An empty entry in the middle is kept and uses up a tag, a
    // trailing one is dropped: "A,,B" gives tags 500, 501 and 502, while "A," gives just 500.
    for (char c : CustomPopItems) {
      if (c == ',') {
        parts.push_back(part);
        part.clear();
      } else {
        part += c;
      }
    }
    if (!part.empty()) parts.push_back(part);
    std::int32_t tag = kFirstHostTag;
    for (const std::string& p : parts) {
      QAction* a = menu->addAction(DecodeCodePage(p));
      a->setData(tag++);
    }
  }
  // Every item of the menu (submenus included) reports its tag when clicked.
  ForEachCommandItem(menu, [this](QAction* a) {
    const QVariant tag = a->data();
    // An action without a tag stays unconnected here, since there would be nothing to dispatch on.
    if (!tag.isValid()) return;
    QObject::connect(a, &QAction::triggered, this, [this, t = tag.toInt()] { PopupItemClick(t); });
  });
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) return true;
  return false;
}

void TDraftel::ShowPopupMenu(double X, double Y) {
  if (!BuildPopupMenu(X, Y)) return;
  double sx = X, sy = Y;
  if (FView->Input().InDetail()) {
    // Pressed in the detail window: the menu opens where the pointer is.
    sx = FView->Input().DetailPressPoint().x;
    sy = FView->Input().DetailPressPoint().y;
  } else {
    FView->WorldToScreen(sx, sy);
  }
  // The clamp keeps the conversion to int in range when a high zoom puts the point far outside the
  // surface. popup() returns at once; the choice arrives later through PopupItemClick.
  FPopupMenu->popup(FView->Surface()->mapToGlobal(QPoint(static_cast<int>(std::lrint(std::clamp(sx, -1e6, 1e6))),
                                                          static_cast<int>(std::lrint(std::clamp(sy, -1e6, 1e6))))));
}

// Runs the command behind a tag, then refreshes the view whichever branch was taken. It reads the
// selection at click time, not the one the menu was built for, hence the checks for an empty
// selection.
void TDraftel::PopupItemClick(std::int32_t Tag) {
  TDLDrawing& d = *FDrawing;
  TDLDrawBox& v = *FView;
  auto host = [&] {
    // The host gets the zero-based position in its own list: tag 502 is reported as 2.
    if (OnPopMenuClicked) OnPopMenuClicked(this, Tag - kFirstHostTag);
  };
  if (Tag >= kFirstHostTag) {
    host();
  } else {
    switch (Tag) {
      case 1: break;
      case 3: ArrangeSelection(d, 1); break;
      case 4: ArrangeSelection(d, 0); break;
      case 5: ArrangeSelection(d, 3); break;
      case 6: ArrangeSelection(d, 2); break;
      case 7: GroupSelection(d); break;
      case 8:
        // Rotation starts on the last selected figure, whereas a figure's own command goes to the
        // first one.
        if (!d.Selection().empty()) d.Selection().back()->EnterRotateMode();
        break;
      case 9:
        SetSelectionLockMove(d, true);
        SetSelectionLockEdit(d, true);
        break;
      case 10:
        SetSelectionLockMove(d, false);
        SetSelectionLockEdit(d, false);
        break;
      case 11: JoinIntoPolyline(d); break;
      case 12: v.ZoomIn(); break;
      case 13: v.ZoomOut(); break;
      case 14: v.ZoomActualSize(); break;
      case 15: v.ZoomFitToWindow(); break;
      case 16: v.SetZoomScale(50); break;
      case 17: v.SetZoomScale(200); break;
      case 18:
      case 19: {
        if (d.Selection().empty()) break;
        d.SnapshotSelection(nullptr);
        // A copy, because Selection() returns a reference and the calls in the loop could change
        // the list while it is being walked.
        const std::vector<TFigure*> selected = d.Selection();
        for (TFigure* f : selected) {
          if (Tag == 18)
            f->RebuildAttached();
          else
            f->ClearAttached();
        }
        d.SetModified(true);
        break;
      }
      default:
        if (Tag < FPopupNextTag) {
          if (!d.Selection().empty()) {
            TFigure* f = d.Selection().front();
            // The snapshot has to come before MenuCommand, which may change the figure.
            d.SnapshotSelection(f);
            f->MenuCommand(Tag);
          }
        } else {
          host();
        }
        break;
    }
  }
  Refresh();
}

}  // namespace orv
