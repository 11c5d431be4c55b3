// Dates and times come out the same whatever the local time zone: the system's own zone
// (TZ unset), and zones with daylight saving, at the hours a change skips or repeats.
#include <QDate>
#include <cstdlib>
#include <ctime>

#include "LoaderFixture.h"
#include "base/Clock.h"
#include "base/Runtime.h"
#include "controls/Validators.h"
#include "data/Recordset.h"

namespace q7305::test {
namespace {

// TZ as given for the life of the guard (nullptr: unset), then as it was.
class ScopedZone {
 public:
  explicit ScopedZone(const char* zone)
      : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ")) {
    zone ? qputenv("TZ", zone) : qunsetenv("TZ");
    tzset();
  }
  ~ScopedZone() {
    had_ ? qputenv("TZ", old_) : qunsetenv("TZ");
    tzset();
  }

 private:
  bool had_;
  QByteArray old_;
};

// Madrid skips 02:00-03:00 on 29/03/2009 and repeats 02:00-03:00 on 25/10/2009; Mexico
// City skipped 02:00-03:00 on 05/04/2009.
const char* const kTexts[] = {"29/03/2009",          "25/10/2009",          "05/04/2009",
                              "29/03/2009 02:30:00", "05/04/2009 02:30:00", "25/10/2009 02:30:00",
                              "29/02/2008",          "31/02/2009",          "1/2/2009",
                              "31/12/1989",          "01/01/2999",          "2009-03-29 02:30"};

class TimeZoneTest : public LoaderTest {
 protected:
  // Everything the program makes of the texts above, as text: the validators, the
  // readings, the values stored and read back, and a request file's dates once loaded.
  QStringList observe() {
    QStringList out;
    {
      // "Today" at noon of a day that no zone change touches.
      ScopedClock clock(QDateTime(QDate(2009, 4, 15), QTime(12, 0)));
      for (const char* t : kTexts) {
        QString message = QStringLiteral("-");
        const bool valid = fg_ValidarFecha(QString::fromLatin1(t), message, true);
        const auto dt = parseDateTime(QString::fromLatin1(t));
        out << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(QLatin1String(t))
                   .arg(valid)
                   .arg(message)
                   .arg(isDate(QString::fromLatin1(t)))
                   .arg(dt ? formatDate(*dt, u"dd/mm/yyyy hh:nn:ss") : QStringLiteral("none"));
      }
    }
    // The real clock: today passes, tomorrow does not.
    QString message;
    out << QString::number(fg_ValidarFecha(dateText(today()), message, true)) +
               QString::number(fg_ValidarFecha(dateText(today().addDays(1)), message, true));

    // Stored and read back: a date and time written as text and as a value.
    cn().execute(QStringLiteral("DELETE FROM T_ERRORES"));
    const QStringList stamps = {QStringLiteral("2009-03-29 02:30:00"),
                                QStringLiteral("2009-04-05 02:30:00"),
                                QStringLiteral("2009-10-25 02:30:00")};
    for (const QString& s : stamps) {
      cn().execute(
          QStringLiteral("INSERT INTO T_ERRORES (ID_ARCHIVO, ERROR, F_CAPTURA) VALUES (?, 'T', ?)"),
          {s, s});
      cn().execute(
          QStringLiteral("INSERT INTO T_ERRORES (ID_ARCHIVO, ERROR, F_CAPTURA) VALUES (?, 'V', ?)"),
          {s, *parseDateTime(s)});
    }
    // A local date and time, as the clock gives them.
    cn().execute(
        QStringLiteral("INSERT INTO T_ERRORES (ID_ARCHIVO, ERROR, F_CAPTURA) VALUES (?, 'L', ?)"),
        {QStringLiteral("2009-10-25 12:00:00"), QDateTime(QDate(2009, 10, 25), QTime(12, 0))});
    Recordset rs;
    rs.open(cn(),
            QStringLiteral("SELECT ID_ARCHIVO, ERROR, F_CAPTURA FROM T_ERRORES ORDER BY ID_ERROR"));
    for (; !rs.eof(); rs.moveNext())
      out << rs.field(0).toString() + u' ' + rs.field(1).toString() + u' ' +
                 displayText(rs.field(2)) + u' ' + formatValue(rs.field(2), u"yyyy-mm-dd hh:nn:ss");
    out << displayText(
        cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ERRORES WHERE F_CAPTURA > ?"),
                    {*parseDateTime(QStringLiteral("2009-03-29 02:00:00"))}));

    // A request whose dates fall on the days of the changes, validated and loaded.
    cn().execute(QStringLiteral("DELETE FROM T_ERRORES"));
    const QString path = writeRequestFile(
        QStringLiteral("zona.ZPK"),
        requestSection({{"PERIODO_A", "29/03/2009"}, {"PERIODO_B", "25/10/2009"}}) +
            amountsSection({amountsRow(QStringLiteral("$10.50"), QStringLiteral("05/04/2009"))}));
    validate(path, {MsgAnswer::Yes});
    out << loggedErrors();
    Recordset stored;
    stored.open(cn(), QStringLiteral("SELECT PERIODO_A, PERIODO_B FROM T_SOLICITUD_32"));
    for (; !stored.eof(); stored.moveNext())
      out << displayText(stored.field(0)) + u' ' + displayText(stored.field(1));
    out << displayText(cn().scalar(QStringLiteral("SELECT EJERCICIO_DEL FROM T_REMANENTES")));
    for (const char* table : {"T_REMANENTES", "T_SOLICITUD_32", "T_ARCHIVOS", "T_DATOS_KOR"})
      cn().execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    return out;
  }
};

TEST_P(TimeZoneTest, DatesAndTimesAreReadAndValidatedAlikeInEveryZone) {
  QStringList unset;
  {
    ScopedZone zone(nullptr);
    unset = observe();
  }
  // What is expected of the readings themselves, whatever the zone.
  for (const char* line : {"29/03/2009 02:30:00 0 El formato es incorrecto. El formato valido es: "
                           "DD/MM/AAAA 1 29/03/2009 02:30:00",
                           "25/10/2009 0 No se aceptan fechas posteriores a la fecha actual. 1 "
                           "25/10/2009 00:00:00",
                           "2009-03-29 02:30:00 T 29/03/2009 02:30:00 2009-03-29 02:30:00",
                           "2009-04-05 02:30:00 V 05/04/2009 02:30:00 2009-04-05 02:30:00",
                           "2009-10-25 12:00:00 L 25/10/2009 12:00:00 2009-10-25 12:00:00", "10",
                           "7", "29/03/2009 25/10/2009", "05/04/2009"})
    EXPECT_TRUE(unset.contains(QString::fromUtf8(line))) << line << "\n"
                                                         << unset.join(u'\n').toStdString();
  for (const char* zone : {"Europe/Madrid", "America/Mexico_City", ":/etc/localtime"}) {
    ScopedZone scoped(zone);
    EXPECT_EQ(observe(), unset) << zone;
  }
}

Q7305_DB_ENGINES(TimeZoneTest);

}  // namespace
}  // namespace q7305::test
