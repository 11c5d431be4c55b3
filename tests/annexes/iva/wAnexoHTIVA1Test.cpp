/*
 * Drives the ANEXO 1 window from its first load, filled from the request row, through validation,
 * saving, supplier rows, deletion and closing, on each database engine. The fixture stores the
 * request and sets the period and balance globals the window reads, so both must be in place
 * before a window is loaded. Most tests then call fillValid to reach a state that passes and spoil
 * one thing at a time. Answers to the window's questions are queued before the call that asks
 * them, and the boxes shown are read back afterwards through last() or texts(). Supplier rows
 * depend on a stored header row, which is why the header is saved first.
 */
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <map>

#include "annexes/GridAnnexSupport.h"
#include "annexes/iva/wAnexoHTIVA1.h"
#include "base/Clock.h"
#include "base/Runtime.h"
#include "controls/CatalogCombo.h"
#include "controls/CurrencyEdit.h"
#include "controls/DateCombo.h"
#include "controls/FilteredLineEdit.h"
#include "data/Recordset.h"

using namespace q7305;

namespace {

class AnexoHTIVA1Test : public test::AnnexTest {
 protected:
  // The base set-up runs first because the statements below use gsIdSolicitud. The period and the
  // balance come back in fields 39 and 36, as DICIEMBRE DEL 2010 and 15000.5.
  void SetUp() override {
    AnnexTest::SetUp();
    gsPeriodo = QStringLiteral("122010 - 122010");
    gdImporteSaldo = 15000.5;
    // The request row with the taxpayer's data ANEXO 1 takes over.
    cn().execute(QStringLiteral("DELETE FROM T_SOLICITUD_32 WHERE ID_SOLICITUD = ?"),
                 {gsIdSolicitud});
    // Both CURP columns are NULL on purpose: field 3 then loads empty, and the representative's
    // CURP in field 11 has to be typed before the annex passes. The interior number and the cross
    // streets are not given either, which leaves their labels without a value in the address.
    cn().execute(
        QStringLiteral(
            "INSERT INTO T_SOLICITUD_32 (ID_SOLICITUD, RFC, NOMBRE, CURP, CALLE, NO_EXTERIOR, "
            "COLONIA, CODIGO_POSTAL, MUNICIPIO, ENTIDAD_FEDERATIVA, TELEFONO, CORREO_ELECTRONICO, "
            "ACTIVIDAD, RFC_REPRESENTANTE, CURP_REPRESENTANTE, NOMBRE_REPRESENTANTE, "
            "APELLIDO_PATERNO, APELLIDO_MATERNO) VALUES (?, 'AAA010101AAA', 'EMPRESA', NULL, "
            "'REFORMA', "
            "'10', 'CENTRO', '06000', 'CUAUHTEMOC', 'DISTRITO FEDERAL', '5555-5555', 'A@B.COM', "
            "'COMERCIO', 'PEPJ800101AB1', NULL, 'JUAN', 'PEREZ', 'PEREZ')"),
        {gsIdSolicitud});
  }
  // Fills every editable field with a value that passes.
  void fillValid(wAnexoHTIVA1& w) {
    // Each of these gets its own text, such as DATO 9 in field 9, which the supplier test later
    // looks for in REP_NACIONALIDAD. Field 2 is not written here, so a test that empties it must
    // put it back itself.
    for (int i : {9, 12, 16, 18, 20, 22, 23, 26, 27, 30, 31, 33, 34, 43, 45})
      w.setFieldText(i, QStringLiteral("DATO %1").arg(i));
    // The representative's and the contact's data, then the year (in field order).
    const std::pair<int, const char*> contact[] = {{11, "PEPJ800101HDFRRN09"}, {13, "55-55"},
                                                   {14, "rep@correo.com"},     {15, "01/01/2009"},
                                                   {17, "02/01/2009"},         {19, "12"}};
    for (const auto& [i, text] : contact) w.setFieldText(i, QString::fromLatin1(text));
    // The state is chosen by its row in the catalogue, since a text outside the list is refused.
    qobject_cast<CatalogCombo*>(w.field(21))->setRow(8);
    const std::pair<int, const char*> more[] = {
        {24, "CPRA800101AB1"},  {25, "CPRA800101HDFRRN09"}, {28, "55"},
        {29, "cpr@correo.com"}, {32, "DES010101AB1"},       {35, "2010"}};
    for (const auto& [i, text] : more) w.setFieldText(i, QString::fromLatin1(text));
    w.setAmount(37, Currency::fromUnits(100));
    w.setAmount(38, Currency::fromUnits(50));
    // This is the machine's date, not the program clock's, so a test that sets the clock to an
    // earlier day must write field 40 again after this call.
    w.setFieldText(40, dateText(QDate::currentDate()));
    w.setFieldText(41, QStringLiteral("NORMAL"));
    w.setFieldText(42, QStringLiteral("10:30"));
    w.setFieldText(44, QStringLiteral("TOTAL"));
    for (int i : {46, 47, 48, 49, 50, 51, 53}) w.setFieldText(i, QStringLiteral("50"));
    w.setAmount(52, Currency::fromUnits(10));
  }
};

TEST_P(AnexoHTIVA1Test, NewAnnexIsFilledFromTheRequest) {
  wAnexoHTIVA1 w;
  ASSERT_TRUE(w.load());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ANEXO 1 : AAA0101010001200932"));
  EXPECT_EQ(w.fieldText(1), QStringLiteral("AAA010101AAA"));
  EXPECT_EQ(w.fieldText(3), QString());
  // The address is joined from the request's columns with fixed labels, and a missing value leaves
  // its label standing, as in "NO. INT. ," and "ENTRE  Y ,".
  EXPECT_EQ(w.fieldText(4),
            QStringLiteral("REFORMA, NO. EXT. 10, NO. INT. , ENTRE  Y , COL. CENTRO, "
                           "C.P. 06000, CUAUHTEMOC, DISTRITO FEDERAL"));
  EXPECT_EQ(w.fieldText(8), QStringLiteral("[SIGLAS] JUAN PEREZ PEREZ"));
  EXPECT_EQ(w.fieldText(10), QStringLiteral("PEPJ800101AB1"));
  EXPECT_EQ(w.amount(36), Currency::parse(u"15000.5").value());
  EXPECT_EQ(w.fieldText(39), QStringLiteral("DICIEMBRE DEL 2010"));
  // Values taken from the request do not count as a change, so there is nothing to save yet. The
  // supplier grid stays disabled until a header row is stored.
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  EXPECT_FALSE(w.grid()->grid()->isEnabled());
  EXPECT_EQ(qobject_cast<CatalogCombo*>(w.field(21))->rows(), 32);
  // The representative's CURP is missing: refused on field 11, page 0, not focusable.
  fillValid(w);
  // Starting from page 1 makes the jump to the faulty field's page visible. The number in a
  // message belongs to the caption, not to the index: field 11 is reported as 13.
  w.setFieldText(11, QString());
  w.pages()->setCurrentIndex(1);
  EXPECT_FALSE(w.pf_ValidarDatos());
  EXPECT_EQ(last(), QStringLiteral("El campo 13. CURP es requerido, por favor registre el dato."));
  EXPECT_EQ(w.pages()->currentIndex(), 0);
}

// Every text box stops at its column's size, so that Guardar never meets a text too long
// for its column: 10,000 pasted characters keep as many as the column holds, and store.
TEST_P(AnexoHTIVA1Test, TextBoxesStopAtTheirColumnsSize) {
  wAnexoHTIVA1 w;
  ASSERT_TRUE(w.load());
  fillValid(w);
  // The loops below pair field i with column i by position, starting at 1, so the table's column
  // order must keep matching the field indexes.
  const std::vector<ColumnInfo> columns = cn().columns(QStringLiteral("T_ANEXO_HTIVA1"));
  // The boxes whose text has a form of its own get a valid one back after the paste.
  const std::map<int, QString> formed = {{13, QStringLiteral("55-55")},
                                         {14, QStringLiteral("rep@correo.com")},
                                         {19, QStringLiteral("12")},
                                         {24, QStringLiteral("CPRA800101AB1")},
                                         {25, QStringLiteral("CPRA800101HDFRRN09")},
                                         {28, QStringLiteral("55")},
                                         {29, QStringLiteral("cpr@correo.com")},
                                         {32, QStringLiteral("DES010101AB1")},
                                         {42, QStringLiteral("10:30")}};
  int boxes = 0;
  for (int i = 1; i < int(columns.size()); ++i) {
    // The cast gives null for a control of another kind, so list fields are left to the second
    // loop. Read-only and disabled boxes are skipped because nobody can paste into them.
    auto* box = qobject_cast<FilteredLineEdit*>(w.field(i));
    if (!box || box->isReadOnly() || !box->isEnabled() || columns[i].kind != ColumnKind::Text)
      continue;
    ++boxes;
    // Selecting first makes the paste replace the text fillValid left; otherwise that text would
    // take up part of the room. The 9 is a character that these boxes' filters let through.
    box->selectAll();
    box->insertFiltered(QString(10000, u'9'));
    EXPECT_EQ(box->text().size(), columns[i].size) << columns[i].name.toStdString();
    if (formed.count(i)) w.setFieldText(i, formed.at(i));
  }
  // The count keeps the loop honest: if the casts or conditions began to skip boxes, the size
  // checks would pass without having run.
  EXPECT_EQ(boxes, 26);
  // So does the text of a list field, pasted with Ctrl+V; the list's value then goes back.
  QStringList lists;
  for (int i = 1; i < int(columns.size()); ++i) {
    auto* list = qobject_cast<CatalogCombo*>(w.field(i));
    // A list that takes no typed text cannot receive a paste, so it has no length to check.
    if (!list || list->isListOnly() || !list->isEnabled()) continue;
    lists << list->objectName();
    const QString valid = list->text();
    QApplication::clipboard()->setText(QString(10000, u'9'));
    list->lineEdit()->selectAll();
    // The key goes through the control's own paste handling, with the text taken from the
    // clipboard, instead of the direct insertFiltered call used for the boxes. The valid value is
    // put back because a run of nines is not in the list.
    QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(list->text().size(), columns[i].size) << columns[i].name.toStdString();
    list->setText(valid);
  }
  EXPECT_EQ(lists,
            (QStringList{QStringLiteral("SSDBCatalogos21"), QStringLiteral("SSDBCatalogos41"),
                         QStringLiteral("SSDBCatalogos44")}));
  ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes};
  w.btnGuardar_Click();
  ASSERT_TRUE(w.hasHeaderRow()) << last().toStdString();
  // This box has no form of its own, so its pasted text was kept and reaches the table whole, 255
  // characters long.
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT REP_DOMICILIO FROM T_ANEXO_HTIVA1")).toString(),
            QString(255, u'9'));
}

TEST_P(AnexoHTIVA1Test, ChecksOneMessageEach) {
  wAnexoHTIVA1 w;
  ASSERT_TRUE(w.load());
  struct Case {
    int index;
    QString value;
    QString message;
  };
  const QString tomorrow = dateText(QDate::currentDate().addDays(1));
  // Each case spoils one field. An empty value is not always reported as missing: fields 14 and 25
  // complain of the length instead. CPR80 has 5 characters where 12 or 13 are needed, 31/02/2009
  // is no calendar date, and 9:30 lacks a digit of ##:##. Field 2 comes last because fillValid
  // would not restore it for a later case.
  const std::vector<Case> cases = {
      {14, QString(),
       QStringLiteral("La longitud de la dirección de correo electrónico es invalida., por favor "
                      "corrija el dato.")},
      {15, tomorrow,
       QStringLiteral("El campo 17. FECHA DE SU DESIGNACIÓN no puede ser mayor a la fecha actual, "
                      "por favor corrija el dato.")},
      {17, QStringLiteral("31/02/2009"),
       QStringLiteral(
           "El campo 19. FECHA DE LA ESCRITURA es incorrecto, por favor corrija el dato.")},
      {21, QStringLiteral("ATLANTIDA"),
       QStringLiteral(
           "El campo 23. ESTADO es requerido, por favor seleccione un dato de la lista.")},
      {24, QStringLiteral("CPR80"),
       QStringLiteral("El campo 26. RFC es incorrecto, por favor corrija el dato.\r\n\r\nEl número "
                      "de caracteres es incorrecto. Trece caracteres para personas físicas y doce "
                      "para personas morales.")},
      {25, QString(),
       QStringLiteral("El campo 27. CURP es incorrecto, por favor corrija el dato.\r\n\r\nEl "
                      "número de caracteres es incorrecto. El CURP se compone de 18 caracteres.")},
      {42, QStringLiteral("9:30"),
       QStringLiteral("El campo 46. HORA DE PRESENTACIÓN DE LA DECLARACIÓN es incorrecto, por "
                      "favor proporcione un dato correcto.\r\n\r\nDebe tener el formato ##:##")},
      {2, QString(),
       QStringLiteral(
           "El campo 3. NOMBRE O RAZÓN SOCIAL: es requerido, por favor registre el dato.")},
  };
  for (const Case& c : cases) {
    // Refilling undoes the previous case, so only the current field is wrong. Exactly one box must
    // appear, which shows that validation stops at the first fault.
    fillValid(w);
    w.setFieldText(c.index, c.value);
    ui().reset();
    EXPECT_FALSE(w.pf_ValidarDatos()) << c.index;
    ASSERT_EQ(ui().messages.size(), 1u) << c.index;
    EXPECT_EQ(last(), c.message);
  }
  // A CURP not matching the RFC asks; Yes goes on.
  fillValid(w);
  // Field 2 is still empty from the last case and would be refused before the question could be
  // asked.
  w.setFieldText(2, QStringLiteral("EMPRESA"));
  // This CURP has the 18 characters required and the same 800101 as the RFC, but begins with XXXX
  // where the RFC has CPRA, so it is questioned and not refused.
  w.setFieldText(25, QStringLiteral("XXXX800101HDFRRN09"));
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  EXPECT_TRUE(w.pf_ValidarDatos()) << last().toStdString();
  EXPECT_TRUE(
      last().endsWith(QStringLiteral("¿Desea continuar con el CURP pese a esa discrepancia?")));
}

TEST_P(AnexoHTIVA1Test, DateLimitsFollowTheProgramClock) {
  // The clock is set before the window is created, so that the limits its date fields take on
  // loading come from 15 March 2013.
  const ScopedClock clock(wallClock(QDate(2013, 3, 15), QTime(10, 0)));
  wAnexoHTIVA1 w;
  ASSERT_TRUE(w.load());
  for (int i : {15, 17, 40})
    EXPECT_EQ(qobject_cast<DateCombo*>(w.field(i))->maxDate(), QDate(2013, 3, 15)) << i;
  fillValid(w);
  // One day past the limit is refused, while the limit itself is accepted further down.
  w.setFieldText(15, QStringLiteral("16/03/2013"));
  ui().reset();
  EXPECT_FALSE(w.pf_ValidarDatos());
  EXPECT_EQ(last(),
            QStringLiteral("El campo 17. FECHA DE SU DESIGNACIÓN no puede ser mayor a la fecha "
                           "actual, por favor corrija el dato."));
  w.setFieldText(15, QStringLiteral("15/03/2013"));
  // fillValid left the machine's date here, which lies beyond the clock's day, so this field must
  // be brought back as well for validation to pass.
  w.setFieldText(40, QStringLiteral("15/03/2013"));
  ui().reset();
  EXPECT_TRUE(w.pf_ValidarDatos()) << last().toStdString();
}

TEST_P(AnexoHTIVA1Test, SupplierRowsFollowTheHeader) {
  wAnexoHTIVA1 w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  // No header row: the header-first guard.
  g->setRow(g->rows());
  g->setCellValue(wAnexoHTIVA1::PRO_RFC, QStringLiteral("BBB010101BB1"));
  EXPECT_EQ(last(), QStringLiteral("Para poder capturar DATOS DE LOS 20 PRINCIPALES PROVEEDORES es "
                                   "necesario que primero guarde los datos principales."));
  // The refused row must be dropped, or it would still be pending when the header is saved and
  // rows are added.
  g->cancelUpdate();
  fillValid(w);
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  EXPECT_EQ(last(), QStringLiteral("Datos registrados correctamente.\r\n\r\nPuede continuar con la "
                                   "captura de los DATOS DE LOS 20 PRINCIPALES PROVEEDORES."));
  // The first save leads the user on to the supplier page and enables its grid.
  EXPECT_EQ(w.pages()->currentIndex(), 2);
  EXPECT_TRUE(g->isEnabled());
  using W = wAnexoHTIVA1;
  // Adds one supplier and tells whether it was stored. Only the RFC and the amounts at 0, 10 and
  // 16 percent vary; the amounts at 11 and 15 percent are sent as zero because a blank one is
  // refused as missing.
  auto row = [&](QString rfc, QString a0, QString a10, QString a16) {
    return addRow(g, {{W::CVE_OPERACION, QStringLiteral("1")},
                      {W::PRO_RFC, rfc},
                      {W::PRO_NOMBRE, QStringLiteral("PROVEEDOR")},
                      {W::MONTO_AL0, a0},
                      {W::MONTO_AL10, a10},
                      {W::MONTO_AL11, QStringLiteral("0")},
                      {W::MONTO_AL15, QStringLiteral("0")},
                      {W::MONTO_AL16, a16}});
  };
  ui().reset();
  // The total adds up the tax, not the amounts: 500 at 0 percent gives 0, so the row is refused
  // although an amount was typed.
  EXPECT_FALSE(row(QStringLiteral("BBB010101BB1"), QStringLiteral("500"), QStringLiteral("0"),
                   QStringLiteral("0")));
  EXPECT_EQ(
      last(),
      QStringLiteral("El campo IMPORTE TOTAL debe ser mayor a cero, por favor corrija el dato."));
  // A blank amount is not read as zero. The 1000 at 10 percent would give a valid total, so the
  // missing 0 percent amount is the only fault.
  EXPECT_FALSE(
      row(QStringLiteral("BBB010101BB1"), QString(), QStringLiteral("1000"), QStringLiteral("0")));
  EXPECT_EQ(last(),
            QStringLiteral("El campo IMPORTE AL 0% es requerido, por favor registre el dato."));
  ui().reset();
  // Leaves an unsaved header change on screen while rows are stored and deleted, to show that grid
  // work neither saves nor discards it.
  w.setFieldText(9, QStringLiteral("MEXICANA"));
  w.btnGuardar->setEnabled(true);  // as typing does
  EXPECT_TRUE(row(QStringLiteral("BBB010101BB1"), QStringLiteral("0"), QStringLiteral("1000"),
                  QStringLiteral("0")));
  EXPECT_EQ(texts(),
            (QStringList{
                QStringLiteral("¿ Realmente desea que se guarden los datos del registro actual ?"),
                QStringLiteral("Registro guardado correctamente.")}));
  EXPECT_TRUE(row(QStringLiteral("CCC010101CC1"), QStringLiteral("0"), QStringLiteral("0"),
                  QStringLiteral("1000")));
  // 1000 at 10 percent gives 100 and 1000 at 16 percent gives 160, together 260.
  EXPECT_EQ(w.grid()->totals()[0]->amount(), Currency::fromUnits(260));
  // The header edit stays on screen, unsaved, and Guardar stays enabled; so after a delete.
  auto nacionalidad = [&] {
    // Reads the stored value, which must stay DATO 9 from fillValid while the window shows
    // MEXICANA.
    return cn().scalar(QStringLiteral("SELECT REP_NACIONALIDAD FROM T_ANEXO_HTIVA1")).toString();
  };
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  EXPECT_EQ(w.fieldText(9), QStringLiteral("MEXICANA"));
  EXPECT_EQ(nacionalidad(), QStringLiteral("DATO 9"));
  ui().reset();
  g->clearSelection();
  // Rows count from zero, so this is the second supplier with its 160; the total falls from 260 to
  // 100.
  g->selectRow(1);
  EXPECT_TRUE(g->deleteSelected());
  EXPECT_EQ(w.grid()->totals()[0]->amount(), Currency::fromUnits(100));
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  EXPECT_EQ(w.fieldText(9), QStringLiteral("MEXICANA"));
  EXPECT_EQ(nacionalidad(), QStringLiteral("DATO 9"));
  Recordset rs;
  // The tax at 10 percent and the total are worked out from the typed amounts and stored with the
  // row; both are 100 here, as the other rates were zero.
  rs.open(cn(), QStringLiteral("SELECT MONTO_IVA10, MONTO_TOTAL FROM T_ANEXO_HTIVA1_DETALLE WHERE "
                               "PRO_RFC = 'BBB010101BB1'"));
  EXPECT_EQ(Currency::fromVariant(rs.field(0)), Currency::fromUnits(100));
  EXPECT_EQ(Currency::fromVariant(rs.field(1)), Currency::fromUnits(100));
  // Deleting the header row takes the supplier rows with it; the fields come from the request
  // again.
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnEliminar_Click();
  EXPECT_EQ(last(), QStringLiteral("Registro eliminado."));
  // The whole table is counted because this test stored suppliers for one request only.
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTIVA1_DETALLE")).toInt(), 0);
  EXPECT_EQ(w.fieldText(1), QStringLiteral("AAA010101AAA"));
  // Unlike a freshly loaded annex, one refilled after a deletion can be saved at once.
  EXPECT_TRUE(w.btnGuardar->isEnabled());
}

TEST_P(AnexoHTIVA1Test, ClosingWarnsAboutTheEmptySupplierGrid) {
  // The header row is stored directly, so the window opens with its grid enabled but without a
  // single supplier, the state the closing question is about.
  cn().execute(
      QStringLiteral("INSERT INTO T_ANEXO_HTIVA1 (ID_SOLICITUD, RFC) VALUES (?, 'AAA010101AAA')"),
      {gsIdSolicitud});
  wAnexoHTIVA1 w;
  ASSERT_TRUE(w.load());
  EXPECT_TRUE(w.grid()->grid()->isEnabled());
  // Leaving page 0 first lets the last check show that answering No moves the window back there.
  w.pages()->setCurrentIndex(1);
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_EQ(last(),
            QStringLiteral("No ha capturado datos en la(s) siguiente(s) sección(es): DATOS "
                           "DE LOS 20 PRINCIPALES PROVEEDORES\r\n\r\nSi no registra los datos "
                           "respectivos, los campos calculados serán incorrectos.\r\n"
                           "¿Realmente desea cerrar el módulo?"));
  EXPECT_EQ(w.pages()->currentIndex(), 0);
}

TEST_P(AnexoHTIVA1Test, ClosingWithATypedChangeAsksTheSpacedQuestion) {
  gsPerfil = QStringLiteral("REGISTRO");
  wAnexoHTIVA1 w;
  ASSERT_TRUE(w.load());
  w.field(9)->setFocus();
  // Real key presses enable Guardar by themselves, whereas setFieldText needs the button enabled
  // by hand, as in the supplier test. The field needs the focus first to be typed into as a user
  // would.
  QTest::keyClicks(w.field(9), QStringLiteral("DATO"));
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  test::expectCloseAsks(w, test::kPendingCloseQuestion);  // No: Form_Unload refuses
}

Q7305_DB_ENGINES(AnexoHTIVA1Test);

}  // namespace
