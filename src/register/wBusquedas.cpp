/*
 * Turns one search criterion into a counted request query and passes it to the calling register.
 * The option chosen decides which input is visible, and construirBusqueda() reads that same option
 * to build a condition, shared by a list statement and a count, with its bound values.
 * OKButton_Click() runs the count on the dialog's own connection and, when something is found,
 * gives the list statement to the register in gfrmLlamadora. The option's index links kOpciones,
 * optCampos and the branches on it, so the three must keep the same order.
 */
#include "register/wBusquedas.h"

#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "base/Clock.h"
#include "base/ControlCharacters.h"
#include "base/UiServices.h"
#include "controls/CatalogCombo.h"
#include "controls/DateCombo.h"
#include "controls/FilteredLineEdit.h"
#include "controls/TabControl.h"
#include "data/Recordset.h"
#include "data/SqlDialect.h"
#include "register/wSolicitudBase.h"
#include "session/Generales.h"
#include "session/ProfileGate.h"
#include "session/Session.h"

namespace q7305 {

namespace {

const QString kAviso = QStringLiteral("Aviso!!!");

// Positions carry meaning: 0 to 3 are text columns, 4 the concept list, 5 a complete condition
// without a value, and 6 the capture date.
struct Opcion {
  const char16_t* caption;
  const char16_t* columna;
};
// The column text of each option goes right after " WHERE ".
constexpr Opcion kOpciones[] = {
    {u"&Id Solicitud", u"ID_SOLICITUD"},
    {u"Folio de &KOR", u"KOR_NOCONTROL"},
    {u"&RFC", u"RFC"},
    {u"&Nombre", u"NOMBRE"},
    {u"&Impuesto", u"CVE_CONCEPTO"},
    {u"Sin F&olio de KOR", u"KOR_NOCONTROL IS NULL"},
    {u"&Fecha de recepción", u"F_CAPTURA"},
};

void aviso(const QString& text) { ui().message(text, kAviso, MsgIcon::Critical, MsgButtons::Ok); }

}  // namespace

wBusquedas::wBusquedas(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("wBusquedas"));
  setWindowTitle(QStringLiteral("Búsquedas..."));
  setFixedSize(470, 250);
  HourglassGuard busy;
  sg_CentrarForma(this);

  SSFrame = new QGroupBox(QStringLiteral("Campo:"), this);
  SSFrame->setObjectName(QStringLiteral("SSFrame"));
  SSFrame->setGeometry(8, 8, 454, 112);
  for (int i = 0; i < 7; ++i) {
    auto* o = new QRadioButton(QString::fromUtf16(kOpciones[i].caption), SSFrame);
    o->setObjectName(QStringLiteral("optCampos%1").arg(i));
    // Three options to a row: option 4 falls in column 1 of row 1, at x = 10 + 148 = 158 and y =
    // 22 + 28 = 50.
    o->setGeometry(10 + (i % 3) * 148, 22 + (i / 3) * 28, 146, 24);
    connect(o, &QRadioButton::clicked, this, [this, i] { optCampos_Click(i); });
    optCampos[size_t(i)] = o;
  }
  lblDatos[0] = new QLabel(QStringLiteral("&Buscar:"), this);
  lblDatos[0]->setGeometry(8, 132, 60, 22);
  txtCriterio = new FilteredLineEdit(this);
  txtCriterio->setObjectName(QStringLiteral("txtCriterio"));
  txtCriterio->setGeometry(70, 130, 392, 24);
  txtCriterio->setMaxLength(50);
  txtCriterio->keyPress = upperCaseKey;
  txtCriterio->setSelectAllOnFocus(true);
  lblDatos[0]->setBuddy(txtCriterio);

  SSDBConceptos = new CatalogCombo(this);
  SSDBConceptos->setObjectName(QStringLiteral("SSDBConceptos"));
  SSDBConceptos->setColumns({QStringLiteral("CONCEPTO"), QStringLiteral("DESCRIPCIÓN")});
  SSDBConceptos->setDisplayColumn(0);
  SSDBConceptos->setValueColumn(0);
  SSDBConceptos->setToolTip(QStringLiteral("Seleccione un elemento de la lista."));

  picPeriodo = new QWidget(this);
  picPeriodo->setObjectName(QStringLiteral("picPeriodo"));
  // Shares its place with txtCriterio and later SSDBConceptos, so only one of the three may be
  // visible at a time; optCampos_Click() sees to that.
  picPeriodo->setGeometry(70, 126, 392, 70);
  for (int i = 0; i < 2; ++i) {
    auto* d = new DateCombo(picPeriodo);
    d->setObjectName(QStringLiteral("SSCalendario%1").arg(i));
    d->setGeometry(i == 0 ? 0 : 190, 4, 150, 24);
    d->setMinDate(QDate(1990, 1, 1));
    d->setMaxDate(QDate(9999, 12, 31));
    SSCalendario[size_t(i)] = d;
  }
  lblSeparador = new QLabel(QStringLiteral("---"), picPeriodo);
  lblSeparador->setGeometry(156, 4, 30, 24);
  lblDatos[1] = new QLabel(
      QStringLiteral("Unicamente debe proporcionar las fechas para períodos diferentes de la "
                     "fecha actual."),
      picPeriodo);
  lblDatos[1]->setWordWrap(true);
  lblDatos[1]->setGeometry(0, 32, 392, 36);

  OKButton = new QPushButton(QStringLiteral("Aceptar"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setGeometry(270, 212, 90, 28);
  OKButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Cancelar"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  CancelButton->setGeometry(370, 212, 90, 28);
  connect(OKButton, &QPushButton::clicked, this, &wBusquedas::OKButton_Click);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

  txtCriterio->setText(QStringLiteral("%"));
  optCampos[0]->setChecked(true);
  // setChecked() does not emit clicked, so the handler is called directly to set the tooltip and
  // hide the other inputs.
  optCampos_Click(0);
  const bool registro = fg_PerfilAdmitido(gsPerfil, {QStringLiteral("REGISTRO")});
  // The REGISTRO profile keeps options 0, 2 and 3: identifier, RFC and name.
  for (int i : {1, 4, 5, 6}) {
    optCampos[size_t(i)]->setVisible(!registro);
    optCampos[size_t(i)]->setEnabled(!registro);
  }
  SSDBConceptos->hide();
  // Must come before the column widths, which are computed from width(): 392 gives 78 for the key
  // and 314 for the description.
  SSDBConceptos->setGeometry(txtCriterio->geometry());
  // The key takes a fifth of the list, the description the rest.
  SSDBConceptos->setColumnWidth(0, SSDBConceptos->width() / 5);
  SSDBConceptos->setColumnWidth(1, SSDBConceptos->width() - SSDBConceptos->width() / 5);
  for (DateCombo* d : SSCalendario) d->setDate(today());
  cargarConceptos();
}

wBusquedas::~wBusquedas() = default;

Connection& wBusquedas::propia() {
  if (!propia_) {
    auto cn = std::make_unique<Connection>();
    cn->open(gsConexion);
    // Stored only once open() has succeeded; if it throws, propia_ stays empty and the next call
    // tries a new connection.
    propia_ = std::move(cn);
  }
  return *propia_;
}

void wBusquedas::cargarConceptos() {
  Recordset rs;
  rs.open(propia(),
          QStringLiteral("SELECT CVE_CONCEPTO,DESCRIPCION FROM CAT_CONCEPTOS WHERE F_BAJA IS NULL"),
          {}, QStringLiteral("wBusquedas"));
  for (; !rs.eof(); rs.moveNext())
    SSDBConceptos->addRow({rs.field(0).toString(), rs.field(1).toString()});
  // Leaves no concept chosen, so accepting without a choice meets the empty-criterion message in
  // construirBusqueda().
  SSDBConceptos->setText(QString());
}

int wBusquedas::opcion() const {
  for (int i = 0; i < 7; ++i)
    if (optCampos[size_t(i)]->isChecked()) return i;
  return 0;
}

// Only visibility and the tooltip change here. Text typed in txtCriterio stays when the user moves
// between options, and is used again if a text option is accepted.
void wBusquedas::optCampos_Click(int index) {
  if (index <= 3) {
    QString caption = QString::fromUtf16(kOpciones[index].caption);
    // The ampersand marks the keyboard shortcut and would show in the tooltip: "Folio de &KOR"
    // becomes "FOLIO DE KOR".
    caption.remove(u'&');
    txtCriterio->setToolTip(
        QStringLiteral("Utilice el comodin % para sustituir la parte menos significativa del "
                       "campo ") +
        caption.toUpper() + QStringLiteral(", por ejemplo: GOMA5601% o GOM%560101%"));
    txtCriterio->show();
    SSDBConceptos->hide();
    picPeriodo->hide();
  } else if (index == 4) {
    SSDBConceptos->show();
    txtCriterio->hide();
    picPeriodo->hide();
  } else if (index == 5) {
    txtCriterio->hide();
    SSDBConceptos->hide();
    picPeriodo->hide();
  } else {
    picPeriodo->show();
    txtCriterio->hide();
    SSDBConceptos->hide();
  }
}

// The order of b.valores must follow the question marks in the condition. After a false return b
// has already been cleared, so the caller must not run it.
bool wBusquedas::construirBusqueda(const QString& formato, Busqueda& b) {
  const int i = opcion();
  const QString lista = QStringLiteral("GENERALES_F") + formato;
  QString condicion = QString::fromUtf16(kOpciones[i].columna);
  b = Busqueda{};
  auto criterio = [&](const QString& valor) {
    // The typed value is bound; "%" in it makes the comparison a pattern.
    condicion += valor.contains(u'%') ? QStringLiteral(" LIKE ?") : QStringLiteral(" = ?");
    b.valores << valor;
    b.todo = valor == u"%";
  };
  if (i <= 3) {
    // Control characters (pasted ones) never reach the server.
    const QString valor = withoutRefusedControlCharacters(txtCriterio->text()).trimmed();
    // The cleaned text goes back into the box, so the user sees the value that is really searched.
    txtCriterio->setText(valor);
    if (valor.isEmpty()) {
      aviso(QStringLiteral("El criterio de búsqueda es requerido."));
      txtCriterio->setText(QStringLiteral("%"));
      txtCriterio->setFocus();
      return false;
    }
    // The same match, written so that the index on the upper-cased column answers it.
    condicion = dialect::indexedTextMatch(parseConnectionString(gsConexion).engine, condicion,
                                          valor, b.valores);
    // Only a lone "%" asks for confirmation; "GOM%" is a pattern too but does not count as the
    // whole list.
    b.todo = valor == u"%";
  } else if (i == 4) {
    const QString valor = withoutRefusedControlCharacters(SSDBConceptos->text());
    if (valor.isEmpty()) {
      aviso(QStringLiteral("El criterio de búsqueda es requerido."));
      SSDBConceptos->setFocus();
      return false;
    }
    // A concept follows the plain rule: a key without "%" is compared with " = ?", one with it
    // with " LIKE ?".
    criterio(valor);
  } else if (i == 6) {
    DateCombo* inicio = SSCalendario[0];
    DateCombo* fin = SSCalendario[1];
    // An empty box and unreadable text both end as an invalid date, so the checks below also ask
    // isEmpty() to tell them apart.
    const QDate d0 = inicio->isEmpty() ? QDate() : DateCombo::parse(inicio->text());
    const QDate d1 = fin->isEmpty() ? QDate() : DateCombo::parse(fin->text());
    auto falla = [](DateCombo* box, const QString& text) {
      aviso(text);
      box->setFocus();
      return false;
    };
    // Both formats are checked before the period is, so the comparison d1 < d0 further down always
    // has two valid dates.
    if (!inicio->isEmpty() && !d0.isValid())
      return falla(inicio, QStringLiteral("La fecha inicial del periodo es incorrecta."));
    if (!fin->isEmpty() && !d1.isValid())
      return falla(fin, QStringLiteral("La fecha final del período es incorrecta."));
    if (inicio->isEmpty() && fin->isEmpty()) {
      // Stored in the last 24 hours.
      condicion = QStringLiteral("F_CAPTURA > ?");
      b.valores << now().addDays(-1);
    } else if (fin->isEmpty()) {
      return falla(fin, QStringLiteral("La fecha final del período es incorrecta."));
    } else if (inicio->isEmpty()) {
      return falla(inicio, QStringLiteral("La fecha inicial del período es incorrecta."));
    } else if (d1 < d0) {
      return falla(fin, QStringLiteral("El período indicado es incorrecto."));
    } else {
      // After the midnight that begins the first day, before the one that ends the last.
      condicion = QStringLiteral("(F_CAPTURA > ?) And (F_CAPTURA < ?)");
      // The end is the midnight after the last day, so that whole day counts: 3 to 5 March
      // searches up to 6 March 00:00, and equal dates cover a single day.
      b.valores << QDateTime(d0, QTime(0, 0)) << QDateTime(d1.addDays(1), QTime(0, 0));
    }
  }
  // Option 5 arrives here with its column text untouched and no values: "... WHERE KOR_NOCONTROL
  // IS NULL". Both statements take the same condition, which is why one list of values serves
  // both.
  b.sentencia = QStringLiteral("SELECT * FROM ") + lista + QStringLiteral(" WHERE ") + condicion;
  b.conteo =
      QStringLiteral("SELECT COUNT(*) FROM ") + lista + QStringLiteral(" WHERE ") + condicion;
  return true;
}

void wBusquedas::OKButton_Click() {
  // When the caller is not a wSolicitudBase the cast gives null: the format is then "32" and the
  // count is told, but no list is filled.
  auto* registro = qobject_cast<wSolicitudBase*>(gfrmLlamadora.data());
  const QString formato = registro && registro->SSTab && registro->SSTab->currentIndex() != 0
                              ? QStringLiteral("41")
                              : QStringLiteral("32");
  Busqueda b;
  if (!construirBusqueda(formato, b)) return;
  HourglassGuard busy;
  // Asked before any statement runs, so an answer other than Yes costs the server nothing.
  if (b.todo &&
      ui().message(QStringLiteral("El criterio de búsqueda indicado podría tardar mucho tiempo.") +
                       QStringLiteral("\r\n¿Desea continuar con la búsqueda?"),
                   QStringLiteral("Confirmar..."), MsgIcon::Question, MsgButtons::YesNo,
                   MsgDefault::First) != MsgAnswer::Yes)
    return;
  try {
    qlonglong n = 0;
    // The inner trap covers the count alone. An error raised later by the register's list reaches
    // the outer trap without discarding this connection.
    try {
      n = propia().scalar(b.conteo, b.valores, QStringLiteral("wBusquedas")).toLongLong();
    } catch (...) {
      propia_.reset();  // a connection that failed is not trusted with the next search
      throw;
    }
    if (n > 0) {
      ui().message(QStringLiteral("Existe(n) %1 solicitud(es) registrada(s).").arg(n), kAviso,
                   MsgIcon::Information, MsgButtons::Ok);
      // The register receives the statement and its values, not rows read here, so its list may
      // differ from the count if requests change in between.
      if (registro) registro->ps_MostrarSolicitudes(b.sentencia, b.valores);
    } else {
      ui().message(
          QStringLiteral("No existe información que coincida con el criterio de búsqueda."), kAviso,
          MsgIcon::Exclamation, MsgButtons::Ok);
    }
  } catch (...) {
    sg_MostrarError(QStringLiteral("wBusquedas..."));
  }
}

}  // namespace q7305
