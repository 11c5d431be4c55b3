/*
 * Builds the two-page window of ANEXO 11, loads the figures it depends on and keeps its calculated
 * fields up to date. definition() declares the fields, and their index numbers tie the rest
 * together: layout, load, calculation and storage all address a field by its index. prepare()
 * reads the rate, the two sums of ANEXO 11A and the declaration types into members and lists.
 * afterShow() puts those figures in the fields, so it needs prepare() to have run, and calculate()
 * derives the remaining amounts from what the fields hold.
 */
#include "annexes/ide/wAnexoHIDE16.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "annexes/framework/AnnexSums.h"
#include "annexes/framework/YearRate.h"
#include "annexes/ide/TasaIDE.h"
#include "base/Clock.h"
#include "base/Rounding.h"
#include "base/Runtime.h"
#include "controls/CatalogCombo.h"
#include "controls/DateCombo.h"
#include "controls/FilteredLineEdit.h"
#include "controls/ReadOnlyLook.h"
#include "data/Recordset.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;

namespace {

// An empty period reads the rate of this year.
constexpr int kEjercicioSinPeriodo = 2010;

const QString kAyudaInicio =
    QStringLiteral("Inicio del período al que corresponda el saldo a favor que solicita.");
const QString kAyudaFin =
    QStringLiteral("Fin del período al que corresponda el saldo a favor que solicita.");
const QString kAyudaDeclaracion =
    QStringLiteral("Indicar si se trata de declaración anual o provisional.");
const QString kAyudaTipo = QStringLiteral(
    "Indicar si el saldo que solicita, se manifiesta en una declaración normal, normal por "
    "corrección fiscal, complementaria, complementaria por dictamen, complementaria por "
    "corrección fiscal.");
const QString kAyudaFecha = QStringLiteral("Indicar la fecha de la declaración.");
// Shared by the declaration lists of both pages, fields 9 and 22.
const QStringList kAnualProvisional{QStringLiteral("ANUAL"), QStringLiteral("PROVISIONAL")};

// Like the helpers below, takes the caption as a plain literal and decodes it as UTF-8, because
// the captions hold accented letters. `calculated` marks the amounts the window works out itself.
FieldDef currency(int i, const char* caption, int page, const QString& help = {},
                  bool calculated = false) {
  return {.index = i,
          .kind = FieldKind::Currency,
          .caption = QString::fromUtf8(caption),
          .page = page,
          .calculated = calculated,
          .toolTip = help};
}
FieldDef date(int i, const char* caption, int page, const QString& help) {
  return {.index = i,
          .kind = FieldKind::Date,
          .caption = QString::fromUtf8(caption),
          .page = page,
          .toolTip = help};
}
// An empty `allowed` is the default; fields 26 and 39 pass the digits instead.
FieldDef text(int i, const char* caption, int page, const QString& help,
              const QString& allowed = {}) {
  return {.index = i,
          .kind = FieldKind::Text,
          .caption = QString::fromUtf8(caption),
          .page = page,
          .allowed = allowed,
          .toolTip = help};
}
// `items` may be empty: fields 12 and 25 are declared without items, and prepare() fills them from
// the catalog.
FieldDef choice(int i, const char* caption, int page, const QString& help,
                const QStringList& items) {
  return {.index = i,
          .kind = FieldKind::List,
          .caption = QString::fromUtf8(caption),
          .page = page,
          .list = items,
          .toolTip = help};
}
FieldDef number(int i, const char* caption, int page, const QString& help, int decimals) {
  return {.index = i,
          .kind = FieldKind::Numeric,
          .caption = QString::fromUtf8(caption),
          .page = page,
          .decimals = decimals,
          .toolTip = help};
}

// The index of a field is used as a bare number throughout this file, so renumbering one means
// changing layoutPage(), prepare(), afterShow(), calculate() and storedValue() as well. The
// letters in the captions' formulas are not indexes: "( b - c )" is field 6 less field 7, and "( U
// - W )" is field 32 less field 34.
AnnexDef definition() {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoHIDE16");
  d.designCaption = QStringLiteral("ANEXO 11");
  d.subreports = false;
  d.table = QStringLiteral("T_ANEXO_HIDE16");
  d.sharedRecordset = true;
  // The position in this list is the page number that the fields below carry and that layoutPage()
  // receives: 0 for the first, 1 for the second.
  d.pages = {QStringLiteral("DETERMINACIÓN DE LA BASE E IMPUESTO,  OPCIÓN DEL ART. 9 DE LA LIDE, "
                            "Y ACREDITAMIENTOS"),
             QStringLiteral("COMPENSACIÓN Y GENERALIDADES")};
  d.headerLabels = 5;
  // Counted from 0, the rate is caption 3, which is why prepare() writes to headerValue(3).
  d.headerCaptions = {QStringLiteral("RFC:"), QStringLiteral("DENOMINACIÓN SOCIAL:"),
                      QStringLiteral("EJERCICIO O PERÍODO:"), QStringLiteral("TASA DEL IMPUESTO:"),
                      QStringLiteral("IMPORTE DEL SALDO SOLICITADO:")};
  const QString digits = QStringLiteral("0123456789");
  d.fields = {
      currency(1, "A. MONTO GRAVADO", 0, QStringLiteral("Total del monto gravado.")),
      currency(2, "B. IMPUESTO A LOS DEPÓSITOS EN EFECTIVO DETERMINADO ( A x C )", 0, {}, true),
      number(3, "C. TASA", 0,
             QStringLiteral("Porcentaje del gravamen establecido por la Ley del Impuesto a los "
                            "Depósitos en Efectivo."),
             4),
      date(4, "INICIO DEL PERIODO:", 0, kAyudaInicio),
      date(5, "FIN DEL PERIODO:", 0, kAyudaFin),
      currency(6, "b. RECAUDACIÓN ESTIMADA", 0,
               QStringLiteral("Impuesto a los Depósitos en efectivo causado por la contribuyente "
                              "estimado.")),
      currency(7, "c. RECAUDACIÓN REAL", 0,
               QStringLiteral("Impuesto a los Depósitos en efectivo causado por la contribuyente "
                              "real.")),
      currency(8, "d. IDE A FAVOR DETERMINADO ( b - c )", 0,
               QStringLiteral("Diferencia entre el IDE estimado y el real después de "
                              "acreditamiento."),
               true),
      choice(9, "E. DECLARACIÓN", 0, kAyudaDeclaracion, kAnualProvisional),
      date(10, "INICIO DEL PERIODO:", 0, kAyudaInicio),
      date(11, "FIN DEL PERIODO:", 0, kAyudaFin),
      choice(12, "G. TIPO DE DECLARACIÓN", 0, kAyudaTipo, {}),
      date(13, "H. FECHA DE LA DECLARACIÓN", 0, kAyudaFecha),
      text(14, "I. NO. DE OPERACIÓN", 0,
           QStringLiteral("Indicar el número de operación o folio de recepción de la "
                          "declaración.")),
      currency(15, "J1. ISR", 0,
               QStringLiteral("Importe del impuesto a cargo susceptible de "
                              "acreditar.")),
      currency(16, "J2. RETENCIONES A TERCEROS", 0,
               QStringLiteral("Importe del impuesto a cargo susceptible de acreditar.")),
      currency(17, "SUMA DEL IMPUESTO A CARGO ( J1 + J2 )", 0, {}, true),
      currency(18, "K1. ISR", 0, QStringLiteral("Importe del IDE acreditado")),
      currency(19, "K2. RETENCIONES A TERCEROS", 0, QStringLiteral("Importe del IDE acreditado.")),
      currency(20, "SUMA DEL IMPUESTO A CARGO ( K1 + K2 )", 0, {}, true),
      currency(21, "L. REMANENTE DE  IDE ( B - K )", 0, {}, true),
      choice(22, "M. DECLARACIÓN", 1, kAyudaDeclaracion, kAnualProvisional),
      date(23, "INICIO DEL PERIODO:", 1,
           QStringLiteral("Inicio del período que corresponda el saldo a favor que solicita.")),
      date(24, "FIN DEL PERIODO:", 1,
           QStringLiteral("Fin del período que corresponda el saldo a favor que solicita.")),
      choice(25, "O. TIPO DE DECLARACIÓN", 1, kAyudaTipo, {}),
      text(26, "P. NO. DE OPERACIÓN", 1,
           QStringLiteral("El número de la operación con que fue recibida y registrada la "
                          "declaración en el DGR."),
           digits),
      date(27, "Q. FECHA DE LA DECLARACIÓN", 1, kAyudaFecha),
      choice(
          28, "R. TIPO DE CONTRIBUCIÓN", 1,
          QStringLiteral("Indicar el Impuesto contra el cual está compensando el saldo a favor."),
          {QStringLiteral("IVA"), QStringLiteral("IETU"), QStringLiteral("OTROS")}),
      text(29, "OTRO TIPO DE CONTRIBUCIÓN", 1,
           QStringLiteral("Descripción del tipo de contribución.")),
      text(30, "S. FOLIO DEL AVISO DE COMPENSACIÓN", 1,
           QStringLiteral("Número de control que asignó el KOR al ingresar el trámite de "
                          "compensación en los Módulos de Recepción.")),
      currency(31, "T. IMPORTE DEL IDE A COMPENSAR", 1,
               QStringLiteral("Importe del IDE a compensar.")),
      currency(32, "U. IMPORTE DEL IDE ACTUALIZADO", 1,
               QStringLiteral("Importe del IDE compensado con efecto inflacionario.")),
      number(33, "V. FACTOR DE ACTUALIZACIÓN", 1,
             QStringLiteral("Factor de actualización calculado en términos de los Artículos "
                            "17-A y 22 del CFF."),
             4),
      currency(34, "W. IMPORTE COMPENSADO", 1, QStringLiteral("Importe del IDE  compensado.")),
      currency(35, "X. IMPORTE SUJETO A DEVOLUCIÓN ( U - W )", 1,
               QStringLiteral("Importe del IDE  compensado."), true),
      text(36, "e. EN CASO DE NO HABER COMPENSADO SEÑALE LOS MOTIVOS EN FORMA DETALLADA", 1,
           QStringLiteral("Describir de manera detallada los motivos por los cuales no compensó "
                          "el saldo a favor.")),
      choice(37, "f. SEÑALE SI ANEXA DECLARATORIA O DICTÁMEN", 1,
             QStringLiteral("Indicar si anexa declaratoria o dictamen."),
             {QStringLiteral("DECLARATORIA"), QStringLiteral("DICTAMEN")}),
      text(38, "g. NOMBRE COMPLETO DEL CPR", 1,
           QStringLiteral("Nombre del CPR que firma la declaratoria.")),
      text(39, "h. NO. DEL CPR", 1, QStringLiteral("Número del CPR que firma la declaratoria."),
           digits),
      currency(40, "i. DEPÓSITOS:", 1,
               QStringLiteral("Actividades plenamente identificadas por la actividad del "
                              "negocio.")),
      currency(41,
               "j. DEPÓSITOS PROVENIENTES DE PRÉSTAMOS O APORTACIONES PARA FUTUROS AUMENTOS DE "
               "CAPITAL",
               1,
               QStringLiteral("Depósitos plenamente identificados provenientes de préstamos o "
                              "aportaciones para futuros aumentos de capital.")),
  };
  // Entering an amount, and leaving any other field, brings the calculated fields up to date.
  d.recalculation = Recalculation::OnEnterAndLeave;
  d.texts.pendingChanges.text =
      QStringLiteral(
          "Realizó cambios que están pendientes de guardar, si no los guarda se "
          "perderán.") +
      kCrLf + kCloseModule;
  // prepare() also hands the load label to readSum() and to the catalog query.
  d.labels.load = QStringLiteral("ps_CargarAnexo11...");
  d.labels.unload = QStringLiteral("Form_Unload...");
  d.labels.save = QStringLiteral("ps_GuardarDatos");
  d.labels.remove = QStringLiteral("EliminarDatos...");
  d.labels.restore = QStringLiteral("ps_RestaurarDatos...");
  return d;
}

// Wrapping lets a long caption take several lines instead of widening its column.
QLabel* heading(const QString& caption, bool bold = true) {
  auto* l = new QLabel(caption);
  l->setWordWrap(true);
  if (bold) {
    // font() gives a read-only reference, so a copy is changed and set back.
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  return l;
}

}  // namespace

wAnexoHIDE16::wAnexoHIDE16(QWidget* parent) : AnnexWindow(definition(), parent) {
  // Must come before the lines below, which reach the field widgets through list() and need them
  // to exist.
  build();
  for (int i : {9, 12, 22, 25})
    list(i)->setObjectName(QStringLiteral("SSDBDeclaraciones%1").arg(i));
  // The declaration types have two columns: the user sees the description, while value() gives the
  // key. storedValue() depends on this split, and so does the search in afterShow(), which looks
  // for the key in column 0 and takes the text from column 1.
  for (int i : {12, 25}) {
    list(i)->setColumns({QStringLiteral("CLAVE"), QStringLiteral("DESCRIPCION")});
    list(i)->setDisplayColumn(1);
    list(i)->setValueColumn(0);
  }
  // The free description in field 29 depends on the choice in list 28, so it is brought into line
  // whenever that list loses the focus.
  connect(list(28), &CatalogCombo::lostFocus, this, &wAnexoHIDE16::otherContribution);
  // The window's outer page carries its title over the header strip.
  if (auto* outer = qobject_cast<QVBoxLayout*>(layout())) {
    auto* title =
        heading(QStringLiteral("ANEXO 11 - DETERMINACIÓN DEL IDE SUJETO A DEVOLUCIÓN DE "
                               "CONTRIBUYENTES QUE NO CONSOLIDAN"));
    title->setObjectName(QStringLiteral("lblPagina"));
    outer->insertWidget(0, title);
  }
  resize(1180, 860);
}

// Gives null when the field's widget is not a CatalogCombo. The callers here use the result
// unchecked, so the index must be one declared with choice(): 9, 12, 22, 25, 28 or 37.
CatalogCombo* wAnexoHIDE16::list(int index) const {
  return qobject_cast<CatalogCombo*>(field(index));
}

// Places the fields by hand, by index, and not from `fields`. The grid has three columns: label,
// field, and room for notes. `row` is the next free row; the lambdas share it and each leaves it
// past what it added, so the order of the calls is the order on the page.
void wAnexoHIDE16::layoutPage(int page, QGridLayout* g,
                              const std::vector<const FieldDef*>& fields) {
  int row = 0;
  auto section = [&](const QString& caption, const QString& note = {}) {
    g->addWidget(heading(caption), row++, 0, 1, 3);
    if (!note.isEmpty()) g->addWidget(heading(note, false), row++, 0, 1, 3);
  };
  auto plain = [&](int i) {
    g->addWidget(label(i), row, 0);
    g->addWidget(field(i), row, 1);
    ++row;
  };
  // Puts both dates of a period on one row, in a box of their own across columns 1 and 2.
  auto period = [&](const QString& caption, int start, int end) {
    g->addWidget(heading(caption, false), row, 0);
    auto* box = new QHBoxLayout;
    // Word wrap is turned off so that the short date labels stay on one line inside the box.
    label(start)->setWordWrap(false);
    label(end)->setWordWrap(false);
    box->addWidget(label(start));
    box->addWidget(field(start));
    box->addWidget(new QLabel(QStringLiteral("---")));
    box->addWidget(label(end));
    box->addWidget(field(end));
    box->addStretch(1);
    g->addLayout(box, row++, 1, 1, 2);
  };
  auto rowHeading = [&](const QString& caption) {
    g->addWidget(heading(caption, false), row++, 0, 1, 3);
  };
  (void)fields;
  if (page == 0) {
    section(QStringLiteral("I. DETERMINACIÓN DE LA BASE E IMPUESTO"));
    // `row` is not advanced here: the note goes in column 2 of the same row where the next line
    // places field 1.
    g->addWidget(heading(QStringLiteral("<-- Se obtiene del Anexo 11A"), false), row, 2);
    for (int i : {1, 2, 3}) plain(i);
    section(QStringLiteral("II. OPCIÓN DEL ART. 9 DE LA LEY DEL IDE"));
    period(QStringLiteral("a. PERIODO  DE LA DECLARACIÓN"), 4, 5);
    for (int i : {6, 7, 8}) plain(i);
    section(QStringLiteral("III. ACREDITAMIENTOS*"),
            QStringLiteral("* ESTA SECCIÓN DEBE REQUISITARSE EN CASO DE HABER ACREDITADO."));
    plain(9);
    period(QStringLiteral("F. EJERCICIO O PERÍODO"), 10, 11);
    for (int i : {12, 13, 14}) plain(i);
    rowHeading(QStringLiteral("J. IMPORTE DEL IMPUESTO A CARGO"));
    for (int i : {15, 16, 17}) plain(i);
    rowHeading(QStringLiteral("K. IMPORTE ACREDITADO"));
    for (int i : {18, 19, 20, 21}) plain(i);
  } else {
    section(QStringLiteral("IV. COMPENSACIÓN*"),
            QStringLiteral("* ESTA SECCIÓN DEBE REQUISITARSE EN CASO DE HABER COMPENSADO."));
    plain(22);
    period(QStringLiteral("N. PERÍODO"), 23, 24);
    // Fields 25 to 35 follow each other on the page in index order; a field added in this range
    // appears here without further change.
    for (int i = 25; i <= 35; ++i) plain(i);
    section(QStringLiteral("V. GENERALIDADES"));
    // The caption is long, so it takes a full row above its field. The field then spans two
    // columns and leaves the third for the note on its length, which afterShow() enforces.
    g->addWidget(label(36), row++, 0, 1, 3);
    g->addWidget(field(36), row, 0, 1, 2);
    g->addWidget(heading(QStringLiteral("MAXIMO MIL CARACTERES."), false), row++, 2);
    for (int i = 37; i <= 41; ++i) plain(i);
  }
  // Column 0 gets three fifths of the spare width, since it holds the long captions.
  g->setColumnStretch(0, 3);
  g->setColumnStretch(1, 1);
  g->setColumnStretch(2, 1);
  g->setVerticalSpacing(3);
}

// ---------------------------------------------------------------------------------------
// Load

void wAnexoHIDE16::prepare() {
  // A load may stop or fail part way, so the members go back to 0 before anything is read.
  mdTasa = 0;
  mdSumaGravado = 0;
  mlSumaIDE = 0;
  // otherContribution() may have disabled the field earlier; leaving list 28 settles it again.
  field(29)->setEnabled(true);
  // The fixed lists are declared with the fields; the rate of the period's year.
  headerValue(3)->clear();
  const auto tasa = ide::cargarTasaIDE(*this, kEjercicioSinPeriodo);
  // Without a rate cargarTasaIDE() has already told the user and disabled the window. The next
  // line dereferences tasa, so it relies on stopLoad() not returning.
  if (!tasa) stopLoad();
  mdTasa = *tasa;
  headerValue(3)->setText(annex::rateText(mdTasa) + QStringLiteral(" %"));
  // The sums of ANEXO 11A; without rows (or without taxed excess) they count as 0. A sum
  // that cannot be taken is told with the calculation's box, and the load goes on.
  const SumRows rows =
      requestRows(QStringLiteral("ANEXO 11A"), QStringLiteral("T_ANEXO_HIDE16A_DETALLE"));
  sumaGravado_ = Currency();
  sumaIDE_ = Currency();
  // Each sum has its own try block, so a failure in one does not prevent the other from being
  // read.
  try {
    sumaGravado_ = readSum(
        rows, sumOf(QStringLiteral("EXCEDENTE_GRABADO8"), QStringLiteral("EXCEDENTE GRAVADO")),
        def().labels.load);
    mdSumaGravado = sumaGravado_->toDouble();
  } catch (const RuntimeError& e) {
    // None, unlike zero, makes afterShow() leave field 1 empty. mdSumaGravado keeps the 0 it was
    // given above.
    sumaGravado_.reset();
    calculationFailed(e.number(), e.source(), e.description());
  }
  try {
    const Currency ide = readSum(rows, sumOf(QStringLiteral("IMPORTE_IDE9"), QStringLiteral("IDE")),
                                 def().labels.load);
    // The sum is kept as a whole number of 32 bits: past it, the sum is named as past money's.
    try {
      // The largest value that fits is 2,147,483,647. A sum of 3,000,000,000 overflows, and the
      // handler below replaces that error with one that names the annex and the column; other
      // errors pass through unchanged.
      mlSumaIDE = toInt32(ide.toDouble());
    } catch (const RuntimeError& e) {
      if (e.number() != RuntimeError::kOverflow) throw;
      // The last argument tells which end of the range was passed: true for a negative sum. The
      // outer handler reports the error.
      throw sumOutOfRange(rows.annex, QStringLiteral("IDE"), ide < Currency());
    }
    // Taken from the whole number and not from `ide`, so that the amount shown agrees with
    // mlSumaIDE.
    sumaIDE_ = Currency::fromUnits(mlSumaIDE);
  } catch (const RuntimeError& e) {
    sumaIDE_.reset();
    calculationFailed(e.number(), e.source(), e.description());
  }
  // The declaration types, key and description, in the order read.
  Recordset tipos;
  // The columns are read by position, key first and description second, so the column order of the
  // table matters.
  tipos.open(gcnConexion, QStringLiteral("SELECT * FROM CAT_TIPO_DECLARACION"), {},
             def().labels.load);
  // Emptied before filling, or a second load would add the same types again.
  for (int i : {12, 25}) list(i)->clearRows();
  // An empty catalog is fatal for the window: fields 12 and 25 would have nothing to choose from.
  if (tipos.eof()) {
    showMessage({QStringLiteral("No se registraron los tipos de declaraciones.") + kCrLf + kCrLf +
                     QStringLiteral("La aplicación no puede operar sin esos datos."),
                 16, QStringLiteral("Error!!!")});
    stopLoad();
  }
  // Both lists get the same rows, so a key means the same declaration type on either page.
  for (; !tipos.eof(); tipos.moveNext()) {
    const QStringList cells{displayText(tipos.field(0)), displayText(tipos.field(1))};
    for (int i : {12, 25}) list(i)->addRow(cells);
  }
  // Dates from 1990 up to today; field 13 keeps its own limits.
  for (int i : {4, 5, 10, 11, 23, 24, 27}) {
    // The cast is used unchecked: the indexes in this loop must be fields declared with date().
    auto* d = qobject_cast<DateCombo*>(field(i));
    d->setMinDate(QDate(1990, 1, 1));
    // Today is taken at load time, so a window left open past midnight keeps the earlier limit
    // until it loads again.
    d->setMaxDate(today());
  }
}

// Field 29 describes a contribution that is not in list 28, so it is open only while the list's
// text contains "OTROS".
void wAnexoHIDE16::otherContribution() {
  auto* other = field(29);
  if (fieldText(28).contains(QStringLiteral("OTROS"))) {
    other->setEnabled(true);
    setFieldBackground(other, field(28)->palette().color(QPalette::Base));
  } else {
    other->setEnabled(false);
    // The text is cleared along with the disabling; otherwise a description typed under "OTROS"
    // would remain beside IVA or IETU.
    setFieldText(29, QString());
    setFieldBackground(
        other, findChild<QWidget*>(QStringLiteral("txtCampos0"))->palette().color(QPalette::Base));
  }
}

// ---------------------------------------------------------------------------------------
// Show, calculate, store

void wAnexoHIDE16::afterShow(bool stored) {
  for (int i : {14, 26, 29, 30, 38, 39}) {
    // The length comes from the column in the open record. A closed record, or an index past its
    // last column, gives 0, which means the length is unknown.
    const int size =
        header().isOpen() && i < header().fieldCount() ? header().fieldInfo(i).size : 0;
    // An unknown length is skipped, because a maximum of 0 would stop the user from typing at all.
    if (auto* e = qobject_cast<FilteredLineEdit*>(field(i)); e && size > 0) e->setMaxLength(size);
  }
  // A fixed limit, the one the note beside the field announces.
  qobject_cast<FilteredLineEdit*>(field(36))->setMaxLength(1000);
  if (stored) {
    // The key of a declaration type shows as its description; a key no longer in the
    // catalog shows itself.
    for (int i : {12, 25}) {
      // At this point a stored record has the key in the field, since that is what storedValue()
      // returns for these two lists.
      const QString key = fieldText(i);
      if (key.isEmpty()) continue;
      CatalogCombo* c = list(i);
      for (int r = 0; r < c->rows(); ++r)
        if (c->cellText(r, 0) == key) {
          c->setText(c->cellText(r, 1));
          break;
        }
    }
  } else {
    // Only a new record gets the rate here; a stored one shows its own until calculate() writes
    // the current rate.
    setFieldText(3, QString::number(mdTasa));
  }
  // A and B always show what ANEXO 11A holds now; the stored row changes at the next save.
  if (!sumaGravado_)
    setFieldText(1, QString());
  else if (!stored || amount(1) != *sumaGravado_)
    setAmount(1, *sumaGravado_);
  // None empties the field, while a sum of zero is shown as an amount. On a stored record the
  // field is written only when it differs: with 500 stored and a sum of 700 it becomes 700, and
  // with 700 stored it is left alone.
  if (!sumaIDE_)
    setFieldText(2, QString());
  else if (!stored || amount(2) != *sumaIDE_)
    setAmount(2, *sumaIDE_);
}

// The order matters: the rate in field 3 feeds field 2, and fields 2 and 20 must be ready before
// field 21 subtracts one from the other. Field 3 is rewritten from mdTasa on each run, so a rate
// typed over it does not last.
void wAnexoHIDE16::calculate() {
  setFieldText(3, QString::number(mdTasa));
  // Read back from the text, so B is worked out with the rate as the field shows it; a text that
  // is no number counts as 0.
  const double tasa = parseNumber(fieldText(3)).value_or(0);
  // B is A times the rate, rounded half to even. With A at 1,150 and a rate of 3 percent, 34.5
  // becomes 34; with A at 1,050, 31.5 becomes 32.
  setAmount(2, fieldValue(2, [&] {
              return Currency::fromDouble(roundHalfEven(amount(1).toDouble() * (tasa / 100)));
            }));
  // A negative index subtracts that field: 900 in field 6 and 650 in field 7 give 250. There is no
  // test for empty inputs here, unlike the sums below.
  setFieldsSum(8, {6, -7});
  // A sum of two inputs is empty while both are.
  auto sum = [this](int target, int a, int b, bool add) {
    // One filled input is enough to calculate. The result tells whether the target was written,
    // and leaves the caller to decide between emptying it and keeping it.
    if (isEmpty(a) && isEmpty(b)) return false;
    setFieldsSum(target, {a, add ? b : -b});
    return true;
  };
  if (!sum(17, 15, 16, true)) setFieldText(17, QString());
  if (!sum(20, 18, 19, true)) setFieldText(20, QString());
  // Runs after field 20 has been updated. With 1,500 in field 2 and 400 in field 20 the remainder
  // is 1,100.
  if (!sum(21, 2, 20, false)) setFieldText(21, QString());
  sum(35, 32, 34, false);  // X keeps its value while U and W are empty
}

// Decides what is saved for the list fields; other kinds go to the base class.
QVariant wAnexoHIDE16::storedValue(int index) const {
  const FieldDef* f = fieldDef(index);
  if (!f || f->kind != FieldKind::List) return AnnexWindow::storedValue(index);
  const QString text = fieldText(index);
  if (text.isEmpty()) return grsFecha.field(0);
  // These two lists show a description but are saved by key, the reverse of the lookup in
  // afterShow(). The other lists have no key and are saved as their text.
  if (index == 12 || index == 25) return list(index)->value();
  return text;
}

QString wAnexoHIDE16::pendingPrefix() const {
  // The amount is the remainder in field 21, without decimals. The second half of the format
  // serves negatives: 1234 reads "$1,234" and -1234 reads "-$1,234".
  return QStringLiteral("IDE a favor determinado: ") + formatNumber(amount(21), u"$#,##0;-$#,##0") +
         kCrLf + kCrLf;
}

}  // namespace q7305
