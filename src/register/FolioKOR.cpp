/*
 * Records or clears a request's control number as one transaction that is repeated when a
 * concurrent one wins. Each attempt locks in the request row, reads the stored number again,
 * decides whether this user may write, and looks for another taxpayer holding the number before
 * writing. Refusals come back as flags in the result, while database errors other than a lost race
 * are thrown.
 */
#include "register/FolioKOR.h"

#include <QThread>

#include "data/Connection.h"
#include "data/Recordset.h"
#include "data/SqlDialect.h"
#include "data/UnitOfWork.h"
#include "request/RequestIdentifier.h"
#include "session/ProfileGate.h"

namespace q7305 {

namespace {
const QString kSource = QStringLiteral("fp_EjecutaSQLFolio");
// Attempts of one write, and the pause before each new one (it grows, so that two
// offices that collided do not collide again in step).
constexpr int kAttempts = 5;
// Doubled after each lost attempt: 20, 40, 80 and 160 ms; the fifth loss returns without waiting.
constexpr unsigned long kFirstPauseMs = 20;
}  // namespace

bool mayReplaceControlNumber(const QString& profile) {
  return fg_PerfilAdmitido(profile,
                           {QStringLiteral("ADMINISTRACION"), QStringLiteral("SUPERVISION")});
}

QString controlNumberReplaceRefusal() {
  return QStringLiteral(
      "No tiene privilegios para modificar el Número de Control de la solicitud seleccionada.");
}

// The format becomes part of the table name and so must be one that exists, such as 32; a scalar
// without a row comes back invalid.
bool requestExists(Connection& cn, const QString& fmt, const QString& id) {
  return cn
      .scalar(
          QStringLiteral("SELECT ID_SOLICITUD FROM T_SOLICITUD_%1 WHERE ID_SOLICITUD = ?").arg(fmt),
          {id}, kSource)
      .isValid();
}

QString otherTaxpayerWithNumber(Connection& cn, const QString& fmt, const QString& id,
                                const QString& folio) {
  const QVariant rfc =
      cn.scalar(QStringLiteral("SELECT RFC FROM T_SOLICITUD_%1 WHERE ID_SOLICITUD = ?").arg(fmt),
                {id}, kSource);
  // Without the request there is no RFC to compare with, so no conflict is reported; the write has
  // already noted the request as not found.
  if (!rfc.isValid()) return {};
  Recordset rs;
  rs.open(
      cn,
      QStringLiteral("SELECT RFC,NOMBRE FROM GENERALES_F%1 WHERE KOR_NOCONTROL = ? AND RFC <> ?")
          .arg(fmt),
      {folio, rfc.toString()}, kSource);
  if (rs.eof()) return {};
  return rs.field(0).toString() + QStringLiteral(" - ") + rs.field(1).toString();
}

ControlNumberWrite writeControlNumber(Connection& cn, const QString& id, const QString& folio,
                                      const QString& seen, const QString& user, bool remove,
                                      const QString& profile) {
  const bool mayReplace = mayReplaceControlNumber(profile);
  const QString fmt = id.right(2);
  const QString now = dialect::currentDateTime(cn.engine());
  for (int attempt = 1;; ++attempt) {
    // A fresh result per attempt, so that nothing found in an undone transaction reaches the
    // caller.
    ControlNumberWrite w;
    try {
      UnitOfWork tx(cn);
      dialect::makeSerializable(cn, kSource);
      // The request row first, then T_DATOS_KOR: the order of the request's delete and of
      // its re-keying, so that none of them waits for the other in turn.
      const bool found = keepRequestRow(cn, id, kSource);
      if (remove) {
        // The number is part of the condition: if another was stored meanwhile, no row matches and
        // rows stays 0.
        w.rows = cn.execute(
            QStringLiteral("UPDATE T_DATOS_KOR SET KOR_NOCONTROL = NULL, F_CAPTURA = ") + now +
                QStringLiteral(", UID = ? WHERE KOR_NOCONTROL = ? AND ID_SOLICITUD = ?"),
            {user, folio, id}, kSource);
      } else {
        w.requestFound = found;
        // Decided on the number as stored: another clerk may have recorded, replaced or
        // removed it since the clerk's list was read.
        const QString stored = found ? storedControlNumber(cn, id, kSource).trimmed() : QString();
        // At most one of these two flags is set, depending on the profile. With 105 stored and 100
        // seen, a profile that may replace gets changed and storedNumber 105; any other gets
        // refused, whatever it saw.
        w.refused = !mayReplace && !stored.isEmpty();
        w.changed = found && mayReplace && stored != seen.trimmed();
        if (w.changed) w.storedNumber = stored;
        if (found && !w.refused && !w.changed)
          w.otherTaxpayer = otherTaxpayerWithNumber(cn, fmt, id, folio);
        // Nothing has been written yet at this point; the rollback just ends the transaction
        // before the reason is returned.
        if (!w.requestFound || w.refused || w.changed || !w.otherTaxpayer.isEmpty()) {
          tx.rollback();
          return w;
        }
        // The request may exist without a row in T_DATOS_KOR, so the row's presence chooses
        // between insert and update.
        if (!cn.scalar(
                   QStringLiteral("SELECT ID_SOLICITUD FROM T_DATOS_KOR WHERE ID_SOLICITUD = ?"),
                   {id}, kSource)
                 .isValid())
          w.rows = cn.execute(
              QStringLiteral(
                  "INSERT INTO T_DATOS_KOR(ID_SOLICITUD,KOR_NOCONTROL,UID) VALUES(?,?,?)"),
              {id, folio, user}, kSource);
        else
          w.rows = cn.execute(QStringLiteral("UPDATE T_DATOS_KOR SET F_CAPTURA=") + now +
                                  QStringLiteral(",KOR_NOCONTROL=?, UID=? WHERE ID_SOLICITUD = ?"),
                              {folio, user, id}, kSource);
      }
      // Inside the try because a serialization conflict may surface only at commit, and must then
      // be retried like one from a statement.
      tx.commit();
      return w;
    } catch (const DbError& e) {
      if (!dialect::isSerializationFailure(e)) throw;
      if (attempt == kAttempts) {
        ControlNumberWrite lost;
        lost.contended = true;
        return lost;
      }
    }
    // Reached only after a lost race; the attempt's transaction object is already out of scope, so
    // the wait happens outside it.
    QThread::msleep(kFirstPauseMs << (attempt - 1));
  }
}

}  // namespace q7305
