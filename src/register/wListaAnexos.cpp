/*
 * Shows a button for each annex of the request in gsIdSolicitud and opens the annex window chosen.
 * The constructor lays out the buttons from columnas() and enables them from the marks in the
 * request's row of SQL_ANEXOS_32 or SQL_ANEXOS_41. A click goes through SSComandos_Click(), which
 * for the REGISTRO profile first asks prerrequisito() whether the companion annex is filled, and
 * then calls the opener from registerOpeners(). One button number ties together the caption, the
 * window name, the mark's field and the prerequisite rules.
 */
#include "register/wListaAnexos.h"

#include <QGroupBox>
#include <QPushButton>
#include <QStyle>

#include "annexes/framework/AnnexSums.h"
#include "base/Runtime.h"
#include "base/UiServices.h"
#include "data/DatabaseBusy.h"
#include "data/Recordset.h"
#include "register/RegisterOpeners.h"
#include "session/Generales.h"
#include "session/ProfileGate.h"
#include "session/Session.h"

namespace q7305 {

namespace {

struct Anexo {
  const char16_t* caption;
  const char16_t* ventana;
};
// Indexed by button number, with a blank entry 0 so that numbering starts at 1. Numbers 1 to 34
// are also field positions in the marks row; moving an entry would let a mark enable the wrong
// annex.
constexpr Anexo kAnexos[wListaAnexos::kBotones + 1] = {
    {u"", u""},
    {u"Anexo A", u"wAnexoHTSS"},
    {u"Anexo 7", u"wAnexoHTIVA"},
    {u"Anexo 7A", u"wAnexoHTIVAA"},
    {u"Anexo 8", u"wAnexoHTRADIV"},
    {u"Anexo 8bis", u"wAnexoHTISR8BIS"},
    {u"Anexo 8A", u"wAnexoHTRDIV"},
    {u"Anexo 8B", u"wAnexoHTISR8B"},
    {u"Anexo 8C", u"wAnexoHTISR8C"},
    {u"Anexo 9", u"wAnexoHTRRC1"},
    {u"Anexo 9bis", u"wAnexoHTISR9BIS"},
    {u"Anexo 9A", u"wAnexoHTIRC1"},
    {u"Anexo 9B", u"wAnexoHTISR9B"},
    {u"Anexo 9C", u"wAnexoHTISR9C"},
    {u"Anexo 10", u"wAnexoHTRAC"},
    {u"Anexo 10bis", u"wAnexoHTISR10BIS"},
    {u"Anexo 10A", u"wAnexoHTISR10A"},
    {u"Anexo 10B", u"wAnexoHTISR10B"},
    {u"Anexo 10C", u"wAnexoHTRC"},
    {u"Anexo 10D", u"wAnexoHTIRC"},
    {u"Anexo 10E", u"wAnexoHTAC"},
    {u"Anexo 10F", u"wAnexoHTISR10F"},
    {u"Anexo 11", u"wAnexoHIDE16"},
    {u"Anexo 11A", u"wAnexoHIDE16A"},
    {u"Anexo 12", u"wAnexoHIDE17"},
    {u"Anexo 12A", u"wAnexoHIDE17A"},
    {u"Anexo 13", u"wAnexoHIDE18"},
    {u"Anexo 13A", u"wAnexoHIDE18A"},
    {u"Anexo 14", u"wAnexoHIETU19"},
    {u"Anexo 14A", u"wAnexoHIETU19A"},
    {u"Anexo 8Abis", u"wAnexoHTISR8ABIS"},
    {u"Anexo 1", u"wAnexoHTIVA1"},
    {u"Anexo 2A", u"wAnexoHTIA2"},
    {u"Anexo 2Abis", u"wAnexoHTIA2BIS"},
    {u"Anexo 7B", u"wAnexoHTIVAB"},
    {u"Anexo 7C", u"wAnexoHTIVAC"},
    {u"Anexo 7D", u"wAnexoHTIVAD"},
};

// The six columns of buttons, grouped by annex number, top to bottom.
const std::vector<std::vector<int>>& columnas() {
  // The values are button numbers, not positions. Each number from 1 to 36 must appear once: the
  // loop over the marks uses the button of every number up to 34, and one left out here is never
  // created.
  static const std::vector<std::vector<int>> c = {
      {1, 31, 32, 33, 2, 3, 34, 35, 36}, {4, 5, 6, 30, 7, 8},      {9, 10, 11, 12, 13},
      {14, 15, 16, 17, 18, 19, 20, 21},  {22, 23, 24, 25, 26, 27}, {28, 29}};
  return c;
}

void aviso(const QString& text) {
  ui().message(text, QStringLiteral("Aviso!!!"), MsgIcon::Information, MsgButtons::Ok);
}

}  // namespace

QString wListaAnexos::caption(int index) { return QString::fromUtf16(kAnexos[index].caption); }
QString wListaAnexos::ventana(int index) { return QString::fromUtf16(kAnexos[index].ventana); }

wListaAnexos::wListaAnexos(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("wListaAnexos"));
  setWindowTitle(QStringLiteral("Anexos"));
  SSFrame = new QGroupBox(this);
  SSFrame->setObjectName(QStringLiteral("SSFrame"));
  // Buttons a little wider than the designed 1095 x 375 twips, so every caption shows whole.
  const int filas = 9, ancho = 84, alto = 25, paso = 90, fila = 24;
  // Sized for six columns and for nine rows, the height of the longest column: 8 + 450 + 84 + 8 =
  // 550 wide and 8 + 192 + 25 + 8 = 233 high. A longer column needs a larger filas.
  SSFrame->setGeometry(8, 8, 8 + 5 * paso + ancho + 8, 8 + (filas - 1) * fila + alto + 8);
  const auto& cols = columnas();
  for (size_t c = 0; c < cols.size(); ++c) {
    for (size_t r = 0; r < cols[c].size(); ++r) {
      const int i = cols[c][r];
      auto* b = new QPushButton(caption(i), SSFrame);
      b->setObjectName(QStringLiteral("SSComandos%1").arg(i));
      b->setAutoDefault(false);
      // Button 30 stands fourth in the second column, so it goes to x = 8 + 90 = 98 and y = 8 + 72
      // = 80.
      b->setGeometry(8 + paso * int(c), 8 + fila * int(r), ancho, alto);
      // Enabled by the marks below; 7C and 7D have none and are always enabled.
      b->setEnabled(i > 34);
      connect(b, &QPushButton::clicked, this, [this, i] { SSComandos_Click(i); });
      SSComandos[size_t(i)] = b;
    }
  }
  btnCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
  btnCerrar->setObjectName(QStringLiteral("btnCerrar"));
  btnCerrar->setAutoDefault(false);
  btnCerrar->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  const QRect f = SSFrame->geometry();
  btnCerrar->setGeometry(f.center().x() - 45, f.bottom() + 10, 90, 28);
  connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
  setFixedSize(f.right() + 8, btnCerrar->geometry().bottom() + 10);
  sg_CentrarForma(this);

  // Form_Load.
  if (gbReconectar) gcnConexion.open(gsConexion);
  // Closed before the format is known, so no earlier rows stay open when the identifier ends in
  // something else.
  grsAnexos.close();
  // The last two characters of the identifier name the format and so the query. Only "32" and "41"
  // get into the SQL text; the identifier itself is bound.
  const QString fmt = gsIdSolicitud.right(2);
  if (fmt == u"32" || fmt == u"41") {
    grsAnexos.open(gcnConexion,
                   QStringLiteral("SELECT * FROM SQL_ANEXOS_%1 WHERE ID_SOLICITUD=?").arg(fmt),
                   {gsIdSolicitud}, QStringLiteral("wListaAnexos"));
    if (!grsAnexos.eof()) {
      // Field 0 is no mark, and field i belongs to button i: an "X" in field 3 enables Anexo 7A.
      // Null or any other text disables the button, and without a row they keep the state set
      // above.
      for (int i = 1; i < grsAnexos.fieldCount() && i <= 34; ++i) {
        const QVariant v = grsAnexos.field(i);
        SSComandos[size_t(i)]->setEnabled(v.isValid() && v.toString() == u"X");
      }
    }
  }
  ui().resetCursor();
}

// Buttons 2 and 28 need only a row in the companion's table, while 22, 24 and 26 also need a sum
// that is not zero. The two groups treat a failed read in opposite ways: the first lets the annex
// open, the second keeps it closed.
bool wListaAnexos::prerrequisito(int index) {
  const QVariantList id{gsIdSolicitud};
  auto hayFilas = [&](const QString& tabla) {
    Recordset rs;
    rs.open(gcnConexion,
            QStringLiteral("SELECT ID_SOLICITUD FROM %1 WHERE ID_SOLICITUD=?").arg(tabla), id,
            QStringLiteral("wListaAnexos"));
    return !rs.eof();
  };
  if (index == 2 || index == 28) {
    const QString tabla =
        index == 2 ? QStringLiteral("T_ANEXO_HTIVAA") : QStringLiteral("T_ANEXO_HIETU19A");
    try {
      if (!hayFilas(tabla)) {
        aviso(index == 2
                  ? QStringLiteral("Es necesario que primero realice el llenado del Anexo 7A.")
                  : QStringLiteral("Es necesario que primero realice el llenado del Anexo 14A."));
        return false;
      }
    } catch (...) {
      // A failed read lets the window open.
    }
    return true;
  }
  struct Regla {
    int boton;
    const char16_t* tabla;
    const char16_t* columna;  // the taxed amount added up
    const char16_t* companero;
  };
  // For button 22, Anexo 11, the request must have rows in T_ANEXO_HIDE16A_DETALLE, and their
  // EXCEDENTE_GRABADO8 must not add up to zero.
  static const Regla reglas[] = {
      {22, u"T_ANEXO_HIDE16A_DETALLE", u"EXCEDENTE_GRABADO8", u"11A"},
      {24, u"T_ANEXO_HIDE17A_IMPUESTOS", u"IMPORTE_GRAVADO", u"12A"},
      {26, u"T_ANEXO_HIDE18A_IMPUESTOS", u"MONTO_GRAVADOS", u"13A"},
  };
  for (const Regla& r : reglas) {
    if (r.boton != index) continue;
    const QString companero = QString::fromUtf16(r.companero);
    const QString primero =
        QStringLiteral("Es necesario que primero realice el llenado del Anexo ") + companero + u'.';
    const QString tabla = QString::fromUtf16(r.tabla);
    try {
      // Rows are looked for before adding, so an annex not filled and one filled with zeros get
      // different messages.
      if (!hayFilas(tabla)) {
        aviso(primero);
        return false;
      }
      // Added exactly; a sum beyond the range of money is not zero: the annex opens and
      // tells it with its own calculation.
      std::optional<Currency> suma;
      try {
        const QString columna = QString::fromUtf16(r.columna);
        suma = annex::readSums({QStringLiteral("ANEXO ") + companero, tabla,
                                QStringLiteral("ID_SOLICITUD = ?"), id},
                               {annex::sumOf(columna, columna)}, QStringLiteral("wListaAnexos"))
                   .front();
      } catch (const RuntimeError&) {
        // Any amount other than zero would do here; the value is only compared with zero and never
        // shown.
        suma = Currency::max();
      }
      if (suma && suma->isZero()) {
        aviso(QStringLiteral("El monto del Importe Gravado registrado en el Anexo ") + companero +
              QStringLiteral(" debe ser mayor a cero."));
        return false;
      }
    } catch (const DbError& e) {
      // The annex may well be filled: a database that did not answer says so itself, and any
      // other failure (a table the database does not hold yet) means there is nothing to read.
      if (isDatabaseBusy(e) || e.number() == DbError::kConnectionFailure)
        sg_MostrarError(QStringLiteral("SSComandos_Click..."), e);
      else
        aviso(primero);
      return false;
    } catch (...) {
      aviso(primero);
      return false;
    }
  }
  return true;
}

void wListaAnexos::SSComandos_Click(int index) {
  // caption() and ventana() index kAnexos without a check of their own, so the range is enforced
  // here.
  if (index < 1 || index > kBotones) return;
  HourglassGuard busy;
  // The tests run left to right, so other profiles and other buttons never cause a prerequisite
  // query.
  if (fg_PerfilAdmitido(gsPerfil, {QStringLiteral("REGISTRO")}) &&
      (index == 2 || index == 22 || index == 24 || index == 26 || index == 28) &&
      !prerrequisito(index))
    return;
  try {
    // The window name is the key the annex is opened by; false means no window is registered under
    // it, and the user is told so.
    if (!registerOpeners().anexo(ventana(index), this)) moduloNoDisponible();
  } catch (...) {
    // An annex window reports its own failures; the list goes on.
  }
}

}  // namespace q7305
