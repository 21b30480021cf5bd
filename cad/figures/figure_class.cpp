/*
 * Registration, directly or through a drawing's RegisterFigureClass, fills one shared list of
 * unowned pointers that the name lookups walk backwards, so a class object must outlive its use
 * there.
 */
#include "cad/figures/figure_class.h"

#include <algorithm>
#include <cctype>

#include "cad/figures/drawing_services.h"

namespace orv {

void TFigureClassList::Register(const TFigureClass& Class) {
  // Compares addresses, not names: a second class object with the same name is added and hides the
  // earlier one from lookups.
  if (std::find(FClasses.begin(), FClasses.end(), &Class) == FClasses.end()) FClasses.push_back(&Class);
}

const TFigureClass* TFigureClassList::Find(std::string_view Name) const {
  for (auto it = FClasses.rbegin(); it != FClasses.rend(); ++it)
    if (Name == (*it)->Name()) return *it;
  return nullptr;
}

const TFigureClass* TFigureClassList::FindIgnoreCase(std::string_view Name) const {
  const auto same = [Name](std::string_view other) {
    // The size test must come first, since std::equal reads other.size() characters from Name.
    return other.size() == Name.size() &&
           std::equal(other.begin(), other.end(), Name.begin(), [](char a, char b) {
             // Without the casts a negative char would be undefined behaviour in tolower.
             return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
  };
  for (auto it = FClasses.rbegin(); it != FClasses.rend(); ++it)
    if (same((*it)->Name())) return *it;
  return nullptr;
}

TFigureClassList& FigureClassList() {
  // Built on the first call, so static initialisers elsewhere can already register.
  static TFigureClassList list;
  return list;
}

void IDrawingServices::RegisterFigureClass(const TFigureClass& Class) { FigureClassList().Register(Class); }

}  // namespace orv
