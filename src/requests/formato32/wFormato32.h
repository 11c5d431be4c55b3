#pragma once
// The refund request form ("Formato 32"): the header row of T_SOLICITUD_32 bound to the
// window's field arrays by column position. Its parts live in several files:
// wFormato32Layout.cpp (controls), wFormato32.cpp (load, events, commands),
// wFormato32Config.cpp (field configuration), wFormato32Data.cpp (show, restore,
// take-over, save), wFormato32Rules.cpp (validation, annex detection).

#include <set>

#include "requests/form/RequestFormBase.h"

namespace q7305 {

namespace f32 {
// Column positions of T_SOLICITUD_32 the window names.
constexpr int kIdSolicitud = 0;
constexpr int kOficina = 1;
constexpr int kRfc = 2;
constexpr int kNombre = 3;
constexpr int kCurp = 4;
constexpr int kNoInterior = 7;
constexpr int kCodigoPostal = 12;
constexpr int kCorreo = 16;
constexpr int kLineaAerea = 19;
constexpr int kDatoAdicional = 23;
constexpr int kEjercicioDictamen = 24;
constexpr int kFechaDictamen = 25;
constexpr int kFolioDictamen = 26;
constexpr int kCuentaClabe = 28;
constexpr int kDerivaDe = 29;
constexpr int kPeriodoA = 30;
constexpr int kPeriodoB = 31;
constexpr int kTipoDeclaracion = 32;
constexpr int kFechaPresentacion = 33;
constexpr int kNoOperacion = 34;
constexpr int kFechaNormal = 35;
constexpr int kOperacionNormal = 36;
constexpr int kMontoNormal = 37;
constexpr int kMontoI = 38;
constexpr int kMontoJ = 39;
constexpr int kMontoK = 40;
constexpr int kOrigenSaldo = 41;
constexpr int kDatoOrigen = 42;
constexpr int kRfcRepresentante = 43;
constexpr int kCurpRepresentante = 44;
constexpr int kMarcaA = 48;
constexpr int kMarca10C = 53;
constexpr int kMarca11 = 59;
constexpr int kFechaCaptura = 58;
constexpr int kMarca13A = 64;
constexpr int kTipoSociedad = 65;
constexpr int kTipoDevolucion = 66;
constexpr int kImmex = 67;
constexpr int kAmortizaPerdidas = 86;
constexpr int kAplicaEstimulos = 87;
// Captions without a field of their own.
constexpr int kLblAmortiza = 88;
constexpr int kLblEstimulos = 89;
constexpr int kLblControlKor = 500;

// The 34 annex-mark columns, and their order left to right in the mark row.
const std::set<int>& markColumns();
const std::vector<int>& markRowOrder();
// The date columns and the amount columns.
inline const std::set<int> kDates{25, 30, 31, 33, 35};
inline const std::set<int> kAmounts{37, 38, 39, 40};
inline const std::set<int> kCombos{1, 19, 29, 32, 41, 65, 66, 86, 87};
}  // namespace f32

class wFormato32 : public RequestFormBase {
  Q_OBJECT
 public:
  explicit wFormato32(QWidget* parent = nullptr);
  ~wFormato32() override;

  // The load sequence (also run by the constructor's caller through abrirFormato32).
  void load();

  // The window's procedures.
  void ps_MostrarDatos();
  void ps_RestaurarDatos();
  void ps_ConsultaDatosExistentes();
  void ps_CalcularImporteSolicitado();
  void ps_ConfigurarCampos(int index);
  bool pf_ValidarDatos();
  bool pf_DetectarAnexos();
  void ps_GuardarDatos();

  bool mbMostrandoDatos = false;

 protected:
  void configureFields(int i) override { ps_ConfigurarCampos(i); }
  int pageOf(int i) const override;
  KeyClass keyClass(int i) const override;
  bool keepsCase(int i) const override { return i == f32::kCorreo; }
  int tabPosition(int i) const override;
  void textChanged(int i) override;
  void textLeft(int i) override;
  void amountEnteredOrLeft(int i) override;

 private:
  void buildLayout();
  QWidget* buildFront();
  QWidget* buildBack();
  void setupComboColumns();
  void loadCatalogs();
  void print();

  // Show helpers.
  void lockKeyFields(bool editable);
  void fillColumn(int i, const QVariant& value, bool takeOver);
  void selectKeyRow(int i, const QString& value);
  int columnSize(int i) const;
  QVariant columnValue(int i) const override;
  void showStoredValue(int i, const QVariant& value) override;
  void recalculate() override { ps_CalcularImporteSolicitado(); }
  // True while the data of the taxpayer's latest request are copied in.
  bool takingOver_ = false;

  // Configuration steps (wFormato32Config.cpp).
  void configureOffice();
  void configureOrigin();
  void configureRefundType(bool defaults);
  void configureIdeDeclaration(bool defaults);
  void configureBalanceDeclaration(const QString& concepto, bool defaults);
  void configureDeclarationType(bool defaults);

  // Rules helpers.
  bool checkRfc(int field, const QString& rfc, bool representative);
  bool checkCurp(int field, const QString& curp, const QString& rfc, bool representative);
  bool requiredText(int i);
  // The form's checks: validateField looks up the rule of a field (wFormato32Rules.cpp).
  bool validateField(int i);
  bool complementaria() const;
  bool badDictamenYear() const;
  bool checkOficina(int i);
  bool checkChosen(int i);
  bool checkTaxpayerRfc(int i);
  bool checkCorreo(int i);
  bool checkCuentaClabe(int i);
  bool checkTaxpayerCurp(int i);
  bool checkCodigoPostal(int i);
  bool checkLineaAerea(int i);
  bool checkDatoAdicional(int i);
  bool checkEjercicioDictamen(int i);
  bool checkFechaDictamen(int i);
  bool checkFolioDictamen(int i);
  bool checkPeriodo(int i);
  bool checkTipoDeclaracion(int i);
  bool checkFechaPresentacion(int i);
  bool checkNoOperacion(int i);
  bool checkFechaNormal(int i);
  bool checkOperacionNormal(int i);
  bool checkMontoNormal(int i);
  bool checkMonto(int i);
  bool checkDatoOrigen(int i);
  bool checkRepresentante(int i);
  bool checkTipoSociedad(int i);
  bool checkTipoDevolucion(int i);
  bool checkImmex(int i);
  bool checkSiNo(int i);
  QString conceptoTipo() const;
  int officeKey() const;
  void setMark(int i, bool on);
};

}  // namespace q7305
