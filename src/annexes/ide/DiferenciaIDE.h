#pragma once
// The IDE difference worksheet of a consolidated group (ANEXO 12 for a controlled company,
// ANEXO 13 for the consolidating one): a criterion (article 8, article 9 or the
// miscellaneous rule), the section that criterion uses, two grids of the difference already
// credited ('AD') and compensated ('CD'), the final determination and its comparison with
// the request's Formato 32 face. One window; each annex gives its data (DiferenciaDef) and
// its two small hooks (the criterion step and the formulas).

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "annexes/framework/AnnexSums.h"
#include "annexes/framework/AnnexWindow.h"
#include "base/Currency.h"
#include "grid/GridDropDown.h"

class QGroupBox;

namespace q7305::ide {

// One of the three labels that compare a result with the Formato 32 face.
struct Comparacion {
  QString columna;    // the column of T_SOLICITUD_32
  QString etiqueta;   // the text a difference is reported with
  QString diseno;     // the caption before the first comparison
  QString separador;  // between the text and the two amounts
};

struct DiferenciaDef {
  annex::AnnexDef annex;
  // The criterion list: the descriptions of "8", "9" and "R".
  QStringList descripciones;
  // Filled before the rate is looked up (so a window without a rate still holds it).
  bool criteriosAntesDeTasa = true;
  // Guardar stays enabled after the load (else the load leaves it disabled).
  bool guardarTrasCarga = false;
  // Fields of the article 8 and article 9 sections (each frame holds [first, last]).
  int art8Primero = 2, art8Ultimo = 6, art9Primero = 7, art9Ultimo = 12;
  // The income-tax credit of article 8, 0 and locked under "R".
  int creditoISR = 5;
  // The rate fields, and whether a rate of 0 is refused.
  std::vector<int> tasas;
  bool tasaMayorACero = true;
  // Under "8" or "R" the article 8 fields are checked only while they can be typed.
  bool soloHabilitados = false;
  // The fields fed by the sums of the grids ('AD', 'CD').
  int sumaA = 13, sumaB = 15;
  // The amount named when closing ("Importe a devolver: ").
  int importeADevolver = 19;
  // The A annex: its sums, read when the window loads (a sum without rows counts as 0).
  QString anexoA;       // "ANEXO 12A"
  QString tablaAnexoA;  // its rows
  std::vector<annex::SumItem> sumasAnexoA;
  std::array<Comparacion, 3> comparaciones;
  // The grid captions, used in the save and close messages.
  QString captionA, captionB;
  // Titles of the two frames and of their sections.
  QString tituloSeccion8, tituloSeccion9;
  // The result panel's heading, the grids' notes.
  QString notaA, notaB;
  QString tituloPestana;  // the outer tab's caption
  QStringList paginas;    // the inner tabs
};

class DiferenciaIDE : public annex::AnnexWindow {
  Q_OBJECT
 public:
  DiferenciaIDE(DiferenciaDef def, QWidget* parent);

  // Loaded values (the rate in percent; the A annex's sums); 0 until read.
  double mdTasa = 0;
  std::vector<double> sumas;
  // The same sums, exact; none for a sum beyond the range of money.
  std::vector<std::optional<Currency>> sumasExactas;

  const DiferenciaDef& diferencia() const { return d_; }
  QGroupBox* frame(int i) const { return frames_[i]; }
  QWidget* panelInterno(int i) const;  // SSPanel(3), (4), (5)
  QLabel* etiquetaComparacion(int i) const { return label(50 + i); }
  // Shared by both grids: a failed store in either silences the next after-update of either.
  bool mbErrorMalla = false;
  GridDropDown SSDDConceptos[2];
  GridDropDown SSDDDeclaraciones[2];

  // The key of the criterion shown ("8", "9", "R"), empty when the text is no item.
  QString criterio() const;
  void ps_HabilitarCriterio();
  void ps_CompararCaratula32();

 protected:
  // Guardar as the annex leaves it after loading.
  void afterLoad(bool loaded) override;
  // The annex's criterion step for a key that is an item (fields of the sections).
  virtual void aplicarCriterio(const QString& clave) = 0;
  // The annex's formulas after the sums of the grids are in their fields.
  virtual void formulas(const QString& clave) = 0;
  // The annex amount a comparison label reports, exact in ten-thousandths (a difference of
  // two stored amounts may pass money's range).
  virtual __int128 importeComparado(int i) const = 0;
  // The A annex's sums shown in their fields (load and show).
  virtual void mostrarSumas() = 0;
  // Grid A trims its operation number before its checks.
  virtual bool recortaOperacionA() const { return false; }
  // Compare after every calculation (ANEXO 12), or only when the data are shown.
  virtual bool comparaAlCalcular() const = 0;

  // Section look and state.
  void habilitarSecciones(bool art8, bool art9);
  void vaciar(int first, int last);
  void setTasa(int index);
  // d (or b) as an entered field, or locked at 0 under "R".
  void creditoEditable(bool editable);
  Currency suma(int i) const { return sumasExactas.at(i).value_or(Currency()); }
  // A field shows the A annex's sum i; empty when that sum is beyond the range of money
  // (the load said so).
  void mostrarSuma(int index, int i);

  void prepare() override;
  void calculate() override;
  bool validateField(int index) override;
  void afterShow(bool stored) override;
  QVariant storedValue(int index) const override;
  void afterStore(bool bMensaje) override;
  bool closeRule() override;
  void layoutPage(int page, QGridLayout* layout,
                  const std::vector<const annex::FieldDef*>& fields) override;

 private:
  // The row check of grid A (false) or grid B (true), in column order.
  bool revisarFila(annex::AnnexGrid& g, bool esB);
  void prepararMallas();
  // The sum of grid k's amounts that feeds its field (the grid's shownSums: a row store may
  // not push it past money's range).
  annex::ShownSums sumaDeMalla(int k) const;
  void leerSumasAnexoA();
  void leerCatalogos();
  void llenarCriterios();
  bool esTasa(int index) const;
  void section(QGridLayout* into, int first, int last);

  DiferenciaDef d_;
  QGroupBox* frames_[2] = {nullptr, nullptr};
  QWidget* internos_[3] = {nullptr, nullptr, nullptr};
};

// Columns of grid A and of grid B, by position (the handlers address them so).
enum ColumnaA { kConceptoA = 2, kImporteA, kDeclaracionA, kInicioA, kFinA, kOperacionA };
enum ColumnaB { kConceptoB = 2, kOtroB, kImporteB, kDeclaracionB, kInicioB, kFinB, kOperacionB };

// The two grids of a worksheet on its detail table: grid A ('AD', credits against income tax
// withheld) and grid B ('CD', compensations), as ANEXO 12 and ANEXO 13 differ in them.
struct MallasDef {
  QString tabla;
  QString captionA;
  QString ordenFilas;          // "ID_CONSECUTIVO DESC" or "ID_CONSECUTIVO ASC"
  int anchoFinA = 2196;        // width of grid A's end of period (design units)
  QString ayudaOperacionA;     // help text of grid A's operation number
  bool consecutivoEnB = true;  // grid B shows a hidden ID_CONSECUTIVO column
  QString captionOperacionB;
};
std::vector<annex::GridDef> mallasDiferencia(const MallasDef& m);

// What both worksheets declare alike: header labels, pages, the switches of the skeleton
// and the error labels the two share.
annex::AnnexDef definicionBase(const QString& window, const QString& caption, const QString& table,
                               const QStringList& pages);

// The fields of a worksheet, as both annexes declare them.
annex::FieldDef campoImporte(int index, const char* caption, int page, bool calculated,
                             const QString& help = {});
annex::FieldDef campoTasa(int index, const char* caption, const QString& help);
annex::FieldDef campoCriterio();
// The field recalculated whenever a grid's rows change (the sums of the two grids and what
// follows them).
annex::FieldDef sigueMallas(annex::FieldDef f);

}  // namespace q7305::ide
