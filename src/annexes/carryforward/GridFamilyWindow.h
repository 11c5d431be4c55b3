#pragma once
// One grid-only window class serving a family of annexes, each on a table of its own (ANEXO
// 8B, 9B and 10B; ANEXO 8C and 9C): the head of each annex's declaration from its names, the
// headings fitted to the captions, and the delete of every row.

#include "annexes/framework/AnnexWindow.h"

namespace q7305 {

class GridFamilyWindow : public annex::AnnexWindow {
  Q_OBJECT
 public:
  // What tells the annexes of a family apart in the head of their declaration.
  struct Names {
    const char* ventana;
    const char* titulo;
    const char* tabla;    // the table of the grid
    const char* pestana;  // the outer tab's caption, "" for none
    const char* carga;
    const char* descarga;
  };

  // Window, design caption, header strip (RFC, name, year), outer tab and the labels of
  // load and unload, without subreports (the window adds its grid on `tabla`).
  static annex::AnnexDef familyDefinition(const Names& names);
  // The grid's texts of the family: titles, the year's duplicate rule, the other error's
  // "Código" and the delete of every row.
  static annex::GridTexts familyTexts();
  // The note under the grid on the operation number ("**").
  static QString notaNumeroOperacion();

  // Delete-all: both Eliminar and Imprimir end disabled, also when there was nothing.
  void btnEliminar_Click() override;

 protected:
  using AnnexWindow::AnnexWindow;
  // Every caption whole: the headings grow to the tallest wrapped caption and its band.
  void afterLoad(bool loaded) override;
};

}  // namespace q7305
