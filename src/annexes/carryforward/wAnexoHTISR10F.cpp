/*
 * Runs three entry grids over one table, each with a strip of sums below it. The group number ties
 * everything together: it indexes the grids, their page titles and the layout of their sums, so
 * definition() must add the grids in that order. prepare() fills the stimulus list and stops the
 * load when there is none. An edited row passes through rowChecks(), which may also correct its
 * cells; a store, a deletion or a delete-all then leads to new sums. calculate() takes these from
 * sumasDe(), the same source the grids use to keep a row from overflowing a sum.
 */
#include "annexes/carryforward/wAnexoHTISR10F.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "annexes/framework/AnnexSums.h"
#include "annexes/framework/Columns.h"
#include "base/Clock.h"
#include "base/KeyFilter.h"
#include "base/Runtime.h"
#include "controls/CurrencyEdit.h"
#include "controls/Validators.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;
using W = wAnexoHTISR10F;

namespace {

// Both the grids and the queries behind the sums name the table through this constant, so what is
// captured and what is added up cannot drift apart.
const QString kTabla = QStringLiteral("T_ANEXO_HTISR10F");
// The summary's rows carry CONTROLADORA as well as those of the controlling company's page, so the
// company alone does not tell groups 0 and 1 apart; CVE_GRUPO does.
const QString kControladora = QStringLiteral("CONTROLADORA");
const QString kControlada = QStringLiteral("CONTROLADA");

// Indexed by group. Each text serves as page title and as grid caption, and closeRule() lists the
// captions of the empty grids, so a change here also shows in the closing question.
const QString kPaginas[] = {
    QStringLiteral("RESUMEN DE ESTÍMULOS APLICADOS "),
    QStringLiteral("ESTÍMULOS PROVENIENTES DE LA SOCIEDAD CONTROLADORA"),
    QStringLiteral("ESTÍMULOS PROVENIENTES DE LAS SOCIEDADES CONTROLADAS"),
};

// The texts that follow a column's caption in the row checks' messages.
const QString kR1 = QStringLiteral(" es requerido, seleccione una opción de la lista.");
const QString kR2 = QStringLiteral(" es requerido, por favor registre el dato.");
const QString kR3 = QStringLiteral(" es requerido, por favor corrija el dato.");
// The near twins below differ in wording only, and each belongs to certain cells: kZ0 to the
// summary's amounts, kZ1 to the amounts of the other two groups, kR3 and kZ2 to the direct
// stimulus applied. Merging them would change what the user reads.
const QString kZ0 = QStringLiteral(" deber ser mayor a cero, por favor corrijalo.");
const QString kZ1 = QStringLiteral(" debe ser mayor a cero, por favor corrijalo.");
const QString kZ2 = QStringLiteral(" debe ser mayor cero, por favor corrija el dato.");
const QString kY = QStringLiteral(" no puede ser mayor al año actual, por favor corrijalo.");
const QString kC = QStringLiteral(" no puede ser mayor a cien, por favor corrijalo.");

// One summed column: its field, the heading over its sums, and the total fields showing the
// partial sum (rows whose stimulus is not the direct one) and the sum of all rows (-1: none).
struct Suma {
  // Must be the column's name in the table, since sumasDe() sums by it; buildTotals() also
  // compares it to place the remainder's band.
  const char* campo;
  const char* encabezado;
  // Index into mskCampos_. Over the three groups the partial and total indexes cover 0 to 21 once
  // each, which is what kTotales counts; a repeated index would make two sums fight for one field.
  int parcial;
  int total;
};
// The two label numbers are those given to addLabel() and later to label(), so they have to be
// unique in the whole window, not just within a group.
struct Sumas {
  std::vector<Suma> sumas;
  int etiquetaParcial;  // lblLabels of "SUMA PARCIAL:"
  int etiquetaTotal;    // lblLabels of "SUMA TOTAL:"
};
// One entry per group, in Grupo order. For example, in the second entry C_IMPORTEA shows its
// partial sum in field 7 and its total in field 13, while F_RREMANENTE shows a partial sum in
// field 9 and no total.
const Sumas kGrupos[] = {
    {{{"B_ESTIMULOD", "ESTÍMULO DIRECTO", 0, 3},
      {"C_ESTIMULOI", "ESTÍMULO INDIRECTO", 1, 4},
      {"D_ESTIMULOA", "ESTÍMULO APLICADO", 2, 5}},
     2,
     10},
    {{{"B_IMPORTET", "IMPORTE TOTAL DEL ESTÍMULO", 6, 12},
      {"C_IMPORTEA", "IMPORTE QUE SE APLICA", 7, 13},
      {"D_RIMPORTET", "IMPORTE TOTAL DEL ESTIMULO", 8, -1},
      {"F_RREMANENTE", "REMANENTE", 9, -1},
      {"G_RIMPORTEA", "IMPORTE QUE SE APLICA", 10, 14},
      {"H_ESTIMULODA", "ESTÍMULO DIRECTO Q SE APLICA", 11, 15}},
     9,
     0},
    {{{"B_IMPORTET", "IMPORTE TOTAL DEL ESTÍMULO", 16, 19},
      {"C_IMPORTEA", "IMPORTE APLICADO CONTROLADA", 17, 20},
      {"J_IMPORTEAC", "IMPORTE APLICADO EN CONSOLIDACIÓN", 18, 21}},
     19,
     15},
};

GridColumnDef importe(const char* field, const char* caption, const QString& band = QString()) {
  return amountColumn({.field = field, .caption = caption, .width = 110, .group = band});
}

GridColumnDef texto(const char* field, const char* caption, int width,
                    const QString& band = QString()) {
  return {.field = field, .caption = caption, .width = width, .group = band};
}

GridColumnDef ejercicioOrigen(const QString& band = QString()) {
  return ListaEstimulos::ejercicioOrigen("EJERCICIO", QString(), band);
}

// The grid of one group: the three hidden identifying columns and the stimulus first.
GridDef rejilla(int g, std::vector<GridColumnDef> propias, const QString& nota,
                const QString& band = QString()) {
  GridDef d;
  d.objectName = QStringLiteral("SSOleDBGrid%1").arg(g);
  d.table = kTabla;
  // A stimulus may appear once per request, group and year. In the two detail grids the year is
  // the one of origin chosen in the row; in the summary it is hidden and filled by rowChecks(), so
  // there the stimulus alone has to be unique.
  d.keyColumns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("CVE_GRUPO"),
                  QStringLiteral("CVE_ESTIMULO"), QStringLiteral("EJERCICIO")};
  // The user never types these two values. sumasDe() filters on the same pair, so a change on one
  // side only would leave rows out of the sums.
  d.fixedValues = {
      {QStringLiteral("CVE_GRUPO"), QString::number(g)},
      {QStringLiteral("CVE_SOCIEDAD"), g == W::CONTROLADAS ? kControlada : kControladora}};
  d.page = g;
  d.caption = kPaginas[g];
  // These four come first in every grid because the Col enum addresses them as 0 to 3 whatever the
  // group.
  d.columns = {
      {.field = "ID_SOLICITUD", .caption = "ID_SOLICITUD", .hidden = true, .group = band},
      {.field = "CVE_GRUPO",
       .caption = "CVE_GRUPO",
       .kind = ColumnKind::Integer,
       .hidden = true,
       .group = band},
      {.field = "CVE_SOCIEDAD", .caption = "CVE_SOCIEDAD", .hidden = true, .group = band},
      {.field = "CVE_ESTIMULO",
       .caption = "CONCEPTO*",
       .width = 170,
       .rule = KeyRule::ListOnly,
       .group = band},
  };
  // A group's own columns start at index 4, the first value of Col0, Col1 and Col2. The order in
  // which definition() lists them must match those enums: index 4 is the year in grids 0 and 1,
  // but the description of another stimulus in grid 2.
  for (GridColumnDef& c : propias) d.columns.push_back(std::move(c));
  d.notes = {nota};
  d.handlesErrors = false;
  d.rowCheckLabel = QStringLiteral("BeforeUpdate...");
  d.texts = GridTexts::rowUpdated();
  return d;
}

}  // namespace

// Static because the constructor hands its result to the base class, at a time when no member of
// this class exists yet.
AnnexDef W::definition() {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoHTISR10F");
  d.designCaption = QStringLiteral("ANEXO 10F");
  d.headerCaptions = {QStringLiteral("RFC:"), QStringLiteral("DENOMINACIÓN SOCIAL:"),
                      QStringLiteral("EJERCICIO:")};
  d.tabCaption =
      QStringLiteral("ANEXO 10F - INTEGRACIÓN DE ESTÍMULOS FISCALES APLICADOS EN CONSOLIDACIÓN");
  d.pagesName = QStringLiteral("SSTab");
  d.gridPages = {kPaginas[0], kPaginas[1], kPaginas[2]};
  d.requeryOnPageChange = true;
  d.buttonsByRows = false;
  d.gridDelete = GridDelete::EveryGridEvenEmpty;
  d.calculateForAllProfiles = true;
  d.texts.deletedAll = {QStringLiteral("Todos los datos se borraron correctamente."), 64, kAviso};
  d.labels.load = QStringLiteral("ps_CargaAnexo10F...");
  d.labels.unload = QStringLiteral("ps_DescargarAnexo10F...");
  d.labels.removeAll = QStringLiteral("ps_EliminarDatos...");

  // Pushed in the order RESUMEN, CONTROLADORA, CONTROLADAS; grid(g) relies on it throughout the
  // window.
  d.grids.push_back(rejilla(
      RESUMEN,
      {{.field = "EJERCICIO", .caption = "EJERCICIO", .kind = ColumnKind::Integer, .hidden = true},
       texto("A_OTROESTIMULO", "DESCRIPCIÓN OTRO(S) CONCEPTO(S)", 170),
       importe("B_ESTIMULOD", "ESTÍMULO DIRECTO"),
       importe("C_ESTIMULOI", "ESTÍMULO INDIRECTO"),
       importe("D_ESTIMULOA", "ESTÍMULO APLICADO")},
      QStringLiteral("* El Concpeto debe ser único.")));

  // The remainder's four columns and the direct stimulus stand under their bands; the others
  // under a band without caption.
  const QString ninguna;
  const QString remanente = QStringLiteral("EN CASO DE REMANENTE");
  const QString directo = QStringLiteral("ESTIMULO DIRECTO");
  d.grids.push_back(
      rejilla(CONTROLADORA,
              {ejercicioOrigen(ninguna),
               texto("A_OTROESTIMULO", "DESCRIPCIÓN OTRO(S) CONCEPTO(S)", 150, ninguna),
               texto("A_FUNDAMENTO", "FUNDAMENTO LEGAL QUE LO ORIGINA", 150, ninguna),
               importe("B_IMPORTET", "IMPORTE TOTAL DEL ESTÍMULO", ninguna),
               importe("C_IMPORTEA", "IMPORTE QUE SE APLICA", ninguna),
               importe("D_RIMPORTET", "IMPORTE TOTAL DEL ESTÍMULO", remanente),
               texto("E_RPERIODOA", "PERÍODO EN EL QUE SE APLICÓ", 110, remanente),
               importe("F_RREMANENTE", "REMANENTE", remanente),
               importe("G_RIMPORTEA", "IMPORTE QUE SE APLICA", remanente),
               importe("H_ESTIMULODA", "ESTÍMULO DIRECTO QUE SE APLICA", directo)},
              QStringLiteral("* LA COMBINACIÓN  \"CONCEPTO + EJERCICIO ORIGEN\"  DEBE SER UNICA."),
              ninguna));

  d.grids.push_back(
      rejilla(CONTROLADAS,
              {texto("A_OTROESTIMULO", "DESCRIPCIÓN OTRO(S) CONCEPTO(S)", 150),
               texto("A_FUNDAMENTO", "FUNDAMENTO LEGAL QUE LO ORIGINA", 150),
               ejercicioOrigen(),
               importe("B_IMPORTET", "IMPORTE TOTAL"),
               importe("C_IMPORTEA", "IMPORTE APLICADO"),
               // The only column that takes a decimal point, and one only.
               {.field = "I_PARTCONSOLIDA",
                .caption = "% PART. CONSOLIDABLE",
                .kind = ColumnKind::Number,
                .width = 95,
                .rule = KeyRule::OnePoint,
                .chars = kDigits + QStringLiteral(".")},
               importe("J_IMPORTEAC", "IMPORTE QUE SE APLICA EN CONSOLIDACIÓN")},
              QStringLiteral("* Debe ser única la combinación: Concepto  + Ejercicio Origen")));
  return d;
}

// The handlers capture g by value, since each one outlives the loop and must keep its own group.
// The drop-down is only attached here; its rows arrive in prepare().
W::wAnexoHTISR10F(QWidget* parent) : AnnexWindow(definition(), parent) {
  for (int g = RESUMEN; g <= CONTROLADAS; ++g) {
    AnnexGrid* ag = grid(g);
    ag->setDropDown(CVE_ESTIMULO, &SSDDEstimulos);
    ag->rowChecks = [this, g](AnnexGrid& x) { return rowChecks(x, g); };
    // Another stimulus needs its description; the controlling company's remainder goes whole.
    if (g == RESUMEN) ag->setRowCheckReads({{CVE_ESTIMULO, R_OTROESTIMULO}});
    if (g == CONTROLADORA)
      ag->setRowCheckReads(
          {{CVE_ESTIMULO, P_OTROESTIMULO}, {P_RIMPORTET, P_RPERIODOA, P_RREMANENTE, P_RIMPORTEA}});
    if (g == CONTROLADAS) ag->setRowCheckReads({{CVE_ESTIMULO, S_OTROESTIMULO}});
    // Imprimir and Eliminar stay as the load left them.
    ag->stored = [] {};
    // The message comes first and the sums are refreshed once it has been answered.
    ag->afterStore = [this, ag] {
      showMessage(ag->def().texts.stored);
      ps_CamposCalculados();
    };
    ag->deleted = [this] { ps_CamposCalculados(); };
    // A row that would push a sum of its group past money's range is not stored.
    ag->shownSums = [this, g] { return sumasDe(g); };
  }
  build();
  // Sized before buildTotals() writes into it by index. calculate() uses the pointers without a
  // null test, so no sum may be computed until the loop below has filled all the slots.
  mskCampos_.assign(kTotales, nullptr);
  for (int g = RESUMEN; g <= CONTROLADAS; ++g) buildTotals(g);
}

// Lays the strip out in four rows: band, headings, partial sums, totals. Column 0 holds the two
// labels, so the sum at position i stands in column i + 1.
void W::buildTotals(int g) {
  const Sumas& grupo = kGrupos[g];
  auto* layout = new QGridLayout;
  const int n = int(grupo.sumas.size());
  for (int i = 0; i < n; ++i) {
    const Suma& s = grupo.sumas[i];
    // Only the controlling company's group has this column. It is the middle one of the three
    // remainder amounts, so the band over it, at i = 3 and thus column 4, reads as the heading of
    // columns 3 to 5.
    if (QString::fromUtf8(s.campo) == QStringLiteral("F_RREMANENTE")) {
      auto* band = new QLabel(QStringLiteral("EN CASO DE REMANENTE"));
      band->setAlignment(Qt::AlignCenter);
      layout->addWidget(band, 0, i + 1);
    }
    auto* heading = new QLabel(QString::fromUtf8(s.encabezado));
    heading->setWordWrap(true);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading, 1, i + 1);
  }
  // Creates the field and records it under its index. The index must be 0 or more, which is why
  // the loop below tests the total for -1 before calling.
  const auto campo = [this](int index) {
    auto* e = new CurrencyEdit;
    e->setObjectName(QStringLiteral("mskCampos%1").arg(index));
    e->setAmount(Currency());
    // Typed figures pass the filter but never stay: the next sum overwrites them.
    e->keyPress = [](int& key) {
      // Backspace leaves before the filter, which would otherwise swallow it. A key set to 0 is
      // dropped.
      if (key == keys::kBackspace) return;
      upperCaseKey(key);
      if (!QStringLiteral("0123456789.").contains(QChar(key))) {
        ui().beep();
        key = 0;
      }
    };
    // Entering or leaving a field computes the sums again, which is what puts back a figure the
    // user typed over.
    connect(e, &CurrencyEdit::gotFocus, this, [this] { ps_CamposCalculados(); });
    connect(e, &CurrencyEdit::lostFocus, this, [this] { ps_CamposCalculados(); });
    mskCampos_[index] = e;
    return e;
  };
  layout->addWidget(addLabel(grupo.etiquetaParcial, QStringLiteral("SUMA PARCIAL:")), 2, 0,
                    Qt::AlignRight);
  layout->addWidget(addLabel(grupo.etiquetaTotal, QStringLiteral("SUMA TOTAL:")), 3, 0,
                    Qt::AlignRight);
  for (int i = 0; i < n; ++i) {
    layout->addWidget(campo(grupo.sumas[i].parcial), 2, i + 1);
    if (grupo.sumas[i].total >= 0) layout->addWidget(campo(grupo.sumas[i].total), 3, i + 1);
  }
  // The label column takes the spare width, which keeps the figures together at the right.
  layout->setColumnStretch(0, 1);
  // Under the grid, above its note.
  if (auto* box = qobject_cast<QVBoxLayout*>(grid(g)->widget()->layout()))
    box->insertLayout(1, layout);
}

// The sums are read only after a successful load, but the headings are fitted in either case, as
// the grids remain on screen.
void W::afterLoad(bool ok) {
  if (ok) ps_CamposCalculados();
  for (int g = RESUMEN; g <= CONTROLADAS; ++g) grid(g)->fitHeadings();
}

// The save and restore buttons are hidden before the list is tested, so they are gone on both
// paths. The early return is the normal case, with at least one stimulus in the list.
void W::prepare() {
  btnGuardar->setVisible(false);
  btnRestaurar->setVisible(false);
  if (SSDDEstimulos.cargar(gsIdSolicitud) > 0) return;
  // Without a stimulus in force nothing can be captured: the grids stay unbound.
  showMessage(ListaEstimulos::sinEstimulos());
  btnEliminar->setVisible(false);
  btnImprimir->setVisible(false);
  // With the load stopped, the grids are also closed to editing, because a row could not name a
  // valid stimulus.
  for (int g = RESUMEN; g <= CONTROLADAS; ++g) grid(g)->grid()->setAllowEdits(false);
  stopLoad();
}

// Fills the fields of all three groups on each run, even when only one grid has changed.
void W::calculate() {
  HourglassGuard busy;
  // A refund request shows only the partial sums; the totals are filled all the same.
  const bool parciales = gsIdSolicitud.endsWith(QStringLiteral("32"));
  for (int g = RESUMEN; g <= CONTROLADAS; ++g) {
    const Sumas& grupo = kGrupos[g];
    if (parciales) {
      label(grupo.etiquetaTotal)->setVisible(false);
      for (const Suma& s : grupo.sumas)
        if (s.total >= 0) mskCampos_[s.total]->setVisible(false);
    }
    const std::vector<ShownSums> leidas = sumasDe(g);
    // Follows the order in which sumasDe() returns its two sets: partial sums at 0, totals at 1.
    // Within a set, position i is the same column in grupo.sumas, in the items and in the results.
    for (bool parcial : {true, false}) {
      const ShownSums& s = leidas[parcial ? 0 : 1];
      const auto sums = readSums(s.rows, s.items, s.source);
      for (int i = 0; i < int(grupo.sumas.size()); ++i) {
        const int campo = parcial ? grupo.sumas[i].parcial : grupo.sumas[i].total;
        // D_RIMPORTET and F_RREMANENTE are summed in the second pass too, but have no field to
        // show it.
        if (campo < 0) continue;
        // A sum past money's range shows empty, never a figure; the calculation tells it.
        mskCampos_[campo]->setAmount(sums[i].shown(Currency()));
      }
    }
  }
}

// Describes the sums without running them. The result has two entries, the partial set first, and
// both carry the same items; callers depend on that order.
std::vector<ShownSums> W::sumasDe(int g) const {
  const Sumas& grupo = kGrupos[g];
  // The partial sums leave out the direct stimulus.
  std::vector<SumItem> items;
  for (const Suma& s : grupo.sumas)
    items.push_back(sumOf(QString::fromUtf8(s.campo), QString::fromUtf8(s.encabezado)));
  std::vector<ShownSums> out;
  for (bool parcial : {true, false}) {
    SumRows rows = requestRows(
        def().designCaption, kTabla,
        {{QStringLiteral("CVE_GRUPO"), g},
         {QStringLiteral("CVE_SOCIEDAD"), g == CONTROLADAS ? kControlada : kControladora}});
    // The only difference between the sets. With 100 under the direct stimulus and 40 under
    // another one, the partial sum is 40 and the total 140.
    if (parcial) excluding(rows, QStringLiteral("CVE_ESTIMULO"), ListaEstimulos::kDirecto);
    out.push_back({rows, items, def().labels.calculate});
  }
  return out;
}

void W::afterDeleteAll() { ps_CamposCalculados(); }

// Ties the description to the stimulus: required when the stimulus is the "other" one, emptied
// when it is not, so a description left from an earlier choice is not stored. Returns false only
// when it refuses the row.
bool W::otroEstimulo(AnnexGrid& g, int col) {
  // The test reads the description the cell shows.
  const QString concepto = SSDDEstimulos.displayText(g.grid()->cellValue(CVE_ESTIMULO));
  if (!ListaEstimulos::esOtro(concepto)) {
    if (!g.text(col).isEmpty()) g.set(col, QVariant());
    return true;
  }
  const QString t = g.trimmed(col);
  if (t.isEmpty()) return g.refuse(col, kR2);
  const QString clean = fg_LimpiarCadena(t);
  // Writes the cell only when cleaning changed the text, so an untouched description does not
  // count as an edit.
  if (clean != t) g.set(col, clean.isEmpty() ? QVariant() : QVariant(clean));
  return true;
}

// Stops at the first cell that fails, so the order of the tests is the order in which the user is
// told of problems. True lets the row go on to be stored.
bool W::rowChecks(AnnexGrid& g, int grupo) {
  const auto vacia = [&g](int c) { return g.text(c).isEmpty(); };
  // Required, then not zero.
  const auto monto = [&](int c, const QString& cero) {
    if (vacia(c)) return g.refuse(c, kR2);
    if (g.number(c) == 0) return g.refuse(c, cero);
    return true;
  };
  // Taken from today's date, not from the request's period. A year of origin equal to it passes:
  // in 2020, 2020 is accepted and 2021 refused.
  const double anio = today().year();
  switch (grupo) {
    case RESUMEN:
      // The year is the request's: the last four characters of its period.
      g.set(R_EJERCICIO, qlonglong(val(gsPeriodo.right(4))));
      if (vacia(CVE_ESTIMULO)) return g.refuse(CVE_ESTIMULO, kR1);
      if (!otroEstimulo(g, R_OTROESTIMULO)) return false;
      for (int c : {R_ESTIMULOD, R_ESTIMULOI, R_ESTIMULOA})
        if (!monto(c, kZ0)) return false;
      return true;
    case CONTROLADORA: {
      if (vacia(CVE_ESTIMULO)) return g.refuse(CVE_ESTIMULO, kR1);
      if (!otroEstimulo(g, P_OTROESTIMULO)) return false;
      if (vacia(P_EJERCICIO)) return g.refuse(P_EJERCICIO, kR1);
      if (g.number(P_EJERCICIO) > anio) return g.refuse(P_EJERCICIO, kY);
      if (vacia(P_FUNDAMENTO)) return g.refuse(P_FUNDAMENTO, kR2);
      for (int c : {P_IMPORTET, P_IMPORTEA})
        if (!monto(c, kZ1)) return false;
      // The remainder: all four cells or none.
      const int remanente[] = {P_RIMPORTET, P_RPERIODOA, P_RREMANENTE, P_RIMPORTEA};
      // One filled cell makes the other three required. With only the period filled in, the first
      // empty cell in the list, P_RIMPORTET, is the one refused. These cells are tested for being
      // empty, not for zero.
      bool alguna = false;
      for (int c : remanente) alguna = alguna || !vacia(c);
      if (alguna)
        for (int c : remanente)
          if (vacia(c)) return g.refuse(c, kR2);
      if (vacia(P_ESTIMULODA)) return g.refuse(P_ESTIMULODA, kR3);
      if (g.number(P_ESTIMULODA) == 0) return g.refuse(P_ESTIMULODA, kZ2);
      return true;
    }
    case CONTROLADAS: {
      if (vacia(CVE_ESTIMULO)) return g.refuse(CVE_ESTIMULO, kR1);
      if (!otroEstimulo(g, S_OTROESTIMULO)) return false;
      if (vacia(S_EJERCICIO)) return g.refuse(S_EJERCICIO, kR2);
      if (g.number(S_EJERCICIO) > anio) return g.refuse(S_EJERCICIO, kY);
      if (vacia(S_FUNDAMENTO)) return g.refuse(S_FUNDAMENTO, kR2);
      // The percentage is checked in its turn among the amounts; exactly 100 passes.
      for (int c : {S_IMPORTET, S_IMPORTEA, S_PARTCONSOLIDA, S_IMPORTEAC}) {
        if (!monto(c, kZ1)) return false;
        if (c == S_PARTCONSOLIDA && g.number(c) > 100) return g.refuse(c, kC);
      }
      // The participation keeps at most six decimals, cut, never rounded.
      QString t = g.text(S_PARTCONSOLIDA);
      // A doubled point is reduced first, so 12..5 becomes 12.5. The cut then turns 33.33333399
      // into 33.333333, where rounding would have given 33.333334.
      t.replace(QStringLiteral(".."), QStringLiteral("."));
      t = percentageCut(t, 6);
      // A pasted text that is still no number stores the number the checks read in it.
      if (!parseNumber(t)) t = QString::number(g.number(S_PARTCONSOLIDA), 'g', 15);
      if (t != g.text(S_PARTCONSOLIDA)) g.set(S_PARTCONSOLIDA, t);
      return true;
    }
  }
  return true;
}

// Returns true when the window may close. Profiles other than REGISTRO get just the usual
// question.
bool W::closeRule() {
  const Message cerrar = def().texts.closeQuestion;
  if (gsPerfil != QStringLiteral("REGISTRO")) return yes(showMessage(cerrar));
  QStringList vacias;
  for (int g = RESUMEN; g <= CONTROLADAS; ++g)
    if (grid(g)->rows() == 0) vacias << grid(g)->def().caption;
  const QString pregunta = kCrLf + kCrLf + kCloseModule;
  // With data in all three grids, two questions are asked, and a no to the first skips the second.
  // If any grid is empty, a single question naming the empty ones takes their place.
  if (vacias.isEmpty())
    return yes(showMessage(
               {QStringLiteral("Todos los cambios realizados se perderan si no los ha guardado.") +
                    pregunta,
                36, QStringLiteral("Confirmar")})) &&
           yes(showMessage(cerrar));
  return yes(showMessage(
      {QStringLiteral("No ha capturado datos de: ") + kCrLf + vacias.join(kCrLf) + pregunta, 36,
       QStringLiteral("Confirmar")}));
}

}  // namespace q7305
