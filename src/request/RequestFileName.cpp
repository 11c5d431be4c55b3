/*
 * Reads the current request's rows to propose a file name and to total a compensation notice.
 * fg_NombrarArchivo() chooses the table by the last two characters of the global gsIdSolicitud,
 * then strings together column values, shortened dates and the time digits.
 * fg_ObtenerEjercicioMontoCompensado() walks the notice's T_REMANENTES rows for the latest year
 * and the exact sum. The helpers throw on values they cannot use; both functions catch that, show
 * it and return false, so their output arguments count only when the result is true.
 */
#include "request/RequestFileName.h"

#include "base/Currency.h"
#include "session/Generales.h"
#include "data/Recordset.h"
#include "request/RequestIdentifier.h"
#include "base/Runtime.h"
#include "base/RuntimeError.h"
#include "session/Session.h"
#include "base/UiServices.h"

namespace q7305 {

namespace {

// For the failures the code foresees; exceptions go to sg_MostrarError() instead.
void showError(const QString& text) {
  ui().message(text, QStringLiteral("Error!!!"), MsgIcon::Critical, MsgButtons::Ok);
}

// 3 gives "03"; a number above 99 is not cut.
QString twoDigits(int n) {
  return n < 10 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
}
QString lastTwo(int year) { return QString::number(year).right(2); }

// A date column's value; Null stays empty. A value that is no date cannot be named.
std::optional<QDate> dateOf(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return std::nullopt;
  if (v.typeId() == QMetaType::QDate) return v.toDate();
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
  // A date stored as text is parsed from its displayed form. Failing that, the exception ends the
  // whole name rather than leaving out a part unnoticed.
  if (auto d = parseDate(displayText(v))) return d;
  throw RuntimeError::typeMismatch();
}

// Month and year ("0309"); a Null date adds nothing.
QString monthYear(const QVariant& v) {
  const auto d = dateOf(v);
  return d ? twoDigits(d->month()) + lastTwo(d->year()) : QString();
}

// Day, month and year ("070309"); these dates must be there.
QString dayMonthYear(const QVariant& v) {
  const auto d = dateOf(v);
  // Unlike monthYear(), which skips a Null, this stops the naming with an error.
  if (!d) throw RuntimeError::invalidUseOfNull();
  return twoDigits(d->day()) + twoDigits(d->month()) + lastTwo(d->year());
}

// A count of 3 gives "03", any fraction is cut off, and Null adds nothing.
QString countText(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return {};
  return twoDigits(static_cast<int>(toDouble(v)));
}

}  // namespace

// "103005" becomes "135", so the length varies from none, at midnight, to six digits.
QString fileNameTimeDigits() { return requestTimeDigits().right(6).remove(u'0'); }

// The row is looked up by `sId` but the format comes from gsIdSolicitud, so both must name the
// same request. `sNombre` can be left half built when a later part throws.
bool fg_NombrarArchivo(const QString& sId, QString& sNombre) {
  try {
    if (sId.trimmed().isEmpty()) {
      showError(QStringLiteral("No es posible nombrar el archivo sin el ID de la Solicitud."));
      return false;
    }
    const QString hora = fileNameTimeDigits();
    const QString formato = gsIdSolicitud.right(2);
    if (formato != u"32" && formato != u"41") {
      showError(QStringLiteral(
          "No es posible nombrar el archivo, porque el ID de la Solicitud es incorrecto."));
      return false;
    }

    // A connection of its own, as the name is read apart from the session's work.
    Connection cn;
    cn.open(gsConexion);
    Recordset rs;
    const QString source = QStringLiteral("fg_NombrarArchivo");
    if (formato == u"32") {
      rs.open(cn,
              QStringLiteral("SELECT ID_SOLICITUD, RFC, CVE_TIPODEV, PERIODO_A, PERIODO_B, "
                             "TIPO_DECLARACION, F_PRESENTACION, NO_OPERACION FROM T_SOLICITUD_32 "
                             "WHERE ID_SOLICITUD = ?"),
              {sId}, source);
      if (rs.eof()) {
        showError(QStringLiteral(
            "Falló la consulta que extrae los datos necearios para nombrar el archivo."));
        return false;
      }
      // Fields are taken by their position in the SELECT, so the column order there must not
      // change alone. Periods of January and March 2009 add "0109" and "0309".
      sNombre = displayText(rs.field(1)) + displayText(rs.field(2)) + monthYear(rs.field(3)) +
                monthYear(rs.field(4));
      // Without a filing date the declaration type is left out as well; with 7 March 2009 the type
      // is followed by "070309".
      if (!rs.field(6).isNull() && rs.field(6).isValid())
        sNombre += displayText(rs.field(5)) + dayMonthYear(rs.field(6));
      sNombre += displayText(rs.field(7)) + QStringLiteral("H") + hora + formato;
      return true;
    }

    // The outer join keeps the request's row even when T_REMANENTES has none. Only the first row
    // is read, so the ORDER BY decides which one names the file: the lowest ID_REMANENTE.
    rs.open(
        cn,
        QStringLiteral(
            "SELECT T_SOLICITUD_41.ID_SOLICITUD, T_SOLICITUD_41.RFC, T_SOLICITUD_41.CVE_TIPODEV, "
            "T_SOLICITUD_41.EJERCICIO_DEL, T_SOLICITUD_41.EJERCICIO_AL, "
            "T_SOLICITUD_41.TIPO_DECLARACION, T_SOLICITUD_41.F_PRESENTACION, "
            "T_SOLICITUD_41.N_IMPORTES_COMPENSADOS, T_REMANENTES.EJERCICIO_DEL AS REM_DEL, "
            "T_REMANENTES.EJERCICIO_AL AS REM_AL, T_REMANENTES.F_PRESENTA "
            "FROM T_SOLICITUD_41 LEFT OUTER JOIN T_REMANENTES "
            "ON T_SOLICITUD_41.ID_SOLICITUD = T_REMANENTES.ID_SOLICITUD "
            "WHERE T_SOLICITUD_41.ID_SOLICITUD = ? ORDER BY T_REMANENTES.ID_REMANENTE"),
        {sId}, source);
    if (rs.eof()) {
      showError(QStringLiteral(
          "Falló la consulta que extrae los datos necesarios para nombrar el archivo."));
      return false;
    }
    sNombre = displayText(rs.field(1)) + displayText(rs.field(2));
    sNombre += monthYear(rs.field(3));
    sNombre += monthYear(rs.field(4));
    sNombre += displayText(rs.field(5));
    // Both this date and the one in field 10 must be present; the periods and the count between
    // them may be Null and then add nothing.
    sNombre += dayMonthYear(rs.field(6));
    sNombre += countText(rs.field(7));
    sNombre += monthYear(rs.field(8));
    sNombre += monthYear(rs.field(9));
    sNombre += dayMonthYear(rs.field(10));
    sNombre += QStringLiteral("H") + hora + formato;
    return true;
  } catch (const std::exception& e) {
    sg_MostrarError(QStringLiteral("fg_NombrarArchivo..."), e);
    return false;
  }
}

// The id passed in is ignored: the rows are those of gsIdSolicitud, read on the session's shared
// connection.
bool fg_ObtenerEjercicioMontoCompensado(const QString& /*sId*/, QString& sEjercicio,
                                        double& dMonto) {
  try {
    // Summed here rather than in SQL so that the amounts stay exact on both engines.
    Recordset rs;
    rs.open(gcnConexion,
            QStringLiteral("SELECT CANTIDAD_COMPENSA, EJERCICIO_AL FROM T_REMANENTES "
                           "WHERE ID_SOLICITUD = ?"),
            {gsIdSolicitud}, QStringLiteral("fg_ObtenerEjercicioMontoCompensado"));
    // No rows is a valid answer, unlike rows whose amounts are all Null, which end in the error
    // below.
    if (rs.eof()) {
      sEjercicio.clear();
      dMonto = 0;
      return true;
    }
    Currency total;
    bool anyAmount = false;
    int latest = 0;
    for (; !rs.eof(); rs.moveNext()) {
      // A Null amount is passed over: 100.10, Null and 50.05 total 150.15.
      if (!rs.field(0).isNull() && rs.field(0).isValid()) {
        total = total + Currency::fromVariant(rs.field(0));
        anyAmount = true;
      }
      // Null dates do not count, and 0 stands for no year found: 2007, Null and 2009 give 2009.
      if (const auto d = dateOf(rs.field(1))) latest = std::max(latest, d->year());
    }
    sEjercicio = latest > 0 ? QString::number(latest) : QString();
    // A notice whose amounts are all missing has no total.
    if (!anyAmount) throw RuntimeError::invalidUseOfNull();
    // Converted to double only once, after the exact sum, so rounding cannot build up from row to
    // row.
    dMonto = total.toDouble();
    return true;
  } catch (const std::exception& e) {
    sg_MostrarError(QStringLiteral("fg_ObtenerEjercicioMontoCompensado..."), e);
    return false;
  }
}

}  // namespace q7305
