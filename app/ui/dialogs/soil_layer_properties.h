// TForm14 ("Soil layer properties"): the vertices of a soil profile in metres
// with commands that remove a vertex or insert one before or after it, and
// the profile's material. The point commands change the profile at once,
// through the caller; OK and Cancel only decide the material.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/section/soil_material.h"
#include "foundation/geom/types.h"

class QComboBox;
class QGroupBox;
class QPushButton;
class QTableWidget;

namespace orv {

class IUserPrompts;
class TDLDrawing;
class TNumberEdit;
class TSoilProfile;

enum class TPointCommand { Remove, InsertBefore, InsertAfter };

class TForm14 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm14(IUserPrompts& Prompts, QWidget* Parent = nullptr);

  // Fills the point list from the profile's vertices (drawing units, shown in
  // metres at 1 : MapScale) and the material list from the soil materials
  // ("k. description"), with material Material selected (none when it is
  // not one of the records).
  void Load(const TDoublePointArr& Points, std::int32_t MapScale, const TSoilMaterials& Soils,
            std::int32_t Material);
  // Runs a point command on the profile for the selected vertex (from 1) and
  // answers the profile's vertices afterwards.
  std::function<TDoublePointArr(TPointCommand Command, std::int32_t Vertex)> OnPointCommand;
  // The material chosen: the selected item's number, 0 when none is selected.
  std::int32_t Material() const;

  // The controls, by their names on the form.
  QTableWidget* ListView1 = nullptr;   // "Point No", "X coord", "Y coord"
  QPushButton* BitBtn3 = nullptr;      // "Remove point"
  QPushButton* BitBtn4 = nullptr;      // "Insert before"
  QPushButton* BitBtn5 = nullptr;      // "Insert after"
  QGroupBox* EditGroup = nullptr;      // " Edit point coordinates " (shown, not in use)
  TNumberEdit* NumericEditor1 = nullptr;
  TNumberEdit* NumericEditor2 = nullptr;
  QPushButton* BitBtn6 = nullptr;      // "Update"
  QComboBox* ComboBox1 = nullptr;      // "Material"
  QPushButton* BitBtn1 = nullptr;      // OK
  QPushButton* BitBtn2 = nullptr;      // Cancel

 private:
  void ShowPoints(const TDoublePointArr& Points);
  void SetButtons();
  void RunPointCommand(TPointCommand Command);
  void BitBtn3Click();

  IUserPrompts& FPrompts;
  std::int32_t FMapScale = 50;
};

// The properties of a soil profile, as its editing opens them: the dialog
// over Profile; each point command is one undoable step of Drawing, after
// which the drawing is repainted; OK gives the profile the chosen material.
void EditSoilLayerProperties(TSoilProfile& Profile, TDLDrawing& Drawing, const TSoilMaterials& Soils,
                             IUserPrompts& Prompts, QWidget* Parent = nullptr);

}  // namespace orv
