/*
 * Drives the sub-origin annex window through its grid and buttons, then checks the messages it
 * raised and the rows left in T_ANEXO_HTSS. Answers to questions are queued in ui().answers before
 * the action that asks them, and the recorded messages are read afterwards, so ui().reset() has to
 * come first wherever a whole message list is compared. gsIdSolicitud and gsPerfil are globals
 * shared with the window: the first selects the rows, the second what the user may do. A test that
 * changes either one does so before it builds the window or opens the report.
 */
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "annexes/GridAnnexSupport.h"
#include "annexes/carryforward/wAnexoHTSS.h"
#include "annexes/framework/AnnexRegistry.h"
#include "base/Runtime.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "reports/OrbeCrViewer.h"
#include "session/Session.h"

namespace q7305 {
// Declared by hand, so the definition must keep this namespace and signature or the test no longer
// links.
void registrarAnexos_carryforward();  // the folder's registrar
}

using namespace q7305;
using W = wAnexoHTSS;

namespace {

const QString kDuplicado = QStringLiteral(
    "Origen del saldo duplicado.\r\nSustitúyalo por otra opción de la lista o elimine el "
    "registro.");
// Messages are compared whole, so the blanks inside the question marks are part of the expected
// text.
const QString kPregunta =
    QStringLiteral("¿ Realmente desea que se guarden los datos del registro actual ?");
const QString kGuardado = QStringLiteral("El registro se guardó correctamente.");

// Both queries read gsIdSolicitud when they are called, so they follow a test that changes the
// request and do not see rows of other requests.
class AnexoHTSSTest : public test::AnnexTest {
 protected:
  // A new row typed in the grid and left, as the user stores it.
  static bool add(W& w, const QString& clave, const QString& referencia) {
    // An empty argument becomes a null QVariant, which stands for a cell left blank rather than
    // one holding an empty text. The result is false when the row is refused, whether by a check,
    // by the user's No or by the database.
    return addRow(w.grid()->grid(),
                  {{W::CVE_SUBORIGEN, clave.isEmpty() ? QVariant() : QVariant(clave)},
                   {W::REFERENCIA, referencia.isEmpty() ? QVariant() : QVariant(referencia)}});
  }
  QVariant referenciaGuardada(const QString& clave) {
    return cn().scalar(
        QStringLiteral("SELECT REFERENCIA FROM T_ANEXO_HTSS WHERE ID_SOLICITUD = ? AND "
                       "CVE_SUBORIGEN = ?"),
        {gsIdSolicitud, clave});
  }
  int filas() {
    return cn()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTSS WHERE ID_SOLICITUD = ?"),
                {gsIdSolicitud})
        .toInt();
  }
};

TEST_P(AnexoHTSSTest, ListLoadsTheCatalogAndTheWindowStartsEmpty) {
  W w;
  ASSERT_TRUE(w.load());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ANEXO A: ") + gsIdSolicitud);
  EXPECT_EQ(w.headerValue(2)->text(), gsPeriodo);
  ASSERT_NE(w.pages(), nullptr);  // the one page, captioned with the annex's title
  EXPECT_EQ(w.pages()->tabText(0), QStringLiteral("ANEXO A  -  ORIGEN DEL SALDO A FAVOR"));
  const GridDropDown& list = w.subOrigenes();
  ASSERT_EQ(list.rows(), 4);
  // The position in the list is looked up instead of assumed, and the assertion after it keeps a
  // failed search from being used as a row index below.
  const int iva02 = list.findValue(QStringLiteral("IVA02"));
  ASSERT_GE(iva02, 0);
  EXPECT_EQ(list.cell(iva02, W::LST_IMPUESTO), QStringLiteral("IVA"));
  EXPECT_EQ(list.cell(iva02, W::LST_DESCRIPCION), QStringLiteral("RESOLUCIÓN FAVORABLE"));
  EXPECT_EQ(w.leyenda(QStringLiteral("IVA02")), QStringLiteral("NÚMERO DE RESOLUCIÓN"));
  // IVA01 has no legend, meaning it asks for no additional reference; the row tests rely on this
  // difference from IVA02.
  EXPECT_EQ(w.leyenda(QStringLiteral("IVA01")), QString());
  for (QPushButton* b : {w.btnEliminar, w.btnRestaurar, w.btnImprimir})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  // The window is never shown here, so isVisible() would be false for both buttons. isVisibleTo()
  // tells whether each would appear if its window did.
  EXPECT_FALSE(w.btnGuardar->isVisibleTo(&w));
  EXPECT_TRUE(w.btnRestaurar->isVisibleTo(&w));
  // Printing an empty annex.
  w.btnImprimir_Click();
  // There was no reset since the load, so only the latest message is compared.
  EXPECT_EQ(texts().last(), QStringLiteral("No hay datos que imprimir. Por favor registrelos."));
}

TEST_P(AnexoHTSSTest, RowChecksCleaningAndDuplicates) {
  W w;
  ASSERT_TRUE(w.load());
  const QString falta = QStringLiteral(
      "En el campo DATO ADICIONAL REQUERIDO debe proporcionar: NÚMERO DE RESOLUCIÓN.\r\n\r\n"
      "Máximo 100 caracteres.");
  struct Refused {
    QString clave, referencia, message;
  };
  // The third case is not blank as typed: cleaning takes away the spaces, the bar and the
  // semicolon, and the required-reference check must look at what is left.
  const std::vector<Refused> refused = {
      {QString(), QStringLiteral("ALGO"), QStringLiteral("Seleccione una opción de la lista.")},
      {QStringLiteral("IVA02"), QString(), falta},
      {QStringLiteral("IVA02"), QStringLiteral("  | ;"), falta},  // nothing left once cleaned
  };
  for (const Refused& c : refused) {
    // Without a reset for each case, the count of one message below would include those of the
    // cases before it.
    ui().reset();
    EXPECT_FALSE(add(w, c.clave, c.referencia));
    ASSERT_EQ(ui().messages.size(), 1u) << c.message.toStdString();
    EXPECT_EQ(ui().messages[0].text, c.message);
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
  }
  EXPECT_EQ(filas(), 0);

  // A reference for a sub-origin that asks for none is dropped; one that is asked for is
  // stored cleaned.
  ui().reset();
  // The final question comes only after the row passes its checks, so the answer must already be
  // queued when the row is left.
  ui().answers = {MsgAnswer::Yes};
  ASSERT_TRUE(add(w, QStringLiteral("IVA01"), QStringLiteral("SOBRA")));
  EXPECT_EQ(texts(), (QStringList{kPregunta, kGuardado}));
  EXPECT_EQ(ui().messages[0].buttons, MsgButtons::YesNo);
  EXPECT_TRUE(displayText(referenciaGuardada(QStringLiteral("IVA01"))).isEmpty());
  ui().answers = {MsgAnswer::Yes};
  // Cleaning trims the outer blanks and removes the bar and the semicolon: "  RES|123;45 " is
  // stored as RES12345.
  ASSERT_TRUE(add(w, QStringLiteral("IVA02"), QStringLiteral("  RES|123;45 ")));
  EXPECT_EQ(referenciaGuardada(QStringLiteral("IVA02")).toString(), QStringLiteral("RES12345"));
  EXPECT_TRUE(w.btnEliminar->isEnabled());
  EXPECT_TRUE(w.btnImprimir->isEnabled());

  // No to the final question stores nothing.
  ui().reset();
  ui().answers = {MsgAnswer::No};
  // ISR01 reaches the question without a reference, so the row is refused by the answer alone.
  EXPECT_FALSE(add(w, QStringLiteral("ISR01"), QString()));
  EXPECT_EQ(texts(), QStringList{kPregunta});

  // The same sub-origin again: the window's own duplicate text, once, no success message.
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  EXPECT_FALSE(add(w, QStringLiteral("IVA01"), QString()));
  // The question still comes first: the duplicate shows up only after the user agrees to store.
  EXPECT_EQ(texts(), (QStringList{kPregunta, kDuplicado}));
  // The two rows are IVA01 and IVA02; the declined ISR01 and the repeated IVA01 added nothing.
  EXPECT_EQ(filas(), 2);
}

TEST_P(AnexoHTSSTest, ReferenceLengthKeyFilterAndRestore) {
  W w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  // Rows count from zero, so the index rows() is the blank line for a new record after the stored
  // ones.
  g->setRow(g->rows());
  g->setCol(W::REFERENCIA);
  g->setCellValue(W::REFERENCIA, QString(99, u'X'));
  int key = 'a';
  // keyPress takes the key by reference and rewrites it: a changed value replaces the character,
  // and 0 drops it. With 99 characters in the cell there is room for one more.
  g->keyPress(key);
  EXPECT_EQ(key, 'A');  // upper-cased while there is room
  g->setCellValue(W::REFERENCIA, QString(100, u'X'));
  key = 'a';
  g->keyPress(key);
  EXPECT_EQ(key, 0);
  key = 8;
  g->keyPress(key);
  EXPECT_EQ(key, 8);  // a full reference can still be shortened
  key = ';';
  g->keyPress(key);
  EXPECT_EQ(key, 0);
  // Restaurar drops the row's pending edits, unasked; nothing is stored.
  ASSERT_TRUE(g->isEditing());
  ui().reset();
  w.btnRestaurar_Click();
  EXPECT_FALSE(g->isEditing());
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_EQ(filas(), 0);
}

TEST_P(AnexoHTSSTest, DeletingRowsAndButtonStates) {
  for (const char* clave : {"IVA01", "ISR01"})
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTSS (ID_SOLICITUD, CVE_SUBORIGEN) VALUES "
                                "(?, ?)"),
                 {gsIdSolicitud, QString::fromLatin1(clave)});
  // This row has the same sub-origin but another request. filas() does not count it; the
  // unfiltered count at the end shows whether it survived.
  cn().execute(
      QStringLiteral("INSERT INTO T_ANEXO_HTSS (ID_SOLICITUD, CVE_SUBORIGEN) VALUES "
                     "('OTRA0101010001200932', 'IVA01')"));
  {
    W w;
    ASSERT_TRUE(w.load());
    for (QPushButton* b : {w.btnEliminar, w.btnRestaurar, w.btnImprimir})
      EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    DataGrid* g = w.grid()->grid();
    // One row: its question, no message after, buttons unchanged while rows remain.
    test::selectOnly(g, 0);
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    ASSERT_TRUE(g->deleteSelected());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Se eliminarán 1 registro(s). ¿ Esta seguro ?")});
    EXPECT_TRUE(w.btnEliminar->isEnabled());
    // The remaining row has moved up to index 0, so the same position is selected again.
    test::selectOnly(g, 0);
    ui().answers = {MsgAnswer::Yes};
    ASSERT_TRUE(g->deleteSelected());
    // Removing the last row through the grid is enough to disable the three buttons, without a
    // reload.
    for (QPushButton* b : {w.btnEliminar, w.btnRestaurar, w.btnImprimir})
      EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(filas(), 0);
  }
  // Delete-all takes only this request's rows.
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTSS (ID_SOLICITUD, CVE_SUBORIGEN) VALUES "
                              "(?, 'IVA01')"),
               {gsIdSolicitud});
  W w;
  ASSERT_TRUE(w.load());
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnEliminar_Click();
  EXPECT_EQ(texts(),
            (QStringList{QStringLiteral("¿ Realmente desea eliminar todos los datos registrados ?"),
                         QStringLiteral("Registros eliminados.")}));
  for (QPushButton* b : {w.btnEliminar, w.btnRestaurar, w.btnImprimir})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  EXPECT_EQ(filas(), 0);
  // The one row left is that of the other request.
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTSS")).toInt(), 1);
}

TEST_P(AnexoHTSSTest, ClosingByProfile) {
  {
    W w;
    ASSERT_TRUE(w.load());
    ui().reset();
    ui().answers = {MsgAnswer::No};
    EXPECT_FALSE(w.Form_Unload());
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text,
              QStringLiteral("No ha registrado los datos del Origen del Saldo.\r\n\r\n¿Realmente "
                             "desea cerrar el módulo?"));
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar"));
    // The same window is asked again: the earlier No left it open and able to close later.
    ui().answers = {MsgAnswer::Yes};
    EXPECT_TRUE(w.Form_Unload());
  }
  // A profile that may not edit: no Eliminar or Restaurar, a read-only grid, the close
  // question with No as default.
  gsPerfil = QStringLiteral("CONSULTA");
  W w;
  ASSERT_TRUE(w.load());
  EXPECT_FALSE(w.btnEliminar->isVisibleTo(&w));
  EXPECT_FALSE(w.btnRestaurar->isVisibleTo(&w));
  EXPECT_FALSE(w.grid()->grid()->allowAddNew());
  ui().reset();
  // Form_Unload() returning false means the window stays open. The grid is empty here too, yet
  // this profile gets the plain close question and not the reminder about missing data.
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_EQ(texts(), QStringList{QStringLiteral("¿Realmente desea cerrar el módulo?")});
  EXPECT_EQ(ui().messages[0].defaultButton, MsgDefault::Second);
}

TEST_P(AnexoHTSSTest, RegistryAndReportTemplates) {
  registrarAnexos_carryforward();
  // Registering twice must leave a single entry, which the count below verifies.
  registrarAnexos_carryforward();
  EXPECT_TRUE(anexoRegistrado(QStringLiteral("wAnexoHTSS")));
  EXPECT_EQ(anexosRegistrados().count(QStringLiteral("wAnexoHTSS")), 1);

  for (const QString& suffix : {QStringLiteral("32"), QStringLiteral("41")}) {
    // The global changes before the insert, so the row and the report opened after it belong to
    // the same request.
    gsIdSolicitud = QStringLiteral("AAA01010100012009") + suffix;
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTSS (ID_SOLICITUD, CVE_SUBORIGEN, "
                                "REFERENCIA) VALUES (?, 'IVA02', 'RES-1')"),
                 {gsIdSolicitud});
    test::expectReportOpens(QStringLiteral("wAnexoHTSS"));
  }
}

// TEST_P bodies do not run until their fixture is instantiated with parameters, so the fixture has
// to be named here.
Q7305_DB_ENGINES(AnexoHTSSTest);

}  // namespace
