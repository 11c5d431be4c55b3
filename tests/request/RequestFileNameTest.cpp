/*
 * Checks the file name that is put together from a stored request, and the year and total read
 * from its compensated amounts. The tests insert rows, set the session's gsIdSolicitud and then
 * call the function, which reads the database and reports failures through a message box. The
 * clock is held at a fixed moment because the time of day is part of the name. Apart from the time
 * digits, the tests run against a database and are repeated for each engine.
 */
#include <QDateTime>

#include "base/Clock.h"
#include "base/Currency.h"
#include "request/RequestFileName.h"
#include "session/Session.h"
#include "support/DbFixture.h"

namespace q7305 {
namespace {

// The last two digits match the number of the table the request is stored in, 32 or 41, and they
// come back as the end of the file name.
const QString kId32 = QStringLiteral("ABC010101AB10703200913050932");
const QString kId41 = QStringLiteral("ABC010101AB10703200913050941");
const QString kRfc = QStringLiteral("ABC010101AB1");

// Goes through Currency and not double, so that amounts such as 0.1 are stored exactly.
QVariant money(const char* text) {
  return Currency::fromText(QString::fromLatin1(text)).toVariant();
}

class RequestFileNameTest : public test::DbTest {
 protected:
  void SetUp() override {
    test::DbTest::SetUp();
    // 10:05:00 gives the time digits "15", hence the H15 in the expected names. Without a fixed
    // clock the names would change from second to second.
    clock_ = std::make_unique<ScopedClock>(QDateTime(QDate(2010, 11, 5), QTime(10, 5, 0)));
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp, so the real clock is back before the base class cleans
    // up.
    clock_.reset();
    test::DbTest::TearDown();
  }
  // Takes a QVariant so that a test can also pass a null presentation date. The other values are
  // fixed and reappear one by one in the expected name.
  void storeRequest32(const QVariant& presentacion) {
    cn().execute(QStringLiteral("INSERT INTO T_SOLICITUD_32 (ID_SOLICITUD, RFC, CVE_TIPODEV, "
                                "PERIODO_A, PERIODO_B, TIPO_DECLARACION, F_PRESENTACION, "
                                "NO_OPERACION) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {kId32, kRfc, 5, QDate(2009, 1, 1), QDate(2009, 12, 31), 1, presentacion,
                  QStringLiteral("123456")});
  }
  void storeNotice41() {
    cn().execute(QStringLiteral("INSERT INTO T_SOLICITUD_41 (ID_SOLICITUD, RFC, CVE_TIPODEV, "
                                "EJERCICIO_DEL, EJERCICIO_AL, TIPO_DECLARACION, F_PRESENTACION, "
                                "N_IMPORTES_COMPENSADOS) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {kId41, kRfc, 12, QDate(2008, 1, 1), QDate(2008, 12, 31), 2, QDate(2009, 4, 30),
                  QStringLiteral("3")});
  }
  // May be called repeatedly for the same notice. The order of the calls matters where the name
  // takes the first amount.
  void storeAmount(const QDate& del, const QDate& al, const QVariant& presenta,
                   const QVariant& cantidad) {
    cn().execute(
        QStringLiteral("INSERT INTO T_REMANENTES (ID_SOLICITUD, EJERCICIO_DEL, "
                       "EJERCICIO_AL, F_PRESENTA, CANTIDAD_COMPENSA) VALUES (?, ?, ?, ?, ?)"),
        {kId41, del, al, presenta, cantidad});
  }
  std::unique_ptr<ScopedClock> clock_;
};

class FileNameTimeTest : public test::AppTest {};

TEST_F(FileNameTimeTest, TimeDigitsDropEveryZero) {
  // The three clocks are alive together and the newest one counts; they are undone in reverse
  // order at the end. Here 10, 05 and 00 form "100500", and without its zeros that is "15".
  ScopedClock morning(QDateTime(QDate(2010, 11, 5), QTime(10, 5, 0)));
  EXPECT_EQ(fileNameTimeDigits(), QStringLiteral("15"));
  ScopedClock late(QDateTime(QDate(2010, 11, 5), QTime(18, 23, 24)));
  EXPECT_EQ(fileNameTimeDigits(), QStringLiteral("182324"));
  ScopedClock midnight(QDateTime(QDate(2010, 11, 5), QTime(0, 0, 0)));
  // At midnight every digit is a zero, so nothing is left, and callers must cope with an empty
  // text.
  EXPECT_EQ(fileNameTimeDigits(), QString());
}

TEST_P(RequestFileNameTest, RefundRequestNameWithAndWithoutPresentationDate) {
  storeRequest32(QDate(2010, 3, 7));
  // The function compares its argument with the session's request, so both must be set to the same
  // identifier.
  gsIdSolicitud = kId32;
  QString nombre;
  ASSERT_TRUE(fg_NombrarArchivo(kId32, nombre));
  // In order: RFC, kind 5, the period's ends as month and year (0109, 1209), declaration type 1,
  // presentation date as day, month and year (070310), operation number, H with the time digits,
  // and the identifier's last two digits.
  EXPECT_EQ(nombre, kRfc + QStringLiteral("5") + QStringLiteral("0109") + QStringLiteral("1209") +
                        QStringLiteral("1") + QStringLiteral("070310") + QStringLiteral("123456") +
                        QStringLiteral("H15") + QStringLiteral("32"));

  cn().execute(QStringLiteral("UPDATE T_SOLICITUD_32 SET F_PRESENTACION = NULL"));
  nombre.clear();
  ASSERT_TRUE(fg_NombrarArchivo(kId32, nombre));
  // Without a presentation date the declaration type goes too: both "1" and "070310" are gone,
  // although the type is still stored.
  EXPECT_EQ(nombre, kRfc + QStringLiteral("5") + QStringLiteral("0109") + QStringLiteral("1209") +
                        QStringLiteral("123456") + QStringLiteral("H15") + QStringLiteral("32"));
  EXPECT_TRUE(ui().messages.empty());
}

TEST_P(RequestFileNameTest, CompensationNoticeNameTakesItsFirstAmount) {
  storeNotice41();
  // The amount stored first is the one used, although the second covers an earlier period: the
  // expected name has 0107, 1207 and 310308, and nothing of 2006.
  storeAmount(QDate(2007, 1, 1), QDate(2007, 12, 31), QDate(2008, 3, 31), money("10"));
  storeAmount(QDate(2006, 2, 1), QDate(2006, 11, 30), QDate(2007, 5, 2), money("20"));
  gsIdSolicitud = kId41;
  QString nombre;
  ASSERT_TRUE(fg_NombrarArchivo(kId41, nombre));
  // The count of amounts, stored as "3", is padded to "03". It is taken from the notice's own
  // column, not from the two rows stored here.
  EXPECT_EQ(nombre, kRfc + QStringLiteral("12") + QStringLiteral("0108") + QStringLiteral("1208") +
                        QStringLiteral("2") + QStringLiteral("300409") + QStringLiteral("03") +
                        QStringLiteral("0107") + QStringLiteral("1207") + QStringLiteral("310308") +
                        QStringLiteral("H15") + QStringLiteral("41"));
}

TEST_P(RequestFileNameTest, NamesThatCannotBeMadeAreRefusedWithTheirMessage) {
  // The second case has a proper argument but a session identifier one character too long, so the
  // session's value is checked as well. The last two fail because nothing is stored yet, and each
  // form has its own wording, which must match letter by letter.
  const struct {
    QString session;
    QString id;
    const char* text;
  } cases[] = {
      {kId32, QStringLiteral("   "), "No es posible nombrar el archivo sin el ID de la Solicitud."},
      {kId32 + QStringLiteral("3"), kId32,
       "No es posible nombrar el archivo, porque el ID de la Solicitud es incorrecto."},
      {kId32, kId32, "Falló la consulta que extrae los datos necearios para nombrar el archivo."},
      {kId41, kId41, "Falló la consulta que extrae los datos necesarios para nombrar el archivo."},
  };
  for (const auto& c : cases) {
    ui().messages.clear();
    gsIdSolicitud = c.session;
    QString nombre;
    EXPECT_FALSE(fg_NombrarArchivo(c.id, nombre));
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, QString::fromUtf8(c.text));
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Error!!!"));
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
  }
  // A notice without compensated amounts has no dates to name it by.
  storeNotice41();
  ui().messages.clear();
  gsIdSolicitud = kId41;
  QString nombre;
  EXPECT_FALSE(fg_NombrarArchivo(kId41, nombre));
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("fg_NombrarArchivo......"));
}

TEST_P(RequestFileNameTest, CompensatedYearAndExactTotal) {
  storeNotice41();
  gsIdSolicitud = kId41;
  // Starting values that no correct result would have, so the checks below prove that both outputs
  // were written. A notice without amounts is a success with an empty year and a total of zero.
  QString ejercicio = QStringLiteral("x");
  double monto = -1;
  EXPECT_TRUE(fg_ObtenerEjercicioMontoCompensado(kId41, ejercicio, monto));
  EXPECT_EQ(ejercicio, QString());
  EXPECT_EQ(monto, 0.0);

  storeAmount(QDate(2007, 1, 1), QDate(2007, 12, 31), QDate(2008, 3, 31), money("0.1"));
  storeAmount(QDate(2008, 1, 1), QDate(2008, 12, 31), QDate(2009, 3, 31), money("0.2"));
  storeAmount(QDate(2006, 1, 1), QDate(2006, 12, 31), QDate(2007, 3, 31), money("1234.5678"));
  storeAmount(QDate(2005, 1, 1), QDate(2005, 12, 31), QDate(2006, 3, 31), QVariant());
  EXPECT_TRUE(fg_ObtenerEjercicioMontoCompensado(kId41, ejercicio, monto));
  // The latest year wins, whatever the order of storing: 2008 was stored second, between 2007 and
  // 2006.
  EXPECT_EQ(ejercicio, QStringLiteral("2008"));
  // 0.1 + 0.2 + 1234.5678, with the null amount adding nothing. The comparison is exact, so the
  // sum must not pick up binary rounding; in doubles 0.1 + 0.2 already gives 0.30000000000000004.
  EXPECT_EQ(monto, 1234.8678);
  EXPECT_TRUE(ui().messages.empty());

  // Only amounts without a value: no total.
  cn().execute(QStringLiteral("UPDATE T_REMANENTES SET CANTIDAD_COMPENSA = NULL"));
  // Differs from having no rows at all: rows exist but their sum is null, which counts as a
  // failure and is reported.
  EXPECT_FALSE(fg_ObtenerEjercicioMontoCompensado(kId41, ejercicio, monto));
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("fg_ObtenerEjercicioMontoCompensado......"));
}

// Creates the runs of the parameterised tests, one set per database engine. Without it the tests
// above marked TEST_P would have no engine to run on.
Q7305_DB_ENGINES(RequestFileNameTest);

}  // namespace
}  // namespace q7305
