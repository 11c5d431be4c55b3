#include "shell/wAdministrador.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMap>
#include <QTableView>
#include <QVBoxLayout>
#include <iterator>

#include "grid/DataGrid.h"
#include "data/DbError.h"
#include "data/Recordset.h"
#include "data/SqlDialect.h"
#include "session/Generales.h"
#include "session/Session.h"
#include "base/UiServices.h"
#include "shell/PasswordDelegate.h"
#include "shell/wAcceso.h"

namespace q7305 {

namespace {
const QString kLabel = QStringLiteral("Administración");
const char* const kCaptions[wAdministrador::kTabs] = {"AL´s",
                                                      "Tipo Compensación",
                                                      "Origen Saldo",
                                                      "Suborigen Saldo",
                                                      "Tipo Declaración",
                                                      "Tipo Devolución",
                                                      "Tipo Retención",
                                                      "Areas",
                                                      "Usuarios",
                                                      "Roles"};
const QString kAdministration = QStringLiteral("ADMINISTRACION");

// What the login reads of an account: the fields admits() takes, in its order, and the profile.
const char* const kLoginFields[] = {"UID", "PWD", "F_BAJA", "CVE_AL", "CVE_MODULO"};

// An account of these values (kLoginFields') that the login admits as an administrator: the
// profile exactly as the menu compares it.
bool administrator(const QVariantList& account) {
  return !account.value(4).isNull() && account.value(4).toString() == kAdministration &&
         wAcceso::admits(account.value(0), account.value(1), account.value(2), account.value(3));
}

// The stored accounts of the administrators' profile, by their ids, with what the login reads
// of each (kLoginFields'). F_BAJA is asked as the login's view asks it, of the engine: on the
// file a DATE column holds whatever text another program stores, and the recordset reads one
// that is no date as Null; here it is Null only where the engine says F_BAJA IS NULL. `lock`
// follows the statement.
QMap<QString, QVariantList> storedAdministrators(Connection& cn, const QString& lock,
                                                 const QString& source) {
  Recordset rs;
  rs.open(cn,
          QStringLiteral("SELECT UID, PWD, CASE WHEN F_BAJA IS NULL THEN NULL ELSE 1 END, CVE_AL, "
                         "CVE_MODULO FROM TBC_USUARIOS WHERE CVE_MODULO = ? ORDER BY UID") +
              lock,
          {kAdministration}, source);
  QMap<QString, QVariantList> out;
  for (; !rs.eof(); rs.moveNext()) {
    QVariantList account;
    for (int f = 0; f < rs.fieldCount(); ++f) account << rs.field(f);
    out.insert(rs.field(0).toString(), account);
  }
  return out;
}
}  // namespace

const std::array<const char*, wAdministrador::kTabs>& wAdministrador::tables() {
  static const std::array<const char*, kTabs> t = {"CAT_ALS",
                                                   "CAT_COMPENSACIONES",
                                                   "CAT_ORIGEN_SALDO",
                                                   "CAT_SUBORIGEN_SALDO",
                                                   "CAT_TIPO_DECLARACION",
                                                   "CAT_TIPO_DEVOLUCION",
                                                   "CAT_TIPO_RETENCION",
                                                   "TBC_AREAS",
                                                   "TBC_USUARIOS",
                                                   "TBC_ROLES"};
  return t;
}

QStringList wAdministrador::profiles() {
  return {QStringLiteral("REGISTRO"),      QStringLiteral("RECEPCION"),
          QStringLiteral("ANALISIS"),      QStringLiteral("ADMINISTRACION"),
          QStringLiteral("SUPERVISION"),   QStringLiteral("ESPECIAL"),
          QStringLiteral("SOPORTECUENTAS")};
}

bool wAdministrador::isGenericAccount(const QString& uid) {
  return QStringLiteral("DBAANALISTACAPTURISTARECEPCIONISTASUPERVISOR")
      .contains(uid, Qt::CaseSensitive);
}

wAdministrador::wAdministrador(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("wAdministrador"));
  setWindowTitle(QStringLiteral("Administración"));
  HourglassGuard busy;

  SSTab = new QTabWidget(this);
  SSTab->setObjectName(QStringLiteral("SSTab"));
  passwordDelegate_ = new PasswordDelegate(this);
  for (int i = 0; i < kTabs; ++i) {
    SSPanel[i] = new QFrame;
    SSPanel[i]->setObjectName(QStringLiteral("SSPanel_%1").arg(i));
    SSOleDBGrid[i] = new DataGrid(SSPanel[i]);
    SSOleDBGrid[i]->setObjectName(QStringLiteral("SSOleDBGrid_%1").arg(i));
    auto* l = new QVBoxLayout(SSPanel[i]);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(SSOleDBGrid[i]);
    SSTab->addTab(SSPanel[i], QString::fromUtf8(kCaptions[i]));
    DataGrid* g = SSOleDBGrid[i];
    g->initColumns = [this, i] { initColumns(i); };
    g->beforeDelete = [this, i](bool& cancel, bool& prompt) { beforeDelete(i, cancel, prompt); };
    if (i == kUserTab) {
      g->beforeUpdate = [this](bool& cancel) { userIdAsTheLoginFindsIt(cancel); };
      g->storing = [this] { return keepsAnAdministrator(false); };
      g->deleting = [this] { return keepsAnAdministrator(true); };
    }
  }

  picButtons = new QFrame(this);
  picButtons->setObjectName(QStringLiteral("picButtons"));
  btnImprimir = new QPushButton(QStringLiteral("&Imprimir..."), picButtons);
  btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
  btnCerrar = new QPushButton(QStringLiteral("&Cerrar"), picButtons);
  btnCerrar->setObjectName(QStringLiteral("btnCerrar"));
  for (auto* b : {btnImprimir, btnCerrar}) b->setAutoDefault(false);
  auto* bl = new QHBoxLayout(picButtons);
  bl->setContentsMargins(0, 0, 0, 0);
  bl->addStretch();
  bl->addWidget(btnImprimir);
  bl->addWidget(btnCerrar);
  connect(btnImprimir, &QPushButton::clicked, this, &wAdministrador::btnImprimir_Click);
  connect(btnCerrar, &QPushButton::clicked, this, &wAdministrador::close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(SSTab, 1);
  layout->addWidget(picButtons);
  resize(900, 560);
  sg_CentrarForma(this);

  bool opened = false;
  try {
    if (gcnConexion.isOpen()) gcnConexion.close();
    gcnConexion.open(gsConexion);
    opened = true;
  } catch (const DbError& e) {
    sg_MostrarError(kLabel, e);
  }
  SSTab->setCurrentIndex(0);
  // Reading the first tab after a failed opening would open it again at once: a second wait
  // and a second box for the same failure. A tab chosen later tries again.
  if (opened) SSTab_Click(0);
  connect(SSTab, &QTabWidget::currentChanged, this, &wAdministrador::SSTab_Click);
}

void wAdministrador::SSTab_Click(int tab) {
  if (tab < 0 || tab >= kTabs) return;
  DataGrid* g = SSOleDBGrid[tab];
  try {
    HourglassGuard busy;
    const QString table = QString::fromLatin1(tables()[tab]);
    g->bindTable(gcnConexion, table, gcnConexion.primaryKey(table));
    g->setAllowEdits(true);
    // Columns as wide as what they hold, within reason.
    QTableView* view = g->view();
    for (int c = 0; c < g->columnCount(); ++c) {
      view->resizeColumnToContents(c);
      g->column(c).width = std::clamp(view->columnWidth(c), 60, 480);
    }
    g->applyColumns();
  } catch (const DbError& e) {
    g->unbind();
    sg_MostrarError(kLabel, e);
  }
}

void wAdministrador::initColumns(int tab) {
  DataGrid* g = SSOleDBGrid[tab];
  QFont f(QStringLiteral("MS Sans Serif"));
  f.setPointSize(8);
  g->setFont(f);
  if (tab != kUserTab) return;
  const int profile = g->columnIndex(QStringLiteral("CVE_MODULO")) >= 0
                          ? g->columnIndex(QStringLiteral("CVE_MODULO"))
                          : 4;
  if (profile < g->columnCount()) g->column(profile).valueList = profiles();
  const int pwd = g->columnIndex(QStringLiteral("PWD"));
  if (pwd >= 0) g->view()->setItemDelegateForColumn(pwd, passwordDelegate_);
}

void wAdministrador::beforeDelete(int tab, bool& cancel, bool& displayPrompt) {
  displayPrompt = false;
  DataGrid* g = SSOleDBGrid[tab];
  const std::vector<int> rows = g->selectedRows();
  if (tab == kUserTab) {
    const int uid = std::max(0, g->columnIndex(QStringLiteral("UID")));
    for (int r : rows) {
      const QVariant v = g->cellValue(r, uid);
      if (isGenericAccount(v.isNull() ? QString() : v.toString().trimmed())) {
        ui().message(QStringLiteral("No se permite eliminar el usuario seleccionado."),
                     QStringLiteral("Aviso!!!"), MsgIcon::Critical, MsgButtons::Ok);
        cancel = true;
        return;
      }
    }
  }
  if (ui().message(QStringLiteral("Se eliminarán %1 registro(s). ¿ Esta seguro ?")
                       .arg(static_cast<int>(rows.size())),
                   QStringLiteral("Confirmar..."), MsgIcon::Question, MsgButtons::YesNo,
                   MsgDefault::First) != MsgAnswer::Yes)
    cancel = true;
}

void wAdministrador::userIdAsTheLoginFindsIt(bool& cancel) {
  DataGrid* g = SSOleDBGrid[kUserTab];
  const int uid = g->columnIndex(QStringLiteral("UID"));
  if (uid < 0 || !g->isCellChanged(uid) || g->cellValue(uid).isNull()) return;
  const QString typed = g->cellValue(uid).toString();
  const QString id = wAcceso::userId(typed);
  if (id.size() > wAcceso::kUserIdLength) {
    ui().message(QStringLiteral("No se permite un usuario de más de %1 caracteres.")
                     .arg(wAcceso::kUserIdLength),
                 QStringLiteral("Aviso!!!"), MsgIcon::Critical, MsgButtons::Ok);
    cancel = true;
    return;
  }
  if (id != typed) g->setCellValue(uid, id.isEmpty() ? QVariant() : QVariant(id));
}

bool wAdministrador::keepsAnAdministrator(bool deleting) {
  DataGrid* g = SSOleDBGrid[kUserTab];
  // The stored ids of the accounts the unit may take away from the administrators; for a
  // store, its row's typed cells of what the login reads (the others stay as stored).
  QStringList taken;
  QList<std::pair<int, QVariant>> typed;  // the field in kLoginFields, its typed value
  if (deleting) {
    for (int r : g->selectedRows()) taken << g->model()->source()->rowKey(r).value(0).toString();
  } else {
    const GridModel::PendingState row = g->model()->pendingState();
    if (row.isNew) return true;
    for (int f = 0; f < int(std::size(kLoginFields)); ++f) {
      const int c = g->columnIndex(QString::fromLatin1(kLoginFields[f]));
      if (c >= 0 && g->isCellChanged(c)) typed.append({f, g->cellValue(c)});
    }
    if (typed.isEmpty()) return true;
    taken << row.key.value(0).toString();
  }
  Connection& cn = gcnConexion;
  const QString source = g->eventLabel(deleting ? "BeforeDelete" : "BeforeUpdate");
  // Their rows locked before they are read: of two units taking the last two administrators
  // away at once, the second waits for the first and reads what it stored.
  storedAdministrators(cn, dialect::lockRowsRead(cn.engine()), source);
  bool takesOne = false;
  bool oneLeft = false;
  const QMap<QString, QVariantList> stored = storedAdministrators(cn, QString(), source);
  for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
    if (!administrator(it.value())) continue;
    if (!taken.contains(it.key())) {
      oneLeft = true;
      continue;
    }
    takesOne = true;
    // A store's row as the store leaves it: its typed cells over the account as stored.
    QVariantList after = it.value();
    for (const auto& [field, value] : std::as_const(typed)) after[field] = value;
    if (!deleting && administrator(after)) oneLeft = true;
  }
  if (!takesOne || oneLeft) return true;
  ui().message((deleting ? QStringLiteral("No se permite eliminar el usuario seleccionado.")
                         : QStringLiteral("No se permite guardar el cambio del usuario.")) +
                   QStringLiteral(" La oficina debe conservar al menos una cuenta de "
                                  "administrador."),
               QStringLiteral("Aviso!!!"), MsgIcon::Critical, MsgButtons::Ok);
  return false;
}

void wAdministrador::btnImprimir_Click() {
  const int tab = SSTab->currentIndex();
  DataGrid* g = SSOleDBGrid[tab];
  GridPrintOptions options;
  options.title = SSTab->tabText(tab);
  options.pageHeader = QStringLiteral("Fecha <date> <time>");
  options.pageFooter = QStringLiteral("Página <n>");
  options.landscape = true;
  // Stored passwords are not printed either.
  const int pwd = tab == kUserTab ? g->columnIndex(QStringLiteral("PWD")) : -1;
  if (pwd >= 0) g->setColumnHidden(pwd, true);
  g->printOut(options);
  if (pwd >= 0) g->setColumnHidden(pwd, false);
}

bool wAdministrador::askToClose() {
  ui().resetCursor();
  return ui().message(QStringLiteral("Todos los cambios realizados se perderan si no los ha "
                                     "guardado.\r\n\r\n¿Realmente desea cerrar el módulo?"),
                      QStringLiteral("Confirmar"), MsgIcon::Question, MsgButtons::YesNo,
                      MsgDefault::First) == MsgAnswer::Yes;
}

void wAdministrador::reject() { close(); }

void wAdministrador::closeEvent(QCloseEvent* event) {
  if (!askToClose()) {
    event->ignore();
    return;
  }
  event->accept();
  done(QDialog::Rejected);
}

}  // namespace q7305
