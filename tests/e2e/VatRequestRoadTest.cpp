// The value-added-tax road of a taxpayer installation: a Formato 32 IVA request captured in
// its form, ANEXO A, 1, 7, 7A, 7B, 7C and 7D filled in their windows, the request file written,
// then read back: every annex row is in it.

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QFile>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <memory>

#include "annexes/carryforward/wAnexoHTSS.h"
#include "annexes/iva/wAnexoHTIVA.h"
#include "annexes/iva/wAnexoHTIVA1.h"
#include "annexes/iva/wAnexoHTIVAA.h"
#include "annexes/iva/wAnexoHTIVAB.h"
#include "annexes/iva/wAnexoHTIVAC.h"
#include "annexes/iva/wAnexoHTIVAD.h"
#include "base/Runtime.h"
#include "controls/CatalogCombo.h"
#include "controls/FilteredLineEdit.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "loader/abrirValidarArchivo.h"
#include "loader/wValidarArchivo.h"
#include "register/AnnexCompletenessCheck.h"
#include "request/RequestFileReader.h"
#include "request/RequestFileWriter.h"
#include "requests/formato32/Formato32Fixture.h"

using namespace q7305;

namespace {

// Takes one request through the whole program in a single test: each step stores its rows in the
// test database and later steps build on them, tied together by the request id held in
// gsIdSolicitud. Every annex window lives in its own block, so it is gone before the next one
// opens. Questions are answered by the script in ui(), which has to be set before the call that
// asks. The file written from those rows is first read directly, then loaded through the office's
// window after the request is deleted, so the final checks can only see what the file carried.
class VatRequestRoad : public test::Formato32Test {
 protected:
  // Enters one grid row the way a clerk does: go to the new-row line, type the cells in the order
  // given, store. Each pair is a column and its value, and since the value is a QVariant a column
  // may take a number as well as a text. A refused row is cancelled, so the grid does not stay in
  // edit, and false goes back to the caller; the box with the reason stays in the script's
  // messages for lastText().
  static bool row(DataGrid* g, const std::vector<std::pair<int, QVariant>>& cells) {
    // Rows count from 0, so the index equal to the row count is the new-row line: 0 in an empty
    // grid, 1 after one row.
    g->setRow(g->rows());
    for (const auto& [c, v] : cells) g->setCellValue(c, v);
    const bool ok = g->update();
    if (!ok) g->cancelUpdate();
    return ok;
  }
  // Gives an empty text when no box has shown, because back() on an empty list is undefined.
  // Failure messages use it to tell why a window refused.
  QString lastText() const {
    return scriptedUi()->messages.empty() ? QString() : scriptedUi()->messages.back().text;
  }
};

// What a later step needs is checked with ASSERT, which ends the test there; plain comparisons use
// EXPECT, so one wrong value does not hide the others.
TEST_P(VatRequestRoad, CaptureFillAnnexesWriteAndReadBack) {
  // 1. The request, captured in its form.
  auto& f = open();
  fillValid();
  // The code page's own characters beyond ASCII travel to the office unchanged.
  const QString nombre = QStringLiteral("PEÑA “€” – ÚNICA");
  // Typed after fillValid(), so that the valid sample values cannot overwrite it; steps 4 and 5
  // compare against this same text.
  type(3, nombre);
  ui().answers = {MsgAnswer::Yes};
  f.ps_GuardarDatos();
  // Kept in a local because the id is needed long after the form closes: it goes back into the
  // global below, names the file and selects the rows.
  const QString id = gsIdSolicitud;
  ASSERT_TRUE(id.endsWith(QStringLiteral("32"))) << id.toStdString();
  close();

  // 2. The annex list fills the session's header data before it opens an annex.
  gsIdSolicitud = id;
  // The annex windows are built without arguments, so header data reaches them through these
  // globals. ANEXO 1 is later expected to show this same RFC in its field 1.
  gsRFC = QStringLiteral("GODE561231GR8");
  gsDenominacion = QStringLiteral("EMPRESA DE PRUEBA");
  gsPeriodo = QStringLiteral("012020 - 122020");
  gdImporteSaldo = 300.25;
  const QString today = dateText(QDate::currentDate());

  {  // ANEXO 7A: one withholding.
    // Filled before ANEXO 7 on purpose: the 150 withheld here is the amount ANEXO 7 must show in
    // its box 41.
    wAnexoHTIVAA w;
    ASSERT_TRUE(w.load());
    // Clears the boxes of earlier steps, so that lastText() speaks of this window alone.
    ui().reset();
    ASSERT_TRUE(row(w.grid()->grid(), {{1, QStringLiteral("BBB010101BB1")},
                                       {2, QStringLiteral("RETENEDOR | “UNO”; S.A. – €")},
                                       {3, QStringLiteral("150")},
                                       {4, QStringLiteral("15/03/2020")}}))
        << lastText().toStdString();
  }
  {  // ANEXO 7: every amount, the proportion 0.5.
    wAnexoHTIVA w;
    ASSERT_TRUE(w.load());
    // Each box gets its own number as its amount, which also puts 41 in box 41. The 150 expected
    // there after the save shows that the withheld total replaced the typed figure.
    for (int i = 1; i <= 89; ++i)
      if (i != 32) w.setAmount(i, Currency::fromUnits(i));
    w.setAmount(31, Currency());
    w.setFieldText(32, QStringLiteral("5"));
    // Run by hand after the boxes are set and before the save, so that the derived amounts follow
    // from the final values.
    w.ps_CamposCalculados();
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    w.btnGuardar_Click();
    // Only the start of the text is compared, since the box may say more after it. Being the last
    // box, it shows that the save ran to its end.
    ASSERT_TRUE(lastText().startsWith(QStringLiteral("Datos registrados.")))
        << lastText().toStdString();
    EXPECT_EQ(w.amount(41), Currency::fromUnits(150));  // from ANEXO 7A
  }
  {  // ANEXO 1: the declaration from the request, completed, and one supplier.
    wAnexoHTIVA1 w;
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.fieldText(1), QStringLiteral("GODE561231GR8"));
    // A numbered filler for the free-text boxes. It must come first: 11 and 12 are in the list
    // too, and get their real values further down.
    for (int i : {9, 11, 12, 16, 18, 20, 22, 23, 26, 27, 30, 31, 33, 34, 43, 45})
      w.setFieldText(i, QStringLiteral("DATO %1").arg(i));
    w.setFieldText(11, QStringLiteral("PEPJ800101HDFRRN09"));
    w.setFieldText(10, QStringLiteral("PEPJ800101AB1"));
    w.setFieldText(13, QStringLiteral("55-55"));
    w.setFieldText(14, QStringLiteral("rep@correo.com"));
    w.setFieldText(15, QStringLiteral("01/01/2019"));
    w.setFieldText(17, QStringLiteral("02/01/2019"));
    w.setFieldText(19, QStringLiteral("12"));
    qobject_cast<CatalogCombo*>(w.field(21))->setRow(8);
    w.setFieldText(24, QStringLiteral("CPRA800101AB1"));
    w.setFieldText(25, QStringLiteral("CPRA800101HDFRRN09"));
    w.setFieldText(28, QStringLiteral("55"));
    w.setFieldText(29, QStringLiteral("cpr@correo.com"));
    w.setFieldText(32, QStringLiteral("DES010101AB1"));
    w.setFieldText(35, QStringLiteral("2020"));
    w.setAmount(37, Currency::fromUnits(100));
    w.setAmount(38, Currency::fromUnits(50));
    w.setFieldText(40, today);
    w.setFieldText(41, QStringLiteral("NORMAL"));
    w.setFieldText(42, QStringLiteral("10:30"));
    w.setFieldText(44, QStringLiteral("TOTAL"));
    for (int i : {46, 47, 48, 49, 50, 51, 53}) w.setFieldText(i, QStringLiteral("50"));
    w.setAmount(52, Currency::fromUnits(10));
    // A control character pasted into a box is dropped as the box takes it.
    auto* domicilio = qobject_cast<FilteredLineEdit*>(w.field(12));
    ASSERT_NE(domicilio, nullptr);
    // Removes the filler "DATO 12", so that the box holds nothing but what is pasted.
    domicilio->clear();
    // A hex escape in C++ takes every hex digit that follows it, so the space after \x01 and the
    // backslash after \x1b are what end them; "\x015" would be a single character. Both control
    // characters go, while the tab stays as part of the text.
    QApplication::clipboard()->setText(QStringLiteral("CALLE\x01 5\x1b\tB"));
    domicilio->pasteFiltered();
    EXPECT_EQ(w.fieldText(12), QStringLiteral("CALLE 5\tB"));
    ui().reset();
    ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes};  // the save, and the CPR's CURP doubt if any
    w.btnGuardar_Click();
    ASSERT_TRUE(w.hasHeaderRow()) << lastText().toStdString();
    // ... and so is one pasted into a grid cell's editor.
    DataGrid* g = w.grid()->grid();
    // row() does not serve here: column 3 has to be filled through its editor while the row is
    // still in edit, before update().
    g->setRow(g->rows());
    for (const auto& [c, v] :
         std::vector<std::pair<int, QString>>{{1, QStringLiteral("1")},
                                              {2, QStringLiteral("CCC010101CC1")},
                                              {4, QStringLiteral("0")},
                                              {5, QStringLiteral("1000")},
                                              {6, QStringLiteral("0")},
                                              {7, QStringLiteral("0")},
                                              {8, QStringLiteral("0")}})
      g->setCellValue(c, v);
    const QModelIndex nameCell = g->view()->model()->index(g->row(), 3);
    QAbstractItemDelegate* delegate = g->view()->itemDelegateForIndex(nameCell);
    // The editor comes from the grid's own delegate, as when a clerk opens the cell, so the paste
    // passes the same filter. It is a child of the viewport but owned by this pointer; declared
    // after the window, it is destroyed first and leaves its parent's list, so it is not deleted
    // twice.
    std::unique_ptr<QWidget> editor(
        delegate->createEditor(g->view()->viewport(), QStyleOptionViewItem(), nameCell));
    auto* cell = qobject_cast<FilteredLineEdit*>(editor.get());
    ASSERT_NE(cell, nullptr);
    QApplication::clipboard()->setText(QStringLiteral("PROVEEDOR\x02\x7f UNO\u200B Ñ"));
    cell->pasteFiltered();
    EXPECT_EQ(cell->text(), QStringLiteral("PROVEEDOR UNO Ñ"));
    // Carries the editor's text into the row in edit. Without this step update() would store the
    // supplier with no name from the editor.
    delegate->setModelData(cell, g->view()->model(), nameCell);
    ASSERT_TRUE(g->update()) << lastText().toStdString();
  }
  {  // ANEXO 7B: an income and an expense line, then the letters saved.
    wAnexoHTIVAB w;
    ASSERT_TRUE(w.load());
    using B = wAnexoHTIVAB;
    ASSERT_TRUE(row(w.grid(0)->grid(), {{B::A_CVECONCEPTO, QStringLiteral("BOL")},
                                        {B::B_TASA, QStringLiteral("16")},
                                        {B::C_PORSERVICIO, QStringLiteral("100")},
                                        {B::D_IMPORTE, QStringLiteral("1000")}}));
    ASSERT_TRUE(row(w.grid(1)->grid(), {{B::A_CVECONCEPTO, QStringLiteral("TOC")},
                                        {B::B_TASA, QStringLiteral("16")},
                                        {B::C_PORSERVICIO, QStringLiteral("100")},
                                        {B::D_IMPORTE, QStringLiteral("300")}}));
    ui().answers = {MsgAnswer::Yes};
    w.btnGuardar_Click();
    // The income line gives 1000 at 16 percent, 160. The expense line would give 300 at 16
    // percent, 48, and must be neither added (208) nor subtracted (112) in this letter.
    EXPECT_EQ(w.amount(B::G), Currency::fromUnits(160));
  }
  {  // ANEXO 7C.
    wAnexoHTIVAC w;
    ASSERT_TRUE(w.load());
    using C = wAnexoHTIVAC;
    ASSERT_TRUE(row(w.grid()->grid(), {{C::CVE_OPERACION, QStringLiteral("1")},
                                       {C::RFC, QStringLiteral("BBB010101BB1")},
                                       {C::NOMBRE, QStringLiteral("PROVEEDOR")},
                                       {C::MES_UO, QStringLiteral("03")},
                                       {C::ANIO_UO, QStringLiteral("2020")},
                                       {C::NUM_OR, QStringLiteral("4")},
                                       {C::IMPORTE_BS, QStringLiteral("1000")},
                                       {C::IMPORTE_IA, QStringLiteral("160")}}))
        << lastText().toStdString();
  }
  {  // ANEXO 7D.
    wAnexoHTIVAD w;
    ASSERT_TRUE(w.load());
    using D = wAnexoHTIVAD;
    ASSERT_TRUE(row(w.grid()->grid(), {{D::CVE_OPERACION, QStringLiteral("1")},
                                       {D::NUM_AGENTE, QStringLiteral("1234")},
                                       {D::NUM_PEDIMENTO, QStringLiteral("1234567")},
                                       {D::CVE_ADUANA, 16},
                                       {D::F_PEDIMENTO, QStringLiteral("20/03/2020")},
                                       {D::NOMBRE, QStringLiteral("CLIENTE")},
                                       {D::IMPORTE_OP, QStringLiteral("1000")},
                                       {D::IMPORTE_IP, QStringLiteral("160")}}))
        << lastText().toStdString();
  }

  {  // ANEXO A: the origin of the balance, with the reference its sub-origin asks for.
    wAnexoHTSS w;
    ASSERT_TRUE(w.load());
    ui().answers = {MsgAnswer::Yes};
    ASSERT_TRUE(row(w.grid()->grid(), {{wAnexoHTSS::CVE_SUBORIGEN, QStringLiteral("IVA02")},
                                       {wAnexoHTSS::REFERENCIA, QStringLiteral(" RES|0042 ")}}))
        << lastText().toStdString();
  }

  // Annexes of the request outside this road, if any, are windows of their own issues: a
  // bare row of theirs stands in, so that the completeness check passes.
  Recordset marks;
  marks.open(cn(), QStringLiteral("SELECT * FROM SQL_ANEXOS_32 WHERE ID_SOLICITUD = ?"), {id});
  ASSERT_FALSE(marks.eof());
  // These annexes already have their row from the steps above. A bare second one would break the
  // counts of step 4, which expect a single row in each of these tables.
  const QStringList vat = {QStringLiteral("ANEXO_HTIVA"), QStringLiteral("ANEXO_HTIVAA"),
                           QStringLiteral("ANEXO_HTIVA1"), QStringLiteral("ANEXO_HTIVAB"),
                           QStringLiteral("ANEXO_HTSS")};
  QStringList others;
  // The first column is skipped; the others are named after an annex and hold X when the request
  // needs it. Names are put in upper case so the comparison does not depend on how the engine
  // returns them.
  for (int i = 1; i < marks.fieldCount(); ++i) {
    const QString mark = marks.fieldNames().at(i).toUpper();
    if (displayText(marks.field(i)) != QStringLiteral("X") || vat.contains(mark)) continue;
    // The mark's name with T_ before it is the annex's table: ANEXO_HTIVA marks T_ANEXO_HTIVA.
    const QString table = QStringLiteral("T_") + mark;
    cn().execute(QStringLiteral("INSERT INTO ") + cn().quoted(table) +
                     QStringLiteral(" (\"ID_SOLICITUD\") VALUES (?)"),
                 {id});
    others << table;
  }
  // 3. The request file: the completeness check passes, the file is written.
  ASSERT_TRUE(QFile::copy(QStringLiteral(Q7305_SOURCE_DIR "/config/Q7305.INI"),
                          programDir() + QStringLiteral("/Q7305.INI")));
  ui().reset();
  // One script serves both the completeness check and the writing, as there is no reset between
  // them.
  ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes};
  ASSERT_TRUE(verificarAnexosCompletos(cn(), id)) << lastText().toStdString();
  const QString path = programDir() + QStringLiteral("/") + id + QStringLiteral(".ZPK");
  ASSERT_EQ(ps_GenerarArchivoEncriptado(path, QStringLiteral("T_SOLICITUD_32"), id),
            RequestFileOutcome::Written)
      << lastText().toStdString();

  // 4. Read back: every annex table holds the request's rows.
  const RequestFileContents file = readRequestFile(path, passPhrasesFromSettings());
  ASSERT_TRUE(file.ok()) << file.error.description().toStdString();
  std::map<QString, const RequestFileSection*> byTable;
  // The map points into file.sections, so file has to outlive it. Table names are put in upper
  // case to match the expected list.
  for (const RequestFileSection& s : file.sections) byTable[s.table.toUpper()] = &s;
  // ANEXO 7B has one row for its letters and two in its detail table, the income and the expense
  // line.
  const std::vector<std::pair<QString, size_t>> expected = {
      {QStringLiteral("T_SOLICITUD_32"), 1},         {QStringLiteral("T_ANEXO_HTIVA"), 1},
      {QStringLiteral("T_ANEXO_HTIVAA"), 1},         {QStringLiteral("T_ANEXO_HTIVA1"), 1},
      {QStringLiteral("T_ANEXO_HTIVA1_DETALLE"), 1}, {QStringLiteral("T_ANEXO_HTIVAB"), 1},
      {QStringLiteral("T_ANEXO_HTIVAB_DETALLE"), 2}, {QStringLiteral("T_ANEXO_HTIVAC"), 1},
      {QStringLiteral("T_ANEXO_HTIVAD"), 1},         {QStringLiteral("T_ANEXO_HTSS"), 1}};
  for (const auto& [table, rows] : expected) {
    // Checked before the lookup, because operator[] on a missing table would insert a null pointer
    // that the next line follows.
    ASSERT_TRUE(byTable.count(table)) << table.toStdString();
    EXPECT_EQ(byTable[table]->rows.size(), rows) << table.toStdString();
  }
  // The columns travel by name, and the cleaned texts carry no separator.
  const RequestFileSection& a7a = *byTable[QStringLiteral("T_ANEXO_HTIVAA")];
  const int nombreRet = a7a.columns.indexOf(QStringLiteral("NOMBRE_RET"));
  // indexOf gives -1 for a missing column, which must not be used as an index.
  ASSERT_GE(nombreRet, 0);
  // The bar and the semicolon are gone and nothing takes their place, so the spaces on both sides
  // of the bar remain as two. The curly quotes, the dash and the euro sign are kept.
  EXPECT_EQ(a7a.rows[0][nombreRet], QStringLiteral("RETENEDOR  “UNO” S.A. – €"));
  const RequestFileSection& aa = *byTable[QStringLiteral("T_ANEXO_HTSS")];
  ASSERT_GE(aa.columns.indexOf(QStringLiteral("REFERENCIA")), 0);
  EXPECT_EQ(aa.rows[0][aa.columns.indexOf(QStringLiteral("CVE_SUBORIGEN"))],
            QStringLiteral("IVA02"));
  // Typed as " RES|0042 ": the bar is dropped and so are the outer spaces.
  EXPECT_EQ(aa.rows[0][aa.columns.indexOf(QStringLiteral("REFERENCIA"))],
            QStringLiteral("RES0042"));
  const RequestFileSection& a7 = *byTable[QStringLiteral("T_ANEXO_HTIVA")];
  EXPECT_EQ(a7.columns.size(), 91);
  // Amounts travel as formatted text. This is the 150 that ANEXO 7 took from ANEXO 7A.
  EXPECT_EQ(a7.rows[0][a7.columns.indexOf(QStringLiteral("IVA_RETENIDO"))],
            QStringLiteral("$150.00"));
  const RequestFileSection& a1 = *byTable[QStringLiteral("T_ANEXO_HTIVA1")];
  EXPECT_EQ(a1.rows[0][a1.columns.indexOf(QStringLiteral("REP_DOMICILIO"))],
            QStringLiteral("CALLE 5\tB"));
  const RequestFileSection& a1g = *byTable[QStringLiteral("T_ANEXO_HTIVA1_DETALLE")];
  EXPECT_EQ(a1g.rows[0][a1g.columns.indexOf(QStringLiteral("PRO_NOMBRE"))],
            QStringLiteral("PROVEEDOR UNO Ñ"));
  const RequestFileSection& request = *byTable[QStringLiteral("T_SOLICITUD_32")];
  EXPECT_EQ(request.rows[0][request.columns.indexOf(QStringLiteral("NOMBRE"))], nombre);

  // 5. The office loads the file: the request's rows gone, as in another installation.
  cn().execute(QStringLiteral("DELETE FROM T_SOLICITUD_32 WHERE ID_SOLICITUD = ?"), {id});
  // Only the request's row was deleted by name, so a count of 0 here shows that its annex rows
  // went with it. It also lets the queries below do without a WHERE: the rows they find are the
  // ones loaded.
  ASSERT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTIVA1")).toInt(), 0);
  gsPerfil = QStringLiteral("ANALISIS");
  gsUsuario = QStringLiteral("OPERADOR");
  setRegistroFolioKOR({});
  ui().reset();
  ui().answers = {MsgAnswer::Yes, MsgAnswer::No};
  {
    wValidarArchivo v;
    v.txtArchivo->setText(path);
    v.ps_ValidarArchivo();
  }
  bool stored = false;
  // Every box is searched, not just the last, since the success text need not be the final one
  // shown.
  for (const auto& m : ui().messages)
    stored = stored || m.text == QStringLiteral(
                                     "Se registró correctamente el contenido del archivo "
                                     "seleccionado.");
  EXPECT_TRUE(stored) << lastText().toStdString();
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT REP_DOMICILIO FROM T_ANEXO_HTIVA1")).toString(),
            QStringLiteral("CALLE 5\tB"));
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT NOMBRE FROM T_SOLICITUD_32")).toString(), nombre);
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT NOMBRE_RET FROM T_ANEXO_HTIVAA")).toString(),
            QStringLiteral("RETENEDOR  “UNO” S.A. – €"));
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT PRO_NOMBRE FROM T_ANEXO_HTIVA1_DETALLE")).toString(),
            QStringLiteral("PROVEEDOR UNO Ñ"));
}

// A TEST_P body runs only for the parameters its suite is instantiated with, so the test needs
// this line to run at all.
Q7305_DB_ENGINES(VatRequestRoad);

}  // namespace
