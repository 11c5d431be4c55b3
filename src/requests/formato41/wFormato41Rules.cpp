// The checks of a compensation notice before it is stored, the decision of the annexes
// it requires, and the period rules of its compensated amounts.

#include <QLabel>

#include "base/Clock.h"
#include "base/Runtime.h"
#include "base/UiServices.h"
#include "controls/Validators.h"
#include "data/Recordset.h"
#include "data/SqlDialect.h"
#include "grid/DataGrid.h"
#include "request/RequestFileName.h"
#include "requests/form/AnnexDetector.h"
#include "requests/formato41/wFormato41.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305 {

namespace {

// Used twice in a row in messages, which leaves a blank line between the problem and the hint.
const QString kCrLf = QStringLiteral("\r\n");
const QString kAviso = QStringLiteral("Aviso!!!");

// Takes the caption, not the index, because some combos keep their caption under another index.
QString wrongChoice(const QString& c) {
  return QStringLiteral("El valor del campo ") + c +
         QStringLiteral(" es incorrecto, por favor seleccione una opción de la lista.");
}

}  // namespace

// Adds the closing question and passes the rest on. The caller has already run the RFC or CURP
// check and hands over its outcome as result; representative tells the legal representative's
// fields from the taxpayer's.
bool wFormato41::identityCheck(int field, const QString& result, bool representative) {
  // RFC and CURP doubts close with the same question.
  return checkIdentity(field, result, representative,
                       QStringLiteral("¿Desea continuar con el RFC pese a esa discrepancia?"));
}

// Runs validateField() over the indexes from 1 to miUltimoCampo and stops at the first refusal, so
// the user meets one problem at a time, in index order rather than screen order. Indexes without a
// rule pass. An exception is shown and counts as a refusal, which keeps the save from running on
// unchecked data.
bool wFormato41::pf_ValidarDatos() {
  try {
    for (int i = 1; i <= miUltimoCampo; ++i)
      if (!validateField(i)) return false;
    ui().resetCursor();
    return true;
  } catch (...) {
    sg_MostrarError(QStringLiteral("pf_ValidarDatos..."));
    return false;
  }
}

// Accepts a combo whose text is an entry of its list, so free typing and an empty box are both
// refused.
bool wFormato41::listAnswer(int i) {
  if (SSDBCatalogos[i]->isListItem()) return true;
  const int label = i == f41::kAmortizaPerdidas  ? f41::kLblAmortiza
                    : i == f41::kAplicaEstimulos ? f41::kLblEstimulos
                                                 : i;
  return refuse(i, wrongChoice(caption(label)));
}

// The shared check of required text boxes. The trimmed text is written back first, so blanks alone
// count as empty and later steps see the text without outer spaces. The tests for single fields
// follow, once the box is known to hold something.
bool wFormato41::plainText(int i) {
  setTxt(i, txt(i).trimmed());
  if (txt(i).isEmpty()) return refuse(i, requiredDatum(caption(i)));
  // A disabled box is not examined again; the user could not correct it.
  if (i == f41::kRfc && txtCampos[f41::kRfc]->isEnabled() &&
      !identityCheck(i, fg_ValidarRFC(txt(i)), false))
    return false;
  // Tests the length alone: "1234" is refused, "01234" passes.
  if (i == f41::kCodigoPostal && txt(i).size() != 5)
    return refuse(i, QStringLiteral("El campo ") + caption(i) +
                         QStringLiteral(" es incorrecto, por favor proporcione un dato correcto.") +
                         kCrLf + kCrLf + QStringLiteral("Debe ser a 5 posiciones."));
  if (i == f41::kCorreo) {
    // An empty answer means that the address was accepted; otherwise the answer is the message to
    // show.
    const QString m = fg_ValidarCorreo(txt(i));
    if (!m.isEmpty()) return refuse(i, m);
  }
  // The count reads as the whole number it begins with ("05" is 5, letters are 0).
  setTxt(f41::kImportes, QString::number(static_cast<long>(val(txt(f41::kImportes)))));
  // The count has just been rewritten as a whole number, so letters have become 0 and are refused
  // here. The rewriting happens for whichever field is being checked, the refusal for this one.
  if (i == f41::kImportes && val(txt(i)) <= 0)
    return refuse(i, QStringLiteral("El campo ") + caption(i) +
                         QStringLiteral(" debe ser mayor a cero, por favor proporcione uno "
                                        "correcto."));
  return true;
}

// Holds the rule of each field, chosen by index, and returns false once a refusal has been shown.
// Some rules look at other fields: the kind of notice, the taxpayer's RFC and the office decide
// whether a field is required. An index that isn't listed passes, so a new required field needs a
// case here.
bool wFormato41::validateField(int i) {
  const bool complementario = comboText(f41::kTipoAviso) == QStringLiteral("COMPLEMENTARIO");
  switch (i) {
    case f41::kOficina:
    case f41::kTipoDeclaracion:
      // The column stores a key: a typed text that is no key of the list counts as empty.
      if (comboKeyValue(i).isNull()) return refuse(i, requiredChoice(caption(i)));
      return true;
    case f41::kTipoAviso:
      if (comboText(i).trimmed().isEmpty()) return refuse(i, requiredChoice(caption(i)));
      return true;
    case f41::kNoComplementario:
      // The number is demanded of a complementary notice while its box is open. The control number
      // in the next case is demanded whether its box is enabled or not.
      if (complementario && txt(i).trimmed().isEmpty() && txtCampos[i]->isEnabled())
        return refuse(i, requiredDatum(caption(i)));
      return true;
    case f41::kNoControlAviso:
      if (complementario && txt(i).trimmed().isEmpty()) return refuse(i, requiredDatum(caption(i)));
      return true;
    case f41::kLineaAerea:
    case f41::kProvieneDe:
    case f41::kTipoDevolucion:
    case f41::kAmortizaPerdidas:
    case f41::kAplicaEstimulos:
      return listAnswer(i);
    case f41::kRfc:
    case f41::kNombre:
    case 9:
    case 10:
    case 12:
    case 13:
    case 14:
    case 15:
    case f41::kCodigoPostal:
    case 18:
    case f41::kTelefono:
    case f41::kCorreo:
    case 21:
    case f41::kNoOperacion:
    case f41::kImportes:
      return plainText(i);
    case f41::kCurp:
      // The CURP is optional for the taxpayer. When given, it is checked together with the RFC, so
      // a change of either can alter the outcome.
      if (!txt(i).isEmpty() && txtCampos[i]->isEnabled())
        return identityCheck(i, ValidarCurp(txt(i), txt(f41::kRfc)), false);
      return true;
    case f41::kDatoAdicional: {
      const QString adicional = comboColumn(f41::kTipoDevolucion, 2);
      if (!adicional.isEmpty() && txt(i).trimmed().isEmpty()) {
        // The box starts disabled, so it must be opened before the refusal or the user could not
        // enter what is being asked for.
        txtCampos[i]->setEnabled(true);
        // The box has no caption of its own: the type's datum caption names it.
        QString name = adicional;
        // The column holds a caption with its colon, which would break the sentence: "FOLIO:" is
        // reported as "FOLIO".
        name.remove(QLatin1Char(':'));
        return refuse(i, QStringLiteral("El campo ") + name +
                             QStringLiteral(" es requerido, por favor registrelo."));
      }
      return true;
    }
    // Checks the combo and its companion box together. A missing companion is refused under
    // kDatoCompensoContra, the box to be filled in, while the message names the combo. The
    // companion has no case of its own.
    case f41::kCompensoContra: {
      if (comboKeyValue(i).isNull()) return refuse(i, requiredChoice(caption(i)));
      const QString datum = comboColumn(i, 1);
      if (!datum.isEmpty() && txt(f41::kDatoCompensoContra).trimmed().isEmpty())
        return refuse(f41::kDatoCompensoContra, QStringLiteral("El campo ") + caption(i) +
                                                    QStringLiteral(" requiere el dato adicional ") +
                                                    datum +
                                                    QStringLiteral(", por favor registrelo."));
      return true;
    }
    case f41::kEjercicioDel:
    case f41::kEjercicioAl:
    case f41::kFechaPresentacion: {
      const QString name =
          i == f41::kFechaPresentacion ? caption(i) : lblEtiqueta[f41::kEjercicioDel]->text();
      const QString t = dateText(i);
      // Comes before any parsing: an empty or unreadable date leaves here, so the comparison below
      // works on a real one.
      if (!isDateText(t))
        return refuse(i, QStringLiteral("La fecha del campo ") + name +
                             QStringLiteral(" es requerida, por favor registre el dato."));
      // The comparison is strict, so a date equal to today passes.
      if (DateCombo::parse(t) > today())
        return refuse(i, QStringLiteral("La fecha del campo ") + name +
                             QStringLiteral(" debe ser menor a la fecha actual."));
      const QString del = dateText(f41::kEjercicioDel);
      const QString al = dateText(f41::kEjercicioAl);
      // The order of the period is tested once both ends are dates, because the first end is
      // checked while the other may still be empty. Equal dates pass as a period of one day.
      // Whichever end is being checked, the refusal goes to the start date.
      if (i != f41::kFechaPresentacion && isDateText(del) && isDateText(al) &&
          DateCombo::parse(al) < DateCombo::parse(del))
        return refuse(f41::kEjercicioDel, QStringLiteral("El periodo indicado en el campo ") +
                                              name + QStringLiteral(" es incorrecto."));
      return true;
    }
    case f41::kRfcRepresentante:
    case f41::kCurpRepresentante:
    case 34:
    case 35: {
      // The length of the taxpayer's RFC tells the two kinds apart: 12 characters for a company,
      // 13 for a person. A company must name its representative; a person may leave these fields
      // empty.
      const int rfcLength = txt(f41::kRfc).size();
      // These fields are on the second page, so a failed identity check brings that tab forward.
      auto check = [&](int field, const QString& result) {
        if (identityCheck(field, result, true)) return true;
        SSTab->setTab(1);
        return false;
      };
      if (rfcLength == 12 && txt(i).trimmed().isEmpty())
        return refuse(i, QStringLiteral("El campo ") + caption(i) +
                             QStringLiteral(" (Representante Legal) es requerido, por favor "
                                            "registre el dato."));
      // With any other length the kind of taxpayer is unknown, and the representative is not
      // judged.
      if (rfcLength != 12 && rfcLength != 13) return true;
      // With 13 characters an empty RFC of the representative skips the check, while a given one
      // is examined as it is for a company.
      if (i == f41::kRfcRepresentante &&
          (rfcLength == 12 || !txt(f41::kRfcRepresentante).trimmed().isEmpty()))
        return check(f41::kRfcRepresentante, fg_ValidarRFC(txt(f41::kRfcRepresentante)));
      if (i == f41::kCurpRepresentante && !txt(f41::kCurpRepresentante).trimmed().isEmpty() &&
          txtCampos[f41::kCurpRepresentante]->isEnabled())
        return check(f41::kCurpRepresentante,
                     ValidarCurp(txt(f41::kCurpRepresentante), txt(f41::kRfcRepresentante)));
      return true;
    }
    case f41::kTipoSociedad:
      // The company type matters for office "90" alone, where pf_CorregirAnexosISRIA() uses it to
      // choose the marks.
      if (comboColumn(f41::kOficina, 0) == QStringLiteral("90") && !SSDBCatalogos[i]->isListItem())
        return refuse(i, wrongChoice(caption(i)));
      return true;
    case f41::kImmex:
      // Any text satisfies the rule. "NO APLICA" is not treated specially; it is a way of saying
      // on purpose that there is no datum.
      if (txt(i).trimmed().isEmpty())
        return refuse(i, QStringLiteral("El campo ") + caption(i) +
                             QStringLiteral(" es requerido, por favor registrelo.") + kCrLf +
                             kCrLf +
                             QStringLiteral("Si no tiene el dato por favor registre: NO APLICA"));
      return true;
    default:
      return true;
  }
}

// A mark is the text "X" and its absence an empty text. The box itself is the state:
// pf_CorregirAnexosISRIA() later reads the marks back from the boxes to store them.
void wFormato41::setMark(int i, bool on) { setTxt(i, on ? QStringLiteral("X") : QString()); }

// Works out the annex marks in two passes: first the rule found for the concept, office and
// company type, then corrections that depend on the concept. Marks named by neither keep what they
// had. It returns false, after a message, when the combination has no annexes.
bool wFormato41::pf_DetectarAnexos() {
  try {
    const AnnexDetector detector(QStringLiteral("41"), f41::markColumns());
    // Kept in shared state before the search, so the concept stays set even if no rule is found.
    gsConceptoCompensacion = conceptoTipo();
    const QString concepto = gsConceptoCompensacion;
    const auto rule = detector.findRule(gcnConexion, concepto, comboColumn(f41::kOficina, 0),
                                        comboColumn(f41::kTipoSociedad, 0));
    // A missing rule and a rule that says there are no annexes end alike; testing for the missing
    // one first keeps the second test from reading an empty result.
    if (!rule || rule->noAnnexes) {
      QString t = comboText(f41::kTipoDevolucion);
      t.remove(QLatin1Char('.'));
      ui().message(QStringLiteral("El impuesto: ") + t.trimmed() +
                       QStringLiteral(", no tiene anexos registrados en la matriz de "
                                      "correspondencia.") +
                       kCrLf + kCrLf +
                       QStringLiteral("Acuda a la KEBO que le corresponda y solicite la "
                                      "información necesaria para que pueda presentar su trámite."),
                   kAviso, MsgIcon::Critical);
      return false;
    }
    // Setting comes before clearing, so an index present in both lists ends up cleared.
    for (int p : rule->apply) setMark(p, true);
    for (int p : rule->clear) setMark(p, false);
    if (concepto == QStringLiteral("IVA")) {
      // Overrides what the rule said about this mark: it is on for office 97 with a foreign
      // airline, and off in every other IVA case.
      setMark(f41::kMarca7B,
              officeKey() == 97 && comboText(f41::kLineaAerea) == QStringLiteral("SI"));
      setMark(f41::kMarca1, false);
    } else if (concepto == QStringLiteral("ISR") || concepto == QStringLiteral("IAEA")) {
      // Unlike the other two branches, this one does not clear kMarca1 itself, so what the rule
      // decided is left to stand.
      pf_CorregirAnexosISRIA(concepto);
    } else {
      setMark(f41::kMarca1, false);
      setMark(f41::kMarca7B, false);
    }
    return true;
  } catch (...) {
    sg_MostrarError(QStringLiteral("pf_DetectarAnexos..."));
    return false;
  }
}

// Counts the stored amounts of this request that lie wholly before the boundary year and those
// wholly from it on. With IVA, rows of 2009-2009, 2010-2011 and 2009-2010 give iAntes 1 and
// iDespues 1: the last one crosses 2010 and is in neither count. Both outputs stay untouched when
// the result is false.
bool wFormato41::pf_ObtenerPeriodosCompensados(const QString& concepto, int& iAntes,
                                               int& iDespues) {
  // The counts are taken by request ID, so without one there is nothing to look up.
  if (gsIdSolicitud.isEmpty()) {
    ui().message(QStringLiteral("No es posible identificar los periodos compensados, porque el ID "
                                "de la solicitud es nulo, por favor registre los datos "
                                "principales."),
                 kAviso, MsgIcon::Critical);
    return false;
  }
  int boundary = 0;
  // The boundary is the first year of the later group: for IVA, 2009 falls before and 2010 after.
  if (concepto == QStringLiteral("IVA") || concepto == QStringLiteral("IDE"))
    boundary = 2010;
  else if (concepto == QStringLiteral("ISR") || concepto == QStringLiteral("IAEA") ||
           concepto == QStringLiteral("IMPAC"))
    boundary = 2008;
  else {
    ui().message(QStringLiteral("No es posible identificar los periodos compensados, porque el "
                                "tipo de concepto es invalido: ") +
                     concepto,
                 kAviso, MsgIcon::Critical);
    return false;
  }
  try {
    const Engine engine = gcnConexion.engine();
    // The way to take the year of a date differs between engines, so the SQL fragment is made for
    // the engine of this connection.
    const QString del = dialect::yearOf(engine, QStringLiteral("EJERCICIO_DEL"));
    const QString al = dialect::yearOf(engine, QStringLiteral("EJERCICIO_AL"));
    const QString base = QStringLiteral("SELECT COUNT(*) AS TOTAL FROM T_REMANENTES WHERE ");
    const QString where = QStringLiteral(" AND ID_SOLICITUD = ?");
    // The values are bound in the order of the question marks: start year, end year, request. Both
    // ends must lie before the boundary.
    const QVariant before = gcnConexion.scalar(
        base + del + QStringLiteral(" < ? AND ") + al + QStringLiteral(" < ?") + where,
        {boundary, boundary, gsIdSolicitud}, QStringLiteral("pf_ObtenerPeriodosCompensados"));
    const int antes = before.isNull() ? 0 : before.toInt();
    const QVariant after = gcnConexion.scalar(
        base + del + QStringLiteral(" >= ? AND ") + al + QStringLiteral(" >= ?") + where,
        {boundary, boundary, gsIdSolicitud}, QStringLiteral("pf_ObtenerPeriodosCompensados"));
    // Written after both queries have run, so a failure in the second leaves the caller's two
    // values as they were.
    iAntes = antes;
    iDespues = after.isNull() ? 0 : after.toInt();
    return true;
  } catch (...) {
    sg_MostrarError(QStringLiteral("pf_ObtenerPeriodosCompensados..."));
    return false;
  }
}

// Adjusts the marks for ISR and IAEA by the compensated year, the two answers on the year
// declaration, the office and the company type. It runs after the rule has been applied, because
// several steps just clear marks and rely on the rule having set the right ones. In the REGISTRO
// profile it also stores the outcome.
bool wFormato41::pf_CorregirAnexosISRIA(const QString& concepto) {
  try {
    setMark(f41::kMarca7B, false);
    QString ejercicio;
    double monto = 0;
    // With no year to go by, the marks of the rule stand. This is not a failure, hence true.
    if (!fg_ObtenerEjercicioMontoCompensado(gsIdSolicitud, ejercicio, monto)) return true;
    const int year = static_cast<int>(val(ejercicio));
    auto si = [&](int combo) { return comboText(combo) == QStringLiteral("SI"); };
    if (concepto == QStringLiteral("ISR")) {
      // 73 and 74 (2A and 2Abis) are decided in the IAEA branch and don't apply to ISR.
      setMark(74, false);
      setMark(73, false);
      // Clears one side of the 2008 cut and sets nothing on the other. For 2009, marks 8, 8A, 9,
      // 10 and 10E go off; for 2007, it is 8bis, 8Abis, 9bis and 10bis.
      if (year >= 2008)
        for (int p : {40, 45, 41, 42, 47}) setMark(p, false);
      else
        for (int p : {61, 71, 64, 67}) setMark(p, false);
      // Outside office 90 the two answers drive 8B (62) and 8C (63) directly.
      if (officeKey() != 90) {
        setMark(62, si(f41::kAmortizaPerdidas));
        setMark(63, si(f41::kAplicaEstimulos));
      } else {
        // For office 90 these two go off, and the answers move to a pair chosen by company type:
        // 10B and 10F for CONTROLADORA, 9B and 9C for CONTROLADA.
        setMark(62, false);
        setMark(63, false);
        const QString type = comboText(f41::kTipoSociedad);
        if (type == QStringLiteral("CONTROLADORA")) {
          setMark(69, si(f41::kAmortizaPerdidas));
          setMark(70, si(f41::kAplicaEstimulos));
        } else if (type == QStringLiteral("CONTROLADA")) {
          setMark(65, si(f41::kAmortizaPerdidas));
          setMark(66, si(f41::kAplicaEstimulos));
        } else {
          // With neither type there is no pair to carry the answers, so both pairs are cleared.
          for (int p : {65, 66, 69, 70}) setMark(p, false);
        }
      }
    } else if (concepto == QStringLiteral("IAEA")) {
      // Exactly one of the two ends up on: 2007 gives 73 (2A), 2008 gives 74 (2Abis).
      setMark(73, year < 2008);
      setMark(74, year >= 2008);
    }
    // Without a stored row there is nothing to correct yet, and the marks stay in the boxes.
    if (gsPerfil == QStringLiteral("REGISTRO") && hasStoredRow()) {
      // Marks are "X" or Null in the stored row, as the save writes them.
      const std::vector<int> marks{40, 45, 41, 42, 47, 61, 62, 63, 64,
                                   65, 66, 67, 69, 70, 71, 73, 74};
      // The row in memory takes its values from the boxes before storeChangedCells() runs. A mark
      // newly handled in the branches above must join this list too, or its change would not be
      // stored from here.
      for (int p : marks) grsAnexos.setField(p, textValue(p));
      // A correction that follows the choices, stored at once: only the marks it changes,
      // and only while they hold what was read.
      storeChangedCells(marks);
    }
    return true;
  } catch (...) {
    // The failure may come halfway through the changes to the row, so a pending edit is dropped
    // before the error is shown. Failures before that point find nothing to cancel.
    if (grsAnexos.isOpen() && grsAnexos.editing()) grsAnexos.cancelUpdate();
    sg_MostrarError(QStringLiteral("pf_CorregirAnexosISRIA..."));
    return false;
  }
}

}  // namespace q7305
