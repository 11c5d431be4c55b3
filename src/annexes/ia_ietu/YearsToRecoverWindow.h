#pragma once
// What the two worksheets of this folder on the grid of years to recover (ANEXO 2A and
// ANEXO 2A BIS) share: the declaration of the year in their first five fields (dates,
// declaration type, operation number), the window's title over the header strip, the two
// sums beside the grid, the read-only worksheet pages, and the grid's store and closing
// steps. Each window declares its own fields, formulas and checks.

#include "annexes/framework/AnnexWindow.h"
#include "annexes/ia_ietu/YearsToRecoverGrid.h"

class QLabel;

namespace q7305 {

class YearsToRecoverWindow : public annex::AnnexWindow {
  Q_OBJECT
 public:
  // Field indexes of the declaration of the year, the same in both worksheets.
  enum DeclarationField {
    PERIODO_INICIAL = 1,
    PERIODO_FINAL = 2,
    TIPO_DECLARACION = 3,
    FECHA_PRESENTACION = 4,
    NUMERO_OPERACION = 5
  };

  YearsToRecoverGrid& years() { return years_; }

  // A field of a worksheet's table of fields.
  struct WorksheetField {
    int index;
    annex::FieldKind kind;
    const char* caption;
  };
  // What both worksheets declare alike, with the five fields of the declaration on page 1;
  // the window adds its name, table, pages, captions, labels and its own fields.
  static annex::AnnexDef worksheetDefinition();
  // A field of the worksheet on `page`; a calculated one is read-only (the formulas overwrite
  // it at every recalculation), a text takes digits only.
  static annex::FieldDef worksheetField(const WorksheetField& f, int page, bool calculated);

 protected:
  // A bold, wrapped heading over a block of the worksheet.
  static QLabel* heading(const QString& text, const QString& name);

  YearsToRecoverWindow(annex::AnnexDef def, const YearsToRecoverGrid::Params& years,
                       QWidget* parent);
  // Builds the window (from the window's own constructor, so its layout is used), puts its
  // title over the header strip and names the two sums beside the grid (bold, on the tool-tip
  // colour).
  void buildWorksheet(const QString& title, bool wrapTitle, int firstSum, int secondSum);
  // The declaration's dates from 2000 (the end of the year from 1990) up to today, the
  // declaration types, and the worksheet's pages closed to a reading profile.
  void prepare() override;
  // The stored declaration type and the operation number's length, the window's own part,
  // then the grid's look.
  void afterShow(bool stored) override;
  // The declaration type's stored key selects its entry.
  void showField(const annex::FieldDef& f, const QVariant& value) override;
  virtual void showWorksheet(bool stored) = 0;
  // A text field no longer than its column.
  void limitToColumn(int index);
  void afterStore(bool bMensaje) override;
  void afterHeaderStep() override;
  bool closeRule() override;

  YearsToRecoverGrid years_;
};

}  // namespace q7305
