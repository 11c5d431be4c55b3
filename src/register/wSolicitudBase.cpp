// The register window: layout, set-up by profile, the listings and the closing.
#include "register/wSolicitudBase.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHash>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include "base/Runtime.h"
#include "base/UiServices.h"
#include "controls/TabControl.h"
#include "grid/DataGrid.h"
#include "grid/GridModel.h"
#include "register/CatalogosIniciales.h"
#include "register/RequestListSource.h"
#include "session/Generales.h"
#include "session/ProfileGate.h"
#include "session/ProgramEnd.h"
#include "session/Session.h"

namespace q7305 {

namespace {

constexpr double kTwipsPerPixel = 15.0;
// Rounds to the nearest pixel by adding a half before the cast cuts the fraction: 13500 twips give
// 900, and 5857.5 twips give 390.5, hence 391. This holds for values of zero or more, as the cast
// cuts towards zero.
int px(double twips) { return int(twips / kTwipsPerPixel + 0.5); }

const QString kAviso = QStringLiteral("Aviso!!!");

// Position and width of one button in twips. The place of an entry in kDiseno is the command
// index, shared by SSComando, twips_ and ps_EjecutaProcesos, so reordering the table changes which
// command a button runs.
struct ComandoDiseno {
  const char16_t* caption;
  const char16_t* tooltip;
  double left, top, width;
};
// Design of the thirteen buttons (office register; the taxpayer register differs in the
// Top of 10, 11 and 12).
constexpr ComandoDiseno kDiseno[] = {
    {u"&Cerrar   ", u"Cierra el módulo", 11940, 480, 1395},
    {u"Ca&rgar archivo", u"Carga el contenido de archivos encriptados.", 8100, 6780, 1875},
    {u"  &Agregar  ", u"Crea una nueva solicitud.", 180, 6780, 1335},
    {u"  &Modificar   ", u"Consulta o Modificación de solicitudes.", 1620, 6780, 1335},
    {u"  &Eliminar  ", u"Elimina la solicitud seleccionada.", 3060, 6780, 1335},
    {u"C&rear archivo", u"Crea el archivo encriptado con los datos de la solicitud seleccionada.",
     10080, 6780, 1695},
    {u"  A&nexos   ", u"Acceso a los Anexos que corresponden a la solicitud.", 6420, 6780, 1395},
    {u"&Buscar", u"Búsqueda de solicitudes", 4500, 6780, 1335},
    {u"  A&yuda  ", u"", 11940, 1200, 1395},
    {u"&Folio KOR ", u"Registrar el número de control del KOR", 11940, 5940, 1395},
    {u"Acu&se...", u"Genera el acuse de recibo del archivo magnético.", 11940, 5160, 1395},
    {u"  E&xportar...", u"Exporta el contenido de la malla del tipo de trámite selleccionado.",
     11940, 3300, 1395},
    {u"Ac&tualizar ID", u"Actualiza el Identificador de la solicitud...", 11940, 2580, 1395},
};
// One height for all the buttons, 41 pixels; aplicarPerfil also derives vertical offsets from it.
constexpr double kAltoComando = 615;

// The names are in upper case because InitColumns compares them with the upper-cased field name.
// COMPETENCIA and DESCRIPCION are hidden in the office register only.
const QStringList& columnasOcultas(wSolicitudBase::Registro r) {
  static const QStringList oficina = QStringLiteral(
                                         "CVE_TIPODEV,IMPUESTO,CVE_CONCEPTO,COMPETENCIA,"
                                         "DESCRIPCION,IMMEX_REG,F_CAPTURA")
                                         .split(u',');
  static const QStringList contribuyente =
      QStringLiteral("CVE_TIPODEV,IMPUESTO,CVE_CONCEPTO,F_CAPTURA,IMMEX_REG").split(u',');
  return r == wSolicitudBase::Registro::Oficina ? oficina : contribuyente;
}

bool perfilEs(const QString& perfil) { return fg_PerfilAdmitido(gsPerfil, {perfil}); }

}  // namespace

// The index is not checked here; it must lie between 0 and 12, the entries of kDiseno.
QString captionComando(int index) { return QString::fromUtf16(kDiseno[index].caption); }
QString tooltipComando(int index) { return QString::fromUtf16(kDiseno[index].tooltip); }

// Builds every widget first and calls ps_CargarFormulario last. No list is read here: that call
// only starts the timer, whose first tick connects and fills the first tab.
wSolicitudBase::wSolicitudBase(Registro registro, QWidget* parent)
    : QDialog(parent), registro_(registro) {
  // Form_Initialize: the record of the stored Null.
  sg_CrearRecordsetFecha();
  setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
  // The smallest size is the design size, 900 by 511 pixels, so colocarComandos only has growth to
  // share out.
  setMinimumSize(px(13500), px(7665));
  resize(px(13500), px(7665));

  SSTab = new TabControl(this);
  SSTab->setObjectName(QStringLiteral("SSTab"));
  SSTab->setGeometry(px(120), px(120), px(11655), px(6495));
  const QString paginas[2] = {QStringLiteral("Formato 32"), QStringLiteral("Formato 41")};
  for (int p = 0; p < 2; ++p) {
    QWidget* page = SSTab->addPage(paginas[p]);
    auto* grid = new DataGrid(page);
    grid->setObjectName(QStringLiteral("grdDataGrid%1").arg(p));
    grid->setGeometry(px(60), px(60), px(11535) - 8, px(6075) - 8);
    grid->setAllowEdits(false);
    // The request a command acts on is the highlighted row.
    grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    // InitColumns finds the grid through grdDataGrid[p], so the assignment at the end of this loop
    // must have happened before a list is bound.
    grid->initColumns = [this, p] { InitColumns(p); };
    grid->dblClick = [this] { ps_EjecutaProcesos(kModificar); };
    // Puts this question in place of the grid's own prompt; answering No cancels the deletion.
    grid->beforeDelete = [grid](bool& cancel, bool& displayPrompt) {
      displayPrompt = false;
      if (ui().message(QStringLiteral("Se eliminara(n) %1 registro(s). ¿Esta seguro?")
                           .arg(grid->selectedRowCount()),
                       kAviso, MsgIcon::Question, MsgButtons::YesNo,
                       MsgDefault::First) == MsgAnswer::No)
        cancel = true;
    };
    grdDataGrid[size_t(p)] = grid;
  }
  lblLeyenda = new QLabel(QStringLiteral("...Consultando la base de datos..."), SSTab->page(0));
  lblLeyenda->setObjectName(QStringLiteral("lblLeyenda"));
  lblLeyenda->setGeometry(px(5580) - px(60), 0, px(2370) + 40, px(195) + 4);
  lblLeyenda->hide();

  tmrInicio = new QTimer(this);
  tmrInicio->setObjectName(QStringLiteral("tmrInicio"));
  // The timer repeats every 900 ms until stopped, which is why tmrInicio_Timer stops it on success
  // and on failure alike.
  tmrInicio->setInterval(900);
  connect(tmrInicio, &QTimer::timeout, this, &wSolicitudBase::tmrInicio_Timer);

  for (int i = 0; i < kComandos; ++i) {
    auto* b = new QPushButton(captionComando(i), this);
    b->setObjectName(QStringLiteral("SSComando%1").arg(i));
    b->setToolTip(tooltipComando(i));
    b->setAutoDefault(false);
    // The layout is kept in twips and turned into pixels afresh at each placement, so repeated
    // resizing adds up no rounding errors.
    twips_[size_t(i)] = QRectF(kDiseno[i].left, kDiseno[i].top, kDiseno[i].width, kAltoComando);
    connect(b, &QPushButton::clicked, this, [this, i] { ps_EjecutaProcesos(i); });
    SSComando[size_t(i)] = b;
  }
  const std::pair<int, QStyle::StandardPixmap> iconos[] = {
      {kCerrar, QStyle::SP_DialogCloseButton},
      {kCargarArchivo, QStyle::SP_DialogOpenButton},
      {kAgregar, QStyle::SP_FileIcon},
      {kModificar, QStyle::SP_FileDialogDetailedView},
      {kEliminar, QStyle::SP_TrashIcon},
      {kCrearArchivo, QStyle::SP_DialogSaveButton},
      {kAnexos, QStyle::SP_DirIcon},
      {kBuscar, QStyle::SP_FileDialogContentsView},
      {kAyuda, QStyle::SP_DialogHelpButton},
      {kFolioKOR, QStyle::SP_FileDialogInfoView},
      {kAcuse, QStyle::SP_FileDialogListView},
      {kExportar, QStyle::SP_ArrowRight},
      {kActualizarID, QStyle::SP_BrowserReload}};
  for (const auto& [i, icono] : iconos) SSComando[size_t(i)]->setIcon(style()->standardIcon(icono));
  // The new tops are 340, 236 and 188 pixels. They stay above the bottom row, so in a taller
  // window these buttons keep their height on the screen.
  if (esContribuyente()) {
    twips_[kAcuse].moveTop(5100);
    twips_[kExportar].moveTop(3540);
    twips_[kActualizarID].moveTop(2820);
  }
  // Starting visibility, before aplicarPerfil: a profile branch that does not mention one of these
  // buttons leaves it as set here.
  SSComando[kFolioKOR]->setVisible(false);
  SSComando[kExportar]->setVisible(!esContribuyente());
  SSComando[kActualizarID]->setVisible(esContribuyente());

  connect(SSTab, &TabControl::clicked, this, [this](int previous) {
    // An exception must not escape from a slot into Qt's event loop, so a failed listing ends in a
    // message.
    try {
      SSTab_Click(previous);
    } catch (...) {
      sg_MostrarError(QStringLiteral("SSTab_Click..."));
    }
  });

  ps_CargarFormulario();
}

wSolicitudBase::~wSolicitudBase() = default;

void wSolicitudBase::ps_CargarFormulario() {
  HourglassGuard busy;
  try {
    sg_CentrarForma(this);
    aplicarPerfil();
    // While this is false SSTab_Click returns at once. With the signals blocked as well, selecting
    // the first tab cannot start a listing before the timer has opened the connection.
    mbCargado_ = false;
    SSTab->blockSignals(true);
    SSTab->setTab(0);
    SSTab->blockSignals(false);
    tmrInicio->start();
  } catch (...) {
    sg_MostrarError(QStringLiteral("ps_CargarFormulario..."));
    // This can run inside the constructor, so the closing is queued until the event loop runs.
    QTimer::singleShot(0, this, [this] { close(); });
  }
}

// Takes the first branch whose profile matches. Branches change texts, visibility, enabling and
// the rectangles in twips_; the final colocarComandos call moves the widgets. What a branch leaves
// out keeps the constructor's setting, and an unmatched profile gets the plain layout and no title
// suffix.
void wSolicitudBase::aplicarPerfil() {
  auto& t = twips_;
  auto mostrar = [this](int i, bool on) { SSComando[size_t(i)]->setVisible(on); };
  auto habilitar = [this](int i, bool on) { SSComando[size_t(i)]->setEnabled(on); };
  // Only the caption changes; the button still runs kModificar.
  auto consultar = [this] { SSComando[kModificar]->setText(QStringLiteral("C&onsultar")); };
  const double alto11 = t[kExportar].height();
  QString sufijo;
  if (perfilEs(QStringLiteral("RECEPCION"))) {
    sufijo = QStringLiteral(" - Recepción de solicitudes");
    mostrar(kCargarArchivo, true);
    habilitar(kAgregar, false);
    consultar();
    mostrar(kCrearArchivo, false);
    mostrar(kAnexos, false);
    // Slides the button into the space of the hidden kCrearArchivo: 10080 - 250 = 9830 twips.
    t[kCargarArchivo].moveLeft(t[kCrearArchivo].left() - 250);
    habilitar(kEliminar, false);
    t[kFolioKOR].moveTo(t[kAnexos].left(), t[kAnexos].top());
    mostrar(kFolioKOR, true);
    // Reads the left edge just given to kFolioKOR: 1395 + 6420 + 350 = 8165 twips. Computed before
    // the move above, it would come from the design position 11940 and land outside the window.
    t[kAcuse].moveTo(t[kFolioKOR].width() + t[kFolioKOR].left() + 350, t[kAnexos].top());
    mostrar(kExportar, false);
    mostrar(kActualizarID, false);
  } else if (perfilEs(QStringLiteral("ESPECIAL"))) {
    sufijo = QStringLiteral(" - Recepción de solicitudes");
    mostrar(kCargarArchivo, true);
    habilitar(kAgregar, false);
    consultar();
    t[kCargarArchivo].moveLeft(t[kCrearArchivo].left() - 250);
    habilitar(kEliminar, false);
    mostrar(kCrearArchivo, false);
    t[kFolioKOR].moveTo(t[kAnexos].left(), t[kAnexos].top());
    mostrar(kFolioKOR, true);
    // Has to run before kFolioKOR is moved again two lines below, because it places kAcuse at 8165
    // twips from the temporary position of kFolioKOR over kAnexos.
    t[kAcuse].moveTo(t[kFolioKOR].width() + t[kFolioKOR].left() + 350, t[kAnexos].top());
    // One and a half button heights above the bottom row: 6780 - 922.5 = 5857.5 twips.
    t[kExportar].moveTop(t[kAnexos].top() - alto11 * 1.5);
    // Ends in the right-hand column, below kExportar and on the bottom row, which leaves the place
    // of kAnexos free for the button shown next.
    t[kFolioKOR].moveLeft(t[kExportar].left());
    mostrar(kAnexos, true);
    mostrar(kActualizarID, false);
  } else if (perfilEs(QStringLiteral("ANALISIS"))) {
    sufijo = QStringLiteral(" - Revisión de solicitudes");
    mostrar(kCargarArchivo, false);
    habilitar(kAgregar, false);
    consultar();
    habilitar(kEliminar, false);
    mostrar(kCrearArchivo, false);
    // Takes the place of kCargarArchivo, hidden for this profile.
    t[kFolioKOR].moveTo(t[kCargarArchivo].left(), t[kCargarArchivo].top());
    mostrar(kFolioKOR, true);
    mostrar(kAcuse, false);
    mostrar(kExportar, false);
    mostrar(kActualizarID, false);
  } else if (perfilEs(QStringLiteral("SUPERVISION"))) {
    sufijo = QStringLiteral(" - Supervisión");
    mostrar(kCargarArchivo, true);
    habilitar(kAgregar, false);
    consultar();
    mostrar(kCrearArchivo, false);
    mostrar(kAnexos, true);
    t[kCargarArchivo].moveLeft(t[kCrearArchivo].left() - 250);
    habilitar(kEliminar, true);
    // Starts 300 twips after kAnexos: 1395 + 6420 + 300 = 8115, ending at 9510, short of
    // kCargarArchivo at 9830.
    t[kFolioKOR].moveTo(t[kAnexos].width() + t[kAnexos].left() + 300, t[kAnexos].top());
    mostrar(kFolioKOR, true);
    t[kExportar].moveTop(t[kAnexos].top() - alto11 * 1.5);
    mostrar(kActualizarID, false);
  } else if (perfilEs(QStringLiteral("ADMINISTRACION"))) {
    habilitar(kAgregar, false);
    consultar();
    mostrar(kFolioKOR, true);
    mostrar(kCrearArchivo, false);
    // Takes over the place and width of kCrearArchivo, hidden just above; the wider button still
    // starts after kCargarArchivo, which ends at 9975.
    t[kActualizarID].moveTo(t[kCrearArchivo].left(), t[kCrearArchivo].top());
    t[kActualizarID].setWidth(t[kCrearArchivo].width());
    mostrar(kActualizarID, true);
  } else if (perfilEs(QStringLiteral("REGISTRO"))) {
    sufijo = QStringLiteral(" - Registro de solicitudes");
    mostrar(kCargarArchivo, false);
    mostrar(kFolioKOR, false);
    mostrar(kAcuse, false);
    mostrar(kExportar, false);
    // Position and width only: whether the button shows stays as the constructor decided, that is,
    // in the taxpayer register alone.
    t[kActualizarID].moveTo(t[kCargarArchivo].left(), t[kCargarArchivo].top());
    t[kActualizarID].setWidth(t[kCrearArchivo].width());
  }
  setWindowTitle(QStringLiteral("Q7305 versión ") + gsVersion + sufijo);
  colocarComandos();
}

void wSolicitudBase::colocarComandos() {
  // What the window has grown beyond its design size goes to the lists; the buttons right
  // of the lists move with the right edge, those under them with the bottom edge.
  const int dw = qMax(0, width() - px(13500));
  // With a window 600 pixels high, dh is 89 and the bottom row moves from 452 to 541.
  const int dh = qMax(0, height() - px(7665));
  SSTab->setGeometry(px(120), px(120), px(11655) + dw, px(6495) + dh);
  for (DataGrid* g : grdDataGrid)
    if (g) g->setGeometry(px(60), px(60), px(11535) - 8 + dw, px(6075) - 8 + dh);
  for (int i = 0; i < kComandos; ++i) {
    const QRectF& r = twips_[size_t(i)];
    // The thresholds are read from the design while the positions come from twips_, so a button
    // that aplicarPerfil moved follows the edge of its new place. For example, kAcuse moved from
    // 11940 to 8165 no longer follows the right edge.
    const int x = px(r.left()) + (r.left() >= kDiseno[kCerrar].left ? dw : 0);
    const int y = px(r.top()) + (r.top() >= kDiseno[kAgregar].top ? dh : 0);
    SSComando[size_t(i)]->setGeometry(x, y, px(r.width()), px(r.height()));
  }
}

void wSolicitudBase::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  colocarComandos();
}

QString wSolicitudBase::formato() const {
  return SSTab->tab() == 0 ? QStringLiteral("32") : QStringLiteral("41");
}

// The first statement after connecting; the suffix picks the format, as in AR_GENERALES_F32.
// Profiles other than REGISTRO and RECEPCION ask for the identifier 'X' alone, which gives the
// columns but no rows unless a request bears that identifier.
QString wSolicitudBase::sentenciaInicial(const QString& sufijo) const {
  if (perfilEs(QStringLiteral("REGISTRO")))
    return QStringLiteral("SELECT * FROM GENERALES") + sufijo;
  if (perfilEs(QStringLiteral("RECEPCION")))
    return QStringLiteral("SELECT * FROM AR_GENERALES") + sufijo;
  return QStringLiteral("SELECT * FROM AR_GENERALES") + sufijo +
         QStringLiteral(" WHERE ID_SOLICITUD ='X'");
}

// The statement for a tab change or a reread. Unlike at the start, ESPECIAL gets the whole table
// here.
QString wSolicitudBase::sentenciaRefresco(const QString& sufijo) const {
  if (perfilEs(QStringLiteral("REGISTRO")))
    return QStringLiteral("SELECT * FROM GENERALES") + sufijo;
  if (perfilEs(QStringLiteral("RECEPCION")) || perfilEs(QStringLiteral("ESPECIAL")))
    return QStringLiteral("SELECT * FROM AR_GENERALES") + sufijo;
  const QString actual = sentenciaActual();
  // Keeps the statement now listed, with whatever conditions it has, as long as it is for this
  // tab's format. After a change of tab the suffix no longer occurs in it and the 'X' statement
  // below is used.
  if (!actual.isEmpty() && actual.contains(sufijo)) return actual;
  return QStringLiteral("SELECT * FROM GENERALES") + sufijo +
         QStringLiteral(" WHERE ID_SOLICITUD ='X'");
}

QString wSolicitudBase::sentenciaActual() const {
  return adoRSPrincipal ? adoRSPrincipal->sql() : QString();
}

// The values belong to the marks of sentenciaActual and must be passed on with that statement
// only.
QVariantList wSolicitudBase::valoresActuales() const {
  return adoRSPrincipal ? adoRSPrincipal->params() : QVariantList();
}

void wSolicitudBase::abrirLista(const QString& sql, const QVariantList& params) {
  // A refused statement leaves the list closed.
  adoRSPrincipal.reset();
  auto lista =
      std::make_shared<RequestListSource>(gcnConexion, sql, params, QStringLiteral("wSolicitud"));
  adoRSPrincipal = lista;
  // A true entry in columnasDeEnlace_ means that the page's columns are still as a binding left
  // them. Code that alters the columns afterwards must set it to false, or the next list would
  // replace the rows and keep the alteration.
  const size_t pagina = size_t(SSTab->tab());
  DataGrid* grid = grdDataGrid[pagina];
  // The same fields under columns as a binding sets them: the rows alone change, and the
  // headings, widths and hidden columns come out as binding anew would leave them.
  if (columnasDeEnlace_[pagina] && grid->replaceRows(lista)) {
    // As after a binding: the first cell current, its row alone highlighted, in sight.
    if (grid->rows() > 0) {
      const QModelIndex primera = grid->model()->index(0, 0);
      grid->view()->setCurrentIndex(primera);
      if (!grid->view()->selectionModel()->isRowSelected(0) ||
          grid->view()->selectionModel()->selectedRows().size() != 1)
        grid->selectRow(0, false);
      grid->view()->scrollTo(primera);
    }
    return;
  }
  // Taken on the first listing of a page, when the fields differ, or after the columns were
  // altered.
  grid->bind(lista);
  columnasDeEnlace_[pagina] = true;
  // A list that shows rows shows its current one highlighted, the first to begin with.
  if (grid->rows() > 0) {
    grid->setRow(0);
    // Making it current selects it already where the list selects whole rows.
    if (!grid->view()->selectionModel()->isRowSelected(0)) grid->selectRow(0, false);
  }
}

namespace {
// The heading of a list column: its name read as words (the export keeps the names).
QString encabezadoColumna(const QString& campo) {
  // Both spellings of TIPO DECLARACION, with a space and with an underscore, lead to the same
  // heading.
  static const QHash<QString, QString> encabezados = {
      {QStringLiteral("ID_SOLICITUD"), QStringLiteral("ID DE LA SOLICITUD")},
      {QStringLiteral("KOR_NOCONTROL"), QStringLiteral("NO. DE CONTROL DEL KOR")},
      {QStringLiteral("AL"), QStringLiteral("ADMÓN.")},
      {QStringLiteral("TIPO_DEVOLUCION"), QStringLiteral("TIPO DE DEVOLUCIÓN")},
      {QStringLiteral("TIPO DECLARACION"), QStringLiteral("TIPO DE DECLARACIÓN")},
      {QStringLiteral("TIPO_DECLARACION"), QStringLiteral("TIPO DE DECLARACIÓN")},
      {QStringLiteral("F_PRESENTACION"), QStringLiteral("FECHA DE PRESENTACIÓN")},
      {QStringLiteral("UID_VALIDADOR_VENTANILLA"), QStringLiteral("VALIDÓ EN VENTANILLA")},
      {QStringLiteral("F_CAPTURA"), QStringLiteral("FECHA DE CAPTURA")},
      {QStringLiteral("TIPO_COMPENSACION"), QStringLiteral("TIPO DE COMPENSACIÓN")},
      {QStringLiteral("TIPO_AVISO"), QStringLiteral("TIPO DE AVISO")},
      {QStringLiteral("PROVIENE_DE"), QStringLiteral("PROVIENE DE")},
      {QStringLiteral("COMPENSO_CONTRA"), QStringLiteral("SE COMPENSÓ CONTRA")},
      {QStringLiteral("DESCRIPCION"), QStringLiteral("DESCRIPCIÓN")},
      {QStringLiteral("IMMEX_REG"), QStringLiteral("REGISTRO IMMEX")},
      {QStringLiteral("CVE_TIPODEV"), QStringLiteral("CLAVE DEL TIPO")},
      {QStringLiteral("CVE_CONCEPTO"), QStringLiteral("CLAVE DEL CONCEPTO")},
  };
  // For names that are not in the table, the underscores turn into spaces; a name without them,
  // such as RFC, stays as it is.
  QString words = campo;
  words.replace(QLatin1Char('_'), QLatin1Char(' '));
  return encabezados.value(campo, words);
}
}  // namespace

namespace {
// The width of a whole identifier in the lists' font, measured once per font: the lists
// set up their columns at every binding.
int anchoIdentificador(const QFont& font) {
  // Remembers the last font only; -1 stands for not measured yet.
  static QFont medido;
  static int ancho = -1;
  if (ancho < 0 || font != medido) {
    medido = font;
    // A sample of full length: 13 characters of RFC, 14 digits of date and time and 2 of format,
    // 29 in all.
    ancho = QFontMetrics(font).horizontalAdvance(QStringLiteral("GODE561231GR81231202023595932"));
  }
  return ancho;
}
}  // namespace

// Sets up the columns of one page after a binding, by field name and not by position, so the
// statements may give their fields in different orders. A field without a width of its own gets
// 130 pixels.
void wSolicitudBase::InitColumns(int page) {
  // Widths that show the lists' usual contents whole.
  static const QHash<QString, int> anchos = {{QStringLiteral("ID_SOLICITUD"), 235},
                                             {QStringLiteral("KOR_NOCONTROL"), 120},
                                             {QStringLiteral("AL"), 60},
                                             {QStringLiteral("RFC"), 115},
                                             {QStringLiteral("NOMBRE"), 240},
                                             {QStringLiteral("EJERCICIO FISCAL O PERIODO"), 140},
                                             {QStringLiteral("MONTO SOLICITADO"), 110},
                                             {QStringLiteral("TIPO_DEVOLUCION"), 220},
                                             {QStringLiteral("TIPO_COMPENSACION"), 220},
                                             {QStringLiteral("F_PRESENTACION"), 100},
                                             {QStringLiteral("UID_VALIDADOR_VENTANILLA"), 110},
                                             {QStringLiteral("COMPETENCIA"), 160},
                                             {QStringLiteral("DESCRIPCION"), 240}};
  DataGrid* grid = grdDataGrid[size_t(page)];
  const QStringList& ocultas = columnasOcultas(registro_);
  for (int i = 0; i < grid->columnCount(); ++i) {
    GridColumn& c = grid->column(i);
    const QString campo = c.dataField.toUpper();
    // Only ever hides: a column hidden by other means is not shown again here.
    if (ocultas.contains(campo)) c.hidden = true;
    c.width = anchos.value(campo, 130);
    c.caption = encabezadoColumna(campo);
    // The amount comes as plain decimal text (the export writes it so); it shows as money.
    if (campo == QLatin1String("MONTO SOLICITADO")) {
      c.numberFormat = QStringLiteral("CURRENCY");
      c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
  }
  // An identifier shows whole: an RFC, fourteen digits of date and time and the format.
  GridColumn* id = grid->columnCount() > 0 ? &grid->column(0) : nullptr;
  // The table's 235 pixels are the minimum; a larger font widens the column to the measured text
  // plus 16 pixels.
  if (id && id->dataField.toUpper() == QLatin1String("ID_SOLICITUD"))
    id->width = qMax(id->width, anchoIdentificador(grid->font()) + 16);
  grid->setRowHeight(px(226) + 1);
}

// The delayed first load: reopens the shared connection, reads the list of the current tab and,
// when no exception occurs, sets mbCargado_ so that tab changes begin to work.
void wSolicitudBase::tmrInicio_Timer() {
  HourglassGuard busy;
  lblLeyenda->show();
  try {
    // An already open gcnConexion is closed first, so the register starts on a fresh connection.
    if (gcnConexion.isOpen()) gcnConexion.close();
    gcnConexion.open(gsConexion);
    if (!gcnConexion.isOpen()) {
      ui().message(QStringLiteral("Falló la conexión a la base de datos."), kAviso,
                   MsgIcon::Critical, MsgButtons::Ok);
    } else {
      if (esContribuyente()) ps_ActualizarCatalogos();
      const QString sufijo = SSTab->tab() == 0 ? QStringLiteral("_F32") : QStringLiteral("_F41");
      abrirLista(sentenciaInicial(sufijo), {});
      if (gsPerfil.contains(QStringLiteral("REGISTRO"))) {
        // Column 1 is hidden on both pages; the count check passes over a page that has no columns
        // yet.
        for (DataGrid* g : grdDataGrid)
          if (g->columnCount() > 1) g->setColumnHidden(1, true);
        // The columns now differ from what a binding gives, so both pages must bind anew at their
        // next listing.
        columnasDeEnlace_ = {};
      }
      grdDataGrid[size_t(SSTab->tab())]->refresh();
    }
  } catch (...) {
    // On failure the timer stops before the message, so the load is not tried again every 900 ms.
    // mbCargado_ stays false and tab changes go on doing nothing.
    lblLeyenda->hide();
    tmrInicio->stop();
    sg_MostrarError(QStringLiteral("tmrCargarDatos..."));
    return;
  }
  tmrInicio->stop();
  lblLeyenda->hide();
  mbCargado_ = true;
}

// Lists the current tab anew. The argument is ignored, so releerLista can call this for a plain
// reread.
void wSolicitudBase::SSTab_Click(int) {
  if (!mbCargado_) return;
  HourglassGuard busy;
  lblLeyenda->show();
  // A destructor hides the legend, so it also goes away when the listing throws.
  struct Hide {
    QLabel* l;
    ~Hide() { l->hide(); }
  } hide{lblLeyenda};
  const QString sufijo = SSTab->tab() == 0 ? QStringLiteral("_F32") : QStringLiteral("_F41");
  const QString sql = sentenciaRefresco(sufijo);
  // The current values go along only when the current statement is reused; the other statements
  // have no marks to fill.
  const QVariantList params = sql == sentenciaActual() ? valoresActuales() : QVariantList();
  DataGrid* grid = grdDataGrid[size_t(SSTab->tab())];
  grid->setRedraw(false);
  // Turns drawing on again on every way out. Declared after hide, it is destroyed first, so the
  // grid draws again before the legend goes.
  struct Redraw {
    DataGrid* g;
    ~Redraw() { g->setRedraw(true); }
  } redraw{grid};
  abrirLista(sql, params);
  grid->refresh();
  if (gsPerfil.contains(QStringLiteral("REGISTRO")) && grid->columnCount() > 1) {
    grid->setColumnHidden(1, true);
    // Hiding column 1 altered the columns, so the next listing of this page has to bind again.
    columnasDeEnlace_[size_t(SSTab->tab())] = false;
  }
}

// Rereads the list and then looks for a row to stand on: the first of ids still listed, in the
// order given, then the old row number, then the last row. If row 7 was the last and has been
// deleted, hacerActual(7) fails and row 6 becomes current.
void wSolicitudBase::releerLista(const QStringList& ids, int fila) {
  SSTab_Click(SSTab->tab());
  if (filasLista() == 0) return;
  for (const QString& id : ids) {
    if (id.isEmpty()) continue;
    const int r = filaDeSolicitud(id);
    if (r >= 0 && hacerActual(r)) return;
  }
  if (!hacerActual(qMax(0, fila))) hacerActual(filasLista() - 1);
}

bool wSolicitudBase::hacerActual(int fila) {
  DataGrid* grid = grdDataGrid[size_t(SSTab->tab())];
  // Rows are read as needed, so the row has to be fetched before the model can give an index for
  // it; false means that the list has no such row.
  if (!grid->fetchTo(fila)) return false;
  const QModelIndex celda = grid->model()->index(fila, 0);
  grid->view()->setCurrentIndex(celda);
  grid->selectRow(fila, false);
  grid->view()->scrollTo(celda);
  return true;
}

int wSolicitudBase::filaDeSolicitud(const QString& id) {
  const QString sql = sentenciaActual();
  if (sql.isEmpty()) return -1;
  // Asked first, so that a request the list does not give never reads a long list whole.
  QVariantList params = valoresActuales();
  // Appended last because its mark comes after those of the inner statement.
  params << id;
  // Wraps the current statement as a derived table, so that statement must be valid inside
  // parentheses and give an ID_SOLICITUD field.
  if (gcnConexion
          .scalar(QStringLiteral("SELECT COUNT(*) FROM (") + sql +
                      QStringLiteral(") L WHERE L.ID_SOLICITUD = ?"),
                  params, QStringLiteral("wSolicitud"))
          .toInt() == 0)
    return -1;
  DataGrid* grid = grdDataGrid[size_t(SSTab->tab())];
  const GridSource* s = grid->source();
  // Fetches row by row and compares the first field, so the identifier has to be the first column
  // of the statement.
  for (int r = 0; grid->fetchTo(r); ++r)
    if (displayText(s->value(r, 0)) == id) return r;
  return -1;
}

// Shows a caller's own statement in the current tab. Errors end here in a message, and the list
// then stays closed, as abrirLista dropped the old one first.
void wSolicitudBase::ps_MostrarSolicitudes(const QString& sql, const QVariantList& params) {
  HourglassGuard busy;
  try {
    // Binding reads the first page and shows it: reading it again would only redo the list.
    abrirLista(sql, params);
  } catch (...) {
    sg_MostrarError(QStringLiteral("ps_MostrarSolicitudes..."));
  }
}

int wSolicitudBase::filasLista() const {
  const GridSource* s = grdDataGrid[size_t(SSTab->tab())]->source();
  return s ? s->rowCount() : 0;
}

// Although const, this may change the grid's selection. It returns 0 for an empty list too, so
// callers must check that there are rows before using the result.
int wSolicitudBase::filaActual() const {
  DataGrid* grid = grdDataGrid[size_t(SSTab->tab())];
  const int r = grid->row();
  if (r >= 0) return r;
  // No current row yet: the first, highlighted, so the user sees what the command takes.
  if (grid->rows() > 0) {
    grid->setRow(0);
    grid->selectRow(0, false);
  }
  return 0;
}

QString wSolicitudBase::columna(int position) const {
  const GridSource* s = grdDataGrid[size_t(SSTab->tab())]->source();
  // The row count is checked before filaActual, whose 0 would otherwise point at a row that does
  // not exist. A position past the last field gives an empty text; a negative one is not caught.
  if (!s || s->rowCount() == 0 || position >= s->fieldCount()) return {};
  return displayText(s->value(filaActual(), position));
}

// Esc arrives here; going through close makes it ask the same question as the window's close
// button.
void wSolicitudBase::reject() { close(); }

void wSolicitudBase::closeEvent(QCloseEvent* event) {
  ui().resetCursor();
  // Starts as Yes so that the window still closes if showing the question throws.
  MsgAnswer r = MsgAnswer::Yes;
  try {
    r = ui().message(QStringLiteral("¿ Desea salir del módulo ?"), QStringLiteral("Confirmar"),
                     MsgIcon::Question, MsgButtons::YesNo, MsgDefault::First);
  } catch (...) {
  }
  if (r == MsgAnswer::No) {
    event->ignore();
    return;
  }
  event->accept();
  // Stopped so that no pending first load runs against a window that is closing.
  tmrInicio->stop();
  // Ends a modal run with its result. Calling reject here instead would lead back to close and ask
  // again.
  done(QDialog::Rejected);
  // The taxpayer register has nothing to return to: closing it ends the program with code 0, while
  // the office register just closes.
  if (esContribuyente()) endProgram(0);
}

// The two registers share all their behaviour; the Registro value passed here selects the hidden
// columns, button positions and closing.
wSolicitud::wSolicitud(QWidget* parent) : wSolicitudBase(Registro::Oficina, parent) {
  setObjectName(QStringLiteral("wSolicitud"));
}

wSolicitudA::wSolicitudA(QWidget* parent) : wSolicitudBase(Registro::Contribuyente, parent) {
  setObjectName(QStringLiteral("wSolicitudA"));
}

}  // namespace q7305
