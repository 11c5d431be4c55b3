/*
 * Runs the modal dialog in which a clerk types a ten-digit number twice to store it on, or remove
 * it from, the request in gsIdSolicitud. OKButton_Click drives the sequence: format suffix,
 * fp_ValidarFolio on both boxes, equality, the checks on a separate connection, the confirmation,
 * and then registrar, which writes through gcnConexion and turns each outcome into a message. The
 * dialog accepts only after a write that touched a row, and rejects itself when the write was
 * refused or the stored number had changed. After other failures it stays open for another try.
 */
#include "register/wRegistroFolioKOR.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "base/Clock.h"
#include "base/UiServices.h"
#include "controls/FilteredLineEdit.h"
#include "controls/Panel.h"
#include "register/FolioKOR.h"
#include "session/Generales.h"
#include "session/ProfileGate.h"
#include "session/Session.h"

namespace q7305 {

namespace {

const QString kAviso = QStringLiteral("Aviso!!!");

void aviso(const QString& text) { ui().message(text, kAviso, MsgIcon::Critical, MsgButtons::Ok); }

// Asked again at each use: the constructor sizes the window and enables the option by it, and
// OKButton_Click repeats it before taking the removal path.
bool puedeEliminar() {
  return fg_PerfilAdmitido(gsPerfil,
                           {QStringLiteral("ADMINISTRACION"), QStringLiteral("SUPERVISION")});
}

void avisoOtroContribuyente(const QString& otro) {
  aviso(QStringLiteral("No se permite el registro del Folio indicado, porque ya se asignó a un "
                       "trámite que corresponde a otro contribuyente: ") +
        otro + QStringLiteral("\r\n\r\nPor favor verifique la inconsistencia detectada."));
}

// The number the request holds now (empty: none), which is not the one the clerk saw.
QString folioCambiado(const QString& ahora) {
  return QStringLiteral(
             "No se registró el Folio: el Folio del trámite seleccionado cambió "
             "después de leer la lista; ") +
         (ahora.isEmpty() ? QStringLiteral("ahora el trámite no tiene Folio")
                          : QStringLiteral("ahora es ") + ahora) +
         QStringLiteral(". Verifique el Folio antes de modificarlo.");
}

const QString kSinSolicitud =
    QStringLiteral("No es posible registrar el Folio al trámite seleccionado.");

}  // namespace

wRegistroFolioKOR::wRegistroFolioKOR(QWidget* parent, const QString& folioVisto)
    : QDialog(parent), folioVisto_(folioVisto) {
  setObjectName(QStringLiteral("wRegistroFolioKOR"));
  setWindowTitle(QStringLiteral("Registro del Folio de KOR"));
  HourglassGuard busy;
  sg_CentrarForma(this);

  SSPanel = new Panel(this);
  SSPanel->setObjectName(QStringLiteral("SSPanel"));
  SSPanel->setGeometry(8, 4, 404, 96);
  lblEtiqueta[0] = new QLabel(QStringLiteral("Solicitud:"), SSPanel);
  lblEtiqueta[0]->setGeometry(10, 12, 110, 20);
  lblEtiqueta[1] = new QLabel(SSPanel);
  lblEtiqueta[1]->setObjectName(QStringLiteral("lblEtiqueta1"));
  lblEtiqueta[1]->setGeometry(122, 12, 276, 20);
  lblEtiqueta[10] = new QLabel(QStringLiteral("&Nuevo folio:"), SSPanel);
  lblEtiqueta[10]->setGeometry(10, 40, 110, 20);
  lblEtiqueta[2] = new QLabel(QStringLiteral("C&onfirmar Folio:"), SSPanel);
  lblEtiqueta[2]->setGeometry(10, 66, 110, 20);
  // Box i stands at y 38 + 26 * i, so 38 and 64, two pixels above its label at 40 or 66.
  for (int i = 0; i < 2; ++i) {
    auto* t = new FilteredLineEdit(SSPanel);
    t->setObjectName(QStringLiteral("txtNumero%1").arg(i));
    t->setGeometry(122, 38 + i * 26, 120, 22);
    // The same ten that fp_ValidarFolio demands. The key filter below judges one key at a time,
    // while that method judges the whole text again on Aceptar.
    t->setMaxLength(10);
    // Upper case, then only digits and the backspace; anything else beeps.
    t->keyPress = [](int& key) {
      upperCaseKey(key);
      if (key == keys::kBackspace || (key >= '0' && key <= '9')) return;
      key = 0;
      ui().beep();
    };
    txtNumero[size_t(i)] = t;
  }
  // The buddies make the labels' mnemonics (Alt+N, Alt+O) put the focus in the matching box.
  lblEtiqueta[10]->setBuddy(txtNumero[0]);
  lblEtiqueta[2]->setBuddy(txtNumero[1]);

  OKButton = new QPushButton(QStringLiteral("Aceptar"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  // Without auto-default on either button, Enter in a text box does not press one of them.
  OKButton->setAutoDefault(false);
  OKButton->setGeometry(420, 10, 90, 26);
  CancelButton = new QPushButton(QStringLiteral("Cancelar"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  CancelButton->setAutoDefault(false);
  CancelButton->setGeometry(420, 42, 90, 26);
  connect(OKButton, &QPushButton::clicked, this, &wRegistroFolioKOR::OKButton_Click);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

  optOpciones[0] = new QRadioButton(QStringLiteral("Ac&tualizar"), this);
  optOpciones[1] = new QRadioButton(QStringLiteral("&Eliminar"), this);
  for (int i = 0; i < 2; ++i) {
    optOpciones[size_t(i)]->setObjectName(QStringLiteral("optOpciones%1").arg(i));
    optOpciones[size_t(i)]->setGeometry(20 + i * 120, 106, 110, 20);
  }

  txtNumero[0]->clear();
  txtNumero[1]->clear();
  lblEtiqueta[1]->setText(gsIdSolicitud);
  optOpciones[0]->setChecked(true);
  optOpciones[0]->setEnabled(true);
  // 2250 or 1900 twips: the option row shows only to those who may remove a number.
  setFixedSize(520, puedeEliminar() ? 134 : 108);
  // With the short window the option row at y 106 is cut off, but its mnemonic would still work;
  // disabling the button keeps Alt+E from choosing removal.
  optOpciones[1]->setEnabled(puedeEliminar());
}

// Checks run from cheapest to dearest, and the database is asked last. For "0123000045" the parts
// are office 01, year 23 and sequence 000045. Each failure shows its own message and ends the
// method, so the clerk sees one at a time.
bool wRegistroFolioKOR::fp_ValidarFolio(const QString& sFolio) {
  try {
    const QString folio = sFolio.trimmed();
    if (folio.isEmpty()) {
      aviso(QStringLiteral("El Folio es incorrecto. Escriba el Folio en el cuadro de texto."));
      return false;
    }
    if (folio.size() != 10) {
      aviso(QStringLiteral("El Folio es incorrecto. Debe tener exactamente diez caracteres."));
      return false;
    }
    // Must precede the toInt calls below, which give 0 for text that is not a number and would let
    // a bad year pass as 00.
    for (QChar c : folio) {
      if (c < u'0' || c > u'9') {
        aviso(QStringLiteral("El Folio es incorrecto. El Folio es un dato totalmente numerico."));
        return false;
      }
    }
    // Two-digit years are compared as plain numbers: when the current year ends in 24, 24 passes
    // and 25 is refused, and so is 99, which is not read as an earlier century.
    if (folio.mid(2, 2).toInt() > today().year() % 100) {
      aviso(QStringLiteral("El Folio es incorrecto. El año no puede ser mayor al actual."));
      return false;
    }
    if (folio.mid(4, 6).toInt() == 0) {
      aviso(QStringLiteral("El Folio es incorrecto. El consecutivo debe ser mayor a cero."));
      return false;
    }
    Connection propia;
    propia.open(gsConexion);
    // The office goes in as a number, so "01" is looked up as 1. An invalid result is taken to
    // mean that the catalogue has no such office.
    const QVariant al = propia.scalar(QStringLiteral("SELECT CVE_AL FROM CAT_ALS WHERE CVE_AL = ?"),
                                      {folio.left(2).toInt()}, QStringLiteral("fp_ValidarFolio"));
    if (!al.isValid()) {
      aviso(QStringLiteral("Folio incorrecto. El número de la Local o Central no existe."));
      return false;
    }
    return true;
  } catch (...) {
    // An error during the check, such as a failed connection, is shown here and counts as a failed
    // validation, so nothing gets registered without the office lookup.
    sg_MostrarError(QStringLiteral("fp_ValidarFolio..."));
    return false;
  }
}

void wRegistroFolioKOR::OKButton_Click() {
  try {
    // The last two characters of the request identifier are its format; with any other ending, or
    // an empty identifier, the method stops before looking at the boxes.
    const QString fmt = gsIdSolicitud.right(2);
    if (fmt != u"32" && fmt != u"41") {
      aviso(QStringLiteral("No es posible registrar el Folio al trámite seleccionado."));
      return;
    }
    const QString n = txtNumero[0]->text().trimmed();
    const QString c = txtNumero[1]->text().trimmed();
    // Each box is validated by itself before the two are compared, so the focus lands on the box
    // that breaks a rule.
    for (int i = 0; i < 2; ++i) {
      if (!fp_ValidarFolio(txtNumero[size_t(i)]->text())) {
        txtNumero[size_t(i)]->setFocus();
        return;
      }
    }
    if (n != c) {
      aviso(
          QStringLiteral("El Folio escrito no corresponde. Escriba el nuevo Folio en ambos "
                         "cuadros de texto."));
      txtNumero[0]->setFocus();
      return;
    }
    HourglassGuard busy;
    // Removal needs both the option and the profile at this moment; otherwise the click is handled
    // as an update.
    const bool eliminar = optOpciones[1]->isChecked() && puedeEliminar();
    // Only an update needs these two checks, since a removal assigns no number. The connection
    // lives in this block alone and is gone before the question below waits for the clerk.
    if (!eliminar) {
      Connection propia;
      propia.open(gsConexion);
      // A request deleted meanwhile gets no control number (the row would stand for nothing).
      if (!requestExists(propia, fmt, gsIdSolicitud)) {
        aviso(kSinSolicitud);
        return;
      }
      const QString otro = otherTaxpayerWithNumber(propia, fmt, gsIdSolicitud, n);
      if (!otro.isEmpty()) {
        avisoOtroContribuyente(otro);
        return;
      }
    }
    const QString pregunta =
        eliminar ? QStringLiteral("¿Realmente desea eliminar el Folio del trámite seleccionado?")
                 : QStringLiteral("¿Realmente desea actualizar el Folio del trámite seleccionado?");
    // The second button, No, is the default, so a hasty Enter changes nothing.
    if (ui().message(pregunta, QStringLiteral("Confirmar..."), MsgIcon::Question, MsgButtons::YesNo,
                     MsgDefault::Second) != MsgAnswer::Yes)
      return;
    // On false the dialog is either still open or already rejected by registrar, so accept must
    // not run.
    if (registrar(n, eliminar)) accept();
  } catch (...) {
    sg_MostrarError(QStringLiteral("ps_RegistrarFolioKOR..."));
  }
}

// The uniqueness check runs again together with the write (writeControlNumber).
bool wRegistroFolioKOR::registrar(const QString& folio, bool eliminar) {
  ControlNumberWrite w;
  try {
    // folioVisto_ goes along so that the write can tell whether the number is still the one the
    // clerk saw. The outcomes are then read in a fixed order, and success is what remains when
    // none of the failures applies.
    w = writeControlNumber(gcnConexion, gsIdSolicitud, folio, folioVisto_, gsUsuario, eliminar,
                           gsPerfil);
  } catch (...) {
    sg_MostrarError(QStringLiteral("fp_EjecutaSQLFolio..."));
    return false;
  }
  const QString titulo = QStringLiteral("Solicitud: ") + gsIdSolicitud;
  if (w.contended) {
    ui().message(QStringLiteral("No fue posible registrar el Folio, inténtelo nuevamente."), titulo,
                 MsgIcon::Critical, MsgButtons::Ok);
    return false;
  }
  if (!w.requestFound) {
    aviso(kSinSolicitud);
    return false;
  }
  if (w.refused || w.changed) {
    // Another clerk recorded, replaced or removed the number after the list was read: the
    // entry closes, and the register reads its list again.
    aviso(w.refused ? controlNumberReplaceRefusal() : folioCambiado(w.storedNumber));
    // folioVisto_ is set once in the constructor, so another try in this dialog would compare with
    // the same outdated number.
    reject();
    return false;
  }
  if (!w.otherTaxpayer.isEmpty()) {
    avisoOtroContribuyente(w.otherTaxpayer);
    return false;
  }
  if (w.rows < 1) {
    ui().message(QStringLiteral("Falló el registro del Folio: ") + folio +
                     QStringLiteral(",  por favor inténtelo nuevamente."),
                 titulo, MsgIcon::Critical, MsgButtons::Ok);
    return false;
  }
  ui().message(QStringLiteral("Se registró correctamente el Folio: ") + folio, titulo,
               MsgIcon::Information, MsgButtons::Ok);
  return true;
}

}  // namespace q7305

namespace q7305 {
void abrirRegistroFolioKOR(const QString& folioVisto) {
  wRegistroFolioKOR folio(nullptr, folioVisto);
  ui().showModal(&folio);
}
}  // namespace q7305
