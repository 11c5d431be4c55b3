// Shows every control of the program in one window, to look at them as a user
// would (under Xvfb: xvfb-run -a q7305gallery --shot gallery.png).

#include <QApplication>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/CatalogCombo.h"
#include "base/Currency.h"
#include "controls/CurrencyEdit.h"
#include "grid/DataGrid.h"
#include "controls/DateCombo.h"
#include "controls/FilteredLineEdit.h"
#include "grid/GridDropDown.h"
#include "grid/GridModel.h"
#include "controls/ListBar.h"
#include "controls/MaskedEdit.h"
#include "controls/NumericEdit.h"
#include "controls/Panel.h"
#include "controls/TabControl.h"
#include "base/Clock.h"
#include "base/UiServices.h"

using namespace q7305;

namespace {

// Key filter shared by the text field and the grid. It changes the key in place: Enter and the
// semicolon become 0, which the grid's handler reads as a key already dropped, and other keys go
// on to upperCaseKey.
void upperNoSemicolon(int& key) {
  if (key == keys::kEnter || key == ';') {
    key = 0;
    return;
  }
  upperCaseKey(key);
}

// Lays out one sample of each edit control beside a second panel that shows the disabled look. The
// widgets are created with a parent, so Qt's ownership frees them with the page.
QWidget* editsPage(QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* outer = new QHBoxLayout(page);
  auto* fields = new Panel(QStringLiteral("DATOS DEL CONTRIBUYENTE"), page);
  auto* form = new QFormLayout(fields);

  auto* text = new FilteredLineEdit(fields);
  text->keyPress = upperNoSemicolon;
  text->setSelectAllOnFocus(true);
  text->setText(QStringLiteral("ÑANDÚ COMERCIAL SA DE CV"));
  form->addRow(QStringLiteral("DENOMINACIÓN SOCIAL:"), text);

  auto* money = new CurrencyEdit(fields);
  money->setAmount(Currency::fromRaw(123456789));
  form->addRow(QStringLiteral("IMPORTE:"), money);
  // Gets no amount, so that the empty state can be compared with the filled field above.
  auto* emptyMoney = new CurrencyEdit(fields);
  form->addRow(QStringLiteral("IMPORTE (vacío):"), emptyMoney);

  auto* mask = new MaskedEdit(QStringLiteral("##/##/####"), fields);
  mask->setText(QStringLiteral("31/12/2009"));
  form->addRow(QStringLiteral("FECHA (máscara):"), mask);
  auto* year = new MaskedEdit(QStringLiteral("####"), fields);
  form->addRow(QStringLiteral("EJERCICIO:"), year);

  auto* number = new NumericEdit(fields);
  number->setDecimals(2);
  number->setValue(16.0);
  form->addRow(QStringLiteral("TASA:"), number);

  auto* date = new DateCombo(fields);
  // The range ends at today(), so the sample date of 31 December 2009 fits as long as the clock is
  // not set before it.
  date->setMinDate(QDate(1990, 1, 1));
  date->setMaxDate(today());
  date->setDate(QDate(2009, 12, 31));
  form->addRow(QStringLiteral("FECHA DE PRESENTACIÓN:"), date);

  auto* combo = new CatalogCombo(fields);
  combo->setColumns(
      {QStringLiteral("Clave"), QStringLiteral("Descripción"), QStringLiteral("Oculta")});
  // Tabs separate the fields of an item in the order given to setColumns: key, description, and a
  // third one that is hidden below.
  combo->addItemText(QStringLiteral("1\tSALDO A FAVOR DE IVA\tx"));
  combo->addItemText(QStringLiteral("2\tPAGO DE LO INDEBIDO\ty"));
  combo->addItemText(QStringLiteral("3\tRETENCIONES\tz"));
  combo->setColumnHidden(2, true);
  combo->setColumnWidth(0, 50);
  combo->setColumnWidth(1, 220);
  combo->setDisplayColumn(1);
  // "2" is the first field of the second item, whose text in display column 1 is PAGO DE LO
  // INDEBIDO.
  combo->setValue(QStringLiteral("2"));
  form->addRow(QStringLiteral("TIPO DE DEVOLUCIÓN:"), combo);

  auto* disabled = new Panel(QStringLiteral("PANEL DESHABILITADO"), page);
  auto* dform = new QFormLayout(disabled);
  auto* d1 = new CurrencyEdit(disabled);
  d1->setAmount(Currency::fromUnits(1000));
  dform->addRow(QStringLiteral("TOTAL:"), d1);
  dform->addRow(QStringLiteral("FECHA:"), new DateCombo(disabled));
  // Comes after both fields have been added to the panel. The calendar option in main skips date
  // fields that are not enabled.
  disabled->setFieldsEnabled(false);

  outer->addWidget(fields, 2);
  outer->addWidget(disabled, 1);
  return page;
}

// Fills an in-memory source with 40 rows and binds it to a grid set up like an annex. tipos is
// captured as a plain pointer and not owned here, so the caller must keep the list alive for as
// long as the grid may use it.
DataGrid* annexGrid(QWidget* parent, GridDropDown* tipos) {
  // The order here fixes the column numbers 0 to 8 used by the unique key, the column set-up, the
  // key filter and main. Inserting a field means renumbering all of those.
  std::vector<ColumnInfo> fields = {
      {QStringLiteral("ID_SOLICITUD"), ColumnKind::Text, 50, false},
      {QStringLiteral("REMANENTE"), ColumnKind::Text, 1, true},
      {QStringLiteral("NO_CONTROL"), ColumnKind::Text, 30, true},
      {QStringLiteral("EJERCICIO_DEL"), ColumnKind::Date, 0, true},
      {QStringLiteral("TIPO_DEC"), ColumnKind::Text, 10, true},
      {QStringLiteral("HISTORICO"), ColumnKind::Currency, 0, true},
      {QStringLiteral("ACTUALIZADO"), ColumnKind::Currency, 0, true},
      {QStringLiteral("REMANENTE_COMPENSA"), ColumnKind::Currency, 0, true},
      {QStringLiteral("F_CAPTURA"), ColumnKind::Date, 0, true},
  };
  std::vector<QVariantList> rows;
  // The remainders vary the data: row 13 gets a blank mark, CTRL1013, 1 February 2008 and type N,
  // while row 0 gets X, CTRL1000, 1 January 2008 and type C.
  for (int i = 0; i < 40; ++i)
    rows.push_back({QStringLiteral("S"), i % 3 ? QStringLiteral(" ") : QStringLiteral("X"),
                    QStringLiteral("CTRL%1").arg(1000 + i), QDate(2008, 1 + i % 12, 1),
                    i % 2 ? QStringLiteral("N") : QStringLiteral("C"),
                    Currency::fromRaw(1000000LL * (i + 1) + 5000).toVariant(),
                    Currency::fromRaw(1100000LL * (i + 1)).toVariant(),
                    Currency::fromRaw(100000LL * (i + 1)).toVariant(), QDate(2010, 1, 1)});
  auto source = std::make_shared<MemoryGridSource>(fields, rows);
  // Column 0 is "S" in every row, so uniqueness rests on the control number, which runs from
  // CTRL1000 to CTRL1039 without repeats.
  source->setUniqueKey({0, 2});

  auto* grid = new DataGrid(parent);
  grid->setCaption(QStringLiteral("DATOS DEL ORIGEN DEL (LOS) IMPORTE(S) COMPENSADO(S)"));
  // Assigned before the bind call at the end, so the set-up is in place when the grid receives its
  // columns.
  grid->initColumns = [grid, tipos] {
    grid->column(0).hidden = true;
    grid->column(8).hidden = true;
    grid->column(1).caption = QStringLiteral("A. REMANENTE");
    // The blank choice is one space, the same value the rows hold, not an empty string.
    grid->column(1).valueList = {QStringLiteral(" "), QStringLiteral("X")};
    grid->column(1).width = 90;
    grid->column(2).caption = QStringLiteral("NO. DE CONTROL**");
    grid->column(2).helpText =
        QStringLiteral("Indicar el número de control asignado por la autoridad.");
    grid->column(2).width = 120;
    grid->column(3).caption = QStringLiteral("B. PERIODO (DEL)");
    grid->column(3).mask = QStringLiteral("##/##/####");
    grid->column(4).caption = QStringLiteral("C. TIPO DE DECLARACIÓN");
    // The rows hold the codes N and C, which are the first fields of the items main puts in this
    // list.
    grid->column(4).dropDown = tipos;
    grid->column(4).width = 160;
    for (int c : {5, 6, 7}) {
      grid->column(c).numberFormat = QStringLiteral("CURRENCY");
      grid->column(c).group = QStringLiteral("EN CASO DE REMANENTE");
      grid->column(c).width = 130;
    }
    grid->column(5).caption = QStringLiteral("F. IMPORTE HISTÓRICO");
    grid->column(6).caption = QStringLiteral("G. IMPORTE ACTUALIZADO");
    grid->column(7).caption = QStringLiteral("I. REMANENTE (G-H)");
    grid->column(7).locked = true;
    grid->column(7).backColor = QApplication::palette().color(QPalette::ToolTipBase);
    grid->column(2).headForeColor = QColor(0, 0, 128);
    grid->setAllowEdits(true);
  };
  // Filters typing by the current column and reports a refusal by setting the key to 0.
  grid->keyPress = [grid](int& key) {
    // Editing keys leave first, since the digit test below would otherwise refuse Backspace in the
    // amount columns.
    if (key == keys::kBackspace || key == keys::kEscape) return;
    upperNoSemicolon(key);
    if (key == 0) return;
    const int c = grid->col();
    // Mark and declaration type are picked from lists, so typed characters are refused with a
    // beep. In column 5, "7" passes and "a" is refused, while a semicolon was already dropped
    // above without a beep.
    if ((c == 1 || c == 4)) {
      ui().beep();
      key = 0;
    } else if (c >= 5 && !QStringLiteral("0123456789").contains(QChar(key))) {
      ui().beep();
      key = 0;
    }
  };
  grid->bind(source);
  return grid;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QString shot;
  const QStringList args = app.arguments();
  const int i = args.indexOf(QStringLiteral("--shot"));
  // With --shot as the last argument there is no file name, shot stays empty and no picture is
  // taken.
  if (i >= 0 && i + 1 < args.size()) shot = args.at(i + 1);

  QWidget window;
  window.setWindowTitle(QStringLiteral("Controles de Q7305"));
  window.resize(1180, 640);
  auto* layout = new QHBoxLayout(&window);

  auto* bar = new ListBar(&window);
  const int g = bar->addGroup(QStringLiteral("MÓDULOS"));
  bar->addItem(g, QStringLiteral("ADMINISTRACIÓN"), QStringLiteral("ADMINISTRACIÓN"),
               app.style()->standardIcon(QStyle::SP_ComputerIcon));
  bar->addItem(g, QStringLiteral("TRÁMITES"), QStringLiteral("TRÁMITES"),
               app.style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  bar->addItem(g, QStringLiteral("CAMBIO DE CONTRASEÑA"), QStringLiteral("CAMBIO"),
               app.style()->standardIcon(QStyle::SP_DialogResetButton));
  bar->addItem(g, QStringLiteral("AYUDA"), QStringLiteral("AYUDA"),
               app.style()->standardIcon(QStyle::SP_DialogHelpButton));
  bar->addItem(g, QStringLiteral("SALIR"), QStringLiteral("SALIR"),
               app.style()->standardIcon(QStyle::SP_DialogCloseButton));
  layout->addWidget(bar);

  auto* tabs = new TabControl(&window);
  // Declared in main, so the list exists throughout app.exec(), while the grid's column points to
  // it.
  GridDropDown tipos;
  tipos.setColumns({QStringLiteral("Clave"), QStringLiteral("Descripción")});
  tipos.addItem(QStringLiteral("N\tNORMAL"));
  tipos.addItem(QStringLiteral("C\tCOMPLEMENTARIA"));
  tipos.setDisplayColumn(1);
  auto* gridPage = new QWidget(tabs);
  auto* gl = new QVBoxLayout(gridPage);
  DataGrid* grid = annexGrid(gridPage, &tipos);
  gl->addWidget(grid);
  gl->addWidget(new QLabel(QStringLiteral("* Debe ser única la combinación: Id + No. de control."),
                           gridPage));
  tabs->addTab(gridPage, QStringLiteral("Malla"));
  tabs->addTab(editsPage(tabs), QStringLiteral("Campos"));
  layout->addWidget(tabs, 1);

  const bool fieldsFirst = args.contains(QStringLiteral("--campos"));
  // The numbers follow the order of the addTab calls: 0 is the grid, 1 the fields.
  tabs->setTab(fieldsFirst ? 1 : 0);
  window.show();
  if (args.contains(QStringLiteral("--lista"))) {  // a drop-down cell open
    QTimer::singleShot(100, &window, [grid] {
      // Row 1, column 4 is the declaration type of the second row, a cell with a drop-down list.
      const QModelIndex cell = grid->model()->index(1, 4);
      grid->view()->setCurrentIndex(cell);
      grid->view()->edit(cell);
      // The search has to follow edit(), which creates the cell's editor as a child of the
      // viewport.
      for (auto* combo : grid->view()->viewport()->findChildren<CatalogCombo*>())
        if (combo->isVisible()) combo->showPopup();
    });
  }
  if (args.contains(QStringLiteral("--calendario"))) {
    QTimer::singleShot(100, &window, [&window] {
      for (auto* d : window.findChildren<DateCombo*>())
        if (d->isEnabled() && d->isVisible()) {
          d->showCalendar();
          break;
        }
    });
  }
  if (!shot.isEmpty()) {
    // Waits longer than the 100 ms of the two options above, so their list or calendar is open
    // before the screen is grabbed. Capturing by reference works because main's locals last until
    // exec() returns.
    QTimer::singleShot(400, &window, [&] {
      // The whole screen, so that open lists and calendars show too.
      window.screen()->grabWindow(0).save(shot);
      app.quit();
    });
  }
  return app.exec();
}
