/*
 * Captures a declaration of 53 fields on two pages and, on a third, a grid of operations whose
 * taxes are worked out row by row. kFields drives both the description in definition() and the
 * choice of check in validateField(), so a field's entry there decides how it looks and what it
 * accepts. prepare() loads the lists and date limits, and fillWithoutRow() proposes values from
 * the session and the request's data. In the grid, rowChecks() cleans a row and derives its taxes,
 * and calculate() then adds up the rows. The main data have to be saved before grid rows can be
 * captured.
 */
#include "annexes/iva/wAnexoHTIVA1.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "annexes/framework/Columns.h"
#include "annexes/framework/PendingChanges.h"
#include "base/Clock.h"
#include "base/Runtime.h"
#include "controls/CatalogCombo.h"
#include "controls/CurrencyEdit.h"
#include "controls/DateCombo.h"
#include "controls/Validators.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;

namespace {

// The way validateField() judges a field. Each value except None also marks the field as required
// in definition().
enum class Check { Required, None, List, Date, Time, Email, Rfc, Curp };

// One entry of the table below. Captions are UTF-8 literals, so they have to pass through
// QString::fromUtf8() before they are shown.
struct Field {
  int index;
  FieldKind kind;
  const char* caption;
  // The fields set to true here receive their values from fillWithoutRow(); fields 4 and 8 are
  // filled there too but stay open to editing.
  bool readOnly;
  Check check;
};

// The index is what field(), label() and the checks use; the number inside a caption is
// independent of it, so field 36 is captioned 38. Fields 10 and 11 are read-only and need only be
// present, while the RFC and CURP typed in 24 and 25 go through the full checks.
const Field kFields[] = {
    {1, FieldKind::Text, "4. RFC:", true, Check::Required},
    {2, FieldKind::Text, "3. NOMBRE O RAZÓN SOCIAL:", true, Check::Required},
    {3, FieldKind::Text, "5. CURP:", true, Check::None},
    {4, FieldKind::Text, "6. DOMICILIO:", false, Check::Required},
    {5, FieldKind::Text, "7. TELÉFONO:", true, Check::Required},
    {6, FieldKind::Text, "8. CORREO ELECTRÓNICO", true, Check::Required},
    {7, FieldKind::Text, "9. ACTIVIDAD:", true, Check::Required},
    {8, FieldKind::Text, "10. NOMBRE", false, Check::Required},
    {9, FieldKind::Text, "11. NACIONALIDAD", false, Check::Required},
    {10, FieldKind::Text, "12. RFC", true, Check::Required},
    {11, FieldKind::Text, "13. CURP", true, Check::Required},
    {12, FieldKind::Text, "14. DOMICILIO", false, Check::Required},
    {13, FieldKind::Text, "15. TELEFÓNO", false, Check::Required},
    {14, FieldKind::Text, "16. CORREO ELECTRÓNICO", false, Check::Email},
    {15, FieldKind::Date, "17. FECHA DE SU DESIGNACIÓN", false, Check::Date},
    {16, FieldKind::Text, "18. ESCRITURA NO.", false, Check::Required},
    {17, FieldKind::Date, "19. FECHA DE LA ESCRITURA", false, Check::Date},
    {18, FieldKind::Text, "20. NOMBRE DEL NOTARIO", false, Check::Required},
    {19, FieldKind::Text, "21. NO. DE NOTARIO", false, Check::Required},
    {20, FieldKind::Text, "22. MUNICIPIO", false, Check::Required},
    {21, FieldKind::List, "23. ESTADO", false, Check::List},
    {22, FieldKind::Text, "24. TIPO DE PODER OTORGADO", false, Check::Required},
    {23, FieldKind::Text, "25. NOMBRE", false, Check::Required},
    {24, FieldKind::Text, "26. RFC", false, Check::Rfc},
    {25, FieldKind::Text, "27. CURP", false, Check::Curp},
    {26, FieldKind::Text, "28. NO. DE REGISTRO ANTE LA MOZIR", false, Check::Required},
    {27, FieldKind::Text, "29. DOMICILIO", false, Check::Required},
    {28, FieldKind::Text, "30. TELÉFONO", false, Check::Required},
    {29, FieldKind::Text, "31. CORREO ELECTRÓNICO", false, Check::Email},
    {30, FieldKind::Text, "32. MIEMBRO ACTIVO DEL COLEGIO", false, Check::Required},
    {31, FieldKind::Text, "33. PERSONA MORAL A QUIEN PRESTA SUS SERVICIOS", false, Check::Required},
    {32, FieldKind::Text, "34. RFC DE LA PERSONA MORAL", false, Check::Rfc},
    {33, FieldKind::Text, "35. NO. DE REGISTRO ANTE LA MOZIR DE LA PERSONA MORAL", false,
     Check::Required},
    {34, FieldKind::Text, "36. NO. DE REGLA DE LA RESOLUCIÓN MISCELÁNEA FISCAL", false,
     Check::Required},
    {35, FieldKind::Numeric, "37. AÑO DE LA RESOLUCIÓN MISCELÁNEA FISCAL", false, Check::Required},
    {36, FieldKind::Currency, "38. SALDO A FAVOR DEL IMPUESTO AL VALOR AGREGADO", true,
     Check::Required},
    {37, FieldKind::Currency, "40. IMPUESTO AL VALOR AGREGADO CAUSADO ", false, Check::Required},
    {38, FieldKind::Currency, "41. IMPUESTO AL VALOR AGREGADO ACREDITABLE", false, Check::Required},
    {39, FieldKind::Text, "39. MES Y AÑO AL QUE CORRESPONDE EL SALDO", true, Check::Required},
    {40, FieldKind::Date, "44. FECHA DE LA DECLARACIÓN VIA INTERNET", false, Check::Date},
    {41, FieldKind::List, "45. TIPO DECLARACIÓN", false, Check::List},
    {42, FieldKind::Text, "46. HORA DE PRESENTACIÓN DE LA DECLARACIÓN", false, Check::Time},
    {43, FieldKind::Text, "47. NÚMERO DE OPERACIÓN", false, Check::Required},
    {44, FieldKind::List, "52. TIPO DE SOLICITUD DE LA DEVOLUCIÓN", false, Check::List},
    {45, FieldKind::Text,
     "55. TASA O TASAS A LAS QUE ESTÁ GRAVADA LA ACTIVIDAD DEL CONTRIBUYENTE, EN EL PERÍODO DE LA "
     "PRESENTE DECLARATORIA",
     false, Check::Required},
    {46, FieldKind::Numeric, "56 % DEL ALCANCE DE LAS FACTURAS REVISADAS", false, Check::Required},
    {47, FieldKind::Numeric,
     "57. % DEL ALCANCE DE LAS FACTURAS REVISADAS DONDE SE COMPROBÓ QUE SE TRASLADA EL IMPUESTO A "
     "LOS CLIENTES",
     false, Check::Required},
    {48, FieldKind::Numeric,
     "58. % DEL ALCANCE DE LOS DEPÓSITOS COTEJADOS EN LOS ESTADOS DE CUENTA BANCARIOS DEL "
     "CONTRIBUYENTE",
     false, Check::Required},
    {49, FieldKind::Numeric, "59. % DE LA DOCUMENTACIÓN DE OPERACIONES DE EXPORTACIÓN REVISADA",
     false, Check::Required},
    {50, FieldKind::Numeric,
     "60. % DEL ALCANCE DE LA REVISIÓN A LA DOCUMENTACIÓN EN LA CUAL LE TRASLADARON EL IMPUESTO AL "
     "VALOR AGREGADO ACREDITABLE AL CONTRIBUYENTE",
     false, Check::Required},
    {51, FieldKind::Numeric,
     "64. % DEL IMPUESTO AL VALOR AGREGADO ACREDITABLE REVISADO, RESPECTO DEL TOTAL ACREDITABLE "
     "DEL MES",
     false, Check::Required},
    {52, FieldKind::Currency,
     "65. IMPUESTO AL VALOR AGREGADO ACREDITABLE CORRESPONDIENTE A LAS OPERACIONES DE IMPORTACIÓN "
     "DEL PERÍODO POR EL QUE EMITE LA DECLARATORIA",
     false, Check::Required},
    {53, FieldKind::Numeric,
     "66. % DE DOCUMENTACIÓN REVISADA, RESPECTO DEL IMPUESTO AL VALOR AGREGADO ACREDITABLE EN "
     "IMPORTACIONES",
     false, Check::Required},
};

// Linear search over the 53 entries, short enough to repeat at each validation.
Check checkOf(int index) {
  for (const Field& f : kFields)
    if (f.index == index) return f.check;
  // An index that is not in the table counts as None, so validateField() accepts it.
  return Check::None;
}

// Turns kFields into the base class's field descriptions, adds the limits that concern single
// fields, and then describes the grid.
AnnexDef definition() {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoHTIVA1");
  d.designCaption = QStringLiteral("ANEXO 1 ");
  d.closeFirstInTabOrder = true;
  d.table = QStringLiteral("T_ANEXO_HTIVA1");
  d.headerLabels = 0;
  // The third page has no entry in kFields: it belongs to the grid, whose page is set to 2 below.
  // The order of this list is the page number used by layoutPage() and by the calls to
  // setCurrentIndex().
  d.pages = {QStringLiteral("DATOS DEL CONTRIBUYENTE, REPRESENTANTE LEGAL Y CPR"),
             QStringLiteral("DATOS DEL IVA CAUSADO Y ACREDITABLE"), wAnexoHTIVA1::kProveedores};
  d.tabCaption = QStringLiteral("ANEXO 1  -  DECLARATORIA DEL CPR");
  d.keepColonInMessages = true;
  d.saveOrder = SaveOrder::CalculateFirst;
  // Besides the commands, the constructor connects focus events of certain amounts and lists to
  // the calculation.
  d.recalculation = Recalculation::OnCommands;
  d.readOnlyLook = ReadOnlyLook::Own;
  d.labels.load = QStringLiteral("ps_CargarAnexo1...");
  d.labels.validate = QStringLiteral("pf_ValidarDatos");
  d.labels.save = QStringLiteral("ps_GuardarDatos...");
  d.labels.restore = QStringLiteral("RestaurarDatos...");
  d.labels.remove = QStringLiteral("EliminarRegistro...");
  d.texts.pendingChanges.text = pendingChangesSpaced();
  for (const Field& f : kFields) {
    // Fields 1 to 33 go to page 0 and 34 to 53 to page 1. A field is required exactly when it has
    // a check, which leaves out field 3 alone.
    FieldDef fd{.index = f.index,
                .kind = f.kind,
                .caption = QString::fromUtf8(f.caption),
                .page = f.index <= 33 ? 0 : 1,
                .required = f.check != Check::None,
                .readOnly = f.readOnly};
    // Telephone numbers take digits and hyphens only. Field 5 needs no such filter because it is
    // read-only.
    if (f.index == 13 || f.index == 28) fd.allowed = QStringLiteral("0123456789-");
    if (f.index == 19) fd.allowed = QStringLiteral("0123456789");
    // The colon is let through because the check of this field expects the form ##:##.
    if (f.index == 42) fd.allowed = QStringLiteral("0123456789:");
    // E-mail addresses keep the case in which they are typed.
    if (f.index == 14 || f.index == 29) fd.upperCase = false;
    // The year is a whole number within the range of a signed 16-bit integer. It is Numeric like
    // the percentages, so the next condition has to exclude it.
    if (f.index == 35) {
      fd.decimals = 0;
      fd.minimum = -32768;
      fd.maximum = 32767;
    }
    // The remaining Numeric fields, 46 to 51 and 53, are percentages from 0 to 100 with one
    // decimal, such as 99.5.
    if (f.kind == FieldKind::Numeric && f.index != 35) {
      fd.decimals = 1;
      fd.minimum = 0;
      fd.maximum = 100;
    }
    // These two lists are fixed. The third list field, 21, gets its rows from a table in
    // prepare().
    if (f.index == 41) fd.list = {QStringLiteral("NORMAL"), QStringLiteral("COMPLEMENTARIA")};
    if (f.index == 44) fd.list = {QStringLiteral("TOTAL"), QStringLiteral("TOTAL DEL REMANENTE")};
    if (f.index == 8)
      fd.toolTip = QStringLiteral(
          "Nombre del Representante Legal anteponiendo las siglas de su  "
          "profesión.");
    if (f.index == 18)
      fd.toolTip = QStringLiteral(
          "Nombre del Notario Público anteponiendo las siglas de su  "
          "profesión.");
    if (f.index == 23)
      fd.toolTip = QStringLiteral("Nombre del CPR anteponiendo las siglas de su profesión.");
    d.fields.push_back(fd);
  }

  // Describes the grid of page 2, whose rows are stored in their own table under the request's
  // identifier.
  GridDef g;
  g.table = QStringLiteral("T_ANEXO_HTIVA1_DETALLE");
  // The request is part of the key, so the same operation type and RFC may appear again in another
  // request but not twice in this one.
  g.keyColumns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("CVE_OPERACION"),
                  QStringLiteral("PRO_RFC")};
  g.caption = wAnexoHTIVA1::kProveedores;
  g.page = 2;
  g.followsHeader = true;
  g.handlesErrors = false;
  // Shorthand for the five amounts that are typed; the taxes and their total use
  // computedAmountColumn() instead.
  auto amount = [](const char* field, const char* caption) {
    return amountColumn({.field = field, .caption = caption, .width = kColumnWidth});
  };
  // The typed columns stand together, from CVE_OPERACION to MONTO_AL16, and rowChecks() walks that
  // span by number. A column inserted between them would become mandatory as well.
  g.columns = {
      requestIdColumn(),
      {.field = "CVE_OPERACION",
       .caption = "TIPO DE OPERACIÓN*",
       .width = 170,
       .rule = KeyRule::ListOnly},
      rfcColumn({.field = "PRO_RFC", .caption = "RFC*", .width = 120}),
      nameColumn({.field = "PRO_NOMBRE", .caption = "NOMBRE O DENOMINACIÓN SOCIAL", .width = 220}),
      amount("MONTO_AL0", "IMPORTE AL 0%"),
      amount("MONTO_AL10", "IMPORTE AL 10%"),
      amount("MONTO_AL11", "IMPORTE AL 11%"),
      amount("MONTO_AL15", "IMPORTE AL 15%"),
      amount("MONTO_AL16", "IMPORTE AL 16%"),
      computedAmountColumn("MONTO_IVA10", "I.V.A CAUSADO AL 10%"),
      computedAmountColumn("MONTO_IVA11", "I.V.A CAUSADO AL 11%"),
      computedAmountColumn("MONTO_IVA15", "I.V.A CAUSADO AL 15%"),
      computedAmountColumn("MONTO_IVA16", "I.V.A CAUSADO AL 16%"),
      computedAmountColumn("MONTO_TOTAL", "IMPORTE TOTAL"),
      captureTimeColumn(),
  };
  // MONTO_TOTAL is the sum of a row's four taxes, not of its amounts, so the figure under the grid
  // is the tax caused.
  g.totals = {QStringLiteral("MONTO_TOTAL")};
  g.totalsCaption = QStringLiteral("TOTAL DE IVA CAUSADO:");
  g.notes = {QStringLiteral("* Debe ser única la combinación: Tipo de operación +  RFC")};
  g.texts = GridTexts::rowSaved();
  // Shown when rows are attempted before the main data exist. It names the section with the same
  // constant as the page and the grid, so the wording stays in step.
  g.texts.headerFirst = {
      QStringLiteral("Para poder capturar ") + wAnexoHTIVA1::kProveedores +
          QStringLiteral(" es necesario que primero guarde los datos principales."),
      64, kAviso};
  d.grids.push_back(g);
  return d;
}

}  // namespace

// The grid's list and hooks are set before build(); the connections to the fields come after it.
wAnexoHTIVA1::wAnexoHTIVA1(QWidget* parent) : AnnexWindow(definition(), parent) {
  // The grid gets the address of the list, which is still empty here and is filled in prepare().
  // The list therefore has to stay in place for as long as the grid uses it.
  grid()->setDropDown(CVE_OPERACION, &SSDDTipoOperaciones);
  // rowChecks() is also where the computed columns are written, so without this hook a row would
  // keep no taxes.
  grid()->rowChecks = [this](AnnexGrid& g) { return rowChecks(g); };
  // Each tax from its amount, the total from the taxes.
  grid()->setRowCheckReads({{MONTO_AL10, MONTO_AL11, MONTO_AL15, MONTO_AL16, MONTO_IVA10,
                             MONTO_IVA11, MONTO_IVA15, MONTO_IVA16, MONTO_TOTAL}});
  // The message about the stored row comes first; only once it has been shown does headerStep()
  // run.
  grid()->afterStore = [this] {
    showMessage(grid()->def().texts.stored);
    headerStep();
  };
  build();
  // The total follows the amounts: entering or leaving an amount, leaving a list.
  for (int i : {36, 37, 38, 52}) {
    // These four indexes are Currency fields in kFields. If one changed to a kind with another
    // editor, the cast would give null and its connections would not be made.
    auto* e = qobject_cast<CurrencyEdit*>(field(i));
    connect(e, &CurrencyEdit::gotFocus, this, &wAnexoHTIVA1::ps_CamposCalculados);
    connect(e, &CurrencyEdit::lostFocus, this, &wAnexoHTIVA1::ps_CamposCalculados);
  }
  // The three fields of kind List, which is what the cast to CatalogCombo relies on.
  for (int i : {21, 41, 44})
    connect(qobject_cast<CatalogCombo*>(field(i)), &CatalogCombo::lostFocus, this,
            &wAnexoHTIVA1::ps_CamposCalculados);
}

// Puts each label and its field on one row and inserts a heading wherever a section begins.
void wAnexoHTIVA1::layoutPage(int page, QGridLayout* layout,
                              const std::vector<const FieldDef*>& fields) {
  // Keyed by the first field of each section. If that field moved to another index, its heading
  // would vanish or land elsewhere. The map is built once and shared by the calls for every page.
  static const std::map<int, const char*> headings = {
      {1, "DATOS DEL CONTRIBUYENTE"},
      {8, "DATOS DEL REPRESENTANTE LEGAL"},
      {23, "DATOS DEL CPR"},
      {34, "DE CONFORMIDAD CON LO SEÑALADO EN EL ARTÍCULO 52 FRACCIÓN II DEL CFF..."},
      {46, "I. POR LO QUE SE REFIERE AL IMPUESTO AL VALOR AGREGADO CAUSADO..."},
      {50, "II. POR LO QUE SE REFIERE AL IMPUESTO AL VALOR AGREGADO ACREDITABLE..."}};
  // row counts grid rows, headings included; heading counts only the headings of this page.
  int row = 0, heading = 0;
  for (const FieldDef* f : fields) {
    auto h = headings.find(f->index);
    if (h != headings.end()) {
      auto* l = new QLabel(QStringLiteral("<b>%1</b>").arg(QString::fromUtf8(h->second)));
      // Each page of fields has three headings, so page 0 yields the names 0 to 2 and page 1
      // yields 3 to 5. A fourth heading on page 0 would repeat the name of the first one on page
      // 1.
      l->setObjectName(QStringLiteral("lblEncabezado%1").arg(page * 3 + heading++));
      layout->addWidget(l, row++, 0, 1, 2);
    }
    layout->addWidget(label(f->index), row, 0);
    layout->addWidget(field(f->index), row, 1);
    ++row;
  }
  // row now points just past the last field, so the note closes the page across both columns.
  if (page == 0) {
    auto* note = new QLabel(
        QStringLiteral("* LOS DATOS DE LOS CAMPOS INHABILITADOS SE OBTIENEN DEL FORMATO 32."));
    note->setObjectName(QStringLiteral("lblEtiquetas4"));
    layout->addWidget(note, row, 0, 1, 2);
  }
  // Spare width is shared two to three between captions and fields, which leaves room for the long
  // captions.
  layout->setColumnStretch(0, 2);
  layout->setColumnStretch(1, 3);
}

// Sets what the description cannot hold: date limits that depend on the current day, and lists
// read from the database.
void wAnexoHTIVA1::prepare() {
  // The three Date fields. The upper limit agrees with validateField(), which also refuses dates
  // after today.
  for (int i : {15, 17, 40}) {
    auto* d = qobject_cast<DateCombo*>(field(i));
    d->setMinDate(QDate(1990, 1, 1));
    d->setMaxDate(today());
  }
  auto* estados = qobject_cast<CatalogCombo*>(field(21));
  // Emptied first, so that preparing the window again does not double the rows.
  estados->clearRows();
  estados->setColumns({QStringLiteral("CLAVE"), QStringLiteral("DESCRIPCIÓN")});
  estados->setDisplayColumn(1);
  // Display and value are both column 1, so the field's value is the state's description and not
  // its key.
  estados->setValueColumn(1);
  Recordset rs;
  // The columns are read by position: the first two of the table have to be the key and the
  // description, in that order.
  rs.open(gcnConexion, QStringLiteral("SELECT * FROM CAT_ENTIDADES ORDER BY CVE_ENTIDAD"), {},
          QStringLiteral("ps_CargarAnexo1"));
  // A tab separates the columns of a list row. Descriptions are put in capitals before they are
  // added.
  for (; !rs.eof(); rs.moveNext())
    estados->addItemText(displayText(rs.field(0)) + QStringLiteral("\t") +
                         displayText(rs.field(1)).toUpper());
  // The grid already holds the address of this list, so its contents are replaced in place.
  SSDDTipoOperaciones.clear();
  SSDDTipoOperaciones.setColumns({QStringLiteral("CLAVE"), QStringLiteral("DESCRIPCIÓN")});
  SSDDTipoOperaciones.setDisplayColumn(1);
  // The same recordset is opened again; the states are already copied into their list by now.
  rs.open(gcnConexion, QStringLiteral("SELECT * FROM CAT_OPERACIONES ORDER BY CVE_OPERACION"), {},
          QStringLiteral("ps_CargarAnexo1"));
  for (; !rs.eof(); rs.moveNext())
    SSDDTipoOperaciones.addItem(displayText(rs.field(0)) + QStringLiteral("\t") +
                                displayText(rs.field(1)).toUpper());
  SSDDTipoOperaciones.setColumnWidth(1, 240);
}

// No field of the form itself is derived; the only sums are the totals below the grid.
void wAnexoHTIVA1::calculate() { grid()->computeTotals(); }

// Proposes the starting values: balance and period from the session, the rest from the data of the
// current request.
void wAnexoHTIVA1::fillWithoutRow() {
  setAmount(36, Currency::fromDouble(gdImporteSaldo));
  // The month is read from the first two characters of gsPeriodo and the year from the last four,
  // so a period that begins with 03 and ends in 2009 gives the name of the third month, " DEL "
  // and 2009.
  setFieldText(39, fg_NombreMes(qint16(val(gsPeriodo.left(2))), true) + QStringLiteral(" DEL ") +
                       gsPeriodo.right(4));
  Recordset rs;
  // The request identifier is passed as a parameter. The values are taken by column position from
  // 1 to 18, so the order of the view's columns is part of the contract with the lines below.
  rs.open(gcnConexion,
          QStringLiteral("SELECT * FROM SQL_EXTRAEDATOS_ANEXO1_32 WHERE ID_SOLICITUD = ?"),
          {gsIdSolicitud}, QStringLiteral("ps_MostrarDatos"));
  auto p = [&](int i) { return displayText(rs.field(i)); };
  setFieldText(1, p(1));
  setFieldText(2, p(2));
  setFieldText(3, p(3));
  // One address from nine columns, 4 to 12. The labels are fixed text, so an empty part still
  // leaves its label, as in ", NO. INT. " followed directly by ", ENTRE "; the field can be edited
  // to tidy that up.
  setFieldText(4, p(4) + QStringLiteral(", NO. EXT. ") + p(5) + QStringLiteral(", NO. INT. ") +
                      p(6) + QStringLiteral(", ENTRE ") + p(7) + QStringLiteral(" Y ") + p(8) +
                      QStringLiteral(", COL. ") + p(9) + QStringLiteral(", C.P. ") + p(10) +
                      QStringLiteral(", ") + p(11) + QStringLiteral(", ") + p(12));
  setFieldText(5, p(13));
  setFieldText(6, p(14));
  setFieldText(7, p(15));
  // The prefix marks the place for the professional abbreviation that the field's tooltip asks
  // for. Column 18 is used here, while 16 and 17 go to fields 10 and 11.
  setFieldText(8, QStringLiteral("[SIGLAS] ") + p(18));
  setFieldText(10, p(16));
  setFieldText(11, p(17));
}

// Runs the same way whether or not a stored row was shown: calculation first, then the repaint.
void wAnexoHTIVA1::afterShow(bool) {
  ps_CamposCalculados();
  grid()->grid()->refresh();
}

// Without bMensaje only the repaint takes place, so a silent save neither shows a box nor changes
// the page.
void wAnexoHTIVA1::afterStore(bool bMensaje) {
  if (bMensaje) {
    const QString head = QStringLiteral("Datos registrados correctamente.") + kCrLf + kCrLf;
    // The advice depends on the grid: with rows present the user is sent on to the other annexes,
    // otherwise to the grid that still has to be filled.
    if (grid()->rows() > 0) {
      showMessage(Message{head + QStringLiteral("Puede continuar con la captura de datos de los "
                                                "otros anexos correspondientes."),
                          64, kAviso});
    } else {
      showMessage(Message{head + QStringLiteral("Puede continuar con la captura de los ") +
                              kProveedores + QStringLiteral("."),
                          64, kAviso});
      // Page 2 is the grid's page; the switch comes after the message that announces it.
      pages()->setCurrentIndex(2);
    }
  }
  grid()->grid()->refresh();
}

void wAnexoHTIVA1::afterHeaderStep() { grid()->grid()->refresh(); }

// Brings the user back to the first page, where the main data begin.
void wAnexoHTIVA1::missingSectionsRefused() { pages()->setCurrentIndex(0); }

// Returns true to accept the field. Each refusal goes through failField(), whose result is passed
// back, so a single bad field makes the validation fail.
bool wAnexoHTIVA1::validateField(int index) {
  const QString caption = messageCaption(index);
  const QString text = fieldText(index);
  // Ordinary refusals share the same icon and title; only the question about RFC or CURP builds
  // its own message.
  auto fail = [&](const QString& message) {
    return failField(index, Message{message, 16, kAviso});
  };
  auto campo = [&](const QString& rest) { return QStringLiteral("El campo ") + caption + rest; };
  switch (checkOf(index)) {
    // Accepted without even the base class's check; in kFields this concerns field 3.
    case Check::None:
      return true;
    case Check::Required:
      return AnnexWindow::validateField(index);
    case Check::List: {
      // Typed text is not enough: it has to match a row of the list, so a state that is absent
      // from the table is refused.
      auto* combo = qobject_cast<CatalogCombo*>(field(index));
      if (text.isEmpty() || !combo->isListItem())
        return fail(
            campo(QStringLiteral(" es requerido, por favor seleccione un dato de la lista.")));
      return true;
    }
    case Check::Date: {
      // The text is parsed before it is compared, so an unreadable date gets its own message and
      // *d is read only when it holds a date.
      const auto d = parseDate(text);
      if (!d) return fail(campo(QStringLiteral(" es incorrecto, por favor corrija el dato.")));
      // The comparison is strict, so today's date is accepted.
      if (*d > today())
        return fail(campo(
            QStringLiteral(" no puede ser mayor a la fecha actual, por favor corrija el dato.")));
      return true;
    }
    case Check::Time:
      // The pattern wants two digits on each side of the colon: 09:30 passes, 9:30 does not.
      if (!like(text, u"##:##"))
        return fail(
            campo(QStringLiteral(" es incorrecto, por favor proporcione un dato correcto.")) +
            kCrLf + kCrLf + QStringLiteral("Debe tener el formato ##:##"));
      return true;
    case Check::Email: {
      // An empty result means the address is accepted; otherwise the returned text becomes the
      // start of the message.
      const QString m = fg_ValidarCorreo(text);
      if (!m.isEmpty()) return fail(m + QStringLiteral(", por favor corrija el dato."));
      return true;
    }
    case Check::Rfc:
    case Check::Curp: {
      // An empty RFC is left to the base class, as with a plain required field, so the user is not
      // asked whether to keep a blank value.
      if (checkOf(index) == Check::Rfc && text.isEmpty()) return AnnexWindow::validateField(index);
      const bool rfc = checkOf(index) == Check::Rfc;
      // The CURP is checked together with the RFC in field 24, which belongs to the same person as
      // field 25. Using Check::Curp for another field would need its own companion RFC here.
      const QString m = rfc ? fg_ValidarRFC(text) : ValidarCurp(text, fieldText(24));
      if (m.isEmpty()) return true;
      // The wording of the result decides how strict the check is: a text containing "número" is a
      // plain refusal, while other discrepancies may be accepted by the user. Rewording the
      // messages of the two validators would change this choice.
      if (m.contains(QStringLiteral("número")))
        return fail(campo(QStringLiteral(" es incorrecto, por favor corrija el dato.")) + kCrLf +
                    kCrLf + m);
      const QString question =
          campo(QStringLiteral(" es incorrecto.")) + kCrLf + kCrLf + m + kCrLf + kCrLf +
          (rfc ? QStringLiteral("¿Desea continuar con el RFC pese a esa discrepancia?")
               : QStringLiteral("¿Desea continuar con el CURP pese a esa discrepancia?"));
      if (yes(showMessage(Message{question, 20, kAviso}))) return true;
      // The question has already explained the problem, so the refusal carries an empty message.
      return failField(index, Message{});
    }
  }
  // Each case above returns, so this is reached only by a value outside the enumeration.
  return true;
}

// Runs in three steps: typed columns present and cleaned, RFC checked, taxes derived. Returning
// false refuses the row.
bool wAnexoHTIVA1::rowChecks(AnnexGrid& g) {
  // Amounts are mandatory too, so a rate that was not used needs an explicit 0. Columns are tried
  // from the left, and the first blank one stops the row.
  for (int c = CVE_OPERACION; c <= MONTO_AL16; ++c) {
    const QString t = g.text(c);
    if (t.trimmed().isEmpty())
      return g.refuseWith(QStringLiteral("El campo ") + g.caption(c) +
                          QStringLiteral(" es requerido, por favor registre el dato."));
    const QString clean = fg_LimpiarCadena(t);
    // Written back only when cleaning changed something. The RFC check and the amounts below read
    // the grid again and so see the cleaned text.
    if (clean != t) g.set(c, clean);
  }
  const QString m = fg_ValidarRFC(g.text(PRO_RFC));
  if (!m.isEmpty()) {
    // The same rule as in validateField(): "número" in the result refuses outright, anything else
    // is put to the user.
    if (m.contains(QStringLiteral("número")))
      return g.refuseWith(QStringLiteral("El campo ") + g.caption(PRO_RFC) +
                          QStringLiteral(" es incorrecto, por favor corrija el dato.") + kCrLf +
                          kCrLf + m);
    if (!yes(showMessage(
            Message{QStringLiteral("El campo ") + g.caption(PRO_RFC) +
                        QStringLiteral(" es incorrecto.") + kCrLf + kCrLf + m + kCrLf + kCrLf +
                        QStringLiteral("¿Desea continuar con el RFC pese a esa discrepancia?"),
                    20, kAviso})))
      return false;
  }
  // Text that cannot be read as an amount counts as a default Currency in the products below.
  auto amount = [&](int c) { return Currency::parse(g.text(c)).value_or(Currency()); };
  // Each rate applies to its own column alone: 1000 at 10%, 200 at 11% and nothing at the others
  // give 100 and 22, so the total is 122. MONTO_AL0 bears no tax and is left out.
  const Currency iva10 = amount(MONTO_AL10).multiply(0.10);
  const Currency iva11 = amount(MONTO_AL11).multiply(0.11);
  const Currency iva15 = amount(MONTO_AL15).multiply(0.15);
  const Currency iva16 = amount(MONTO_AL16).multiply(0.16);
  const Currency total = iva10 + iva11 + iva15 + iva16;
  // Stored before the total is tested, so a refused row still shows the taxes that led to the
  // refusal.
  g.set(MONTO_IVA10, iva10.toVariant());
  g.set(MONTO_IVA11, iva11.toVariant());
  g.set(MONTO_IVA15, iva15.toVariant());
  g.set(MONTO_IVA16, iva16.toVariant());
  g.set(MONTO_TOTAL, total.toVariant());
  // The total is tax, not turnover, so a row whose only amount is at 0% adds up to zero and is
  // refused.
  if (total.sign() <= 0)
    return g.refuseWith(QStringLiteral("El campo ") + g.caption(MONTO_TOTAL) +
                        QStringLiteral(" debe ser mayor a cero, por favor corrija el dato."));
  return true;
}

}  // namespace q7305
