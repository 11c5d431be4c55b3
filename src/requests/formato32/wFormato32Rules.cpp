// The checks of a refund request before it is stored, and the decision of the annexes
// it requires.

#include <QLabel>

#include "base/Clock.h"
#include "session/Generales.h"
#include "base/Runtime.h"
#include "session/Session.h"
#include "base/UiServices.h"
#include "controls/Validators.h"
#include "requests/formato32/AnnexDetector.h"
#include "requests/formato32/wFormato32.h"

namespace q7305 {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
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
bool afterToday(const QString& text) { return DateCombo::parse(text) > today(); }

}  // namespace

bool wFormato32::checkRfc(int field, const QString& rfc, bool representative) {
  return checkIdentity(field, fg_ValidarRFC(rfc), representative,
                       QStringLiteral("¿Desea continuar con el RFC pese a esa discrepancia?"));
}

bool wFormato32::checkCurp(int field, const QString& curp, const QString& rfc,
                           bool representative) {
  return checkIdentity(field, ValidarCurp(curp, rfc), representative,
                       QStringLiteral("¿Desea continuar con el CURP pese a esa discrepancia?"));
}

bool wFormato32::requiredText(int i) {
  setTxt(i, txt(i).trimmed());
  if (txt(i).isEmpty()) return refuse(i, requiredDatum(caption(i)));
  return true;
}

bool wFormato32::pf_ValidarDatos() {
  try {
    for (int i = 1; i <= miUltimoCampo; ++i)
      if (!validateField(i)) return false;
    return true;
  } catch (...) {
    sg_MostrarError(QStringLiteral("pf_ValidarDatos..."));
    return false;
  }
}

bool wFormato32::validateField(int i) {
  auto& c = SSDBCatalogos;
  const int currentYear = today().year();
  auto badYear = [&] {
    const double y = val(txt(f32::kEjercicioDictamen));
    return y < 1990 || y >= currentYear;
  };
  const bool complementaria = comboText(32).contains(QStringLiteral("COMPLEMENTA"));
  switch (i) {
    case 1:
    case 29:
    case 41:
      if (comboText(i).trimmed().isEmpty()) return refuse(i, requiredChoice(caption(i)));
      return true;
    case 2:
      if (txtCampos[2]->isEnabled()) return checkRfc(2, txt(2), false);
      return true;
    case 3:
    case 5:
    case 6:
    case 8:
    case 9:
    case 10:
    case 11:
    case 14:
    case 15:
    case 17:
    case 27:
      return requiredText(i);
    case 16: {
      if (!requiredText(i)) return false;
      const QString t = fg_ValidarCorreo(txt(16));
      if (!t.isEmpty()) return refuse(16, t + QStringLiteral(", por favor corrija el dato."));
      return true;
    }
    case 28:
      if (!requiredText(i)) return false;
      if (txt(28).size() < 18)
        return refuse(28, QStringLiteral("El campo ") + caption(28) +
                              QStringLiteral(" es incorrecto, por favor proporcione un dato "
                                             "correcto.") +
                              kCrLf + kCrLf +
                              QStringLiteral("Referencia de la cuenta bancaria a 18 dígitos en la "
                                             "que se depositará la cantidad solicitada por "
                                             "devolución."));
      return true;
    case 4:
      if (txtCampos[4]->isEnabled() && !txt(4).trimmed().isEmpty())
        return checkCurp(4, txt(4), txt(2), false);
      return true;
    case 12:
      if (txt(12).size() != 5)
        return refuse(12, QStringLiteral("El campo ") + caption(12) +
                              QStringLiteral(" es incorrecto, por favor proporcione un dato "
                                             "correcto.") +
                              kCrLf + kCrLf + QStringLiteral("Debe ser a 5 posiciones."));
      return true;
    case 19:
      if (comboText(19).isEmpty()) return refuse(19, requiredChoice(caption(19)));
      return true;
    case 23:
      if (!comboColumn(66, 2).isEmpty() && txt(23).trimmed().isEmpty()) {
        txtCampos[23]->setEnabled(true);
        return refuse(23, requiredIt(caption(23)));
      }
      return true;
    case 24:
      if (txt(24).isEmpty()) return true;
      if (badYear()) return refuse(24, wrongDatum(caption(24)));
      if (!isDateText(dateText(25)))
        return refuse(25, QStringLiteral("La fecha del campo ") + caption(25) +
                              QStringLiteral("  es requerida, por favor registrela."));
      if (afterToday(dateText(25)))
        return refuse(25, QStringLiteral("la fecha del campo ") + caption(25) +
                              QStringLiteral(" debe ser menor o igual a la fecha actual, por favor "
                                             "corrijala."));
      if (txt(26).isEmpty()) return refuse(26, requiredIt(caption(26)));
      return true;
    case 25:
      if (dateText(25).isEmpty()) return true;
      if (!isDateText(dateText(25)))
        return refuse(25, QStringLiteral("La fecha del campo ") + caption(25) +
                              QStringLiteral(" es incorrecta, por favor corrijala."));
      if (afterToday(dateText(25))) return refuse(25, notAfterToday(caption(25)));
      if (txt(24).isEmpty()) return refuse(24, requiredIt(caption(24)));
      if (badYear()) return refuse(24, wrongDatum(caption(24)));
      if (txt(26).isEmpty()) return refuse(26, requiredIt(caption(26)));
      return true;
    case 26:
      if (txt(26).isEmpty()) return true;
      if (badYear()) return refuse(24, wrongDatum(caption(24)));
      if (!isDateText(dateText(25)))
        return refuse(25, QStringLiteral("La fecha del campo ") + caption(25) +
                              QStringLiteral("  es requerida, por favor registrela."));
      return true;
    case 30:
    case 31: {
      const QString period = caption(30);
      if (!isDateText(dateText(i)))
        return refuse(
            i, QStringLiteral("La fecha del campo ") + period + QStringLiteral(" es requerida."));
      if (afterToday(dateText(i))) return refuse(i, notAfterToday(period));
      if (isDateText(dateText(30)) && isDateText(dateText(31)) &&
          DateCombo::parse(dateText(31)) < DateCombo::parse(dateText(30)))
        return refuse(i, QStringLiteral("El periodo indicado en el campo ") + period +
                             QStringLiteral(" es incorrecto."));
      return true;
    }
    case 32: {
      if (!c[32]->isListItem()) return refuse(32, requiredChoice(caption(32)));
      if (conceptoTipo() != QStringLiteral("IDE") &&
          comboText(32).contains(QStringLiteral("NORMAL"))) {
        c[32]->setEnabled(true);
        SSCalendario[33]->setEnabled(true);
        txtCampos[34]->setEnabled(true);
        ps_ConfigurarCampos(32);
      }
      const QString key = comboColumn(32, 0);
      if (key == QStringLiteral("145") || key == QStringLiteral("142")) c[29]->setText(kImpac);
      return true;
    }
    case 33:
      if (!SSCalendario[33]->isEnabled()) return true;
      if (!isDateText(dateText(33)))
        return refuse(33, QStringLiteral("La fecha del campo ") + caption(33) +
                              QStringLiteral(" es requerida, por favor corrijala."));
      if (afterToday(dateText(33))) return refuse(33, notAfterToday(caption(33)));
      return true;
    case 34:
      setTxt(34, txt(34).trimmed());
      if (txtCampos[34]->isEnabled() && txt(34).isEmpty())
        return refuse(34, requiredDatum(caption(34)));
      return true;
    case 35:
      if ((complementaria || !amountText(37).isEmpty() || !txt(36).trimmed().isEmpty()) &&
          !isDateText(dateText(35)))
        return refuse(35,
                      QStringLiteral("La fecha del campo ") + caption(35) +
                          QStringLiteral(" es requerida, por favor registrela."),
                      false);
      if (isDateText(dateText(35)) && afterToday(dateText(35)))
        return refuse(35, notAfterToday(caption(35)));
      return true;
    case 36:
      if ((complementaria || !amountText(37).isEmpty() || isDateText(dateText(35))) &&
          txt(36).isEmpty())
        return refuse(36, requiredDatum(caption(36)));
      return true;
    case 37:
      if ((!txt(36).trimmed().isEmpty() || complementaria || isDateText(dateText(35))) &&
          amountText(37).isEmpty())
        return refuse(37, QStringLiteral("El importe del campo ") + caption(37) +
                              QStringLiteral(" es requerido, por favor registrelo."));
      return true;
    case 38:
    case 39:
    case 40:
      if (amountText(i).isEmpty())
        return refuse(i, QStringLiteral("El importe del campo ") + caption(i) +
                             QStringLiteral(" es requerido, por favor registre el dato.") + kCrLf);
      if (i == 40 && mskCampos[40]->amount().value_or(Currency()) <= Currency())
        return refuse(40,
                      QStringLiteral("El importe del campo ") + caption(40) +
                          QStringLiteral(" debe ser mayor a cero.") + kCrLf,
                      false);
      return true;
    case 42:
      if (!comboColumn(41, 1).isEmpty() && txt(42).trimmed().isEmpty())
        return refuse(42, requiredIt(caption(42)));
      return true;
    case 43:
    case 44:
    case 45:
    case 46: {
      const int rfcLength = txt(2).size();
      if (rfcLength == 12 && txt(i).trimmed().isEmpty())
        return refuse(i, QStringLiteral("El campo ") + caption(i) +
                             QStringLiteral(" (Representante Legal) es requerido, por favor "
                                            "registre el dato."));
      if (rfcLength != 12 && rfcLength != 13) return true;
      if (i == 43 && (rfcLength == 12 || !txt(43).trimmed().isEmpty()))
        return checkRfc(43, txt(43), true);
      if (i == 44) {
        const bool enabled = txtCampos[44]->isEnabled();
        if (rfcLength == 13 && txt(44).isEmpty() && enabled &&
            conceptoTipo() == QStringLiteral("IVAD"))
          return refuse(44, QStringLiteral("El campo ") + caption(44) +
                                QStringLiteral(" (Representante legal) es requerido, por favor "
                                               "registre el dato."));
        if (!txt(44).isEmpty() && enabled) return checkCurp(44, txt(44), txt(43), true);
      }
      return true;
    }
    case 65:
      if (comboColumn(1, 0) != QStringLiteral("90")) return true;
      if (comboText(65).trimmed().isEmpty()) return refuse(65, requiredChoice(caption(65)));
      if (!c[65]->isListItem())
        return refuse(65, QStringLiteral("El valor del campo ") + caption(65) +
                              QStringLiteral(" es incorrecto, por favor seleccione una opción de "
                                             "la lista."));
      return true;
    case 66:
      if (comboText(66).isEmpty()) return refuse(66, requiredChoice(caption(66)));
      if (conceptoTipo() == QStringLiteral("IAEA")) c[29]->setText(kImpac);
      return true;
    case 67:
      if (txt(67).trimmed().isEmpty())
        return refuse(67, requiredIt(caption(67)) + kCrLf + kCrLf +
                              QStringLiteral("Si no tiene el dato por favor registre: NO APLICA"));
      return true;
    case 86:
    case 87:
      if (comboText(i).isEmpty())
        return refuse(i, requiredChoice(caption(i == 86 ? f32::kLblAmortiza : f32::kLblEstimulos)));
      return true;
    default:
      return true;
  }
}

void wFormato32::setMark(int i, bool on) { setTxt(i, on ? QStringLiteral("X") : QString()); }

bool wFormato32::pf_DetectarAnexos() {
  try {
    const AnnexDetector detector(QStringLiteral("32"), f32::markColumns());
    const QString concepto = conceptoTipo();
    const auto rule = detector.findRule(gcnConexion, concepto, comboColumn(f32::kOficina, 0),
                                        comboColumn(f32::kTipoSociedad, 0));
    if (!rule || rule->noAnnexes) {
      QString t = comboText(f32::kTipoDevolucion);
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
    for (int p : rule->apply) setMark(p, true);
    for (int p : rule->clear) setMark(p, false);

    const int office = officeKey();
    const int year = static_cast<int>(val(dateText(f32::kPeriodoB).right(4)));
    auto si = [&](int combo) { return comboText(combo) == QStringLiteral("SI"); };
    if (concepto == QStringLiteral("IVA") || concepto == QStringLiteral("IVAD")) {
      setMark(85, office == 97 && si(f32::kLineaAerea));
    } else if (concepto == QStringLiteral("ISR")) {
      if (year >= 2008)
        for (int p : {50, 55, 51, 52, 57}) setMark(p, false);
      else
        for (int p : {71, 81, 74, 77}) setMark(p, false);
      setMark(85, false);
      if (office != 90) {
        setMark(72, si(86));
        setMark(73, si(87));
      } else {
        setMark(75, false);
        setMark(76, false);
        const QString type = comboText(f32::kTipoSociedad);
        if (type == QStringLiteral("CONTROLADORA")) {
          setMark(79, si(86));
          setMark(80, si(87));
        } else if (type == QStringLiteral("CONTROLADA")) {
          setMark(75, si(86));
          setMark(76, si(87));
        } else {
          for (int p : {75, 76, 79, 80}) setMark(p, false);
        }
      }
    } else if (concepto == QStringLiteral("IAEA")) {
      setMark(year >= 2008 ? 83 : 84, false);
      setMark(85, false);
    } else {
      setMark(85, false);
    }
    return true;
  } catch (...) {
    sg_MostrarError(QStringLiteral("pf_DetectarAnexos..."));
    return false;
  }
}

}  // namespace q7305
