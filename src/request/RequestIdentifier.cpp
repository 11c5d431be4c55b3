#include "request/RequestIdentifier.h"

#include "base/Clock.h"
#include "base/RuntimeError.h"
#include "base/UiServices.h"
#include "data/CatalogStatement.h"
#include "data/Recordset.h"
#include "data/SqlDialect.h"
#include "data/UnitOfWork.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305 {

namespace {

const QString kIdColumn = QStringLiteral("ID_SOLICITUD");
constexpr int kCodigoYaRegistrada = 107;  // the loader's code for a request already received

// Suffixes of the annex detail tables that carry a request's rows under their main table.
const char* const kDetailSuffixes[] = {"_DETALLE", "_PP", "_RETENCIONES", "_SOCIEDADES",
                                       "_IMPUESTOS"};

bool knownFormat(const QString& sFormato) { return sFormato == u"32" || sFormato == u"41"; }

Connection& sessionConnection() { return gcnConexion; }

int moveRows(Connection& cn, const QString& table, const QString& from, const QString& to) {
  return cn.execute(
      QStringLiteral("UPDATE %1 SET ID_SOLICITUD = ? WHERE ID_SOLICITUD = ?").arg(table),
      {to, from}, QStringLiteral("fg_GeneraNuevoID"));
}

// The table named by one row of SQL_ELIMINAR_SOLICITUDES: a delete statement cut off
// right after "ID_SOLICITUD =". Anything else, or a table the database does not have,
// is refused: only the table name is taken from the row, never its text.
QString deletionTable(Connection& cn, const QString& statement) {
  const QString table =
      cn.tableName(catalogStatementTable(statement, CatalogStatementKind::Delete));
  if (table.isEmpty() || !cn.column(table, kIdColumn)) {
    throw RuntimeError(RuntimeError::kInvalidArgument,
                       QStringLiteral("La instrucción de borrado no es válida: ") + statement,
                       QStringLiteral("SQL_ELIMINAR_SOLICITUDES"));
  }
  return table;
}

}  // namespace

QString requestTimeDigits() { return now().toString(QStringLiteral("ddMMyyyyHHmmss")); }

const QStringList& annexMainTables() {
  static const QStringList tables = {
      QStringLiteral("T_ANEXO_HTSS"),       QStringLiteral("T_ANEXO_HTIVA1"),
      QStringLiteral("T_ANEXO_HTIA2"),      QStringLiteral("T_ANEXO_HTIA2BIS"),
      QStringLiteral("T_ANEXO_HTIVA"),      QStringLiteral("T_ANEXO_HTIVAA"),
      QStringLiteral("T_ANEXO_HTIVAB"),     QStringLiteral("T_ANEXO_HTIVAC"),
      QStringLiteral("T_ANEXO_HTIVAD"),     QStringLiteral("T_ANEXO_HTRADIV"),
      QStringLiteral("T_ANEXO_HTISR8BIS"),  QStringLiteral("T_ANEXO_HTRDIV"),
      QStringLiteral("T_ANEXO_HTISR8ABIS"), QStringLiteral("T_ANEXO_HTISR8B"),
      QStringLiteral("T_ANEXO_HTISR8C"),    QStringLiteral("T_ANEXO_HTRRC1"),
      QStringLiteral("T_ANEXO_HTISR9BIS"),  QStringLiteral("T_ANEXO_HTIRC1"),
      QStringLiteral("T_ANEXO_HTISR9B"),    QStringLiteral("T_ANEXO_HTISR9C"),
      QStringLiteral("T_ANEXO_HTRAC"),      QStringLiteral("T_ANEXO_HTISR10BIS"),
      QStringLiteral("T_ANEXO_HTISR10A"),   QStringLiteral("T_ANEXO_HTISR10B"),
      QStringLiteral("T_ANEXO_HTRC"),       QStringLiteral("T_ANEXO_HTIRC"),
      QStringLiteral("T_ANEXO_HTAC"),       QStringLiteral("T_ANEXO_HTISR10F"),
      QStringLiteral("T_ANEXO_HIDE16"),     QStringLiteral("T_ANEXO_HIDE16A"),
      QStringLiteral("T_ANEXO_HIDE17"),     QStringLiteral("T_ANEXO_HIDE17A"),
      QStringLiteral("T_ANEXO_HIDE18"),     QStringLiteral("T_ANEXO_HIDE18A"),
      QStringLiteral("T_ANEXO_HIETU19"),    QStringLiteral("T_ANEXO_HIETU19A"),
  };
  return tables;
}

QStringList requestDependentTables(Connection& cn) {
  QStringList out;
  for (const QString& main : annexMainTables()) {
    for (const char* suffix : kDetailSuffixes) {
      const QString detail = cn.tableName(main + QLatin1String(suffix));
      if (!detail.isEmpty() && cn.column(detail, kIdColumn)) out << detail;
    }
  }
  for (const auto* name : {"T_REMANENTES", "T_DATOS_KOR"}) {
    const QString table = cn.tableName(QLatin1String(name));
    if (!table.isEmpty() && cn.column(table, kIdColumn)) out << table;
  }
  return out;
}

namespace {
// The request's row read inside the caller's transaction, `lock` after the statement.
bool readRequestRow(Connection& cn, const QString& id, const QString& lock, const QString& source) {
  const QString format = id.right(2);
  return knownFormat(format) &&
         cn.scalar(QStringLiteral("SELECT ID_SOLICITUD FROM T_SOLICITUD_%1 WHERE ID_SOLICITUD = ?")
                           .arg(format) +
                       lock,
                   {id}, source)
             .isValid();
}
}  // namespace

void showRequestGone(const QString& id, RowStore store) {
  ui().message(
      QStringLiteral("No es posible ") +
          (store == RowStore::Delete ? QStringLiteral("eliminar") : QStringLiteral("guardar")) +
          QStringLiteral(" los datos, porque la solicitud ") + id +
          QStringLiteral(" ya no existe en la base de datos.") +
          QStringLiteral("\r\n\r\nPor favor cierre la ventana."),
      QStringLiteral("Aviso!!!"), MsgIcon::Critical, MsgButtons::Ok);
}

bool requestStillStored(Connection& cn, const QString& id, const QString& source, RowStore store) {
  if (keepRequestRow(cn, id, source)) return true;
  showRequestGone(id, store);
  return false;
}

bool lockRequestRow(Connection& cn, const QString& id, const QString& source) {
  return readRequestRow(cn, id, dialect::lockRowsRead(cn.engine()), source);
}

bool keepRequestRow(Connection& cn, const QString& id, const QString& source) {
  return readRequestRow(cn, id, dialect::keepRowsRead(cn.engine()), source);
}

bool requestStored(Connection& cn, const QString& id, const QString& source) {
  return readRequestRow(cn, id, QString(), source);
}

QString storedControlNumber(Connection& cn, const QString& id, const QString& source) {
  return cn
      .scalar(QStringLiteral("SELECT KOR_NOCONTROL FROM T_DATOS_KOR WHERE ID_SOLICITUD = ?"), {id},
              source)
      .toString();
}

QString fg_GeneraNuevoID(const QString& sPrefijo, const QString& sIdActual, const QString& sFormato,
                         bool bRenombrar) {
  try {
    const QString nuevo = sPrefijo + requestTimeDigits() + sFormato;
    if (!bRenombrar) return nuevo;
    if (!knownFormat(sFormato)) throw RuntimeError::invalidArgument();

    Connection& cn = sessionConnection();
    int moved = 0;
    {
      UnitOfWork tx(cn);
      moved += moveRows(cn, QStringLiteral("T_SOLICITUD_") + sFormato, sIdActual, nuevo);
      const QStringList& annexes = annexMainTables();
      for (qsizetype i = 0; i < annexes.size(); ++i) {
        const int n = moveRows(cn, annexes[i], sIdActual, nuevo);
        // The last annex (ANEXO 14A) does not count towards "something was moved".
        if (i + 1 < annexes.size()) moved += n;
      }
      // Rows hanging from the request and its annexes move with them, so none is orphaned.
      for (const QString& table : requestDependentTables(cn)) moveRows(cn, table, sIdActual, nuevo);
      tx.commit();
    }

    if (moved == 0) {
      ui().message(QStringLiteral("Falló la generación del nuevo ID."), QStringLiteral("Error!!!"),
                   MsgIcon::Critical, MsgButtons::Ok);
    } else {
      const QString crlf = QStringLiteral("\r\n");
      ui().message(
          QStringLiteral("Se asignó correctamente un nuevo ID a la solicitud seleccionada.") +
              crlf + crlf + QStringLiteral("ID Original: ") + sIdActual + crlf +
              QStringLiteral("ID Nuevo:   ") + nuevo + crlf + crlf +
              QStringLiteral("Por favor verifique todos los datos del Formato ") + sFormato +
              QStringLiteral(" y Anexos correspondientes."),
          QStringLiteral("Aviso!!!"), MsgIcon::Information, MsgButtons::Ok);
    }
    return nuevo;
  } catch (const std::exception& e) {
    sg_MostrarError(QStringLiteral("fg_GeneraNuevoID..."), e);
    return {};
  }
}

bool fg_EliminarSolicitud(const QString& sFormato, int lCodigo) {
  if (sFormato.isEmpty() || lCodigo == kCodigoYaRegistrada) return true;
  // A request with no row is nothing to delete, and no failure.
  return deleteRequest(sFormato, gsIdSolicitud, false) != RequestDeletion::Failed;
}

RequestDeletion deleteRequest(const QString& sFormato, const QString& id, bool keepNumbered) {
  const QString source = QStringLiteral("fg_EliminarSolicitud");
  try {
    if (!knownFormat(sFormato)) throw RuntimeError::invalidArgument();
    Connection& cn = sessionConnection();
    const QString requestTable = QStringLiteral("T_SOLICITUD_") + sFormato;

    UnitOfWork tx(cn);
    // The request row first, then its control number: the order of a number's write, so that
    // a number recorded at the same instant either waits for the delete or is seen by it.
    if (!cn.scalar(QStringLiteral("SELECT ID_SOLICITUD FROM %1 WHERE ID_SOLICITUD = ?")
                           .arg(requestTable) +
                       dialect::lockRowsRead(cn.engine()),
                   {id}, source)
             .isValid())
      return RequestDeletion::Gone;
    if (keepNumbered && !storedControlNumber(cn, id, source).isEmpty())
      return RequestDeletion::HasControlNumber;

    // Every listed table is checked before anything is deleted.
    QStringList tables;
    Recordset rs;
    rs.open(cn, QStringLiteral("SELECT * FROM SQL_ELIMINAR_SOLICITUDES"), {}, source);
    for (; !rs.eof(); rs.moveNext()) tables << deletionTable(cn, rs.field(0).toString());
    rs.close();

    const QString del = QStringLiteral("DELETE FROM %1 WHERE ID_SOLICITUD = ?");
    cn.execute(del.arg(requestTable), {id}, source);
    // The request's control-number row goes with the request row (cascade trigger) on
    // both engines: one kept for a deleted request would block loading its file again.
    for (const QString& table : tables) cn.execute(del.arg(table), {id}, source);
    tx.commit();
    return RequestDeletion::Deleted;
  } catch (const std::exception& e) {
    sg_MostrarError(source + QStringLiteral("..."), e);
    return RequestDeletion::Failed;
  }
}

}  // namespace q7305
