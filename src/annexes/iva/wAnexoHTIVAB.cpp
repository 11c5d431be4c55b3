#include "annexes/iva/wAnexoHTIVAB.h"

#include <QPushButton>
#include <QTabWidget>
#include <cmath>

#include "annexes/framework/AnnexSums.h"
#include "annexes/framework/Columns.h"
#include "base/Runtime.h"
#include "controls/NumericEdit.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;

namespace {

const QString kIngresos = QStringLiteral("INTEGRACIÓN DE LOS INGRESOS");
const QString kErogaciones = QStringLiteral("INTEGRACIÓN DE LAS EROGACIONES");

// Builds the income grid for index 0 and the expense grid for index 1. The index also serves as
// the page number, and pageClicked relies on that to find the grid of a tab.
GridDef conceptGrid(int index) {
  GridDef g;
  g.objectName = QStringLiteral("grdDataGrid%1").arg(index);
  g.table = QStringLiteral("T_ANEXO_HTIVAB_DETALLE");
  // The amount is part of the key, so two lines with the same concept, rate and share can coexist
  // if their amounts differ: 500 and 600 are two rows, 500 twice is a duplicate.
  g.keyColumns = {QStringLiteral("ID_SOLICITUD"),  QStringLiteral("CVE_TIPOCONCEPTO"),
                  QStringLiteral("A_CVECONCEPTO"), QStringLiteral("B_TASA"),
                  QStringLiteral("C_PORSERVICIO"), QStringLiteral("D_IMPORTE")};
  // Keeps the two grids apart in their common table. The same letters select the concept lists in
  // prepare and the rows summed in calculate, so a change here has to be made there too.
  g.fixedValues = {
      {QStringLiteral("CVE_TIPOCONCEPTO"), index == 0 ? QStringLiteral("I") : QStringLiteral("E")}};
  g.caption = index == 0 ? kIngresos : kErogaciones;
  g.page = index;
  g.handlesErrors = false;
  g.rowCheckLabel = QStringLiteral("ps_ValidacionDatos..");
  g.columns = {
      requestIdColumn(),
      {.field = "CVE_TIPOCONCEPTO", .caption = "CVE_TIPOCONCEPTO", .hidden = true},
      {.field = "A_CVECONCEPTO", .caption = "CONCEPTO*", .rule = KeyRule::ListOnly},
      {.field = "B_TASA",
       .caption = "TASA*",
       .width = 100,
       .rule = KeyRule::ListOnly,
       .valueList = {"0", "10", "11", "15", "16", "NO GRAVADO"}},
      {.field = "C_PORSERVICIO",
       .caption = "% DEL SERVICIO*",
       .width = 100,
       .rule = KeyRule::ListOnly,
       .valueList = {"25", "75", "100"}},
      amountColumn({.field = "D_IMPORTE", .caption = "IMPORTE*", .width = kColumnWidth}),
      computedAmountColumn("E_BASEIVA", "BASE PARA EL IVA"),
      computedAmountColumn("F_NOGRAVADO", "NO GRAVADO", index == 0),
      computedAmountColumn("G_IVA0", "IVA AL 0%"),
      computedAmountColumn("H_IVA10", "IVA AL 10%"),
      computedAmountColumn("I_IVA11", "IVA AL 11%"),
      computedAmountColumn("J_IVA15", "IVA AL 15%"),
      computedAmountColumn("K_IVA16", "IVA AL 16%"),
      computedAmountColumn("L_FACTOR", "L_FACTOR", true),
      captureTimeColumn(),
  };
  g.notes = {
      QStringLiteral("* Debe ser única la combinación: CONCEPTO + TASA + % SERVICIO + IMPORTE")};
  g.texts = GridTexts::rowUpdated();
  return g;
}

AnnexDef definition() {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoHTIVAB");
  d.designCaption = QStringLiteral("ANEXO 7B");
  d.closeFirstInTabOrder = true;
  d.table = QStringLiteral("T_ANEXO_HTIVAB");
  d.keepsHeader = true;
  d.headerCaptions = {QStringLiteral("RFC:"), QStringLiteral("DENOMINACIÓN SOCIAL:"),
                      QStringLiteral("PERIODO:")};
  d.pages = {QStringLiteral("IMPUESTO CAUSADO"), QStringLiteral("IVA ACREDITABLE DEL PERÍODO")};
  d.pagesName = QStringLiteral("SSTabDatos");
  d.tabCaption = QStringLiteral(
      "ANEXO 7B  -  COMPARATIVO DEL IMPUESTO AL VALOR AGREGADO DE LÍNEAS AEREAS EXTRANJERAS");
  d.calculateForAllProfiles = true;
  d.saveOrder = SaveOrder::CalculateOnStore;
  d.recalculation = Recalculation::OnEnterAndLeave;
  d.readOnlyLook = ReadOnlyLook::Own;
  d.texts.saved.text.clear();
  d.texts.deleted.text.clear();
  d.labels.load = QStringLiteral("ps_CargaAnexo7B...");
  d.labels.save = QStringLiteral("ps_GuardarDatos...");
  d.labels.restore = QStringLiteral("Restaurar");
  d.labels.remove = QStringLiteral("ps_EliminarDatos...");
  // The empty first entry lets a caption be read with the field's own number, which starts at 1
  // for A.
  const char* captions[] = {"",
                            "A. ACTIVIDADES GRAVADAS",
                            "B. ACTIVIDAD TOTAL",
                            "C. FACTOR  ( A / B )",
                            "D. TOTAL PASAJE Y CARGA",
                            "E. TOTAL MIXTO",
                            "F. TOTAL IVA ACREDITABLE ( D +  ( E  x C ) )",
                            "G. IMPUESTO CAUSADO",
                            "H. DIFERENCIA A FAVOR ( G - F )",
                            "I. IMPORTE SOLICITADO",
                            "J. DIFERENCIA ( I - H )"};
  // Field 3, the factor C, is a plain number with four decimals because it is a ratio; the others
  // are money with two. Fields 1 to 3 go on the first page and 4 to 10 on the second, and a
  // heading opens each group at 1, 4 and 7.
  for (int i = 1; i <= 10; ++i)
    d.fields.push_back({.index = i,
                        .kind = i == 3 ? FieldKind::Numeric : FieldKind::Currency,
                        .caption = QString::fromUtf8(captions[i]),
                        .page = i <= 3 ? 0 : 1,
                        .required = false,
                        .calculated = true,
                        .allowed = QStringLiteral("0123456789."),
                        .decimals = i == 3 ? 4 : 2,
                        .heading = i == 1   ? QStringLiteral("IMPUESTO CAUSADO")
                                   : i == 4 ? QStringLiteral("IVA ACREDITABLE DEL PERÍODO")
                                   : i == 7 ? QStringLiteral("DETERMINACIÓN DEL SALDO A FAVOR")
                                            : QString()});
  d.grids = {conceptGrid(0), conceptGrid(1)};
  return d;
}

}  // namespace

wAnexoHTIVAB::wAnexoHTIVAB(QWidget* parent) : AnnexWindow(definition(), parent) {
  for (int i = 0; i < 2; ++i) {
    AnnexGrid* g = grid(i);
    // The grid gets a pointer to a list that is a member of the window; prepare fills it later.
    g->setDropDown(A_CVECONCEPTO, &conceptos_[i]);
    g->rowChecks = [this](AnnexGrid& grid) { return rowChecks(grid); };
    // The base from the amount and the share, and by the rate the one column it fills.
    g->setRowCheckReads({{B_TASA, C_PORSERVICIO, D_IMPORTE, E_BASEIVA, F_NOGRAVADO, G_IVA0, H_IVA10,
                          I_IVA11, J_IVA15, K_IVA16}});
    g->afterStore = [this, g] {
      btnGuardar->setEnabled(true);
      showMessage(g->def().texts.stored);
    };
    g->deleted = [g] { g->grid()->refresh(); };
    // A row stands only under the header row, read under the store's lock: where another user
    // deleted it the row is refused (3197) and, once the store is undone and the header read
    // again, the window makes it again. A delete is never refused for it.
    g->followUp = [this, g] {
      if (!g->followsRowStore()) return true;
      // Registered before the header's read, so it runs after that read's own undo.
      gcnConexion.onRollback([this] { headerGone(); });
      return headerForRow();
    };
    // An edit turns on saving and restoring. afterShow turns saving off again once the data have
    // been loaded.
    g->changed = [this] {
      btnGuardar->setEnabled(true);
      btnRestaurar->setEnabled(true);
    };
  }
  build();
  connect(pages(), &QTabWidget::currentChanged, this, &wAnexoHTIVAB::pageClicked);
}

void wAnexoHTIVAB::prepare() {
  for (int i = 0; i < 2; ++i) {
    GridDropDown& list = conceptos_[i];
    list.clear();
    list.setColumns({QStringLiteral("CLAVE"), QStringLiteral("DESCRIPCIÓN")});
    Recordset rs;
    rs.open(gcnConexion,
            QStringLiteral("SELECT * FROM CAT_CONCEPTOS7B WHERE TIPO = ? ORDER BY CVE_CONCEPTO"),
            {i == 0 ? QStringLiteral("I") : QStringLiteral("E")},
            QStringLiteral("ps_CargaAnexo7B"));
    // The query takes every column but the fields are read by position, so the catalogue's first
    // two columns must remain the code and the description. The tab separates them into the list's
    // two columns.
    for (; !rs.eof(); rs.moveNext())
      list.addItem(displayText(rs.field(0)) + QStringLiteral("\t") +
                   displayText(rs.field(1)).toUpper());
    list.setColumnWidth(1, 3 * 120);
  }
  setAmount(I, Currency::fromDouble(gdImporteSaldo));
}

void wAnexoHTIVAB::pageClicked(int page) {
  // QTabWidget reports -1 when no tab is current, and that must not be used as a grid index.
  if (page < 0 || page >= gridCount()) return;
  DataGrid* g = grid(page)->grid();
  // Redrawing is held back so that the new caption and the reread rows appear together; it has to
  // be switched on again at the end.
  g->setRedraw(false);
  g->setCaption(pages()->tabText(page));
  g->requery();
  g->setRedraw(true);
}

void wAnexoHTIVAB::fillWithoutRow() {
  // The request gets its header row at once, of zeros and the requested amount.
  for (int i = A; i <= J; ++i) setAmount(i, Currency());
  qobject_cast<NumericEdit*>(field(C))->setValue(0);
  // Set after the loop, which has just zeroed this field along with the rest.
  setAmount(I, Currency::fromDouble(gdImporteSaldo));
  ps_GuardarDatos(false);
}

// Called after a row store is undone. The undo may have had another cause, so the header is looked
// for first, and the data are loaded again only if it is gone.
void wAnexoHTIVAB::headerGone() {
  // The request always has its header row while the window is open: made as the load makes it.
  if (!hasHeaderRow()) ps_MostrarDatos();
}

void wAnexoHTIVAB::afterShow(bool stored) {
  if (stored) {
    setAmount(I, Currency::fromDouble(gdImporteSaldo));
    ps_CamposCalculados();
  }
  btnEliminar->setEnabled(true);
  btnImprimir->setEnabled(true);
  // Comes after the recalculation, so the window opens with nothing marked as waiting to be saved.
  btnGuardar->setEnabled(false);
  for (int i = 0; i < gridCount(); ++i) grid(i)->grid()->setEnabled(true);
}

QVariant wAnexoHTIVAB::storedValue(int index) const {
  if (index == C) return fieldText(C).isEmpty() ? QStringLiteral("0") : fieldText(C);
  if (index == I) return Currency::fromDouble(gdImporteSaldo).toVariant();
  return amount(index).toVariant();
}

// The order matters: A and B give C, C weights E in F, and F with G gives H, which decides J.
void wAnexoHTIVAB::calculate() {
  // The sums of the concepts' rows, added exactly; a kind of concept without rows leaves its
  // fields as they are.
  const auto porTipo = [this](const QString& tipo) {
    return requestRows(def().designCaption, QStringLiteral("T_ANEXO_HTIVAB_DETALLE"),
                       {{QStringLiteral("CVE_TIPOCONCEPTO"), tipo}});
  };
  const QString fuente = QStringLiteral("ps_CamposCalculados");
  auto* factor = qobject_cast<NumericEdit*>(field(C));
  int filas = 0;
  const auto bases = readSums(porTipo(QStringLiteral("I")),
                              {sumOf(QStringLiteral("E_BASEIVA"), fieldName(B)),
                               sumOf(QStringLiteral("F_NOGRAVADO"), fieldName(A))},
                              fuente, &filas);
  if (filas > 0) {
    const Currency base = bases[0].value_or(Currency());
    // With income bases of 1000, of which 250 are not taxed, A is 750, B is 1000 and C is 0.75.
    // The difference is rounded once to whole units, after the exact subtraction.
    const Currency a =
        fieldValue(A, [&] { return (base - bases[1].value_or(Currency())).round(0); });
    const Currency b = fieldValue(B, [&] { return base.round(0); });
    setAmount(A, a);
    setAmount(B, b);
    // B can be zero even with rows present, when their bases round to nothing; the factor is then
    // 0 and the division is skipped.
    if (!b.isZero())
      factor->setValue(a.toDouble() / b.toDouble());
    else
      factor->setValue(0);
  }
  // Read from the field and outside the block above, so that without income rows the factor
  // already on screen is used.
  const double c = val(fieldText(C));
  // Sums the tax columns of the expense rows with the given concepts, rounded to whole units. No
  // value comes back when there are no such rows, which differs from a sum of zero: the caller
  // then leaves the field alone.
  auto tpc = [&](const QStringList& conceptos, int index) -> std::optional<Currency> {
    int n = 0;
    SumRows rows = porTipo(QStringLiteral("E"));
    // One placeholder per concept, so TOC and TOP give "IN (?, ?)". Their values are appended
    // after those already in the list, in the same order as the question marks.
    rows.where += QStringLiteral(" AND A_CVECONCEPTO IN (") +
                  QStringList(conceptos.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                  QStringLiteral(")");
    for (const QString& c : conceptos) rows.params << c;
    const auto s = readSums(
        rows,
        {SumItem{{QStringLiteral("G_IVA0"), QStringLiteral("H_IVA10"), QStringLiteral("I_IVA11"),
                  QStringLiteral("J_IVA15"), QStringLiteral("K_IVA16")},
                 fieldName(index),
                 {}}},
        fuente, &n);
    if (n == 0) return std::nullopt;
    return fieldValue(index, [&] { return s[0].value_or(Currency()).round(0); });
  };
  if (auto d = tpc({QStringLiteral("TOC"), QStringLiteral("TOP")}, D)) setAmount(D, *d);
  if (auto e = tpc({QStringLiteral("TOM")}, E)) {
    setAmount(E, *e);
    // With D at 100, E at 40 and C at 0.75, F is 100 + 30 = 130.
    setAmount(F, fieldValue(F, [&] {
                return amountsSum(F, {amount(D), Currency::fromDouble(c * e->toDouble())});
              }));
  }
  // G_IVA0 is left out here because rowChecks stores the base of a 0% line in it, not a tax.
  const auto causado = readSums(porTipo(QStringLiteral("I")),
                                {SumItem{{QStringLiteral("H_IVA10"), QStringLiteral("I_IVA11"),
                                          QStringLiteral("J_IVA15"), QStringLiteral("K_IVA16")},
                                         fieldName(G),
                                         {}}},
                                fuente, &filas);
  if (filas > 0)
    setAmount(G, fieldValue(G, [&] { return causado[0].value_or(Currency()).round(0); }));
  // A negative field number means subtract, which works because the fields are numbered from 1.
  // With G at 120 and F at 130, H is -10.
  const Currency h = fieldsSum(H, {G, -F});
  setAmount(H, h);
  if (h.sign() < 0)
    setFieldsSum(J, {I, H});  // I - |H|
  else
    setFieldText(J, fieldText(I));
}

bool wAnexoHTIVAB::rowChecks(AnnexGrid& g) {
  for (int c : {A_CVECONCEPTO, B_TASA, C_PORSERVICIO, D_IMPORTE})
    if (g.text(c).trimmed().isEmpty())
      return g.refuseWith(QStringLiteral("El campo ") + g.caption(c).toUpper() +
                          QStringLiteral(" es requerido, por favor registre el dato."));
  for (int c : {C_PORSERVICIO, D_IMPORTE})
    if (g.number(c) <= 0)
      return g.refuseWith(QStringLiteral("El campo ") + g.caption(c) +
                          QStringLiteral(" debe ser mayor a cero, por favor corrija el dato."));
  // The share of the amount, rounded to whole units with halves going to the even one: 1002 at 25%
  // is 250.5 and becomes 250, while 1006 gives 251.5 and becomes 252. Tax is later taken on this
  // rounded base.
  const Currency base = g.derived(E_BASEIVA, [&] {
    return Currency::fromDouble(
        roundHalfEven(g.number(D_IMPORTE) * g.number(C_PORSERVICIO) / 100, 0));
  });
  g.set(E_BASEIVA, base.toVariant());
  const QString tasa = g.text(B_TASA).trimmed();
  if (tasa == QStringLiteral("NO GRAVADO")) {
    g.set(F_NOGRAVADO, base.toVariant());
    return true;
  }
  // Pairs each rate text with the column it fills and its multiplier. The 0% rate has 1.0, a
  // marker for copying the base itself into G_IVA0.
  static const std::vector<std::pair<QString, std::pair<int, double>>> rates = {
      {QStringLiteral("0"), {G_IVA0, 1.0}},
      {QStringLiteral("10"), {H_IVA10, 0.10}},
      {QStringLiteral("11"), {I_IVA11, 0.11}},
      {QStringLiteral("15"), {J_IVA15, 0.15}},
      {QStringLiteral("16"), {K_IVA16, 0.16}}};
  for (const auto& [text, target] : rates) {
    if (tasa != text) continue;
    g.set(F_NOGRAVADO, Currency().toVariant());
    // All the rate columns are cleared before one is filled, so a row changed from 15 to 16 keeps
    // no old tax. With a base of 1000, J_IVA15 goes to zero and K_IVA16 gets 160.
    for (const auto& other : rates) g.set(other.second.first, Currency().toVariant());
    g.set(target.first, (target.second == 1.0 ? base : base.multiply(target.second)).toVariant());
    return true;
  }
  return g.refuseWith(QStringLiteral("La tasa del IVA es incorrecta, por favor corrija el dato."));
}

// Drops the pending edits in both grids; rows already stored are not touched.
void wAnexoHTIVAB::btnRestaurar_Click() {
  HourglassGuard busy;
  for (int i = 0; i < gridCount(); ++i) grid(i)->grid()->cancelUpdate();
}

// Empty grids do not prevent closing; they only change the question, which then names them. The
// names are the grids' current captions, which pageClicked replaces with the tab's text when that
// tab is chosen.
bool wAnexoHTIVAB::closeRule() {
  QStringList empty;
  for (int i = 0; i < gridCount(); ++i)
    if (grid(i)->rows() == 0) empty << grid(i)->grid()->caption();
  const QString text =
      empty.isEmpty()
          ? QStringLiteral("Todos los cambios realizados se perderan si no los ha guardado.") +
                kCrLf + kCrLf + kCloseModule
          : QStringLiteral("No ha capturado datos de: ") + kCrLf + empty.join(kCrLf) + kCrLf +
                kCrLf + kCloseModule;
  return yes(showMessage(Message{text, 36, QStringLiteral("Confirmar")}));
}

}  // namespace q7305
