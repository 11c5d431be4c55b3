// The window of the IDE difference worksheets: layout, load, show, store and close. The
// criterion, the formulas, the checks and the comparison are in DiferenciaIDEReglas.cpp.

#include "annexes/ide/DiferenciaIDE.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "annexes/framework/YearRate.h"
#include "annexes/ide/TasaIDE.h"
#include "base/Runtime.h"
#include "controls/CatalogCombo.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "session/Session.h"

namespace q7305::ide {

using namespace annex;

namespace {

// Icon and title shared by the three messages of leerCatalogos() about an empty catalogue; each
// call hands in its own text, closed by kNoOpera.
const Message kErrorCatalogo{QString(), 16, QStringLiteral("Error!!!")};
const QString kNoOpera =
    kCrLf + kCrLf + QStringLiteral("La aplicación no puede operar sin esos datos.");

QLabel* titulo(const QString& text) {
  auto* l = new QLabel(text);
  l->setWordWrap(true);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

}  // namespace

// Fields and grids are not set here and have to be added by the caller. The order of
// headerCaptions matters: prepare() writes the requested balance into header value 3 and the tax
// rate into header value 4, counting from 0.
AnnexDef definicionBase(const QString& window, const QString& caption, const QString& table,
                        const QStringList& pages) {
  AnnexDef d;
  d.windowName = window;
  d.designCaption = caption;
  d.table = table;
  d.pages = pages;
  d.headerLabels = 5;
  d.headerCaptions = {QStringLiteral("RFC:"), QStringLiteral("DENOMINACIÓN SOCIAL:"),
                      QStringLiteral("EJERCICIO O PERÍODO:"),
                      QStringLiteral("IMPORTE DEL SALDO SOLICITADO:"),
                      QStringLiteral("TASA DEL IMPUESTO:")};
  // Entering a field recalculates; leaving an amount too.
  d.recalculation = Recalculation::OnEnterAndLeave;
  // Read-only profiles keep the grids and the pages; the window disables the input panels.
  d.readOnlyLook = ReadOnlyLook::Own;
  // Saving is possible right after showing, because afterShow() puts the current sums of annex A
  // over the stored ones and they reach the stored row only through a save.
  d.saveEnabledAfterShow = true;
  d.labels.restore = QStringLiteral("RestaurarDatos...");
  d.labels.remove = QStringLiteral("EliminarDatos...");
  return d;
}

// Designated initialisers must follow the order in which FieldDef declares its members, and
// members not named keep their defaults. The caption arrives as UTF-8 bytes, so fromUtf8() is
// needed to keep its accents.
FieldDef campoImporte(int index, const char* caption, int page, bool calculated,
                      const QString& help) {
  return {.index = index,
          .kind = FieldKind::Currency,
          .caption = QString::fromUtf8(caption),
          .page = page,
          .calculated = calculated,
          .toolTip = help};
}

// A rate is a calculated field of the first page with four decimals; the caller chooses just its
// index, caption and tool tip.
FieldDef campoTasa(int index, const char* caption, const QString& help) {
  return {.index = index,
          .kind = FieldKind::Numeric,
          .caption = QString::fromUtf8(caption),
          .page = 0,
          .calculated = true,
          .decimals = 4,
          .toolTip = help};
}

// Index 1 is fixed: the constructor, llenarCriterios(), afterShow() and storedValue() fetch the
// criterion as field(1) and cast it to a CatalogCombo, so neither the index nor the kind can be
// changed here alone.
FieldDef campoCriterio() {
  return {.index = 1,
          .kind = FieldKind::List,
          .caption = QStringLiteral("CRITERIO APLICADO:"),
          .page = 0,
          .toolTip = QStringLiteral("Seleccione el criterio aplicado.")};
}

// Works on a copy and returns it, so it can wrap a call such as campoImporte() directly in a list
// of fields.
FieldDef sigueMallas(FieldDef f) {
  f.followsGrids = true;
  return f;
}

// The base class is initialised before d_, so it reads def.annex while def is still whole, and the
// move comes after. d_ is then ready for the body, where the pages are built from its ranges and
// texts.
DiferenciaIDE::DiferenciaIDE(DiferenciaDef def, QWidget* parent)
    : AnnexWindow(def.annex, parent), d_(std::move(def)) {
  for (int i = 0; i < 2; ++i) {
    SSDDConceptos[i].setObjectName(QStringLiteral("SSDDConceptos%1").arg(i));
    SSDDDeclaraciones[i].setObjectName(QStringLiteral("SSDDDeclaraciones%1").arg(i));
  }
  // The grids are prepared before the pages are built, since layoutPage() puts the widgets of
  // grid(0) and grid(1) into them.
  prepararMallas();
  build();
  // Column 0 holds the key and column 1 the description: the list shows the second and gives the
  // first as its value. llenarCriterios() writes its rows in that order.
  auto* lista = qobject_cast<CatalogCombo*>(field(1));
  lista->setColumns({QStringLiteral("CLAVE"), QStringLiteral("DESCRIPCION")});
  lista->setDisplayColumn(1);
  lista->setValueColumn(0);
  // Only "8" and "9" can be typed; the miscellaneous rule is chosen from the list.
  lista->keyPress = [](int& key) {
    // These are character codes: 8 is backspace, not the digit, whose code is 56. Codes 8 and 18
    // pass unchanged, 13 and 59 are dropped without a sound, and anything else but the two digits
    // is dropped with a beep. key is a reference, so setting it to 0 discards the character.
    if (key == 8 || key == 18) return;
    if (key == 13 || key == 59) {
      key = 0;
      return;
    }
    upperCaseKey(key);
    if (key != '8' && key != '9') {
      ui().beep();
      key = 0;
    }
  };
  connect(lista, &CatalogCombo::chosen, this, &DiferenciaIDE::ps_HabilitarCriterio);
  // Puts the title above what the base class laid out; if the outer layout were not a vertical
  // box, the window would simply go without it.
  if (auto* outer = qobject_cast<QVBoxLayout*>(layout())) {
    auto* l = titulo(d_.tituloPestana);
    l->setObjectName(QStringLiteral("lblPagina"));
    outer->insertWidget(0, l);
  }
  resize(1120, 900);
}

// Positions count from panel 3: 0 is the final determination on the second page, 1 the criterion
// with its two sections, 2 the panel of grid A.
QWidget* DiferenciaIDE::panelInterno(int i) const { return internos_[i]; }

void DiferenciaIDE::afterLoad(bool ok) {
  if (ok && d_.guardarTrasCarga && canEdit()) btnGuardar->setEnabled(true);
}

// ---------------------------------------------------------------------------------------
// Layout: the criterion and the two sections over grid A on the first page; grid B and the
// final determination with its comparison labels on the second.

void DiferenciaIDE::section(QGridLayout* into, int first, int last) {
  // Starting at rowCount() appends below what the layout already holds. An index without a field
  // is passed over, so a range may have gaps.
  int row = into->rowCount();
  for (int i = first; i <= last; ++i, ++row) {
    if (!field(i)) continue;
    into->addWidget(label(i), row, 0);
    into->addWidget(field(i), row, 1);
  }
  into->setColumnStretch(0, 3);
  into->setColumnStretch(1, 1);
}

// Places the fields by the index ranges in d_ and not from the list it receives, so a field
// outside those ranges would not be placed here. On the second page the indexes must be
// consecutive: the sum of grid B, then the determination from the next one up to importeADevolver.
void DiferenciaIDE::layoutPage(int page, QGridLayout* layout,
                               const std::vector<const FieldDef*>& fields) {
  (void)fields;
  auto* box = new QWidget;
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  auto panel = [this](int n) {
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("SSPanel%1").arg(n));
    internos_[n - 3] = p;
    return p;
  };
  if (page == 0) {
    QWidget* criterio = panel(4);
    auto* cv = new QVBoxLayout(criterio);
    auto* fila = new QGridLayout;
    section(fila, 1, 1);
    cv->addLayout(fila);
    const QString titulos[] = {d_.tituloSeccion8, d_.tituloSeccion9};
    const QString marcos[] = {QStringLiteral("APLICACIÓN ARTÍCULO 8"),
                              QStringLiteral("APLICACIÓN ARTÍCULO 9")};
    // First and last index of each article's section, in the same order as the titles and the
    // frames, so k picks matching entries from the three arrays.
    const int limites[][2] = {{d_.art8Primero, d_.art8Ultimo}, {d_.art9Primero, d_.art9Ultimo}};
    for (int k = 0; k < 2; ++k) {
      cv->addWidget(titulo(titulos[k]));
      frames_[k] = new QGroupBox(marcos[k]);
      frames_[k]->setObjectName(QStringLiteral("SSFrame%1").arg(k));
      auto* g = new QGridLayout(frames_[k]);
      section(g, limites[k][0], limites[k][1]);
      cv->addWidget(frames_[k]);
    }
    v->addWidget(criterio);
    QWidget* acreditado = panel(5);
    auto* av = new QVBoxLayout(acreditado);
    grid(0)->grid()->setMinimumHeight(170);
    av->addWidget(grid(0)->widget(), 1);
    auto* g = new QGridLayout;
    // Two fields belong under grid A: its sum and the one with the next index.
    section(g, d_.sumaA, d_.sumaA + 1);
    av->addLayout(g);
    auto* nota = new QLabel(d_.notaA);
    nota->setObjectName(QStringLiteral("lblNotaA"));
    av->addWidget(nota);
    v->addWidget(acreditado, 1);
  } else {
    // This box is not a numbered panel, so prepare() does not disable it through internos_ and
    // grid B can still be browsed by a profile that only consults.
    auto* compensado = new QWidget;
    auto* bv = new QVBoxLayout(compensado);
    bv->setContentsMargins(0, 0, 0, 0);
    grid(1)->grid()->setMinimumHeight(170);
    bv->addWidget(grid(1)->widget(), 1);
    auto* g = new QGridLayout;
    section(g, d_.sumaB, d_.sumaB);
    bv->addLayout(g);
    auto* nota = new QLabel(d_.notaB);
    nota->setObjectName(QStringLiteral("lblNotaB"));
    bv->addWidget(nota);
    v->addWidget(compensado, 1);
    QWidget* resultado = panel(3);
    auto* rv = new QVBoxLayout(resultado);
    rv->addWidget(titulo(QStringLiteral("DETERMINACIÓN DE LA DIFERENCIA DEL IDE A DEVOLVER")));
    auto* rg = new QGridLayout;
    section(rg, d_.sumaB + 1, d_.importeADevolver);
    rv->addLayout(rg);
    for (int i = 0; i < 3; ++i) {
      QLabel* l = addLabel(50 + i, d_.comparaciones[i].diseno);
      l->setStyleSheet(QStringLiteral("color: #c00000;"));
      rv->addWidget(l);
    }
    v->addWidget(resultado);
  }
  layout->addWidget(box, 0, 0);
}

// ---------------------------------------------------------------------------------------
// Load

void DiferenciaIDE::llenarCriterios() {
  // prepare() fills the list on each load, so without clearing it the entries would pile up. Each
  // row is the key, a tab and the description; value(i) gives an empty description if
  // d_.descripciones has fewer than three.
  auto* lista = qobject_cast<CatalogCombo*>(field(1));
  lista->clearRows();
  const QString claves[] = {QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("R")};
  for (int i = 0; i < 3; ++i)
    lista->addItemText(claves[i] + QLatin1Char('\t') + d_.descripciones.value(i));
}

// Resets the rate and the sums before anything can stop the load: when no rate is found
// leerSumasAnexoA() is not reached, and the sums of an earlier load would otherwise remain.
void DiferenciaIDE::prepare() {
  mdTasa = 0;
  sumas.assign(sumas.size(), 0);
  sumasExactas.assign(sumasExactas.size(), Currency());
  headerValue(3)->setText(formatMoney(gdImporteSaldo));
  headerValue(4)->clear();
  // With this flag the criteria are listed even when no rate is found; without it the load stops
  // first and the list is not refilled.
  if (d_.criteriosAntesDeTasa) llenarCriterios();
  // An empty or malformed period finds no rate either: the window stays read-only.
  const auto tasa = cargarTasaIDE(*this, std::nullopt);
  // stopLoad() has to leave the method here, because the next line reads the optional, which is
  // empty in this case.
  if (!tasa) stopLoad();
  mdTasa = *tasa;
  headerValue(4)->setText(rateText(mdTasa) + QStringLiteral(" %"));
  if (!d_.criteriosAntesDeTasa) llenarCriterios();
  leerSumasAnexoA();
  leerCatalogos();
  if (!canEdit()) {
    // The profiles that only consult browse the grids and print.
    internos_[0]->setEnabled(false);
    internos_[1]->setEnabled(false);
  }
}

// Fills two vectors in step with d_.sumasAnexoA: sumasExactas holds the exact amount, or nothing
// when it could not be read, and sumas the same amount as a double. The rows are requested once
// and serve each sum.
void DiferenciaIDE::leerSumasAnexoA() {
  const size_t n = d_.sumasAnexoA.size();
  sumas.assign(n, 0);
  sumasExactas.assign(n, Currency());
  const annex::SumRows filas = annex::requestRows(d_.anexoA, d_.tablaAnexoA);
  // Each sum alone, so that one beyond the range of money leaves the others; it is told
  // with the calculation's box and its field stays empty, and the load goes on.
  for (size_t i = 0; i < n; ++i) {
    try {
      // A sum over no rows counts as 0.
      const Currency s = annex::readSum(filas, d_.sumasAnexoA[i], def().labels.load);
      sumasExactas[i] = s;
      sumas[i] = s.toDouble();
    } catch (const RuntimeError& e) {
      // sumas[i] keeps the 0 assigned above, so only sumasExactas tells a failed sum from a true
      // zero.
      sumasExactas[i] = std::nullopt;
      calculationFailed(e.number(), e.source(), e.description());
    }
  }
}

// index is the field and i the position of the sum in d_.sumasAnexoA. A sum that could not be read
// leaves the field empty, which keeps it apart from a real 0.
void DiferenciaIDE::mostrarSuma(int index, int i) {
  if (sumasExactas.at(i))
    setAmount(index, *sumasExactas.at(i));
  else
    setFieldText(index, QString());
}

// Loads what the drop-downs of the grids offer: concepts for each grid, declaration types for
// both. An empty catalogue is reported and stops the load, since the grids would have nothing to
// choose from.
void DiferenciaIDE::leerCatalogos() {
  const QString codigos[] = {QStringLiteral("AD"), QStringLiteral("CD")};
  const QString faltan[] = {
      QStringLiteral("No se registraron Conceptos para el Acreditamiento de Diferencia de IDE."),
      QStringLiteral("No se registraron Conceptos para la Compensación de Diferencia IDE no "
                     "Consolidable..")};
  Recordset rs;
  for (int k = 0; k < 2; ++k) {
    // Code AD fills the concepts at position 0 and CD those at position 1. Rows with a value in
    // F_BAJA are left out.
    rs.open(gcnConexion,
            QStringLiteral("SELECT DESCRIPCION FROM CAT_TIPO_DEVOLUCION WHERE CVE_FORMATO = ? AND "
                           "F_BAJA IS NULL"),
            {codigos[k]}, def().labels.load);
    if (rs.eof()) {
      showMessage(kErrorCatalogo, faltan[k] + kNoOpera);
      stopLoad();
    }
    // Needed on a second load, which would otherwise add the same concepts again.
    SSDDConceptos[k].clear();
    for (; !rs.eof(); rs.moveNext()) SSDDConceptos[k].addRow({displayText(rs.field(0))});
  }
  // With SELECT * the drop-downs depend on the column order of the table, because the code below
  // takes the first two columns by position.
  rs.open(gcnConexion, QStringLiteral("SELECT * FROM CAT_TIPO_DECLARACION"), {}, def().labels.load);
  if (rs.eof()) {
    showMessage(kErrorCatalogo,
                QStringLiteral("No se registraron los tipos de declaraciones.") + kNoOpera);
    stopLoad();
  }
  for (GridDropDown& d : SSDDDeclaraciones) d.clear();
  // One pass feeds both drop-downs, since the recordset stands at its end once the rows have been
  // read.
  for (; !rs.eof(); rs.moveNext())
    for (GridDropDown& d : SSDDDeclaraciones)
      d.addRow({displayText(rs.field(0)), displayText(rs.field(1))});
}

// ---------------------------------------------------------------------------------------
// Show and store

void DiferenciaIDE::afterShow(bool stored) {
  auto* lista = qobject_cast<CatalogCombo*>(field(1));
  if (stored) {
    // The stored key shows as its description.
    const QString clave = lista->text();
    // At this point the list's text is the stored key, for example 8; the description of the
    // matching row replaces it. A key that matches no row stays as it is.
    for (int r = 0; r < lista->rows(); ++r)
      if (lista->cellText(r, 0) == clave) {
        lista->setText(lista->cellText(r, 1));
        break;
      }
  } else {
    // A new worksheet gets its rates here; a stored one shows those it was saved with.
    for (int i : d_.tasas) setTasa(i);
  }
  // The A annex's sums as they stand now; the stored row changes when the user saves.
  mostrarSumas();
  ps_HabilitarCriterio();
  ps_CompararCaratula32();
}

// The key comes from the chosen row, because the text shows the description. With no row chosen,
// or an empty key, the first field of grsFecha is given instead.
QVariant DiferenciaIDE::storedValue(int index) const {
  if (index != 1) return AnnexWindow::storedValue(index);
  // The criterion stores the key of its entry.
  auto* lista = qobject_cast<CatalogCombo*>(field(1));
  const int r = lista->row();
  const QString clave = r >= 0 ? lista->cellText(r, 0) : QString();
  return clave.isEmpty() ? grsFecha.field(0) : QVariant(clave);
}

void DiferenciaIDE::afterStore(bool bMensaje) {
  ps_HabilitarCriterio();
  // Comes after ps_HabilitarCriterio(), so the two buttons end disabled whatever that call did to
  // them.
  btnGuardar->setEnabled(false);
  btnRestaurar->setEnabled(false);
  if (!bMensaje) return;
  const QString inicio = QStringLiteral("Datos registrados correctamente.") + kCrLf + kCrLf;
  const bool filasA = grid(0)->rows() > 0;
  if (filasA && grid(1)->rows() > 0) {
    showMessage(Message{inicio + QStringLiteral("Puede continuar con la captura de datos de los "
                                                "otros anexos correspondientes."),
                        64, kAviso});
    return;
  }
  // Grid and page share their number, A on 0 and B on 1, so one index serves both calls at the
  // end. When both grids are empty, A is the one named and shown.
  const int vacia = filasA ? 1 : 0;
  showMessage(Message{inicio +
                          QStringLiteral("Puede continuar con la captura de datos de la malla: ") +
                          kCrLf + kCrLf + (filasA ? d_.captionB : d_.captionA) + kCrLf + kCrLf +
                          QStringLiteral("Si no registra datos en la malla, los campos calculados "
                                         "podrían estar incorrectos."),
                      64, kAviso});
  pages()->setCurrentIndex(vacia);
  grid(vacia)->grid()->setFocus();
}

// ---------------------------------------------------------------------------------------
// Close

bool DiferenciaIDE::closeRule() {
  // Returns true to let the window close. Profiles other than REGISTRO get the plain question. For
  // REGISTRO, pending changes are looked at before empty grids, so when both apply the question
  // speaks of the changes.
  const Message& pregunta = def().texts.closeQuestion;
  if (gsPerfil != QStringLiteral("REGISTRO")) return yes(showMessage(pregunta));
  // Shows no decimals, and the second half of the format puts the minus before the currency sign:
  // -1234 gives -$1,234.
  const QString importe = QStringLiteral("Importe a devolver: ") +
                          formatNumber(amount(d_.importeADevolver), u"$#,##0;-$#,##0") + kCrLf +
                          kCrLf;
  if (hasPendingChanges())
    return yes(showMessage(pregunta, importe +
                                         QStringLiteral("Realizó cambios que están pendientes de "
                                                        "guardar, si no los guarda se perderán.") +
                                         kCrLf + kCrLf + kCloseModule));
  // With both grids filled this is just kCrLf, two characters, so a length under 3 means that no
  // section is missing. The caption of an empty grid takes it past that.
  const QString secciones = (grid(0)->rows() == 0 ? kCrLf + d_.captionA + kCrLf : kCrLf) +
                            (grid(1)->rows() == 0 ? d_.captionB : QString());
  if (secciones.size() < 3) return yes(showMessage(pregunta));
  const bool si = yes(showMessage(
      pregunta, importe +
                    QStringLiteral("Omitio el registro de datos en las siguiente secciones: ") +
                    secciones + kCrLf + kCrLf +
                    QStringLiteral("Si no registra los datos respectivos, los campos calculados "
                                   "podrían ser incorrectos.") +
                    kCrLf + kCrLf + kCloseModule));
  // Choosing to stay brings the first page to the front.
  if (!si) pages()->setCurrentIndex(0);
  return si;
}

}  // namespace q7305::ide
