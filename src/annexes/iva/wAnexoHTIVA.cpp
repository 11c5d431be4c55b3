/*
 * Describes a worksheet of 89 fields on four pages and works out those that follow from others.
 * definition() is the single description of the fields; the constructor hands it to the base class
 * and then builds the pages, the last of which layoutPage() arranges as a table of rows and
 * columns. calculate() fills the derived fields in dependency order, since later sums read the
 * results of earlier ones, and takes one amount from the rows of another annex. afterShow() only
 * rewrites captions, according to the year of the session's period.
 */
#include "annexes/iva/wAnexoHTIVA.h"

#include <QGridLayout>
#include <QLabel>
#include <set>

#include "annexes/framework/AnnexSums.h"
#include "base/Runtime.h"
#include "data/Recordset.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;

namespace {

// The column of ANEXO 7A that h adds up, as that annex captions it.
const QString kImporteRetenido7A = QStringLiteral("IMPORTE RETENIDO");

// Captions of fields 1 to 45 ("" for the fields that have none of their own).
const char* const kCaptions[46] = {
    "",
    "A. IMPORTACIÓN DE BIENES INTANGIBLES Y SERVICIOS GRAVADOS A LA TASA DEL 15%",
    "B. OTROS ACTOS O ACTIVIDADES GRAVADOS A LA TASA DEL 15%",
    "C. SUMA DE ACTOS O ACTIVIDADES A LA TASA GRAVADOS A LA TASA DEL 15%  (A + B)",
    "D. IMPORTACIÓN DE BIENES INTANGIBLES Y SERVICIOS GRAVADOS A LA TASA DEL 10%",
    "E. OTROS ACTOS O ACTIVIDADES GRAVADOS A LA TASA DEL 10%",
    " F. SUMA DE ACTOS O ACTIVIDADES A GRAVADOS A LA TASA DEL 10%  (D + E)",
    "F1. SUMA DE IMPORTACIÓN DE BIENES INTANGIBLES Y SERVICIOS (A + D)",
    "G. EXPORTACIONES (TASA DEL 0%)",
    "H. OTROS ACTOS O ACTIVIDADES GRAVADOS A LA TASA 0%",
    "I. SUMA DE ACTOS O ACTIVIDADES GRAVADOS A LA TASA DEL 0%  (G + H)",
    "J. SUMA DE ACTOS O ACTIVIDADES GRAVADOS (C + F + I)",
    "K. VALOR DE LOS ACTOS O ACTIVIDADES POR LOS QUE NO SE DEBA PAGAR EL IMPUESTO",
    "L. VALOR DE LOS ACTOS O ACTIVIDADES QUE NO SEAN OBJETO DEL IMPUESTO",
    "M. TOTAL DEL VALOR DE ACTOS O ACTIVIDADES DEL PERIODO  (J + K + L)",
    "N. TOTAL DE IVA TRASLADADO AL CONTRIBUYENTE",
    "O.  TOTAL DE IVA PAGADO EN LA IMPORTACION (O1.01 - BIENES TANGIBLES , O1.02 - BIENES "
    "INTANGIBLES  O2. - SERVICIOS)",
    "",
    "",
    "SUMA DE IVA PAGADO EN LA IMPORTACIÓN (O1.01 + O1.02 + O2)",
    "P. TOTAL DE IVA TRASLADADO Y PAGADO (N + O)",
    "Q. IVA TRASLADADO POR ADQUISICIONES DE BIENES DISTINTOS DE LAS INVERSIONES, PRESTACIÓN DE "
    "SERVICIOS O POR EL USO O GOCE TEMPORAL DE BIENES QUE SE UTILIZAN EXCLUSIVAMENTE PARA "
    "REALIZAR ACTOS O ACTIVIDADES GRAVADOS",
    "R. IVA PAGADO EN LA IMPORTACION POR ADQUISICION DE BIENES INTANGIBLES (DISTINTOS DE LAS "
    "INVERSIONES), Y SERVICIOS QUE SE UTILIZAN EXCLUSIVAMENTE PARA REALIZAR ACTOS O ACTIVIDADES "
    "GRAVADOS",
    "R.BIS  IVA PAGADO EN LA IMPORTACION DE BIENES TANGIBLES DISTINTOS DE LAS INVERSIONES, QUE SE "
    "UTILIZAN EXCLUSIVAMENTE PARA REALIZAR ACTOS O ACTIVIDADES GRAVADAS",
    "S. IVA TRASLADADO POR LA ADQUISICION DE INVERSIONES DESTINADAS EXCLUSIVAMENTE PARA REALIZAR "
    "ACTOS O ACTIVIDADES GRAVADOS",
    "T. IVA PAGADO POR LA IMPORTACION DE BIENES TANGIBLES QUE SON INVERSIONES DESTINADAS "
    "EXCLUSIVAMENTE PARA REALIZAR ACTOS O ACTIVIDADES GRAVADOS",
    "U. TOTAL DE IVA CORRESPONDIENTE A ACTOS O ACTIVIDADES GRAVADOS  (Q + R + R.BIS + S + T)",
    "V. IVA PAGADO EN LA IMPORTACION POR ADQUISICION DE BIENES INTANGIBLES Y SERVICIOS QUE SE "
    "UTILIZAN EXCLUSIVAMENTE PARA REALIZAR ACTOS O ACTIVIDADES POR LAS QUE NO ESTA OBLIGADO AL "
    "PAGO DEL IMPUESTO O NO SEA OBJETO DE  LA LEY",
    "V.BIS  IVA PAGADO EN LA IMPORTACION POR ADQUISICION DE BIENES TANGIBLES DISTINTOS DE LAS "
    "INVERSIONES QUE SE UTILICEN EXCLUSIVAMENTE PARA REALIZAR ACTOS O ACTIVIDADES POR LAS QUE NO "
    "SE ESTA OBLIGADO AL PAGO DEL IMPUESTO O NO SEAN OBJETO DE LA LEY",
    "W. IVA PAGADO EN LA IMPORTACION DE BIENES TANGIBLES QUE SON INVERSIONES DESTINADAS "
    "EXCLUSIVAMENTE PARA REALIZAR ACTOS O ACTIVIDADES POR LAS QUE NO SE ESTA OBLIGADO AL PAGO DEL "
    "IMPUESTO O QUE NO SEAN OBJETO DE LA LEY",
    "X. IVA DE BIENES UTILIZADOS INDISTINTAMENTE PARA REALIZAR ACTOS O ACTIVIDADES GRAVADOS Y "
    "ACTOS O ACTIVIDADES POR LAS QUE NO SE ESTA OBLIGADO AL PAGO DEL IMPUESTO QUE NO SEAN OBJETO "
    "DE LA LEY (P - U - V - V.BIS - W)",
    "Y. PROPORCION UTILIZADA CONFORME A LOS ARTICULOS -5 Y 5B DE LA LIVA",
    "",
    "a. IVA ACREDITABLE DE BIENES UTILIZADOS INDISTINTAMENTE PARA REALIZAR ACTOS O ACTIVIDADES "
    "GRAVADOS Y ACTOS O ACTIVIDADES POR LAS QUE NO SE ESTA OBLIGADO AL PAGO DEL IMPUESTO O QUE NO "
    "SEAN OBJETO DE LA LEY (X * Y)",
    "b. IVA ACREDITABLE (U + a)",
    "c. MONTO ACREDITABLE ACTUALIZADO A INCREMENTAR DERIVADO DEL AJUSTE",
    "d. TOTAL DE IVA ACREDITABLE DEL PERIODO (b + c)",
    "e. IMPUESTO CAUSADO EN EL PERIODO AL 15%",
    "e1. IMPUESTO CAUSADO EN EL PERIODO AL 10%",
    "f. CANTIDAD ACTUALIZADA A REINTEGRARSE DERIVADA DEL AJUSTE",
    "g. SUMA DE IMPUESTO CAUSADO (e + e1)",
    "h.  IVA RETENIDO AL CONTRIBUYENTE",
    "i. IVA ACREDITABLE DEL PERIODO (d)",
    "j. A FAVOR (h+i-f-g cuando g+f es menor que h+i)",
    "k. DEVOLUCIÓN INMEDIATA OBTENIDA",
    "l. SALDO A FAVOR DEL PERIODO (j - k)",
};

// Row captions of page 3 (label indexes 46 to 56) and the caption of row Q (label 17).
const char* const kRowCaptions[11] = {
    "G. VALOR DE ACTOS O ACTIVIDADES",
    "H. IMPORTACION DE BIENES INTANGIBLES O SERVICIOS",
    "I. ENAJENACION DE ACTIVOS FIJOS, GASTOS Y CARGOS DIFERIDOS ASI COMO LA ENAJENACION DEL "
    "SUELO, SALVO QUE SEA PARTE DEL ACTIVO CIRCULANTE",
    "J. DIVIDENDOS",
    "K. ENAJENACION DE ACCIONES O PARTES SOCIALES DOCUMENTOS PENDIENTES DE COBRO Y TITULOS DE "
    "CREDITO",
    "L. ENAJENACION DE MONEDA NACIONAL Y EXTRANJERA, PIEZAS DE ORO O DE PLATA, ASI COMO LA DE "
    "PIEZAS DENOMINADAS \"ONZAS TROY\" ",
    "M. INTERESES Y GANANCIA CAMBIARIA",
    "N. ENAJENACION A TRAVES DE ARRENDAMIENTO FINANCIERO",
    "O. ENAJENACION DE BIENES ADQUIRIDOS POR DACION EN PAGO O ADJUDICACION",
    "P. OPERACIONES FINANCIERAS DERIVADAS",
    "R. TOTAL (G-(H+I+J+K+L+M+N+O+P+Q))",
};
// Row Q has a label but no fields, so it stays out of kRowCaptions, where the position r also
// gives the field row (46 + 4 * r). Putting it in that list would shift the fields of row R.
const char* const kRowQ =
    "Q. ENAJENACION DE LOS CERTIFICADOS DE PARTICIPACIÓN INMOBILIARIOS NO AMORTIZABLES";
const char* const kColumnCaptions[4] = {
    "I. GRAVADOS", "II. POR LOS QUE NO SE DEBA PAGAR EL IMPUESTO",
    "III. POR ACTIVIDADES QUE NO SEAN OBJETO DEL IMPUESTO", "IV TOTALES (I+II+III)"};

// The derived fields among 1 to 45; those of page 3 are marked by row and column in definition().
// The set has to agree with the fields calculate() writes. e, e1, c, f and k are absent because
// they are typed.
const std::set<int> kCalculated{3,  6,  7,  10, 11, 14, 19, 20, 26,
                                30, 33, 34, 36, 40, 41, 42, 43, 45};

// The limits are the last field of each page: M (14), d (36) and l (45). Fields 46 to 89 form the
// table of page 3.
int pageOf(int i) {
  if (i <= 14) return 0;
  if (i <= 36) return 1;
  if (i <= 45) return 2;
  return 3;
}

// Builds the description by value, before the window exists, so nothing here may depend on widgets
// or on the session.
AnnexDef definition() {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoHTIVA");
  d.designCaption = QStringLiteral("ANEXO 7");
  d.subreports = false;
  d.table = QStringLiteral("T_ANEXO_HTIVA");
  d.sharedRecordset = true;
  d.pages = {QStringLiteral("Valor de los Actos o Actividades del Peíodo"),
             QStringLiteral("IVA acreditable del periodo"),
             QStringLiteral("Saldo a a favor del IVA determinado en el periodo"),
             QStringLiteral("Datos para determinar la proporción aplicada 1")};
  d.labels.load = QStringLiteral("ps_CargaAnexo7...");
  d.labels.validate = QStringLiteral("pf_ValidarDatos...");
  d.labels.save = QStringLiteral("GuardarDatos");
  d.labels.restore = QStringLiteral("ps_Restaurar...");
  d.labels.remove = QStringLiteral("ps_EliminarDatos...");
  d.errorBox = ErrorBox::OwnForCalculation;
  // Fields go in by ascending index. kCaptions ends at 45, hence the guard on the caption below:
  // the 44 fields of page 3 take their words from the row and column captions instead. Field 32 is
  // masked text because its leading zeros count: 05 after the point means 0.05, not 0.5.
  for (int i = 1; i <= 89; ++i) {
    FieldDef f{.index = i,
               .kind = i == 32 ? FieldKind::Masked : FieldKind::Currency,
               .caption = i <= 45 ? QString::fromUtf8(kCaptions[i]) : QString(),
               .page = pageOf(i),
               .calculated = kCalculated.count(i) > 0,
               .allowed = (i == 1 || i == 30 || i == 31) ? QStringLiteral("0123456789")
                                                         : QStringLiteral("0123456789."),
               .mask = i == 32 ? QStringLiteral("######") : QString(),
               .decimals = 4};
    // Fields 17 and 18 have empty captions, so messages about them name the caption of the whole
    // group O, label 16.
    if (i >= 16 && i <= 18) f.messageLabel = 16;
    if (i == 32) f.messageLabel = 31;
    f.wholeNumber = i == 31;  // the whole part of the proportion; its decimals are field 32
    if (i >= 46) {
      // Inverse of proportion(). Field 63, for example, gives 17, so r = 4 and c = 1: row K,
      // column II.
      const int r = (i - 46) / 4, c = (i - 46) % 4;
      // Column IV and row R hold sums, 14 fields in all; with the 18 of kCalculated they make the
      // 32 derived fields.
      f.calculated = c == 3 || r == 10;
      // Checked on page 3: columns I to III of rows G, H, I and O; columns II and III of
      // rows J to N and P; never column IV nor row R.
      const bool all = r == 0 || r == 1 || r == 2 || r == 8;
      f.required = c < 3 && r < 10 && (all || c > 0);
      // Labels of page 3 are numbered by row, not by field: label 47 is row H, while field 47 is
      // row G, column II.
      f.messageLabel = 46 + r;
    }
    d.fields.push_back(f);
  }
  return d;
}

}  // namespace

// build() is called in this body because during the base constructor virtual calls would not yet
// reach this class's layoutPage().
wAnexoHTIVA::wAnexoHTIVA(QWidget* parent) : AnnexWindow(definition(), parent) { build(); }

// Yields 0 for a period without a readable year; afterShow() then treats it as earlier than 2010
// and leaves the captions alone.
int wAnexoHTIVA::periodYear() {
  const QString y = gsPeriodo.right(4);
  if (y.size() != 4) return 0;
  // Tested digit by digit because toInt() would also take a sign or blanks, as in "+201".
  for (QChar c : y)
    if (c < u'0' || c > u'9') return 0;
  return y.toInt();
}

// Pages 0 to 2 keep the base class's arrangement, one field to a row; page 3 is laid out here as a
// table.
void wAnexoHTIVA::layoutPage(int page, QGridLayout* layout,
                             const std::vector<const FieldDef*>& fields) {
  if (page != 3) {
    AnnexWindow::layoutPage(page, layout, fields);
    // The label has no parent yet: the layout takes it over on page 2, and on the other pages it
    // has to be deleted here or it would leak. Row 4 counts from 0, so field 37 is in row 0 and h
    // (41) in row 4.
    auto* note = new QLabel(QStringLiteral("<-- Se obtiene del Anexo 7A"));
    if (page == 2)
      layout->addWidget(note, 4, 2);  // beside h (the fifth field of the page)
    else
      delete note;
    return;
  }
  // Row 0 carries the column captions, shifted by one because column 0 belongs to the row
  // captions.
  for (int c = 0; c < 4; ++c) {
    auto* head = new QLabel(QString::fromUtf8(kColumnCaptions[c]));
    head->setWordWrap(true);
    layout->addWidget(head, 0, c + 1);
  }
  // Kept apart from r because the label of row Q uses up a grid row: rows G to P take 1 to 10, Q
  // takes 11, and R, with r = 10, lands in 12.
  int gridRow = 1;
  for (int r = 0; r < 11; ++r) {
    if (r == 10) layout->addWidget(addLabel(17, QString::fromUtf8(kRowQ)), gridRow++, 0);
    layout->addWidget(addLabel(46 + r, QString::fromUtf8(kRowCaptions[r])), gridRow, 0);
    for (int c = 0; c < 4; ++c) layout->addWidget(field(46 + 4 * r + c), gridRow, c + 1);
    ++gridRow;
  }
  layout->setColumnStretch(0, 3);
}

// From 2010 on the captions show the rates of 16% and 11%. Only label texts change; no amount
// depends on these rates, as e and e1 are typed. A repeated call finds neither old rate in the
// text and changes nothing.
void wAnexoHTIVA::afterShow(bool) {
  if (periodYear() < 2010) return;
  const int rated[] = {A, B, C, D, E, F, kBalance.e, kBalance.e1};
  for (int i : rated) {
    if (QLabel* l = label(i)) {
      QString t = l->text();
      t.replace(QStringLiteral("15%"), QStringLiteral("16%"));
      t.replace(QStringLiteral("10%"), QStringLiteral("11%"));
      l->setText(t);
    }
  }
}

// Reads l as last calculated, so calculate() has to run first for the figure to be current. The
// blank line at the end separates it from the text that follows.
QString wAnexoHTIVA::pendingPrefix() const {
  return QStringLiteral("Saldo a favor de período: ") +
         formatNumber(amount(kBalance.l), kWholeMoneyFormat) + kCrLf + kCrLf;
}

bool wAnexoHTIVA::validateField(int index) { return AnnexWindow::validateField(index); }

// The order of the steps matters: each sum reads fields as they stand, so moving one above its
// terms would use values from the previous calculation. h is requested anew here rather than
// typed.
void wAnexoHTIVA::calculate() {
  auto a = [this](int i) { return amount(i); };
  auto set = [this](int i, Currency v) { setAmount(i, v); };
  const BalanceRows& s = kBalance;
  setFieldsSum(C, {A, B});
  setFieldsSum(F, {D, E});
  setFieldsSum(F1, {A, D});
  setFieldsSum(I, {G, H});
  setFieldsSum(J, {C, F, I});
  setFieldsSum(M, {J, K, L});
  setFieldsSum(O, {O1_01, O1_02, O2});
  setFieldsSum(P, {N, O});
  setFieldsSum(U, {Q, R, R_BIS, S, T});
  // A negative index subtracts that field, which works because indexes start at 1. With P = 1000,
  // U = 600, V = 100, V_BIS = 50 and W = 50, X is 200.
  setFieldsSum(X, {P, -U, -V, -V_BIS, -W});
  // Y: the whole part typed in Y, its decimal digits in Y_DECIMALS.
  const double y = val(QString(a(Y).toString() + QStringLiteral(".") + fieldText(Y_DECIMALS)));
  set(s.a,
      fieldValue(s.a, [&] { return Currency::fromDouble(roundHalfEven(a(X).toDouble() * y, 0)); }));
  // Continuing with X = 200 and Y = 0.85, a is 170, so b = 600 + 170 = 770; with c = 30, d is 800.
  // An exact half in a goes to the even unit: 500.5 becomes 500.
  setFieldsSum(s.b, {U, s.a});
  setFieldsSum(s.d, {s.b, s.c});
  setFieldsSum(s.g, {s.e, s.e1});
  // h: what ANEXO 7A withheld; no rows give 0.
  set(s.h, annex::readSum(
               annex::requestRows(QStringLiteral("ANEXO 7A"), QStringLiteral("T_ANEXO_HTIVAA")),
               annex::sumOf(QStringLiteral("IMPORTE_RET"), kImporteRetenido7A),
               QStringLiteral("ps_CamposCalculados")));
  set(s.i, a(s.d));
  // j is what f + g falls short of h + i, else 0.
  set(s.j, positiveFieldsSum(s.j, {s.h, s.i, -s.f, -s.g}));
  // With h = 50, i = 800, f = 20 and g = 500, j is 330, and k = 100 leaves l = 230. Unlike j, l is
  // not held at 0: j = 0 and k = 100 give -100.
  setFieldsSum(s.l, {s.j, -s.k});
  // The proportion: IV = I + II + III on every row; R = G - (H + ... + P) in each column.
  auto row = [&](int r) {
    setFieldsSum(proportion(r, ColIV),
                 {proportion(r, ColI), proportion(r, ColII), proportion(r, ColIII)});
  };
  for (int r = RowG; r <= RowP; ++r) row(r);
  for (int c = ColI; c <= ColIII; ++c) {
    std::vector<int> terms = {proportion(RowG, c)};
    for (int r = RowH; r <= RowP; ++r) terms.push_back(-proportion(r, c));
    setFieldsSum(proportion(RowR, c), terms);
  }
  // Last, because the total of row R adds the three column results just set.
  row(RowR);
}

}  // namespace q7305
