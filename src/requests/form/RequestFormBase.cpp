/*
 * Gives request windows their common body: controls kept in maps under the column index of the
 * request row, and the loading, checking and saving of that row. The layout helpers fill the maps
 * and finishLayout then wires what they hold, so it has to run after the last control is added.
 * Opening reads the row into the shared recordset grsAnexos and notes in shownRow_ what the window
 * shows. Saving copies the controls back by the same index and updates against that note, which is
 * how another user's change is noticed. Field-specific steps such as textChanged and
 * configureFields run through guarded.
 */
#include "requests/form/RequestFormBase.h"

#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "base/Currency.h"
#include "base/UiServices.h"
#include "controls/ReadOnlyLook.h"
#include "data/Recordset.h"
#include "data/RowConflict.h"
#include "data/UnitOfWork.h"
#include "reports/OrbeCrViewer.h"
#include "request/RequestIdentifier.h"
#include "session/Generales.h"
#include "session/ProfileGate.h"
#include "session/Session.h"

namespace q7305 {

namespace {
const QString kAviso = QStringLiteral("Aviso!!!");
const QString kCrLf = QStringLiteral("\r\n");
}  // namespace

// Filters one typed key in place, where 0 means the key is swallowed. Enter and ';' are swallowed
// quietly, while a character outside the class also sets `refused`, which makes wireText beep.
// Upper-casing comes before the class test: 'a' under RfcChars becomes 'A' and passes, but with
// keepCase it stays 'a' and is refused.
void requestFormKey(int& key, bool keepCase, KeyClass cls, bool& refused) {
  refused = false;
  if (key == keys::kBackspace || key == 18) return;
  if (key == keys::kEnter || key == ';') {
    key = 0;
    return;
  }
  if (!keepCase && key > 0) key = QChar(key).toUpper().unicode();
  // Codes of zero or below stand for no character, so they leave unchanged and are not reported as
  // refused.
  if (key <= 0) return;
  const QChar c(key);
  bool ok = true;
  switch (cls) {
    case KeyClass::Any:
      break;
    case KeyClass::RfcChars:
      ok = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char(',') ||
           c == QLatin1Char('&');
      break;
    case KeyClass::Digits:
      ok = c >= QLatin1Char('0') && c <= QLatin1Char('9');
      break;
    case KeyClass::Phone:
      ok = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
           c == QLatin1Char('(') || c == QLatin1Char(')');
      break;
    case KeyClass::XOnly:
      ok = c == QLatin1Char('X');
      break;
  }
  if (!ok) {
    key = 0;
    refused = true;
  }
}

bool requestEditingAllowed(const QString& perfil) {
  return fg_PerfilAdmitido(perfil, {QStringLiteral("REGISTRO"), QStringLiteral("ADMINISTRACION")});
}

RequestFormBase::RequestFormBase(const QString& designCaption, QWidget* parent)
    : QDialog(parent), designCaption_(designCaption) {
  setWindowTitle(designCaption);
  setModal(true);
  Timer = new QTimer(this);
  Timer->setObjectName(QStringLiteral("Timer"));
  Timer->setSingleShot(true);
  Timer->setInterval(600);
  // The timer only switches itself off.
  connect(Timer, &QTimer::timeout, Timer, &QTimer::stop);
}

// Hides the window while the members still exist: hiding can take the focus from a box, and the
// lostFocus handlers work on this object.
RequestFormBase::~RequestFormBase() { hide(); }

// ---- Layout ----

FilteredLineEdit* RequestFormBase::addText(int i, QWidget* parent) {
  auto* box = new FilteredLineEdit(parent);
  box->setObjectName(QStringLiteral("txtCampos_%1").arg(i));
  box->setSelectAllOnFocus(true);
  txtCampos[i] = box;
  return box;
}

CurrencyEdit* RequestFormBase::addAmount(int i, QWidget* parent) {
  auto* edit = new CurrencyEdit(parent);
  edit->setObjectName(QStringLiteral("mskCampos_%1").arg(i));
  mskCampos[i] = edit;
  return edit;
}

DateCombo* RequestFormBase::addDate(int i, QWidget* parent) {
  auto* date = new DateCombo(parent);
  date->setObjectName(QStringLiteral("SSCalendario_%1").arg(i));
  date->setMinDate(QDate(1990, 1, 1));
  SSCalendario[i] = date;
  return date;
}

CatalogCombo* RequestFormBase::addCombo(int i, QWidget* parent) {
  auto* combo = new CatalogCombo(parent);
  combo->setObjectName(QStringLiteral("SSDBCatalogos_%1").arg(i));
  combo->setListOnly(false);
  SSDBCatalogos[i] = combo;
  return combo;
}

QLabel* RequestFormBase::addLabel(int i, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QStringLiteral("lblEtiqueta_%1").arg(i));
  label->setWordWrap(true);
  lblEtiqueta[i] = label;
  return label;
}

QWidget* RequestFormBase::buildButtons(QWidget* parent) {
  auto* bar = new QWidget(parent);
  bar->setObjectName(QStringLiteral("picButtons"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  auto make = [&](const char* name, const QString& text) {
    auto* b = new QPushButton(text, bar);
    b->setObjectName(QString::fromLatin1(name));
    // QDialog's push buttons are auto-default unless told otherwise, and Enter in a field would
    // then click one of them.
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
  };
  row->addStretch();
  btnImprimir = make("btnImprimir", QStringLiteral("&Imprimir..."));
  btnGuardar = make("btnGuardar", QStringLiteral("&Guardar"));
  btnRestaurar = make("btnRestaurar", QStringLiteral("Re&staurar"));
  btnCerrar = make("btnCerrar", QStringLiteral("&Cerrar"));
  connect(btnCerrar, &QPushButton::clicked, this, &RequestFormBase::reject);
  return bar;
}

// Runs a hook called from a Qt signal or key handler and ends any exception here, since one must
// not travel through Qt's event dispatch. The error call passes just a label, so it has to stay
// inside the catch block, where the exception is still current. The result lets a caller react to
// the failure, as the key handler does by dropping the key.
bool RequestFormBase::guarded(const QString& label, const std::function<void()>& hook) {
  try {
    hook();
    return true;
  } catch (...) {
    sg_MostrarError(label);
    return false;
  }
}

void RequestFormBase::wireText(int i, FilteredLineEdit* box) {
  box->keyPress = [this, i](int& key) {
    bool refused = false;
    if (!guarded(QStringLiteral("txtCampos_KeyPress"),
                 [&] { requestFormKey(key, keepsCase(i), keyClass(i), refused); }))
      key = 0;
    if (refused) ui().beep();
  };
  // markChanged stands outside the guard, so the window counts as changed even when the hook
  // failed. textChanged is also emitted when code fills the box, so a load leaves the change mark
  // set until clearChanged runs.
  connect(box, &QLineEdit::textChanged, this, [this, i] {
    guarded(QStringLiteral("txtCampos_Change"), [&] { textChanged(i); });
    markChanged();
  });
  connect(box, &FilteredLineEdit::lostFocus, this,
          [this, i] { guarded(QStringLiteral("txtCampos_LostFocus"), [&] { textLeft(i); }); });
}

QLabel* RequestFormBase::placeLabel(QLabel* label, const Cell& c) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, QColor(0, 0, 128));
  label->setPalette(p);
  label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  // A logical row takes two grid rows, the label above its field: row 3 puts the label in grid row
  // 6 and placeField puts the control in 7.
  c.grid->addWidget(label, c.row * 2, c.col, 1, c.span);
  return label;
}

void RequestFormBase::placeField(QWidget* field, const Cell& c) {
  c.grid->addWidget(field, c.row * 2 + 1, c.col, 1, c.span);
}

QGridLayout* RequestFormBase::frameGrid(QWidget* frame, int columns) {
  auto* grid = new QGridLayout(frame);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(2);
  for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
  return grid;
}

// Gives the three colour groups the same button grey, so the box keeps its look whether it is
// enabled or not.
void RequestFormBase::greyBase(QWidget* w) {
  QPalette p = w->palette();
  for (auto grp : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    p.setColor(grp, QPalette::Base, p.color(QPalette::Active, QPalette::Button));
  w->setPalette(p);
}

// `order` and `names` run in parallel, and `names` needs at least as many entries as `order`. The
// loop index is the grid column, while order[k] is the field index: 48 in first place makes
// txtCampos_48 in grid column 0. The boxes are created disabled, so their marks come from code and
// not from typing.
void RequestFormBase::addMarkBoxes(QWidget* marks, QGridLayout* grid, const std::vector<int>& order,
                                   const QStringList& names) {
  for (int k = 0; k < int(order.size()); ++k) {
    auto* name = new QLabel(names[k], marks);
    name->setAlignment(Qt::AlignCenter);
    QFont f = name->font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    name->setFont(f);
    grid->addWidget(name, 0, k);
    auto* box = addText(order[k], marks);
    box->setEnabled(false);
    box->setAlignment(Qt::AlignCenter);
    box->setMinimumWidth(22);
    greyBase(box);
    grid->addWidget(box, 1, k);
  }
}

Panel* RequestFormBase::buildTaxpayerFrame(QWidget* owner, const TaxpayerFrame& f) {
  auto* frame = new Panel(f.title, owner);
  frame->setObjectName(QStringLiteral("Frame_0"));
  auto* g = frameGrid(frame, 4);
  // Label and box are created under `owner`; adding them to the grid makes the frame their parent,
  // as Qt layouts do.
  auto text = [&](int i, const QString& cap, int r, int c, int span = 1) {
    placeLabel(addLabel(i, cap, owner), {g, r, c, span});
    placeField(addText(i, owner), {g, r, c, span});
  };
  // Columns in the order of the request row, from the RFC on.
  int i = f.rfc;
  // The running index ties the calls to the columns, so inserting, removing or swapping one shifts
  // the fields after it to other columns. With f.rfc = 10, NOMBRE is 11, CALLE 13 and ACTIVIDAD
  // 25. IMMEX has an index of its own and does not depend on the run.
  text(i++, QStringLiteral("RFC:"), 0, 0);
  text(i++, QStringLiteral("NOMBRE:"), 0, 1, 2);
  text(i++, QStringLiteral("CURP:"), 0, 3);
  text(i++, QStringLiteral("CALLE:"), 1, 0, 2);
  text(i++, f.exteriorCaption, 1, 2);
  text(i++, f.interiorCaption, 1, 3);
  text(i++, QStringLiteral("ENTRE LAS CALLES DE:"), 2, 0, 2);
  text(i++, QStringLiteral("Y DE:"), 2, 2, 2);
  text(i++, QStringLiteral("COLONIA:"), 3, 0);
  text(i++, QStringLiteral("MUNICIPIO O DELEGACIÓN EN EL D.F."), 3, 1);
  text(i++, QStringLiteral("CÓDIGO POSTAL:"), 3, 2);
  text(i++, QStringLiteral("LOCALIDAD:"), 3, 3);
  text(i++, QStringLiteral("ENTIDAD FEDERATIVA:"), 4, 0);
  text(i++, QStringLiteral("TEL:"), 4, 1);
  text(i++, QStringLiteral("CORREO ELECTRÓNICO:"), 4, 2, 2);
  text(i++, QStringLiteral("ACTIVIDAD POR LA QUE OBTUVO LA MAYOR CANTIDAD DE INGRESOS:"), 5, 0, 3);
  text(f.immex, QStringLiteral("REGISTRO IMMEX:"), 5, 3);
  lblEtiqueta[f.immex]->setToolTip(
      QStringLiteral("El número de Registro IMMEX que otorga la Secretaría de Economía."));
  return frame;
}

void RequestFormBase::setupOfficeCombo() {
  // at() throws when the office combo has not been added yet, so this follows the addCombo call
  // for kOfficeField.
  CatalogCombo* office = SSDBCatalogos.at(kOfficeField);
  office->setColumns(
      {QStringLiteral("CLAVE"), QStringLiteral("NOMBRE"), QStringLiteral("COMPETENCIA")});
  office->setDisplayColumn(1);
  office->initColumns = [office] {
    office->setColumnWidth(0, 60);
    office->setColumnWidth(2, 200);
    // The name column takes what the two fixed columns (60 + 200) leave, with a floor of 250: a
    // combo 700 wide gives it 440, one 400 wide gives 250 rather than 140.
    office->setColumnWidth(1, std::max(office->width() - 260, 250));
  };
}

// Connects the controls found in the maps at this moment and sets the tab order; a control added
// later would get neither. Calling it twice would connect the handlers twice.
void RequestFormBase::finishLayout() {
  for (auto& [i, box] : txtCampos) wireText(i, box);
  for (auto& [i, edit] : mskCampos) {
    // The amount, not its text: the box shows it formatted away from the focus, and the
    // recalculation on entering and leaving may write the amount a field already holds.
    connect(edit, &CurrencyEdit::valueChanged, this, [this] { markChanged(); });
    connect(edit, &FilteredLineEdit::gotFocus, this, [this, i] {
      guarded(QStringLiteral("mskCampos_GotFocus"), [&] { amountEnteredOrLeft(i); });
    });
    connect(edit, &FilteredLineEdit::lostFocus, this, [this, i] {
      guarded(QStringLiteral("mskCampos_LostFocus"), [&] { amountEnteredOrLeft(i); });
    });
  }
  for (auto& [i, date] : SSCalendario) {
    connect(date, &DateCombo::changed, this, [this] { markChanged(); });
    // Editing the text part counts as a change by itself, even while what is typed is not yet a
    // date.
    connect(date->lineEdit(), &QLineEdit::textChanged, this, [this] { markChanged(); });
  }
  for (auto& [i, combo] : SSDBCatalogos) {
    connect(combo, &CatalogCombo::changed, this, [this, i] {
      guarded(QStringLiteral("ps_ConfigurarCampos"), [&] { configureFields(i); });
    });
    connect(combo, &CatalogCombo::chosen, this, [this, i] {
      guarded(QStringLiteral("ps_ConfigurarCampos"), [&] { configureFields(i); });
    });
  }
  // Disabled fields (the annex marks, fields a rule locks, a consulted request) keep their
  // values readable.
  for (auto& [i, w] : txtCampos) keepTextReadable(w);
  for (auto& [i, w] : mskCampos) keepTextReadable(w);
  for (auto& [i, w] : SSCalendario) keepTextReadable(w);
  for (auto& [i, w] : SSDBCatalogos) keepTextReadable(w);
  // Tab order by column index. A date box goes as a whole: its text part alone would leave
  // the box itself, which hands the focus on to that part, where it stood, and Tab would
  // jump from there into the middle of the order.
  std::vector<std::pair<int, QWidget*>> order;
  // A text box that shares its index with a combo is left out of the order, because the combo
  // stands for that field.
  for (auto& [i, box] : txtCampos)
    if (!SSDBCatalogos.count(i)) order.emplace_back(tabPosition(i), box);
  for (auto& [i, w] : mskCampos) order.emplace_back(tabPosition(i), w);
  for (auto& [i, w] : SSCalendario) order.emplace_back(tabPosition(i), w);
  for (auto& [i, w] : SSDBCatalogos) order.emplace_back(tabPosition(i), w);
  // The sort is stable, so controls with the same tab position keep the order in which they were
  // collected: texts, amounts, dates, combos.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t k = 1; k < order.size(); ++k) setTabOrder(order[k - 1].second, order[k].second);
}

// ---- Field access ----

QWidget* RequestFormBase::fieldControl(int i) const {
  // The combo is looked up first and the text box last, because both may exist under one index and
  // the combo is then the field the user works with. An index without a control gives null.
  if (auto it = SSDBCatalogos.find(i); it != SSDBCatalogos.end()) return it->second;
  if (auto it = mskCampos.find(i); it != mskCampos.end()) return it->second;
  if (auto it = SSCalendario.find(i); it != SSCalendario.end()) return it->second;
  if (auto it = txtCampos.find(i); it != txtCampos.end()) return it->second;
  return nullptr;
}

// The label's text without its colon, for use inside messages: "RFC:" gives "RFC". A field without
// a label gives an empty text.
QString RequestFormBase::caption(int i) const {
  auto it = lblEtiqueta.find(i);
  if (it == lblEtiqueta.end()) return QString();
  QString s = it->second->text();
  s.remove(QLatin1Char(':'));
  return s;
}

// An index with no text box reads as empty, just as an empty box does, so a caller cannot tell the
// two apart. The combo, date and amount readers below follow the same rule.
QString RequestFormBase::txt(int i) const {
  auto it = txtCampos.find(i);
  return it == txtCampos.end() ? QString() : it->second->text();
}

void RequestFormBase::setTxt(int i, const QString& text) {
  if (auto it = txtCampos.find(i); it != txtCampos.end()) it->second->setText(text);
}

QString RequestFormBase::comboText(int i) const {
  auto it = SSDBCatalogos.find(i);
  return it == SSDBCatalogos.end() ? QString() : it->second->text();
}

QString RequestFormBase::dateText(int i) const {
  auto it = SSCalendario.find(i);
  return it == SSCalendario.end() ? QString() : it->second->text();
}

QString RequestFormBase::amountText(int i) const {
  auto it = mskCampos.find(i);
  return it == mskCampos.end() ? QString() : it->second->text();
}

QString RequestFormBase::comboColumn(int i, int column) const {
  auto it = SSDBCatalogos.find(i);
  return it == SSDBCatalogos.end() ? QString() : it->second->columnText(column);
}

void RequestFormBase::focusField(int i) {
  // The page is turned before the focus is set, because a control on a hidden page cannot take it
  // right away.
  SSTab->setTab(pageOf(i));
  if (QWidget* w = fieldControl(i)) {
    if (auto* d = qobject_cast<DateCombo*>(w)) w = d->lineEdit();
    w->setFocus(Qt::OtherFocusReason);
  }
}

// ---- Change marks ----

void RequestFormBase::markChanged() {
  // The enabled state of Guardar is itself the record of pending changes: confirmClose reads it to
  // decide on its warning, so enabling the button for another reason would bring that warning up.
  btnGuardar->setEnabled(true);
  btnRestaurar->setEnabled(true);
}

void RequestFormBase::clearChanged() {
  btnGuardar->setEnabled(false);
  btnRestaurar->setEnabled(false);
}

// ---- Load steps ----

void RequestFormBase::setRequestCaption() {
  setWindowTitle(designCaption_ + QStringLiteral(" V") + gsVersion + QStringLiteral(": ") +
                 gsIdSolicitud);
}

void RequestFormBase::prepareSessionRecordset() {
  // The recordset is shared by the session and may still be open from an earlier use, so it is
  // closed before this window opens its own row.
  if (grsAnexos.isOpen()) grsAnexos.close();
}

// Fills the combo with the query's rows turned to text by shownText, so dates and amounts look as
// they do in the fields. `upper` holds zero-based column numbers: {1} turns the second column to
// capitals and leaves the rest as stored.
void RequestFormBase::loadCatalog(CatalogCombo* combo, const QString& sql,
                                  const QVariantList& params, const std::set<int>& upper) {
  Recordset rs;
  rs.open(gcnConexion, sql, params);
  std::vector<QStringList> rows;
  rows.reserve(rs.recordCount());
  for (int r = 0; r < rs.recordCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < rs.fieldCount(); ++c) {
      QString cell = shownText(rs.value(r, c));
      if (upper.count(c)) cell = cell.toUpper();
      cells << cell;
    }
    rows.push_back(cells);
  }
  combo->setRows(rows);
}

void RequestFormBase::openRequestRow(const QString& table) {
  // A new request opens on a key no request has, so the row set is empty but typed.
  const QString id = gbNuevaSolicitud ? QStringLiteral("&&&&") : gsIdSolicitud;
  grsAnexos.openTable(gcnConexion, table, {QStringLiteral("ID_SOLICITUD")},
                      QStringLiteral("ID_SOLICITUD = ?"), {id});
  // This is the last index and not the count: a table of 80 columns gives 79. The loops over the
  // fields start at 1, so column 0 is outside them.
  miUltimoCampo = grsAnexos.fieldCount() - 1;
  for (int i = 1; i <= miUltimoCampo; ++i) shownRow_.setStoredForm(i, storedForm(i));
  rememberShownRow();
}

void RequestFormBase::rememberShownRow() {
  // What the next save expects to find stored: the row as the window shows it.
  if (grsAnexos.isOpen()) shownRow_.show(grsAnexos, hasStoredRow());
}

bool RequestFormBase::hasStoredRow() const {
  // An open recordset is not enough: a new request opens one without rows.
  return grsAnexos.isOpen() && !(grsAnexos.bof() && grsAnexos.eof()) && grsAnexos.recordCount() > 0;
}

void RequestFormBase::applyProfile() {
  // Needs the buttons and panels to exist already. It takes rights away but does not give them
  // back: with an admitted profile it clears readOnly_ and leaves the controls as they are.
  readOnly_ = !requestEditingAllowed(gsPerfil);
  if (!readOnly_) return;
  btnGuardar->setVisible(false);
  btnRestaurar->setVisible(false);
  for (Panel* p : SSPanel)
    if (p) p->setFieldsEnabled(false);
}

// ---- Showing ----

void RequestFormBase::applyMaxLength(int i, int columnSize) {
  auto it = txtCampos.find(i);
  if (it == txtCampos.end()) return;
  // A column that reports no size gets 32767, which is QLineEdit's own default limit.
  it->second->setMaxLength(columnSize > 0 ? columnSize : 32767);
}

QString RequestFormBase::shownText(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return QString();
  // Amounts are recognised by Currency's own test, ahead of the switch on Qt's types, whose
  // default branch would use the plain text conversion.
  if (Currency::holds(value)) return Currency::fromVariant(value).toString();
  switch (value.metaType().id()) {
    case QMetaType::QDate:
      return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
      const QDateTime dt = value.toDateTime();
      // Midnight is taken as a date without a time: 5 March 2020 at 00:00 shows "05/03/2020", at
      // 14:30 it shows "05/03/2020 14:30:00".
      if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
      return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    default:
      return value.toString();
  }
}

// ---- Commands ----

void RequestFormBase::printRequest(const QString& reportFile, bool subreports) {
  // The report is handed the request's ID and not the contents of the boxes, so there has to be a
  // stored row before it is opened.
  if (!hasStoredRow()) {
    ui().message(QStringLiteral("No hay datos que imprimir. Por favor registrelos."), kAviso,
                 MsgIcon::Information);
    return;
  }
  sg_AbrirReporte(reportPath(reportFile), {QStringLiteral("ID_SOLICITUD"), gsIdSolicitud},
                  subreports);
}

bool RequestFormBase::confirmClose() {
  ui().resetCursor();
  QString text = QStringLiteral("¿Realmente desea cerrar el módulo?");
  // The warning about pending changes goes before the question for the REGISTRO profile alone;
  // other profiles get the bare question. The second button is the default, so Enter answers No
  // and the window stays open.
  if (gsPerfil == QStringLiteral("REGISTRO") && btnGuardar->isEnabled() && !btnGuardar->isHidden())
    text = QStringLiteral(
               "Existen cambios que están pendientes de guardar, si no los guarda se "
               "perderán.") +
           kCrLf + kCrLf + text;
  return ui().message(text, QStringLiteral("Confirmar..."), MsgIcon::Question, MsgButtons::YesNo,
                      MsgDefault::Second) == MsgAnswer::Yes;
}

bool RequestFormBase::confirmSave(bool isNew, const QString& typeCaption, int typeField) {
  QString question;
  // A new request has its office and type spelled out, since the user is told they cannot be
  // changed afterwards. Both combos must exist, as at() throws for a missing index. An existing
  // request gets the closing question alone.
  if (isNew) {
    const CatalogCombo* office = SSDBCatalogos.at(kOfficeField);
    const CatalogCombo* type = SSDBCatalogos.at(typeField);
    question = QStringLiteral("Los datos introducidos corresponden a: ") + kCrLf + kCrLf +
               QStringLiteral("Administración: ") + office->columnText(0) + QStringLiteral(" - ") +
               office->columnText(1) + kCrLf + typeCaption + type->columnText(0) +
               QStringLiteral(" - ") + type->columnText(1) + QStringLiteral(".") + kCrLf + kCrLf +
               QStringLiteral(
                   "Por favor verifique dichos datos, porque no podrá modificarlos "
                   "posteriormente.") +
               kCrLf + kCrLf;
  }
  question += QStringLiteral("¿Realmente desea que se guarden los datos?");
  return ui().message(question, QStringLiteral("Confirmar..."), MsgIcon::Question,
                      MsgButtons::YesNo, MsgDefault::First) == MsgAnswer::Yes;
}

void RequestFormBase::announceSaved(const QString& id, bool idApart) {
  ui().message(QStringLiteral("Se registró correctamente la solicitud: ") +
                   (idApart ? kCrLf + kCrLf + id : id) + kCrLf + kCrLf +
                   QStringLiteral("Puede continuar con la captura de los datos de los anexos "
                                  "correspondientes."),
               kAviso, MsgIcon::Information);
}

void RequestFormBase::reject() {
  // Ending the dialog can send a close event, and closeEvent leads back here; the flag keeps that
  // second pass from asking again. It is cleared afterwards so that the same window can be shown
  // and closed once more.
  if (closing_) return;
  if (!confirmClose()) return;
  closing_ = true;
  QDialog::done(QDialog::Rejected);
  closing_ = false;
}

void RequestFormBase::closeEvent(QCloseEvent* event) {
  // The event is refused in any case and reject decides, so the title bar's close button, Escape
  // and Cerrar share one question, and answering No leaves the window open.
  event->ignore();
  reject();
}

// ---- Checks ----

bool RequestFormBase::refuse(int field, const QString& text, bool moveFocus) {
  // The result is false in both branches, so a check can end with "return refuse(...)". Without
  // moveFocus the field's page is shown but the focus is not sent to the field.
  ui().message(text, kAviso, MsgIcon::Critical, MsgButtons::Ok);
  if (moveFocus)
    focusField(field);
  else
    SSTab->setTab(pageOf(field));
  return false;
}

// A check the user may overrule: Yes accepts the datum and lets the checks go on, while No returns
// to the field and stops them.
bool RequestFormBase::askDoubt(int field, const QString& text) {
  if (ui().message(text, kAviso, MsgIcon::Critical, MsgButtons::YesNo, MsgDefault::First) ==
      MsgAnswer::Yes)
    return true;
  focusField(field);
  return false;
}

bool RequestFormBase::checkIdentity(int field, const QString& result, bool representative,
                                    const QString& doubtQuestion) {
  // `result` is the text of an identity check, empty when nothing was found. Its wording decides
  // what follows: a text containing "número" is refused outright, any other can be accepted by the
  // user. The match is case-sensitive and includes the accent, so rewording those texts changes
  // which errors block a save.
  if (result.isEmpty()) return true;
  const QString who =
      caption(field) + (representative ? QStringLiteral(" (Representante legal)") : QString());
  if (result.contains(QStringLiteral("número")))
    return refuse(field, QStringLiteral("El campo ") + who +
                             QStringLiteral(" es incorrecto, por favor corrija el dato.") + kCrLf +
                             kCrLf + result);
  return askDoubt(field, QStringLiteral("El campo ") + who + QStringLiteral(" es incorrecto.") +
                             kCrLf + kCrLf + result + kCrLf + kCrLf + doubtQuestion);
}

QString RequestFormBase::requiredChoice(const QString& caption) {
  return QStringLiteral("El campo ") + caption +
         QStringLiteral(" es requerido, por favor seleccione una opción de la lista.");
}

QString RequestFormBase::requiredDatum(const QString& caption) {
  return QStringLiteral("El campo ") + caption +
         QStringLiteral(" es requerido, por favor registre el dato.");
}

bool RequestFormBase::isDateText(const QString& text) {
  return !text.isEmpty() && DateCombo::parse(text).isValid();
}

// ---- Storing ----

namespace {
// The connection a request's row is stored on.
Connection& rowConnection(const Recordset& rs) {
  // The transaction has to be opened on the connection the recordset writes through, or the update
  // would fall outside it; the session connection serves when the recordset has none.
  return rs.connection() ? *rs.connection() : gcnConexion;
}
}  // namespace

// Saves the whole row and has three normal results: the new ID for a new request, an empty text
// for an existing one, and no value when no ID could be made. Callers must therefore test
// has_value() and not emptiness to know whether the row was stored. Database failures leave as
// exceptions. The column `captureField` is skipped, so its value is not taken from the window.
std::optional<QString> RequestFormBase::storeRequestRow(bool isNew, const QString& formatCode,
                                                        int rfcField, int captureField) {
  QString newId;
  if (isNew) {
    // With the last argument false this just builds the identifier and moves no rows; an empty
    // result means its failure has already been shown.
    newId = fg_GeneraNuevoID(txt(rfcField), QString(), formatCode, false);
    if (newId.isEmpty()) return std::nullopt;
    grsAnexos.addNew();
    grsAnexos.setField(QStringLiteral("ID_SOLICITUD"), newId);
  }
  for (int i = 1; i <= miUltimoCampo; ++i) {
    if (i == captureField) continue;
    grsAnexos.setField(i, columnValue(i));
  }
  // The window's copy of the row follows only a store that was committed: after a failed
  // commit the recordset, Restaurar and the copy hold what is stored.
  QVariantList written;
  try {
    // The request shown was deleted by another user: every save is refused.
    if (!isNew && !shownRow_.hasRow())
      throw DbError(kRowChangedByAnotherUser, QStringLiteral("Recordset"),
                    rowChangedByAnotherUserText(RowStore::Save));
    UnitOfWork work(rowConnection(grsAnexos));
    // The update is checked against the row as the window last showed it, and a difference arrives
    // as the DbError handled below. The values it returns are kept until the commit has succeeded.
    written = grsAnexos.updateExpecting(shownRow_);
    work.commit();
  } catch (const DbError& e) {
    // A conflict on an existing request drops the pending edit and brings the window up to date
    // before the error goes on. Other errors, and those of a new request, which has no earlier row
    // to read, leave the boxes alone. The save is not repeated here: the user sees the merged
    // fields first.
    if (isRowChangedByAnotherUser(e) && !isNew) {
      if (grsAnexos.editing()) grsAnexos.cancelUpdate();
      showRowReadAgain(captureField);
    }
    throw;
  }
  shownRow_.stored(written);
  return newId;
}

void RequestFormBase::showRowReadAgain(int captureField) {
  // The boxes the clerk did not change follow the request as another user left it (emptied
  // when it was deleted), the changed ones keep what was typed, the calculated ones are
  // computed from them; the next save compares against the row read again.
  try {
    Recordset again;
    again.openTable(gcnConexion, grsAnexos.table(), {QStringLiteral("ID_SOLICITUD")},
                    QStringLiteral("ID_SOLICITUD = ?"), {gsIdSolicitud});
    const bool stored = again.recordCount() > 0;
    if (stored) again.moveFirst();
    // What each box would store now, for comparison with what was shown. If the window showed "A"
    // and another user stored "B", a box still holding "A" comes back as unchanged and turns to
    // "B", while one where "C" was typed keeps "C".
    std::map<int, QVariant> boxes;
    for (int i = 1; i <= miUltimoCampo; ++i)
      if (i != captureField) boxes[i] = columnValue(i);
    const std::vector<int> unchanged = shownRow_.readAgain(again, stored, boxes);
    // The next save stores through the window's recordset, over that row: it takes the row
    // as read again, with the table's columns as they are now (another program may have
    // changed them).
    if (stored) grsAnexos = again;
    // With the request deleted there is no field to read, so an invalid value empties these boxes;
    // grsAnexos has not been replaced in that case.
    for (int i : unchanged) showStoredValue(i, stored ? again.field(i) : QVariant());
    recalculate();
  } catch (...) {
    // The boxes stay as typed; Restaurar shows the row as stored.
  }
}

// Stores the cells already changed in grsAnexos, without comparing them with the row shown. The
// given fields are then copied into shownRow_, so the next full save does not take the window's
// own write for another user's.
void RequestFormBase::storeChangedCells(const std::vector<int>& fields) {
  QVariantList row;
  {
    UnitOfWork work(rowConnection(grsAnexos));
    row = grsAnexos.updateChanged();
    work.commit();
  }
  // Placed after the block so that it is reached only once the commit has gone through.
  for (int f : fields) shownRow_.keepStored(f, row.value(f));
}

QVariant RequestFormBase::textValue(int i) const {
  const QString t = txt(i);
  // An empty box becomes a null value and not an empty text; the amount, date and combo versions
  // below keep the same rule.
  if (t.isEmpty()) return QVariant();
  return fg_LimpiarCadena(t);
}

QVariant RequestFormBase::amountValue(int i) const {
  auto it = mskCampos.find(i);
  // An empty amount is kept apart from zero: the first is stored as null, a typed 0 as 0.
  if (it == mskCampos.end() || it->second->isEmpty()) return QVariant();
  return it->second->value();
}

QVariant RequestFormBase::dateValue(int i) const {
  const QString t = dateText(i);
  const QDate d = DateCombo::parse(t);
  // Text that does not parse gives null just as an empty box does, so it has to be checked with
  // isDateText beforehand or what was typed would be lost silently.
  if (t.isEmpty() || !d.isValid()) return QVariant();
  return d;
}

QVariant RequestFormBase::comboKeyValue(int i) const {
  QString key = comboColumn(i, 0).trimmed();
  // When no catalog row supplies a key, the one placed by showStoredKey is used, provided the box
  // still shows it. A stored "77" that the catalog no longer lists is thus saved as "77" again,
  // but once the text is changed to "78" the result is null.
  if (key.isEmpty()) {
    auto it = shownKeys_.find(i);
    if (it != shownKeys_.end() && comboText(i) == it->second) key = it->second.trimmed();
  }
  if (key.isEmpty()) return QVariant();
  return key;
}

void RequestFormBase::showStoredKey(int i, const QString& key) {
  auto it = SSDBCatalogos.find(i);
  if (it == SSDBCatalogos.end()) return;
  it->second->setText(key);
  // Kept exactly as shown, blanks included, because comboKeyValue compares it with the full text
  // of the box and trims it afterwards.
  shownKeys_[i] = key;
}

QVariant RequestFormBase::comboTextValue(int i) const {
  const QString t = comboText(i).trimmed();
  if (t.isEmpty()) return QVariant();
  return t;
}

// ---- Colours ----

void RequestFormBase::copyBackground(QWidget* target, const QWidget* reference) {
  if (!target || !reference) return;
  QPalette p = target->palette();
  const QColor c = reference->palette().color(QPalette::Active, QPalette::Base);
  // The disabled group is set too, so the copied background also holds while the target is locked.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    p.setColor(group, QPalette::Base, c);
  target->setPalette(p);
}

void RequestFormBase::copyForeground(QWidget* target, const QWidget* reference) {
  if (!target || !reference) return;
  QPalette p = target->palette();
  const QColor c = reference->palette().color(QPalette::Active, QPalette::WindowText);
  // The disabled group is left out here, so a disabled target keeps its own text colour.
  for (auto group : {QPalette::Active, QPalette::Inactive})
    p.setColor(group, QPalette::WindowText, c);
  target->setPalette(p);
}

}  // namespace q7305
