/*
 * Drives the wAnexoHTIVAB window against a database and checks what it stores, computes and tells
 * the user. Rows enter through the fixture's line helper, and results are read back both from the
 * window's letter fields and by SQL from T_ANEXO_HTIVAB and its detail table. The window takes its
 * starting balance from a global, so that is set before load. Message boxes are answered from
 * ui().answers, which has to be filled before the call that asks, and texts() or last() then shows
 * what was said.
 */
#include <QPushButton>
#include <QTabWidget>

#include "annexes/AnnexTestSupport.h"
#include "annexes/OtherClerk.h"
#include "annexes/iva/wAnexoHTIVAB.h"
#include "base/Runtime.h"
#include "data/Recordset.h"

using namespace q7305;

namespace {

class AnexoHTIVABTest : public test::AnnexTest {
 protected:
  using W = wAnexoHTIVAB;
  // Fills the four typed columns of a new row in the given grid (0 or 1) and returns whether the
  // row was stored. The rate is text because the column also takes words such as NO GRAVADO.
  // Columns the window derives, such as K_IVA16, are left for it to fill.
  static bool line(W& w, int grid, const QString& concepto, const QString& tasa, const QString& pct,
                   const QString& importe) {
    return addRow(w.grid(grid)->grid(), {{W::A_CVECONCEPTO, concepto},
                                         {W::B_TASA, tasa},
                                         {W::C_PORSERVICIO, pct},
                                         {W::D_IMPORTE, importe}});
  }
  // The text must parse, since the result is unwrapped on the spot; meant for literals with
  // decimals, which fromUnits is not used for here.
  static Currency c(const char* text) { return Currency::parse(QString::fromLatin1(text)).value(); }
};

TEST_P(AnexoHTIVABTest, HeaderRowIsCreatedAndTheLettersFollowTheRows) {
  // Set before load, because load creates the header row and writes this balance into it.
  gdImporteSaldo = 500;
  W w;
  ASSERT_TRUE(w.load());
  Recordset rs;
  // Fields are read by position below, so a change in the table's column order would break these
  // checks.
  rs.open(cn(), QStringLiteral("SELECT * FROM T_ANEXO_HTIVAB WHERE ID_SOLICITUD = ?"),
          {gsIdSolicitud});
  ASSERT_FALSE(rs.eof());
  EXPECT_EQ(Currency::fromVariant(rs.field(9)), Currency::fromUnits(500));
  EXPECT_EQ(Currency::fromVariant(rs.field(1)), Currency());
  EXPECT_EQ(val(rs.field(3).toString()), 0.0);  // the factor as its edit shows it
  EXPECT_EQ(w.amount(W::J), Currency::fromUnits(500));
  // Deleting is possible at once because load already stored a header; saving stays disabled until
  // a detail row is stored.
  EXPECT_TRUE(w.btnEliminar->isEnabled());
  EXPECT_FALSE(w.btnGuardar->isEnabled());

  ASSERT_TRUE(line(w, 0, QStringLiteral("BOL"), QStringLiteral("16"), QStringLiteral("100"),
                   QStringLiteral("1000")));
  EXPECT_EQ(last(), QStringLiteral("Registro actualizado correctamente."));
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  ASSERT_TRUE(line(w, 0, QStringLiteral("CAR"), QStringLiteral("NO GRAVADO"), QStringLiteral("100"),
                   QStringLiteral("250")));
  rs.open(
      cn(),
      QStringLiteral(
          "SELECT K_IVA16, F_NOGRAVADO FROM T_ANEXO_HTIVAB_DETALLE WHERE A_CVECONCEPTO = 'BOL'"));
  // 1000 at 100 percent and a rate of 16 gives 160 of tax, and nothing goes to the untaxed column.
  EXPECT_EQ(Currency::fromVariant(rs.field(0)), Currency::fromUnits(160));
  EXPECT_EQ(Currency::fromVariant(rs.field(1)), Currency());
  rs.open(cn(), QStringLiteral("SELECT F_NOGRAVADO, CVE_TIPOCONCEPTO FROM T_ANEXO_HTIVAB_DETALLE "
                               "WHERE A_CVECONCEPTO = 'CAR'"));
  // With NO GRAVADO the whole 250 lands in F_NOGRAVADO instead of a taxed column.
  EXPECT_EQ(Currency::fromVariant(rs.field(0)), Currency::fromUnits(250));
  EXPECT_EQ(rs.field(1).toString(), QStringLiteral("I"));
  // Rows do not recompute the letters by themselves.
  EXPECT_EQ(w.amount(W::A), Currency());
  // A is the taxed income, 1000, and B adds the untaxed 250 to make 1250. C is their ratio, 1000 /
  // 1250 = 0.8, and G is the tax charged, 160.
  w.ps_CamposCalculados();
  EXPECT_EQ(w.amount(W::A), Currency::fromUnits(1000));
  EXPECT_EQ(w.amount(W::B), Currency::fromUnits(1250));
  EXPECT_EQ(w.fieldText(W::C).toDouble(), 0.8);
  EXPECT_EQ(w.amount(W::G), Currency::fromUnits(160));

  ASSERT_TRUE(line(w, 1, QStringLiteral("TOC"), QStringLiteral("16"), QStringLiteral("100"),
                   QStringLiteral("300")));
  ASSERT_TRUE(line(w, 1, QStringLiteral("TOM"), QStringLiteral("16"), QStringLiteral("75"),
                   QStringLiteral("400")));
  w.ps_CamposCalculados();
  // D is the TOC tax, 300 x 16% = 48. E is the TOM tax, 400 x 75% x 16% = 48. F counts D whole and
  // E by the factor C: 48 + 48 x 0.8 = 86.4. H is G less F, 160 - 86.4 = 73.6, and as it is
  // positive J stays at 500.
  EXPECT_EQ(w.amount(W::D), Currency::fromUnits(48));
  EXPECT_EQ(w.amount(W::E), Currency::fromUnits(48));
  EXPECT_EQ(w.amount(W::F), c("86.4"));
  EXPECT_EQ(w.amount(W::H), c("73.6"));
  EXPECT_EQ(w.amount(W::J), Currency::fromUnits(500));
  // A larger TOC: the difference turns negative and J takes it from I.
  cn().execute(
      QStringLiteral("UPDATE T_ANEXO_HTIVAB_DETALLE SET K_IVA16 = ? WHERE A_CVECONCEPTO = 'TOC'"),
      {Currency::fromUnits(240).toVariant()});
  // The new tax was written straight to the table, so this also proves that the letters are
  // computed from stored rows and not from what the grid holds. F becomes 240 + 38.4 = 278.4, H
  // 160 - 278.4 = -118.4, and J 500 - 118.4 = 381.6.
  w.ps_CamposCalculados();
  EXPECT_EQ(w.amount(W::D), Currency::fromUnits(240));
  EXPECT_EQ(w.amount(W::F), c("278.4"));
  EXPECT_EQ(w.amount(W::H), c("-118.4"));
  EXPECT_EQ(w.amount(W::J), c("381.6"));
  // Saving stores the letters; no message.
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  // Comparing the whole list, not just the last text, is what proves that no box follows the
  // question.
  EXPECT_EQ(texts(), QStringList{QStringLiteral("¿ Realmente desea que se guarden los datos ?")});
  EXPECT_EQ(Currency::fromVariant(
                cn().scalar(QStringLiteral("SELECT H_DIFERENCIA_A_FAVOR FROM T_ANEXO_HTIVAB"))),
            c("-118.4"));
}

// Eliminar over a request another user deleted, its rows taken by the cascade or left by an
// earlier program: the one box says the request no longer exists, nothing is deleted, and the
// window does not make its header again (that would be a store under no request).
TEST_P(AnexoHTIVABTest, EliminarOverARequestAnotherUserDeletedIsToldOnce) {
  const QString gone = QStringLiteral("No es posible eliminar los datos, porque la solicitud ") +
                       gsIdSolicitud +
                       QStringLiteral(
                           " ya no existe en la base de datos.\r\n\r\nPor favor cierre la "
                           "ventana.");
  // The cascade first: on the file the request's delete without it drops the cascade.
  for (const bool cascade : {true, false}) {
    SCOPED_TRACE(cascade ? "rows taken by the cascade" : "rows left");
    // The request is put back and both tables emptied on each pass, since the pass before deleted
    // the request and may have left rows.
    storeRequest(gsIdSolicitud);
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTIVAB"));
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTIVAB_DETALLE"));
    W w;
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(line(w, 0, QStringLiteral("BOL"), QStringLiteral("16"), QStringLiteral("100"),
                     QStringLiteral("1000")));
    if (cascade) {
      // A second connection plays the other user; it goes out of scope before the click, so it
      // holds nothing open while the window works.
      Connection other;
      other.markAsAnotherUsers();
      other.open(gsConexion);
      other.execute(QStringLiteral("DELETE FROM T_SOLICITUD_32 WHERE ID_SOLICITUD = ?"),
                    {gsIdSolicitud});
    } else {
      test::deleteWithoutCascade(gsConexion, QStringLiteral("T_SOLICITUD_32"), gsIdSolicitud);
    }
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    w.btnEliminar_Click();
    EXPECT_EQ(texts(), (QStringList{w.def().texts.deleteQuestion.text, gone}));
    EXPECT_FALSE(cn().inTransaction());
    // One header in the second pass is the row load made: neither deleted nor stored twice.
    EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTIVAB")), cascade ? 0 : 1);
    EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTIVAB_DETALLE")), cascade ? 0 : 1);
  }
}

TEST_P(AnexoHTIVABTest, RowChecksAndBaseRounding) {
  W w;
  ASSERT_TRUE(w.load());
  struct Case {
    QString tasa, pct, importe, message;
  };
  // Each entry breaks a single rule and is valid otherwise, so exactly one message must appear.
  const std::vector<Case> refused = {
      {QString(), QStringLiteral("100"), QStringLiteral("5"),
       QStringLiteral("El campo TASA* es requerido, por favor registre el dato.")},
      {QStringLiteral("16"), QStringLiteral("100"), QStringLiteral("0"),
       QStringLiteral("El campo IMPORTE* debe ser mayor a cero, por favor corrija el dato.")},
      {QStringLiteral("12"), QStringLiteral("100"), QStringLiteral("5"),
       QStringLiteral("La tasa del IVA es incorrecta, por favor corrija el dato.")},
  };
  for (const Case& k : refused) {
    ui().reset();
    EXPECT_FALSE(line(w, 0, QStringLiteral("BOL"), k.tasa, k.pct, k.importe));
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(last(), k.message);
  }
  struct Base {
    const char* importe;
    qint64 base;
  };
  // The base is the amount times 25 percent, rounded to whole units with halves going to the even
  // number: 2.5 gives 2, 3.5 gives 4, and 1.25 gives 1. Rounding halves up would fail on the first
  // amount.
  for (const Base& b : {Base{"10", 2}, Base{"14", 4}, Base{"5", 1}}) {
    ASSERT_TRUE(line(w, 1, QStringLiteral("COM"), QStringLiteral("0"), QStringLiteral("25"),
                     QString::fromLatin1(b.importe)));
    EXPECT_EQ(
        Currency::fromVariant(cn().scalar(
            QStringLiteral("SELECT E_BASEIVA FROM T_ANEXO_HTIVAB_DETALLE WHERE D_IMPORTE = ?"),
            {Currency::parse(QString::fromLatin1(b.importe))->toVariant()})),
        Currency::fromUnits(b.base))
        << b.importe;
  }
  // A key in a list column is refused with the list message.
  w.grid(0)->grid()->setCol(W::B_TASA);
  // keyPress takes the key by reference and swallows it by setting it to 0.
  int key = '1';
  w.grid(0)->keyPress(key);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(last(), QStringLiteral("Seleccione una opción de la lista."));
}

TEST_P(AnexoHTIVABTest, ClosingNamesTheEmptyGrids) {
  W w;
  ASSERT_TRUE(w.load());
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_EQ(
      last(),
      QStringLiteral("No ha capturado datos de: \r\nINTEGRACIÓN DE LOS INGRESOS\r\n"
                     "INTEGRACIÓN DE LAS EROGACIONES\r\n\r\n¿Realmente desea cerrar el módulo?"));
  EXPECT_EQ(ui().messages.back().defaultButton, MsgDefault::First);
  // The grids of the second page are named in the question only after that page has been shown, so
  // it is visited and left again before the next close.
  w.pages()->setCurrentIndex(1);
  w.pages()->setCurrentIndex(0);
  ui().answers = {MsgAnswer::Yes};
  EXPECT_TRUE(w.Form_Unload());
  EXPECT_TRUE(
      last().contains(QStringLiteral("\r\nIMPUESTO CAUSADO\r\nIVA ACREDITABLE DEL PERÍODO\r\n")));
}

Q7305_DB_ENGINES(AnexoHTIVABTest);

}  // namespace
