// The checks of a refund request before it is stored, and the decision of the annexes
// it requires.

#include <QLabel>
#include <map>

#include "base/Clock.h"
#include "base/Runtime.h"
#include "base/UiServices.h"
#include "controls/Validators.h"
#include "requests/form/AnnexDetector.h"
#include "requests/formato32/wFormato32.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305 {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Both checkTipoDeclaracion and checkTipoDevolucion write this text into kDerivaDe, so the two
// cases share one wording.
const QString kImpac = QStringLiteral("IMPAC POR RECUPERAR DE EJERCICIOS ANTERIORES");

QString requiredIt(const QString& c) {
  return QStringLiteral("El campo ") + c + QStringLiteral(" es requerido, por favor registrelo.");
}
QString wrongDatum(const QString& c) {
  return QStringLiteral("El campo ") + c +
         QStringLiteral(" es incorrecto, por favor corrija el dato.");
}
QString notAfterToday(const QString& c) {
  return QStringLiteral("la fecha del campo ") + c +
         QStringLiteral(" debe ser menor o igual a la fecha actual.");
}
// The comparison is strict, so today's own date passes. The callers test the text with isDateText
// first, so parse is given text that already passed as a date.
bool afterToday(const QString& text) { return DateCombo::parse(text) > today(); }
// An amount beyond the range of money: said so, rather than that it is missing.
QString tooLarge(const QString& c) {
  return QStringLiteral("El importe del campo ") + c +
         QStringLiteral(" es demasiado grande, por favor corrija el dato.");
}

}  // namespace

// The result of fg_ValidarRFC goes to checkIdentity together with the question that offers to go
// on in spite of a discrepancy; the answer returned is checkIdentity's own.
bool wFormato32::checkRfc(int field, const QString& rfc, bool representative) {
  return checkIdentity(field, fg_ValidarRFC(rfc), representative,
                       QStringLiteral("¿Desea continuar con el RFC pese a esa discrepancia?"));
}

// The CURP is judged against the RFC passed with it, so both must belong to the same person: the
// taxpayer's RFC goes with kCurp, the representative's with kCurpRepresentante.
bool wFormato32::checkCurp(int field, const QString& curp, const QString& rfc,
                           bool representative) {
  return checkIdentity(field, ValidarCurp(curp, rfc), representative,
                       QStringLiteral("¿Desea continuar con el CURP pese a esa discrepancia?"));
}

// The trimmed text is written back to the field, so a text of spaces alone becomes empty and is
// refused. checkCorreo and checkCuentaClabe call this first and then read the field already
// trimmed.
bool wFormato32::requiredText(int i) {
  setTxt(i, txt(i).trimmed());
  if (txt(i).isEmpty()) return refuse(i, requiredDatum(caption(i)));
  return true;
}

// Fields are checked in ascending number and the walk stops at the first refusal, so the user gets
// one complaint at a time. A rule whose field number lies above miUltimoCampo would not be reached
// from here.
bool wFormato32::pf_ValidarDatos() {
  try {
    for (int i = 1; i <= miUltimoCampo; ++i)
      if (!validateField(i)) return false;
    return true;
  } catch (...) {
    // An exception thrown by a check ends the walk as a refusal, so a request whose checks could
    // not finish is not reported as valid.
    sg_MostrarError(QStringLiteral("pf_ValidarDatos..."));
    return false;
  }
}

// Finds the rule of the field in a table of member pointers and applies it to this window. The
// table is static, so it is built on the first call and then shared. One method may serve several
// fields, which is why it receives the field number; the rules tied to a single field ignore it.
bool wFormato32::validateField(int i) {
  using Rule = bool (wFormato32::*)(int);
  // The check of each field; a field without one passes.
  static const std::map<int, Rule> kRules = {
      {f32::kOficina, &wFormato32::checkOficina},
      {f32::kRfc, &wFormato32::checkTaxpayerRfc},
      {f32::kNombre, &wFormato32::requiredText},
      {f32::kCurp, &wFormato32::checkTaxpayerCurp},
      {5, &wFormato32::requiredText},
      {6, &wFormato32::requiredText},
      {8, &wFormato32::requiredText},
      {9, &wFormato32::requiredText},
      {10, &wFormato32::requiredText},
      {11, &wFormato32::requiredText},
      {f32::kCodigoPostal, &wFormato32::checkCodigoPostal},
      {14, &wFormato32::requiredText},
      {15, &wFormato32::requiredText},
      {f32::kCorreo, &wFormato32::checkCorreo},
      {17, &wFormato32::requiredText},
      {f32::kLineaAerea, &wFormato32::checkLineaAerea},
      {f32::kDatoAdicional, &wFormato32::checkDatoAdicional},
      {f32::kEjercicioDictamen, &wFormato32::checkEjercicioDictamen},
      {f32::kFechaDictamen, &wFormato32::checkFechaDictamen},
      {f32::kFolioDictamen, &wFormato32::checkFolioDictamen},
      {27, &wFormato32::requiredText},
      {f32::kCuentaClabe, &wFormato32::checkCuentaClabe},
      {f32::kDerivaDe, &wFormato32::checkChosen},
      {f32::kPeriodoA, &wFormato32::checkPeriodo},
      {f32::kPeriodoB, &wFormato32::checkPeriodo},
      {f32::kTipoDeclaracion, &wFormato32::checkTipoDeclaracion},
      {f32::kFechaPresentacion, &wFormato32::checkFechaPresentacion},
      {f32::kNoOperacion, &wFormato32::checkNoOperacion},
      {f32::kFechaNormal, &wFormato32::checkFechaNormal},
      {f32::kOperacionNormal, &wFormato32::checkOperacionNormal},
      {f32::kMontoNormal, &wFormato32::checkMontoNormal},
      {f32::kMontoI, &wFormato32::checkMonto},
      {f32::kMontoJ, &wFormato32::checkMonto},
      {f32::kMontoK, &wFormato32::checkMonto},
      {f32::kOrigenSaldo, &wFormato32::checkChosen},
      {f32::kDatoOrigen, &wFormato32::checkDatoOrigen},
      {f32::kRfcRepresentante, &wFormato32::checkRepresentante},
      {f32::kCurpRepresentante, &wFormato32::checkRepresentante},
      {45, &wFormato32::checkRepresentante},
      {46, &wFormato32::checkRepresentante},
      {f32::kTipoSociedad, &wFormato32::checkTipoSociedad},
      {f32::kTipoDevolucion, &wFormato32::checkTipoDevolucion},
      {f32::kImmex, &wFormato32::checkImmex},
      {f32::kAmortizaPerdidas, &wFormato32::checkSiNo},
      {f32::kAplicaEstimulos, &wFormato32::checkSiNo},
  };
  const auto rule = kRules.find(i);
  // The end test comes first: the short circuit keeps the end iterator from being dereferenced for
  // a field without a rule.
  return rule == kRules.end() || (this->*rule->second)(i);
}

// Goes by part of the displayed text, case included, so "COMPLEMENTARIA" matches as well as longer
// descriptions that contain the fragment. Rewording the catalog text would change which
// declarations demand the normal declaration's data.
bool wFormato32::complementaria() const {
  return comboText(f32::kTipoDeclaracion).contains(QStringLiteral("COMPLEMENTA"));
}

// The year of the audit report: from 1990, before the current year.
bool wFormato32::badDictamenYear() const {
  // Both limits are tested on the typed number: if today falls in 2015, the years 1990 to 2014 are
  // accepted, while 1989 and 2015 are bad.
  const double y = val(txt(f32::kEjercicioDictamen));
  return y < 1990 || y >= today().year();
}

bool wFormato32::checkOficina(int i) {
  // The column stores a key: a typed text that is no key of the list counts as empty.
  if (comboKeyValue(i).isNull()) return refuse(i, requiredChoice(caption(i)));
  return true;
}

// Goes by the displayed text and not by the key as checkOficina does, so a typed text that is not
// blank passes too.
bool wFormato32::checkChosen(int i) {
  if (comboText(i).trimmed().isEmpty()) return refuse(i, requiredChoice(caption(i)));
  return true;
}

// A disabled RFC field is taken as it stands. While it is enabled even an empty text goes on to
// checkRfc, as there is no separate test for a missing RFC here.
bool wFormato32::checkTaxpayerRfc(int) {
  if (txtCampos[f32::kRfc]->isEnabled()) return checkRfc(f32::kRfc, txt(f32::kRfc), false);
  return true;
}

bool wFormato32::checkCorreo(int i) {
  if (!requiredText(i)) return false;
  // fg_ValidarCorreo answers with the text of the problem, and an empty answer means that the
  // address was accepted. The ending asking for a correction is joined to that text, so it must
  // not bring its own closing words.
  const QString t = fg_ValidarCorreo(txt(f32::kCorreo));
  if (!t.isEmpty()) return refuse(f32::kCorreo, t + QStringLiteral(", por favor corrija el dato."));
  return true;
}

bool wFormato32::checkCuentaClabe(int i) {
  if (!requiredText(i)) return false;
  // requiredText has already trimmed the field, so outer spaces do not count towards the length:
  // 17 characters are refused and 18 pass.
  if (txt(f32::kCuentaClabe).size() < 18)
    return refuse(f32::kCuentaClabe,
                  QStringLiteral("El campo ") + caption(f32::kCuentaClabe) +
                      QStringLiteral(" es incorrecto, por favor proporcione un dato "
                                     "correcto.") +
                      kCrLf + kCrLf +
                      QStringLiteral("Referencia de la cuenta bancaria a 18 dígitos en la "
                                     "que se depositará la cantidad solicitada por "
                                     "devolución."));
  return true;
}

// The taxpayer's CURP is optional here: a blank or disabled field passes, and a typed one is
// checked against the taxpayer's RFC.
bool wFormato32::checkTaxpayerCurp(int) {
  if (txtCampos[f32::kCurp]->isEnabled() && !txt(f32::kCurp).trimmed().isEmpty())
    return checkCurp(f32::kCurp, txt(f32::kCurp), txt(f32::kRfc), false);
  return true;
}

bool wFormato32::checkCodigoPostal(int) {
  // The length must be exactly 5, so an empty field, with size 0, is refused by this same test.
  // The text is not trimmed first, so spaces count as positions.
  if (txt(f32::kCodigoPostal).size() != 5)
    return refuse(f32::kCodigoPostal,
                  QStringLiteral("El campo ") + caption(f32::kCodigoPostal) +
                      QStringLiteral(" es incorrecto, por favor proporcione un dato "
                                     "correcto.") +
                      kCrLf + kCrLf + QStringLiteral("Debe ser a 5 posiciones."));
  return true;
}

bool wFormato32::checkLineaAerea(int) {
  // An answer is demanded whatever the concept of the refund, although pf_DetectarAnexos reads it
  // just for IVA and IVAD.
  if (comboText(f32::kLineaAerea).isEmpty())
    return refuse(f32::kLineaAerea, requiredChoice(caption(f32::kLineaAerea)));
  return true;
}

bool wFormato32::checkDatoAdicional(int) {
  // Column 2 of the chosen refund type tells whether that type needs an additional datum. When the
  // column is empty, the field may stay blank.
  if (!comboColumn(f32::kTipoDevolucion, 2).isEmpty() &&
      txt(f32::kDatoAdicional).trimmed().isEmpty()) {
    // Enabled before the refusal, since the user could not type the requested datum into a
    // disabled field.
    txtCampos[f32::kDatoAdicional]->setEnabled(true);
    return refuse(f32::kDatoAdicional, requiredIt(caption(f32::kDatoAdicional)));
  }
  return true;
}

// The audit report's year, date and folio go together: any one typed asks for the others.
bool wFormato32::checkEjercicioDictamen(int) {
  // An empty year passes here even if the date or the folio is filled; checkFechaDictamen and
  // checkFolioDictamen ask for the year from their side. Otherwise the year itself is judged
  // first, then the date, then the folio, and the refusal goes to the field at fault, which may
  // not be the one being checked.
  if (txt(f32::kEjercicioDictamen).isEmpty()) return true;
  if (badDictamenYear())
    return refuse(f32::kEjercicioDictamen, wrongDatum(caption(f32::kEjercicioDictamen)));
  if (!isDateText(dateText(f32::kFechaDictamen)))
    return refuse(f32::kFechaDictamen, QStringLiteral("La fecha del campo ") +
                                           caption(f32::kFechaDictamen) +
                                           QStringLiteral("  es requerida, por favor registrela."));
  if (afterToday(dateText(f32::kFechaDictamen)))
    return refuse(f32::kFechaDictamen,
                  QStringLiteral("la fecha del campo ") + caption(f32::kFechaDictamen) +
                      QStringLiteral(" debe ser menor o igual a la fecha actual, por favor "
                                     "corrijala."));
  if (txt(f32::kFolioDictamen).isEmpty())
    return refuse(f32::kFolioDictamen, requiredIt(caption(f32::kFolioDictamen)));
  return true;
}

bool wFormato32::checkFechaDictamen(int) {
  // The counterpart of checkEjercicioDictamen, starting from the date: an empty date ends the
  // check, and a filled one must be a date no later than today before the year and the folio are
  // asked for.
  if (dateText(f32::kFechaDictamen).isEmpty()) return true;
  if (!isDateText(dateText(f32::kFechaDictamen)))
    return refuse(f32::kFechaDictamen, QStringLiteral("La fecha del campo ") +
                                           caption(f32::kFechaDictamen) +
                                           QStringLiteral(" es incorrecta, por favor corrijala."));
  if (afterToday(dateText(f32::kFechaDictamen)))
    return refuse(f32::kFechaDictamen, notAfterToday(caption(f32::kFechaDictamen)));
  if (txt(f32::kEjercicioDictamen).isEmpty())
    return refuse(f32::kEjercicioDictamen, requiredIt(caption(f32::kEjercicioDictamen)));
  if (badDictamenYear())
    return refuse(f32::kEjercicioDictamen, wrongDatum(caption(f32::kEjercicioDictamen)));
  if (txt(f32::kFolioDictamen).isEmpty())
    return refuse(f32::kFolioDictamen, requiredIt(caption(f32::kFolioDictamen)));
  return true;
}

// Starts from the folio and asks for a good year and a date. Whether that date lies after today is
// left to checkFechaDictamen, which tests it whenever the date is filled.
bool wFormato32::checkFolioDictamen(int) {
  if (txt(f32::kFolioDictamen).isEmpty()) return true;
  if (badDictamenYear())
    return refuse(f32::kEjercicioDictamen, wrongDatum(caption(f32::kEjercicioDictamen)));
  if (!isDateText(dateText(f32::kFechaDictamen)))
    return refuse(f32::kFechaDictamen, QStringLiteral("La fecha del campo ") +
                                           caption(f32::kFechaDictamen) +
                                           QStringLiteral("  es requerida, por favor registrela."));
  return true;
}

bool wFormato32::checkPeriodo(int i) {
  // Both ends of the period are named by the caption of the first, whichever of them is refused.
  const QString period = caption(f32::kPeriodoA);
  if (!isDateText(dateText(i)))
    return refuse(
        i, QStringLiteral("La fecha del campo ") + period + QStringLiteral(" es requerida."));
  if (afterToday(dateText(i))) return refuse(i, notAfterToday(period));
  // The order is judged once both ends are dates; until then the missing end is left to its own
  // check. A period from 1 March to 28 February of the same year is refused, while equal dates
  // pass as a period of one day.
  if (isDateText(dateText(f32::kPeriodoA)) && isDateText(dateText(f32::kPeriodoB)) &&
      DateCombo::parse(dateText(f32::kPeriodoB)) < DateCombo::parse(dateText(f32::kPeriodoA)))
    return refuse(i, QStringLiteral("El periodo indicado en el campo ") + period +
                         QStringLiteral(" es incorrecto."));
  return true;
}

bool wFormato32::checkTipoDeclaracion(int) {
  auto& c = SSDBCatalogos;
  // A text typed outside the list is refused, because the steps below rely on the text and the key
  // of a listed row.
  if (!c[f32::kTipoDeclaracion]->isListItem())
    return refuse(f32::kTipoDeclaracion, requiredChoice(caption(f32::kTipoDeclaracion)));
  // For a normal declaration of a concept other than IDE, the filing date and the operation number
  // are enabled. This matters for the result: checkFechaPresentacion and checkNoOperacion demand
  // these fields just while they are enabled, so leaving them disabled would let them pass empty.
  if (conceptoTipo() != QStringLiteral("IDE") &&
      comboText(f32::kTipoDeclaracion).contains(QStringLiteral("NORMAL"))) {
    c[f32::kTipoDeclaracion]->setEnabled(true);
    SSCalendario[f32::kFechaPresentacion]->setEnabled(true);
    txtCampos[f32::kNoOperacion]->setEnabled(true);
    ps_ConfigurarCampos(f32::kTipoDeclaracion);
  }
  // These two keys fix the origin of the balance: the text is written over whatever kDerivaDe
  // held, without asking the user.
  const QString key = comboColumn(f32::kTipoDeclaracion, 0);
  if (key == QStringLiteral("145") || key == QStringLiteral("142"))
    c[f32::kDerivaDe]->setText(kImpac);
  return true;
}

bool wFormato32::checkFechaPresentacion(int) {
  // A disabled filing date is not required, and whatever it holds is not judged either.
  if (!SSCalendario[f32::kFechaPresentacion]->isEnabled()) return true;
  if (!isDateText(dateText(f32::kFechaPresentacion)))
    return refuse(f32::kFechaPresentacion,
                  QStringLiteral("La fecha del campo ") + caption(f32::kFechaPresentacion) +
                      QStringLiteral(" es requerida, por favor corrijala."));
  if (afterToday(dateText(f32::kFechaPresentacion)))
    return refuse(f32::kFechaPresentacion, notAfterToday(caption(f32::kFechaPresentacion)));
  return true;
}

bool wFormato32::checkNoOperacion(int) {
  // Trimmed even when the field is disabled; the enabled state matters just for the demand that
  // follows.
  setTxt(f32::kNoOperacion, txt(f32::kNoOperacion).trimmed());
  if (txtCampos[f32::kNoOperacion]->isEnabled() && txt(f32::kNoOperacion).isEmpty())
    return refuse(f32::kNoOperacion, requiredDatum(caption(f32::kNoOperacion)));
  return true;
}

// The normal declaration's date, number and amount: required for a complementary
// declaration, and together once any of them is typed.
bool wFormato32::checkFechaNormal(int) {
  // Each of the three checks of this group tests its own field and looks at the other two. If only
  // the amount is typed, this one asks for the date and checkOperacionNormal would ask for the
  // number, even when the declaration is not complementary.
  if ((complementaria() || !amountText(f32::kMontoNormal).isEmpty() ||
       !txt(f32::kOperacionNormal).trimmed().isEmpty()) &&
      !isDateText(dateText(f32::kFechaNormal)))
    return refuse(f32::kFechaNormal,
                  QStringLiteral("La fecha del campo ") + caption(f32::kFechaNormal) +
                      QStringLiteral(" es requerida, por favor registrela."),
                  false);
  // This limit holds for any date given, including one that the condition above did not require.
  if (isDateText(dateText(f32::kFechaNormal)) && afterToday(dateText(f32::kFechaNormal)))
    return refuse(f32::kFechaNormal, notAfterToday(caption(f32::kFechaNormal)));
  return true;
}

bool wFormato32::checkOperacionNormal(int) {
  if ((complementaria() || !amountText(f32::kMontoNormal).isEmpty() ||
       isDateText(dateText(f32::kFechaNormal))) &&
      txt(f32::kOperacionNormal).isEmpty())
    return refuse(f32::kOperacionNormal, requiredDatum(caption(f32::kOperacionNormal)));
  return true;
}

bool wFormato32::checkMontoNormal(int) {
  // Comes before the test for a missing amount and does not depend on the type of declaration, so
  // an amount out of range is refused even where none was required.
  if (mskCampos[f32::kMontoNormal]->isTooLarge())
    return refuse(f32::kMontoNormal, tooLarge(caption(f32::kMontoNormal)));
  if ((!txt(f32::kOperacionNormal).trimmed().isEmpty() || complementaria() ||
       isDateText(dateText(f32::kFechaNormal))) &&
      amountText(f32::kMontoNormal).isEmpty())
    return refuse(f32::kMontoNormal, QStringLiteral("El importe del campo ") +
                                         caption(f32::kMontoNormal) +
                                         QStringLiteral(" es requerido, por favor registrelo."));
  return true;
}

// I, J and K: required and within the range of money; K above zero.
bool wFormato32::checkMonto(int i) {
  if (mskCampos[i]->isTooLarge()) return refuse(i, tooLarge(caption(i)), i != f32::kMontoK);
  if (amountText(i).isEmpty())
    return refuse(i, QStringLiteral("El importe del campo ") + caption(i) +
                         QStringLiteral(" es requerido, por favor registre el dato.") + kCrLf);
  if (i == f32::kMontoK && mskCampos[f32::kMontoK]->amount().value_or(Currency()) <= Currency())
    return refuse(f32::kMontoK,
                  QStringLiteral("El importe del campo ") + caption(f32::kMontoK) +
                      QStringLiteral(" debe ser mayor a cero.") + kCrLf,
                  false);
  return true;
}

bool wFormato32::checkDatoOrigen(int) {
  // Works like checkDatoAdicional, but the sign that a datum is needed is column 1 of the chosen
  // origin.
  if (!comboColumn(f32::kOrigenSaldo, 1).isEmpty() && txt(f32::kDatoOrigen).trimmed().isEmpty())
    return refuse(f32::kDatoOrigen, requiredIt(caption(f32::kDatoOrigen)));
  return true;
}

// The legal representative (fields 43 to 46): required for a company (RFC of 12), checked
// when typed for a person (RFC of 13); the CURP required for a person claiming IVAD.
bool wFormato32::checkRepresentante(int i) {
  // The length of the taxpayer's RFC, not that of the representative's, decides which rules apply
  // to the four fields.
  const int rfcLength = txt(f32::kRfc).size();
  // Applies to whichever of the four fields is being checked. Fields 45 and 46 have no further
  // rule, so for them a company's non-blank text is enough and a person may leave them blank.
  if (rfcLength == 12 && txt(i).trimmed().isEmpty())
    return refuse(i, QStringLiteral("El campo ") + caption(i) +
                         QStringLiteral(" (Representante Legal) es requerido, por favor "
                                        "registre el dato."));
  if (rfcLength != 12 && rfcLength != 13) return true;
  // With 12 characters a blank was already refused above, so checkRfc receives a text. With 13, a
  // blank RFC skips this and passes.
  if (i == f32::kRfcRepresentante &&
      (rfcLength == 12 || !txt(f32::kRfcRepresentante).trimmed().isEmpty()))
    return checkRfc(f32::kRfcRepresentante, txt(f32::kRfcRepresentante), true);
  // Beyond the rule for companies, the CURP counts only while its field is enabled. A taxpayer RFC
  // of 13 with concept IVAD cannot leave it empty; with another concept an empty one passes. A
  // typed one is compared with the representative's RFC.
  if (i == f32::kCurpRepresentante) {
    const bool enabled = txtCampos[f32::kCurpRepresentante]->isEnabled();
    if (rfcLength == 13 && txt(f32::kCurpRepresentante).isEmpty() && enabled &&
        conceptoTipo() == QStringLiteral("IVAD"))
      return refuse(f32::kCurpRepresentante,
                    QStringLiteral("El campo ") + caption(f32::kCurpRepresentante) +
                        QStringLiteral(" (Representante legal) es requerido, por favor "
                                       "registre el dato."));
    if (!txt(f32::kCurpRepresentante).isEmpty() && enabled)
      return checkCurp(f32::kCurpRepresentante, txt(f32::kCurpRepresentante),
                       txt(f32::kRfcRepresentante), true);
  }
  return true;
}

bool wFormato32::checkTipoSociedad(int) {
  // The type of company is asked for at office 90 alone; at other offices whatever the combo holds
  // is ignored.
  if (comboColumn(f32::kOficina, 0) != QStringLiteral("90")) return true;
  if (comboText(f32::kTipoSociedad).trimmed().isEmpty())
    return refuse(f32::kTipoSociedad, requiredChoice(caption(f32::kTipoSociedad)));
  // Kept apart from the blank case to give its own message. pf_DetectarAnexos compares this text
  // with exact names to choose the marks, so a free text would match none of them.
  if (!SSDBCatalogos[f32::kTipoSociedad]->isListItem())
    return refuse(f32::kTipoSociedad,
                  QStringLiteral("El valor del campo ") + caption(f32::kTipoSociedad) +
                      QStringLiteral(" es incorrecto, por favor seleccione una opción de "
                                     "la lista."));
  return true;
}

bool wFormato32::checkTipoDevolucion(int) {
  if (comboKeyValue(f32::kTipoDevolucion).isNull())
    return refuse(f32::kTipoDevolucion, requiredChoice(caption(f32::kTipoDevolucion)));
  // The concept IAEA fixes the origin of the balance, overwriting any earlier choice, just as two
  // declaration types do in checkTipoDeclaracion.
  if (conceptoTipo() == QStringLiteral("IAEA")) SSDBCatalogos[f32::kDerivaDe]->setText(kImpac);
  return true;
}

bool wFormato32::checkImmex(int) {
  // A blank is refused even when the datum does not apply to the taxpayer; any other text passes,
  // including the suggested NO APLICA.
  if (txt(f32::kImmex).trimmed().isEmpty())
    return refuse(f32::kImmex,
                  requiredIt(caption(f32::kImmex)) + kCrLf + kCrLf +
                      QStringLiteral("Si no tiene el dato por favor registre: NO APLICA"));
  return true;
}

// The two yes/no questions of ISR, named by the caption beside them.
bool wFormato32::checkSiNo(int i) {
  // Anything but kAmortizaPerdidas gets the label of the incentives question, so a third field
  // given this rule would need its own case here.
  if (comboText(i).isEmpty())
    return refuse(i, requiredChoice(caption(i == f32::kAmortizaPerdidas ? f32::kLblAmortiza
                                                                        : f32::kLblEstimulos)));
  return true;
}

// A mark is the text "X" in its field and clearing empties it, so the last call for a position
// decides what remains.
void wFormato32::setMark(int i, bool on) { setTxt(i, on ? QStringLiteral("X") : QString()); }

// Builds the marks in layers: the rule found for the concept, office and type of company marks and
// clears positions, then the user's answers and the year of the period adjust them. Later steps
// override earlier ones, so their order is part of the result. True means that annexes were
// decided; false means that none are needed or that an error was shown.
bool wFormato32::pf_DetectarAnexos() {
  try {
    const AnnexDetector detector(QStringLiteral("32"), f32::markColumns());
    const QString concepto = conceptoTipo();
    const auto rule = detector.findRule(gcnConexion, concepto, comboColumn(f32::kOficina, 0),
                                        comboColumn(f32::kTipoSociedad, 0));
    // Finding no rule and finding one that asks for no annexes are treated alike: the user is told
    // and the method ends before touching any mark.
    if (!rule || rule->noAnnexes) {
      QString t = comboText(f32::kTipoDevolucion);
      // The description goes into the middle of a sentence, before a comma, so its periods are
      // taken out.
      t.remove(QLatin1Char('.'));
      ui().message(QStringLiteral("De conformidad con la normatividad vigente, para las "
                                  "solicitudes de devolución de ") +
                       t.trimmed() +
                       QStringLiteral(", no es un requisito la entrega de archivos electrónicos.") +
                       kCrLf + kCrLf +
                       QStringLiteral("Si tiene alguna duda, por favor acuda a la KEBO que le "
                                      "corresponda y solicite la información necesaria."),
                   QStringLiteral("Aviso!!!"), MsgIcon::Critical);
      return false;
    }
    // Clearing follows marking, so a position present in both lists ends up empty.
    for (int p : rule->apply) setMark(p, true);
    for (int p : rule->clear) setMark(p, false);

    const int office = officeKey();
    // The year is the last four characters of the end of the period, so the date text must end in
    // its year: one ending in 2008 gives 2008. The start of the period plays no part.
    const int year = static_cast<int>(val(dateText(f32::kPeriodoB).right(4)));
    auto si = [&](int combo) { return comboText(combo) == QStringLiteral("SI"); };
    if (concepto == QStringLiteral("IVA") || concepto == QStringLiteral("IVAD")) {
      // Written in both directions: the mark stays only when the office is 97 and the airline
      // answer is SI, and in any other case it is removed even if the rule had set it.
      setMark(85, office == 97 && si(f32::kLineaAerea));
    } else if (concepto == QStringLiteral("ISR")) {
      // This choice only removes marks. A period ending in 2008 or later loses 50, 55, 51, 52 and
      // 57, and one ending in 2007 or earlier loses 71, 81, 74 and 77; the other set keeps what
      // the rule gave it.
      if (year >= 2008)
        for (int p : {50, 55, 51, 52, 57}) setMark(p, false);
      else
        for (int p : {71, 81, 74, 77}) setMark(p, false);
      setMark(85, false);
      // Outside office 90 the two yes/no answers go straight to 72 and 73, replacing what the rule
      // put there.
      if (office != 90) {
        setMark(72, si(f32::kAmortizaPerdidas));
        setMark(73, si(f32::kAplicaEstimulos));
      } else {
        // Emptied before the type is looked at: CONTROLADORA leaves them so and takes the answers
        // to 79 and 80, while CONTROLADA fills them again with its own answers.
        setMark(75, false);
        setMark(76, false);
        const QString type = comboText(f32::kTipoSociedad);
        if (type == QStringLiteral("CONTROLADORA")) {
          setMark(79, si(f32::kAmortizaPerdidas));
          setMark(80, si(f32::kAplicaEstimulos));
        } else if (type == QStringLiteral("CONTROLADA")) {
          setMark(75, si(f32::kAmortizaPerdidas));
          setMark(76, si(f32::kAplicaEstimulos));
        } else {
          // Reached with any other text, an empty one included; neither pair of marks may then
          // remain.
          for (int p : {75, 76, 79, 80}) setMark(p, false);
        }
      }
    } else if (concepto == QStringLiteral("IAEA")) {
      // One of the two is removed and the other keeps the rule's value: a period ending in 2009
      // loses 83, one ending in 2007 loses 84.
      setMark(year >= 2008 ? 83 : 84, false);
      setMark(85, false);
    } else {
      // The remaining concepts keep the rule's marks as they are, except 85, which can stay only
      // for IVA and IVAD.
      setMark(85, false);
    }
    return true;
  } catch (...) {
    // A failure gives the same answer as a request without annexes, after the error is shown.
    // Marks written before it are not undone.
    sg_MostrarError(QStringLiteral("pf_DetectarAnexos..."));
    return false;
  }
}

}  // namespace q7305
