/*
 * Fills one reused QMenu for the active layer and carries out the item picked from it. Popup calls
 * Build, which records the kind of menu and the number of material items; an item carries nothing
 * but its position, and Command reads that position against the recorded kind and number. The
 * order of the AddItem calls in Build and the position tests in Command therefore have to change
 * together.
 */
#include "app/ui/commands/section_menu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyle>

#include <cstring>
#include <string>
#include <vector>

#include "app/section/soil_profile.h"
#include "app/ui/parts/command_guard.h"
#include "app/ui/parts/window_layers.h"
#include "cad/editor/draftel.h"
#include "cad/model/edit_selection.h"
#include "foundation/codepage/codepage.h"

namespace orv {

bool AskSectionQuestion(IUserPrompts& Prompts, const char* Text, TMsgIcon Icon) {
  return Prompts.Message(QString::fromLatin1(kSectionQuestionCaption), QString::fromLatin1(Text), TMsgButtons::YesNo,
                         Icon) == TMsgResult::Yes;
}

// Compares the exact class name, so a derived class that reports a name of its own does not count
// as a slice.
bool IsSliceFigure(const TFigure& Figure) { return std::strcmp(Figure.ClassName(), "TSliceFigure") == 0; }

TSectionMenu::TSectionMenu(const TWindowParts& Parts, const TSoilMaterials& Soils)
    : FParts(Parts), FSoils(Soils) {
  FMenu = new QMenu(&Parts.Window);
  FMenu->setObjectName(QStringLiteral("PopupMenu2"));
}

TSectionMenu::~TSectionMenu() {
  // The window frees its child menu; a menu still open closes with its command gone.
  if (FMenu) FMenu->clear();
}

void TSectionMenu::AddItem(const QString& Caption, bool Delete) {
  if (Caption == QLatin1String("-")) {
    FMenu->addSeparator();
    return;
  }
  // Taken before the action is added, so it equals the new item's index. Separators are actions
  // too and use up a position.
  const std::int32_t position = static_cast<std::int32_t>(FMenu->actions().size());
  QAction* a = FMenu->addAction(Caption);
  if (Delete) a->setIcon(QApplication::style()->standardIcon(QStyle::SP_TrashIcon));
  // The connection ends with its action, so clearing the menu for the next build leaves no old
  // handler behind.
  QObject::connect(a, &QAction::triggered, FMenu,
                   [this, position] { RunGuarded(FParts.Prompts, [&] { Command(position); }); });
}

TSectionMenu::TKind TSectionMenu::Build() {
  FMenu->clear();
  FKind = TKind::None;
  FMaterials = 0;
  const TWindowLayers& layers = FParts.Layers;
  const std::int32_t active = FParts.Cad.View()->ActiveLayer();
  if (active == layers.FLayerSoilProfile) {
    FKind = TKind::SoilProfile;
    AddItem(QStringLiteral("Delete soil profile"), true);
    AddItem(QStringLiteral("-"));
    // The counter is raised before use, so captions number the materials from 1, the same number
    // Command stores in the profile.
    for (const TSoilMaterial& material : FSoils)
      AddItem(DecodeCodePage(SoilMaterialCaption(++FMaterials, material), kCodePageGreek));
    AddItem(QStringLiteral("-"));
    AddItem(QStringLiteral("Properties"));
  } else if (active == layers.FLayerSurface) {
    FKind = TKind::Surface;
    AddItem(QStringLiteral("Delete soil surface"), true);
  } else if (active == layers.FLayerLoads) {
    FKind = TKind::Loads;
    AddItem(QStringLiteral("Delete distributed load"), true);
    AddItem(QStringLiteral("-"));
    AddItem(QStringLiteral("Properties"));
  } else if (active == layers.FLayerCenterGrid) {
    FKind = TKind::CenterGrid;
    AddItem(QStringLiteral("Delete centers grid"), true);
    AddItem(QStringLiteral("-"));
    AddItem(QStringLiteral("Properties"));
  }
  return FKind;
}

bool TSectionMenu::Popup(const QPoint& ScreenPoint) {
  if (Build() == TKind::None) return false;
  FMenu->popup(ScreenPoint);
  return true;
}

TFigure* TSectionMenu::FirstSelected() const {
  for (const auto& f : FParts.Cad.Drawing()->Figures())
    if (f->FSelected) return f.get();
  return nullptr;
}

void TSectionMenu::AskAndDelete(const char* Question, bool Every) {
  if (!AskSectionQuestion(FParts.Prompts, Question, TMsgIcon::Question)) return;
  // The figures are gathered before any is deleted, so the drawing's list does not change while it
  // is being walked.
  std::vector<TFigure*> figures;
  for (const auto& f : FParts.Cad.Drawing()->Figures()) {
    if (!f->FSelected) continue;
    figures.push_back(f.get());
    if (!Every) break;
  }
  // The figures leave as one undo step; the section follows through the
  // drawing's after-delete event.
  DeleteFigures(*FParts.Cad.Drawing(), figures);
}

void TSectionMenu::Command(std::int32_t Position) {
  // Looked up when the command runs, and null without a selection; the cast and the test below
  // then skip the edit. Materials and Properties act on this one figure even when several are
  // selected.
  TFigure* first = FirstSelected();
  switch (FKind) {
    case TKind::SoilProfile:
      if (Position == 0) {
        AskAndDelete(kDeleteProfilesQuestion, true);
      } else if (auto* profile = dynamic_cast<TSoilProfile*>(first)) {
        // With 3 materials the positions are 0 delete, 1 separator, 2 to 4 materials, 5 separator
        // and 6 Properties. Position 3 thus sets material 2, and 6 equals FMaterials + 3. With no
        // materials this range is empty and Properties sits at 3.
        if (Position >= 2 && Position <= FMaterials + 1) {
          profile->FMaterial = Position - 1;
          // A project whose profile changed its material has something to
          // save, and the section reads the material.
          FParts.Cad.Drawing()->SetModified(true);
          profile->NotifyModified();
        } else if (Position == FMaterials + 3) {
          profile->EditFigure();
        }
      }
      break;
    case TKind::Surface:
      if (Position == 0) AskAndDelete(kDeleteSurfaceQuestion, false);
      break;
    case TKind::Loads:
    case TKind::CenterGrid:
      if (Position == 0)
        AskAndDelete(FKind == TKind::Loads ? kDeleteLoadsQuestion : kDeleteGridQuestion, true);
      else if (Position == 2 && first)
        first->EditFigure();
      break;
    case TKind::None: break;
  }
  FParts.Cad.Drawing()->Refresh();
}

}  // namespace orv
