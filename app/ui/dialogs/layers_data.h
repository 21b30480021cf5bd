// Tlayers_data ("Soil layers data"): where the user keeps the project's soil
// materials. The dialog edits a copy of the materials, one row each; only OK
// hands the rows back. Materials deleted from the list are
// remembered in the order they were deleted, so the caller renumbers the soil
// profiles only when the user confirms.
//
// The dialog lives as long as the main window: its fields keep their values
// between showings; the rows are rebuilt from the materials at every showing.
#pragma once

#include <QDialog>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/section/soil_material.h"
#include "cad/render/color.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace orv {

class IDrawingServices;
class IUserPrompts;
class TColorPicker;
class TNumberEdit;

class Tlayers_data : public QDialog {
  Q_OBJECT

 public:
  explicit Tlayers_data(IUserPrompts& Prompts, QWidget* Parent = nullptr);
  ~Tlayers_data() override;

  // Builds the rows from the materials, as at every showing.
  void Load(const TSoilMaterials& Soils);
  // Loads Soils and shows the dialog modally; answers whether OK closed it.
  bool Execute(const TSoilMaterials& Soils);

  // After OK: the materials of the rows, each numbered by its row, with both
  // offsets "0.00".
  const TSoilMaterials& Soils() const { return FResult; }
  // After OK: the material numbers deleted, each as it stood when it was
  // deleted, in the order of the deletions.
  const std::vector<std::int32_t>& Deletions() const { return FDeletions; }

  // The rows as they stand (for the caller's checks and tests): the five
  // texts of each row's sub-items and its colour.
  std::int32_t RowCount() const { return static_cast<std::int32_t>(FRows.size()); }
  std::vector<std::string> RowTexts(std::int32_t Row) const;
  TColor RowColor(std::int32_t Row) const;

  // The controls, by their names on the form.
  QTableWidget* soils1 = nullptr;
  TNumberEdit* NumericEditor1 = nullptr;  // "Bulk unit wt."
  TNumberEdit* NumericEditor5 = nullptr;  // "Saturated wt."
  TNumberEdit* NumericEditor2 = nullptr;  // "Friction angle"
  TNumberEdit* NumericEditor3 = nullptr;  // "Cohesion"
  QLineEdit* desc = nullptr;              // "Description"
  TColorPicker* cp = nullptr;             // "Color"
  QPushButton* xibutton1 = nullptr;       // "Add"
  QPushButton* xibutton2 = nullptr;       // "Update"
  QPushButton* xibutton3 = nullptr;       // "Delete layer"
  QPushButton* xibutton4 = nullptr;       // OK
  QPushButton* BitBtn1 = nullptr;         // Cancel

 protected:
  void hideEvent(QHideEvent* Event) override;

 private:
  // One material as the dialog edits it, with the colour it shows: a colour
  // text that names no colour shows white and is handed back unchanged.
  struct TRow {
    TSoilMaterial Material;
    TColor Colour = clBlack;
  };

  void soils1Click();
  void XiButton1Click();
  void XiButton2Click();
  void XiButton3Click();
  void XiButton4Click();
  void descExit();
  void FormClose();

  std::int32_t SelectedRow() const;
  void ShowRows();
  void ShowRow(std::int32_t Row);
  // A row of the data fields' values, the numbers written with Precision
  // digits and 2 decimals (Add and Update differ there).
  TRow RowOfFields(std::int32_t Precision) const;
  // The description field's text as code-page bytes; a blank text is "-".
  std::string DescriptionBytes() const;

  IUserPrompts& FPrompts;
  std::vector<TRow> FRows;
  std::vector<std::int32_t> FDeletions;
  TSoilMaterials FResult;
};

// The "Soil Material" command: Dialog over the soils list Soils. On OK the
// list takes the dialog's materials and the soil profiles of Drawing follow the
// deletions made (RemoveSoilMaterial, in order); on Cancel nothing changes.
// Answers whether the user confirmed.
bool EditSoilMaterials(Tlayers_data& Dialog, TSoilMaterials& Soils, IDrawingServices& Drawing);

}  // namespace orv
