/*
 * Exports one request from the database to an enciphered file. The public entry point has the
 * sections gathered first: the request's own row, then the rows of the tables that the catalog
 * names for its annexes. Each section is read whole, turned into text values and checked for
 * characters the file cannot carry before it joins the result. The sections are then laid out as
 * plain lines, enciphered and written in one go. Problems found along the way are thrown, and the
 * entry point turns them into an error box and an outcome.
 */
#include "request/RequestFileWriter.h"

#include <algorithm>

#include "base/StorableText.h"
#include "base/UiServices.h"
#include "data/CatalogStatement.h"
#include "data/Recordset.h"
#include "session/Generales.h"
#include "session/PassPhrases.h"
#include "session/Session.h"

namespace q7305 {

namespace {

const QString kLabel = QStringLiteral("ps_GenerarArchivoEncriptado...");
const QString kSource = QStringLiteral("ps_GenerarArchivoEncriptado");
const QString kCrLf = QStringLiteral("\r\n");

constexpr long kErrCatalog = 3078;            // a catalog text naming no table of the database
constexpr long kErrNoPassPhrase = 5;          // a setting the writer needs is missing
constexpr long kErrUnstorableCharacter = 13;  // a stored value the file cannot carry

// A value holding a character the file cannot carry (a control character, which would make
// the office refuse the whole file, or one the code page lacks, which would arrive as "?")
// is refused before anything is written, naming where it is and marking each such character
// by its code. `annex` is the catalog's ID_ANEXO, empty for the request's own row.
void refuseUnstorableCharacters(const RequestFileSection& s, const QString& annex) {
  for (const QStringList& row : s.rows)
    for (qsizetype k = 0; k < row.size(); ++k) {
      const QString& value = row[k];
      // A negative result means the value is storable, so the marked copy and the position are
      // worked out only for a value that will be refused.
      if (firstUnstorableCharacter(value) < 0) continue;
      char32_t first = 0;
      qsizetype position = 0;  // in characters, as the taxpayer counts them
      const QString shown = markedUnstorableCharacters(value, &first, &position);
      const QString where =
          annex.isEmpty()
              ? QStringLiteral("de la solicitud (tabla ") + s.table + u')'
              : QStringLiteral("del anexo ") + annex + QStringLiteral(" (tabla ") + s.table + u')';
      // The throw ends the export at the first bad value, going row by row and left to right
      // within a row. The size test on k keeps the message from reading past the column names.
      throw DbError(kErrUnstorableCharacter, kSource,
                    QStringLiteral("No se generó el archivo: el campo ") +
                        (k < s.columns.size() ? s.columns[k] : QString()) + u' ' + where +
                        QStringLiteral(" contiene un carácter que el archivo no puede llevar "
                                       "(código %1) en la posición %2.")
                            .arg(uint(first))
                            .arg(position) +
                        kCrLf + QStringLiteral("Valor: ") + shown + kCrLf + kCrLf +
                        QStringLiteral("Corrija el dato en la captura y genere nuevamente el "
                                       "archivo."));
    }
}

// One section read with SELECT * and the request's identifier bound.
RequestFileSection readSection(Connection& cn, const QString& table, const QString& idSolicitud) {
  Recordset rs;
  // The identifier is bound as a parameter, but a table name cannot be, so it goes into the SQL
  // text and has to be quoted.
  rs.open(cn,
          QStringLiteral("SELECT * FROM ") + cn.quoted(table) + QStringLiteral(" WHERE ") +
              cn.quoted(QStringLiteral("ID_SOLICITUD")) + QStringLiteral(" = ?"),
          {idSolicitud}, kSource);
  RequestFileSection s;
  s.table = table;
  s.columns = rs.fieldNames();
  const int n = rs.fieldCount();
  // Column kinds are fetched once, as they hold for every row and decide how each value becomes
  // text.
  std::vector<ColumnKind> kinds;
  kinds.reserve(n);
  for (int i = 0; i < n; ++i) kinds.push_back(rs.fieldInfo(i).kind);
  s.rows.reserve(rs.rows().size());
  // Values stay in field order, so value i of a row belongs to column i; the refusal message
  // relies on this to name the column.
  for (const QVariantList& row : rs.rows()) {
    QStringList values;
    values.reserve(n);
    for (int i = 0; i < n; ++i) values << requestFileValue(row.value(i), kinds[i]);
    s.rows.push_back(std::move(values));
  }
  return s;
}

struct CatalogRow {
  QString idAnexo;
  QStringList tables;
};

// The catalog's rows in ID_ANEXO order (compared by character code, the same on
// every engine), each with the tables it names, checked against the database.
std::vector<CatalogRow> catalogRows(Connection& cn) {
  Recordset rs;
  rs.open(cn, QStringLiteral("SELECT * FROM CAT_SQL_ANEXOS"), {}, kSource);
  const int nTablasField = rs.fieldIndex(QStringLiteral("N_TABLAS"));
  if (nTablasField < 0)
    throw DbError(kErrCatalog, kSource,
                  QStringLiteral("El catálogo CAT_SQL_ANEXOS no tiene la columna N_TABLAS."));
  std::vector<CatalogRow> rows;
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
    CatalogRow row;
    row.idAnexo = rs.field(0).toString();
    const int n = rs.field(nTablasField).toInt();
    // Columns are matched by position as well as by name: field i must be SQL_i, field 0 being the
    // annex identifier. With fields ID_ANEXO, SQL_1, SQL_2, N_TABLAS and a count of 3, field 3 is
    // N_TABLAS instead of SQL_3, so the catalog is refused. A count of 0 gives an annex without
    // tables.
    for (int i = 1; i <= n; ++i) {
      const QString column = QStringLiteral("SQL_%1").arg(i);
      if (i >= rs.fieldCount() || rs.fieldNames().at(i).compare(column, Qt::CaseInsensitive) != 0)
        throw DbError(kErrCatalog, kSource,
                      QStringLiteral("El catálogo CAT_SQL_ANEXOS no tiene la columna ") + column +
                          QStringLiteral(" que usa el anexo ") + row.idAnexo + QStringLiteral("."));
      const QString text = rs.field(i).toString();
      const QString table = cn.tableName(catalogStatementTable(text, CatalogStatementKind::Select));
      if (table.isEmpty())
        throw DbError(kErrCatalog, kSource,
                      QStringLiteral("La consulta del anexo ") + row.idAnexo +
                          QStringLiteral(" en CAT_SQL_ANEXOS no es válida: ") + text);
      row.tables << table;
    }
    rows.push_back(std::move(row));
  }
  // Character order puts "10" before "2". The stable sort keeps rows with equal identifiers in the
  // order the query returned them.
  std::stable_sort(rows.begin(), rows.end(), [](const CatalogRow& a, const CatalogRow& b) {
    return a.idAnexo.compare(b.idAnexo, Qt::CaseSensitive) < 0;
  });
  return rows;
}

}  // namespace

QString requestTableFor(const QString& idSolicitud) {
  // An identifier shorter than two characters is compared whole, so an empty one gives
  // T_SOLICITUD_41.
  return idSolicitud.right(2) == QLatin1String("32") ? QStringLiteral("T_SOLICITUD_32")
                                                     : QStringLiteral("T_SOLICITUD_41");
}

std::vector<RequestFileSection> exportRequestSections(Connection& cn, const QString& requestTable,
                                                      const QString& idSolicitud) {
  // Only these two names are accepted, because the name becomes part of the SQL text.
  if (requestTable != QLatin1String("T_SOLICITUD_32") &&
      requestTable != QLatin1String("T_SOLICITUD_41"))
    throw DbError(kErrCatalog, kSource,
                  QStringLiteral("Tabla de solicitudes desconocida: ") + requestTable);
  std::vector<RequestFileSection> sections;
  RequestFileSection request = readSection(cn, requestTable, idSolicitud);
  // The empty list is how the caller learns that the request does not exist; the catalog is not
  // read in that case.
  if (request.rows.empty()) return sections;
  refuseUnstorableCharacters(request, QString());
  sections.push_back(std::move(request));
  for (const CatalogRow& row : catalogRows(cn)) {
    for (const QString& table : row.tables) {
      RequestFileSection s = readSection(cn, table, idSolicitud);
      // The check comes before the move, which would leave the section without its rows.
      refuseUnstorableCharacters(s, row.idAnexo);
      if (!s.rows.empty()) sections.push_back(std::move(s));
    }
  }
  return sections;
}

QString requestFileWrittenMessage(const QString& idSolicitud, const QString& path) {
  return QStringLiteral("Se generó correctamente el archivo de la solicitud: ") + idSolicitud +
         kCrLf + kCrLf + QStringLiteral("El archivo se encuentra en la siguiente ruta: ") + kCrLf +
         kCrLf + path + kCrLf + kCrLf +
         QStringLiteral(
             "Por favor grábelo en un disco compacto y entréguelo con su solicitud "
             "respectiva en la ZELTOR que le corresponde.");
}

RequestFileOutcome ps_GenerarArchivoEncriptado(const QString& path, const QString& requestTable,
                                               const QString& idSolicitud) {
  HourglassGuard hourglass;
  try {
    gsIdSolicitud = idSolicitud;
    const std::vector<RequestFileSection> sections =
        exportRequestSections(gcnConexion, requestTable, idSolicitud);
    // This return comes before the pass phrase is fetched, so gsIdSolicitud has already changed
    // while gsLlaveArchivo keeps its earlier value.
    if (sections.empty()) return RequestFileOutcome::NoRequest;
    gsLlaveArchivo = requestFilePassPhrase(currentRequestFileVersion().number);
    // Without its setting the cipher would fall back on another key, and the office
    // could not read the file.
    if (gsLlaveArchivo.isEmpty())
      throw DbError(kErrNoPassPhrase, kSource,
                    QStringLiteral("Falta la llave de los archivos de solicitud (") +
                        QLatin1String(keys::kLlaveArchivo261) +
                        QStringLiteral(") en el archivo de configuración Q7305.INI."));
    // Separator and pass phrase both come from the current version, since a reader picks them by
    // the version in the tag.
    const QByteArray bytes = encipherRequestFile(
        requestFilePlainLines(sections, currentRequestFileVersion().separator), gsLlaveArchivo);
    writeFileReplacing(path, bytes);
  } catch (...) {
    // Every exception from the steps above ends here, so the caller sees Failed instead of a
    // throw.
    sg_MostrarError(kLabel);
    return RequestFileOutcome::Failed;
  }
  // Shown outside the try block, after the write has returned, so a problem in showing it is not
  // reported as a failed export.
  ui().message(requestFileWrittenMessage(idSolicitud, path), QStringLiteral("Aviso!!!"),
               MsgIcon::Information, MsgButtons::Ok);
  return RequestFileOutcome::Written;
}

}  // namespace q7305
