#pragma once
// The compensation notice form ("Formato 41"): the header row of T_SOLICITUD_41 bound
// to the window's field arrays by column position, and the notice's compensated amounts
// (T_REMANENTES) in an editable grid. Its parts live in several files:
// wFormato41Layout.cpp (controls), wFormato41.cpp (load, events, commands, close checks),
// wFormato41Config.cpp (field configuration), wFormato41Data.cpp (show, restore,
// take-over, save), wFormato41Rules.cpp (validation, annex detection, compensated
// periods), wFormato41Grid.cpp (the compensated amounts grid and its row checks).

#include <set>
#include <vector>

#include "data/Recordset.h"
#include "requests/form/RequestFormBase.h"

namespace q7305 {

class DataGrid;
class GridDropDown;

namespace f41 {
// Column positions of T_SOLICITUD_41 the window names.
constexpr int kIdSolicitud = 0;
constexpr int kOficina = 1;
constexpr int kTipoAviso = 2;
constexpr int kNoComplementario = 3;
constexpr int kNoControlAviso = 4;
constexpr int kLineaAerea = 5;
constexpr int kRfc = 6;
constexpr int kNombre = 7;
constexpr int kCurp = 8;
constexpr int kCodigoPostal = 16;
constexpr int kTelefono = 19;
constexpr int kCorreo = 20;
constexpr int kProvieneDe = 22;
constexpr int kTipoDevAnt = 23;
constexpr int kDatoAdicional = 24;
constexpr int kCompensoContra = 25;
constexpr int kDatoCompensoContra = 26;
constexpr int kEjercicioDel = 27;
constexpr int kEjercicioAl = 28;
constexpr int kTipoDeclaracion = 29;
constexpr int kFechaPresentacion = 30;
constexpr int kNoOperacion = 31;
constexpr int kRfcRepresentante = 32;
constexpr int kCurpRepresentante = 33;
constexpr int kImportes = 37;  // N_IMPORTES_COMPENSADOS
constexpr int kMarcaA = 38;
constexpr int kFechaCaptura = 48;
constexpr int kMarca13A = 54;
constexpr int kTipoSociedad = 55;
constexpr int kTipoDevolucion = 56;
constexpr int kImmex = 57;
constexpr int kMarca1 = 72;
constexpr int kMarca7B = 75;
constexpr int kAmortizaPerdidas = 76;
constexpr int kAplicaEstimulos = 77;
// Labels without a field of their own.
constexpr int kLblAmortiza = 78;
constexpr int kLblEstimulos = 79;
constexpr int kLblNotaPortal = 24;
constexpr int kLblNotaIde = 26;
constexpr int kLblNotaIva = 28;
constexpr int kLblNotaIsr = 38;
constexpr int kLblNotaOperacion = 60;
constexpr int kLblMarcas = 250;
constexpr int kLblDel = 330;
constexpr int kLblAl = 331;
constexpr int kLblControlKor = 500;

// The 34 annex-mark columns, and the order of the mark row (annex 1 is not in it).
const std::set<int>& markColumns();
const std::vector<int>& markRowOrder();
inline const std::set<int> kDates{27, 28, 30};
inline const std::set<int> kCombos{1, 2, 5, 22, 25, 29, 55, 56, 76, 77};

// Columns of the compensated amounts grid (T_REMANENTES in table order).
namespace grid {
constexpr int kIdSolicitud = 0;
constexpr int kRemanente = 1;
constexpr int kNoControl = 2;
constexpr int kEjercicioDel = 3;
constexpr int kEjercicioAl = 4;
constexpr int kTipoDec = 5;
constexpr int kFPresenta = 6;
constexpr int kNoFolio = 7;
constexpr int kHistorico = 8;
constexpr int kActualizado = 9;
constexpr int kCantidadCompensa = 10;
constexpr int kRemanenteCompensa = 11;
constexpr int kIdRemanente = 12;
constexpr int kFCaptura = 13;
}  // namespace grid

// The grid's caption, quoted by several messages.
inline const QString kGridCaption =
    QStringLiteral("DATOS DEL ORIGEN DEL (LOS) IMPORTE(S) COMPENSADO(S)");
}  // namespace f41

class wFormato41 : public RequestFormBase {
  Q_OBJECT
 public:
  explicit wFormato41(QWidget* parent = nullptr);
  ~wFormato41() override;

  // The load sequence (run by abrirFormato41 before the window is shown).
  void load();

  // The window's procedures.
  void ps_MostrarDatos();
  void ps_RestaurarDatos();
  void ps_ConsultaDatosExistentes();
  void ps_ConfigurarCampos(int index);
  bool pf_ValidarDatos();
  bool pf_DetectarAnexos();
  void ps_GuardarDatos();
  // Counts of the stored compensated amounts wholly before / wholly from the boundary
  // year of `concepto`; false (after its message) when they cannot be counted.
  bool pf_ObtenerPeriodosCompensados(const QString& concepto, int& iAntes, int& iDespues);
  bool pf_CorregirAnexosISRIA(const QString& concepto);

  // The close checks of a "REGISTRO" user; true when the window may close.
  bool closeChecks();

  // The compensated amounts.
  DataGrid* SSOleDBGrid = nullptr;
  GridDropDown* SSDBDropDown = nullptr;
  // The grid's rows (the recordset the grid is bound to).
  Recordset* adoRSDetalle() const;
  // The grid's row checks before a row is stored (cancel set when refused).
  void rowChecks(bool& cancel);

  // The tax concept of the chosen compensation type (column 3 of combo 56).
  QString conceptoTipo() const;
  int officeKey() const;

 protected:
  void configureFields(int i) override { ps_ConfigurarCampos(i); }
  int pageOf(int i) const override;
  KeyClass keyClass(int i) const override;
  bool keepsCase(int i) const override { return i == f41::kCorreo; }
  int tabPosition(int i) const override;
  void textLeft(int i) override;
  void reject() override;

 private:
  void buildLayout();
  QWidget* buildFront();
  QWidget* buildBack();
  void setupComboColumns();
  void loadCatalogs();
  void print();

  // Grid.
  void setupGrid();
  void bindGrid();
  void gridKey(int& key);
  void gridBeforeInsert(bool& cancel);
  // The "NÚMERO TOTAL DE IMPORTES QUE COMPENSA EN ESTE TRÁMITE" as the window shows it.
  long declaredAmounts() const;
  void gridAfterUpdate();
  void gridBeforeDelete(bool& cancel, bool& displayPrompt);
  void gridAfterDelete();

  // Show helpers.
  void lockKeyFields(bool editable);
  void fillColumn(int i, const QVariant& value, bool takeOver);
  void selectKeyRow(int i, const QString& value);
  int columnSize(int i) const;
  QVariant columnValue(int i) const override;
  StoredForm storedForm(int i) const override;
  void showStoredValue(int i, const QVariant& value) override { fillColumn(i, value, false); }

  // Rules helpers.
  bool identityCheck(int field, const QString& result, bool representative);
  bool validateField(int i);
  bool plainText(int i);
  bool listAnswer(int i);
  void setMark(int i, bool on);

  Panel* frame5_ = nullptr;
  QWidget* frameDeclaracion_ = nullptr;
  // The row the grid's store in hand writes is a new amount (not an edit of a stored one).
  bool newAmount_ = false;
};

}  // namespace q7305
