/*
 * Checks the session helpers through their visible results: error boxes, cleaned text, file names,
 * centred windows and export bytes. The error calls show nothing on a real screen here; they leave
 * their title, text, icon and buttons in ui().messages, in call order, and the tests read them
 * from there. Several helpers work on shared globals such as gsConexion and grsFecha, so a test
 * sets or opens them before it looks at the result. Expected values are written out in full
 * because exact punctuation, line endings and bytes are part of what is kept.
 */
#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include "base/Currency.h"
#include "base/ScreenArea.h"
#include "session/Generales.h"
#include "session/Session.h"
#include "support/TestEnvironment.h"

namespace q7305 {
namespace {

class GeneralesTest : public test::AppTest {};

TEST_F(GeneralesTest, ErrorBoxShowsTheFailureUnderTheLabelWithThreeMoreDots) {
  // The guard is still alive when the checks below run, so a depth of 0 cannot come from its
  // destructor: sg_MostrarError has to bring it down itself.
  HourglassGuard busy;
  try {
    throw DbError(16389, QStringLiteral("Motor"), QStringLiteral("Clave duplicada"));
  } catch (...) {
    // No exception is passed: the call must stay inside the catch block, where the failure being
    // handled can still be found. The title always gains three dots, so a label that already ends
    // in three comes out with six.
    sg_MostrarError(QStringLiteral("Inicio de sesión..."));
  }
  EXPECT_EQ(ui().busyDepth, 0);  // the pointer is reset before the box shows
  ASSERT_EQ(ui().messages.size(), 1u);
  const MessageCall& m = ui().messages[0];
  EXPECT_EQ(m.title, QStringLiteral("Inicio de sesión......"));
  EXPECT_EQ(m.text, QStringLiteral("Error: 16389\r\nMotor\r\nClave duplicada"));
  EXPECT_EQ(m.icon, MsgIcon::Critical);
  EXPECT_EQ(m.buttons, MsgButtons::Ok);
}

// Three ways in, one text layout: the failure being handled, a std::exception passed along, and
// the number, source and description given outright. A std::runtime_error carries no number, so it
// is shown as 51 with Q7305 as its source.
TEST_F(GeneralesTest, ErrorBoxTakesEveryKindOfFailure) {
  try {
    throw RuntimeError::overflow();
  } catch (...) {
    sg_MostrarError(QStringLiteral("ps_GuardarDatos"));
  }
  try {
    throw std::runtime_error("falla");
  } catch (const std::exception& e) {
    sg_MostrarError(QStringLiteral("ps_Cargar"), e);
  }
  sg_MostrarError(QStringLiteral("x"), 53, QStringLiteral("Q7305"),
                  QStringLiteral("No se encontró"));
  ASSERT_EQ(ui().messages.size(), 3u);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("ps_GuardarDatos..."));
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("Error: 6\r\nQ7305\r\nDesbordamiento"));
  EXPECT_EQ(ui().messages[1].text, QStringLiteral("Error: 51\r\nQ7305\r\nfalla"));
  EXPECT_EQ(ui().messages[2].text, QStringLiteral("Error: 53\r\nQ7305\r\nNo se encontró"));
}

// Blanks at the ends go first, then the bars, semicolons, CR and LF, and nothing is trimmed again.
// So "A |" ends in a bar when trimmed and keeps its inner blank as "A ", and " | A" becomes "| A"
// and then " A". Tabs are not trimmed.
TEST_F(GeneralesTest, CleaningRemovesSeparatorsAndLineBreaksAfterTrimming) {
  struct Case {
    QString in, out;
  };
  const Case cases[] = {
      {QStringLiteral("  A|B;C  "), QStringLiteral("ABC")},
      {QStringLiteral("A |"), QStringLiteral("A ")},
      {QStringLiteral(""), QStringLiteral("")},
      {QStringLiteral("    "), QStringLiteral("")},
      {QStringLiteral("Línea 1\r\nLínea 2"), QStringLiteral("Línea 1Línea 2")},
      {QStringLiteral("\tA\t"), QStringLiteral("\tA\t")},
      {QStringLiteral(" | A"), QStringLiteral(" A")},
      {QStringLiteral("Ñandú €5 ā"), QStringLiteral("Ñandú €5 ā")},
      {QStringLiteral("|;\r\n"), QStringLiteral("")},
  };
  for (const auto& k : cases) EXPECT_EQ(fg_LimpiarCadena(k.in), k.out) << k.in.toStdString();
  // Only the two separators may go: 1000002 characters in, 1000000 out, with no length limit on
  // the way.
  const QString huge = QString(1000000, u'x') + QStringLiteral("|;");
  EXPECT_EQ(fg_LimpiarCadena(huge).size(), 1000000);
}

// The field has a type before it has a value: null, yet already a QDate. The first check also
// needs grsFecha closed when the test begins.
TEST_F(GeneralesTest, StoredNullIsNullFromTheStart) {
  EXPECT_FALSE(grsFecha.isOpen());
  sg_CrearRecordsetFecha();
  EXPECT_TRUE(grsFecha.isOpen());
  EXPECT_TRUE(grsFecha.field(0).isNull());
  EXPECT_EQ(grsFecha.field(0).metaType(), QMetaType::fromType<QDate>());
  EXPECT_EQ(grsFecha.fieldName(0), QStringLiteral("dFecha"));
}

// The file name is matched with its case, so the same path in lower case does not count as a
// database file.
TEST_F(GeneralesTest, DatabaseModeFollowsTheConnectionString) {
  gsConexion = QStringLiteral("Data Source=C:\\Q7305\\BDQ73.MDB;");
  EXPECT_TRUE(sessionUsesDatabaseFile());
  gsConexion = QStringLiteral("Data Source=c:\\q7305\\bdq73.mdb;");
  EXPECT_FALSE(sessionUsesDatabaseFile());
  gsConexion = QStringLiteral("Server=127.0.0.1;Database=ROZ7305;");
  EXPECT_FALSE(sessionUsesDatabaseFile());
  // A server's user, password and database name are names, whatever they hold.
  gsConexion = QStringLiteral(
      "Provider=SQLOLEDB;Data Source=srv;Initial Catalog=a.MDB;User Id=BDQ73.MDB;Password=\"x;"
      "Data Source=/y/BDQ73.MDB\";");
  EXPECT_FALSE(sessionUsesDatabaseFile());
}

// The name is what follows the last slash or backslash, whichever comes later, and is empty when
// the path ends in one. The extension is cut at the last dot of the whole text, folders included,
// so "dir.x/ARCHIVO" gives "dir": take the file name first.
TEST_F(GeneralesTest, FileNameHelpers) {
  EXPECT_EQ(fg_ObtenerNombreArchivo(QStringLiteral("C:\\SOLICITUDES\\A.ZPK")),
            QStringLiteral("A.ZPK"));
  EXPECT_EQ(fg_ObtenerNombreArchivo(QStringLiteral("/tmp/sol/A.ZPK")), QStringLiteral("A.ZPK"));
  EXPECT_EQ(fg_ObtenerNombreArchivo(QStringLiteral("/tmp/x\\A.ZPK")), QStringLiteral("A.ZPK"));
  EXPECT_EQ(fg_ObtenerNombreArchivo(QStringLiteral("C:\\SOL\\")), QString());
  EXPECT_EQ(fg_ObtenerNombreArchivo(QStringLiteral("A.ZPK")), QStringLiteral("A.ZPK"));
  EXPECT_EQ(fg_ObtenerNombreArchivo(QString()), QString());
  // A name comes back with at most 9999 characters, here out of 20000.
  EXPECT_EQ(fg_ObtenerNombreArchivo(u'/' + QString(20000, u'a')).size(), 9999);
  EXPECT_EQ(fg_QuitarExtension(QStringLiteral("A.B.ZPK")), QStringLiteral("A.B"));
  EXPECT_EQ(fg_QuitarExtension(QStringLiteral(".ZPK")), QString());
  EXPECT_EQ(fg_QuitarExtension(QStringLiteral("ARCHIVO")), QStringLiteral("ARCHIVO"));
  EXPECT_EQ(fg_QuitarExtension(QStringLiteral("dir.x/ARCHIVO")), QStringLiteral("dir"));
}

TEST_F(GeneralesTest, TypeLettersAndMonthNames) {
  // The qint16 casts choose the overload for numeric type codes over the one for ColumnKind. A
  // code without a letter gives an empty string, not an error.
  EXPECT_EQ(fg_TipoDato(qint16(202)), QString());
  EXPECT_EQ(fg_TipoDato(qint16(200)), QStringLiteral("C"));
  EXPECT_EQ(fg_TipoDato(qint16(6)), QStringLiteral("M"));
  EXPECT_EQ(fg_TipoDato(qint16(135)), QStringLiteral("F"));
  EXPECT_EQ(fg_TipoDato(qint16(11)), QStringLiteral("B"));
  EXPECT_EQ(fg_TipoDato(qint16(131)), QStringLiteral("N"));
  EXPECT_EQ(fg_TipoDato(qint16(-1)), QString());
  EXPECT_EQ(fg_TipoDato(ColumnKind::Text), QStringLiteral("C"));
  EXPECT_EQ(fg_TipoDato(ColumnKind::Integer), QStringLiteral("N"));
  EXPECT_EQ(fg_TipoDato(ColumnKind::Number), QStringLiteral("N"));
  EXPECT_EQ(fg_TipoDato(ColumnKind::Currency), QStringLiteral("M"));
  EXPECT_EQ(fg_TipoDato(ColumnKind::Date), QStringLiteral("F"));
  EXPECT_EQ(fg_TipoDato(ColumnKind::DateTime), QStringLiteral("F"));
  EXPECT_EQ(fg_TipoDato(ColumnKind::Boolean), QStringLiteral("B"));
  EXPECT_EQ(fg_NombreMes(9, true), QStringLiteral("SEPTIEMBRE"));
  EXPECT_EQ(fg_NombreMes(1, false), QStringLiteral("enero"));
  // Months outside 1 to 12 give a text instead of failing, and the upper-case flag applies to it
  // too.
  EXPECT_EQ(fg_NombreMes(0, false), QStringLiteral("mes incorrecto"));
  EXPECT_EQ(fg_NombreMes(13, true), QStringLiteral("MES INCORRECTO"));
}

TEST_F(GeneralesTest, CentringMovesTheWindowAndTurnsKeyPreviewOn) {
  // A screen less its task bar, the area not at the origin.
  const QRect screen(0, 40, 1024, 728);
  // Must outlive both centrings below, which are measured against this area.
  const ScopedScreenArea area(screen);
  QDialog dlg;
  dlg.resize(300, 200);
  auto* layout = new QVBoxLayout(&dlg);
  auto* edit = new QLineEdit(&dlg);
  layout->addWidget(edit);
  sg_CentrarForma(&dlg);
  // x is 0 + (1024 - 300) / 2 = 362 and y is 40 + (728 - 200) / 2 = 304; leaving out the area's
  // origin would put the window 40 pixels too high.
  EXPECT_EQ(dlg.x(), screen.x() + (screen.width() - 300) / 2);
  EXPECT_EQ(dlg.y(), screen.y() + (screen.height() - 200) / 2);
  EXPECT_EQ(dlg.size(), QSize(300, 200));

  KeyPreview* preview = KeyPreview::of(&dlg);
  ASSERT_NE(preview, nullptr);
  QList<int> seen;
  // The keys are sent to the line edit, yet the dialog's preview hears them.
  QObject::connect(preview, &KeyPreview::keyPressed, [&](QKeyEvent* e) {
    seen << e->key();
    if (e->key() == Qt::Key_Escape) e->accept();  // swallowed
  });
  QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QCoreApplication::sendEvent(edit, &a);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(edit, &esc);
  EXPECT_EQ(seen, QList<int>({Qt::Key_A, Qt::Key_Escape}));
  EXPECT_EQ(edit->text(), QStringLiteral("a"));  // the control still got the letter

  // A window larger than the area is made to fit it, never placed past its edges.
  QWidget big;
  // 1224 by 828 against an area of 1024 by 728, so both sides have to shrink.
  big.resize(screen.width() + 200, screen.height() + 100);
  sg_CentrarForma(&big);
  EXPECT_EQ(big.geometry(), screen);
}

// One pair of quotes encloses the whole heading, where every name is followed by a bar; in the
// rows bars only separate. The bar ending "1|x|" therefore stands before an empty third value,
// which is how a null is written.
TEST_F(GeneralesTest, ListExportBytesKeepTheirExactFormat) {
  const QStringList cols = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
  std::vector<QVariantList> rows = {{1, QStringLiteral("x"), QVariant()},
                                    {2, QStringLiteral("y"), QStringLiteral("z")}};
  EXPECT_EQ(listExportBytes(cols, rows), QByteArray("\"A|B|C|\"\r\n1|x|\r\n2|y|z\r\n"));
  EXPECT_EQ(listExportBytes(cols, {}), QByteArray("\"A|B|C|\"\r\n"));
  // Values keep separators, quotes and line breaks; text goes out in Windows-1252.
  rows = {{QStringLiteral("a|b\"c\r\nd"), QDate(2009, 12, 31), 1234.5,
           Currency::fromText(u"10.50").toVariant(), QStringLiteral("Ñ€ā\t")}};
  // One heading over five values: the two counts need not agree. Dates go out as day/month/year,
  // 10.50 loses its last zero, and ā, which Windows-1252 lacks, becomes a question mark.
  EXPECT_EQ(listExportBytes({QStringLiteral("AÑO")}, rows),
            QByteArray("\"A\xD1O|\"\r\na|b\"c\r\nd|31/12/2009|1234.5|10.5|\xD1\x80?\t\r\n"));
}

TEST_F(GeneralesTest, ListExportReplacesAnExistingFileAndReportsAPathItCannotWrite) {
  const QString path = programDir() + QStringLiteral("/LISTA.TXT");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1000, 'x'));
  }
  writeListExport(path, {QStringLiteral("A")}, {{1}});
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("\"A|\"\r\n1\r\n"));
  try {
    // The folders do not exist and are not created. FAIL is reached only when nothing is thrown.
    writeListExport(programDir() + QStringLiteral("/no/existe/LISTA.TXT"), {QStringLiteral("A")},
                    {});
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), RuntimeError::kPathFileAccess);
  }
}

TEST_F(GeneralesTest, StandardButtonsReadInSpanish) {
  // Installed before the box exists, so its buttons are made with the Spanish texts. The
  // ampersands removed below mark keyboard shortcuts.
  ASSERT_TRUE(installSpanishTranslations());
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(u'&'), QStringLiteral("Sí"));
  EXPECT_EQ(box.button(QMessageBox::No)->text().remove(u'&'), QStringLiteral("No"));
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(u'&'), QStringLiteral("Cancelar"));
}

}  // namespace
}  // namespace q7305
