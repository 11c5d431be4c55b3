#include "loader/ArchivosPrimeraVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <exception>

#include "base/ControlCharacters.h"
#include "base/Runtime.h"
#include "base/RuntimeError.h"
#include "base/UiServices.h"
#include "base/WholeFile.h"
#include "base/Windows1252.h"
#include "data/Connection.h"
#include "data/DatabaseBuilder.h"
#include "data/DbError.h"
#include "data/Recordset.h"
#include "loader/OrbeCodificaArchivos.h"
#include "loader/ValidacionArchivo.h"
#include "session/Generales.h"
#include "session/PassPhrases.h"
#include "session/Session.h"

namespace q7305 {

using namespace primeraversion;

namespace {

const QString kSectionMark = QStringLiteral(">>>>>");
const QString kCrLf = QStringLiteral("\r\n");

// A failure of the loader's own reading, shown in the standard error box before 9999.
// The numbers are the runtime's for the same faults.
[[noreturn]] void fail(long number, const QString& description) {
  throw RuntimeError(number, description, QStringLiteral("fg_CargarArchivoVersionUNO"));
}
constexpr long kOutOfRange = 9;  // a line or value beyond its table
constexpr long kNotFound = 53;   // a file that cannot be opened
constexpr long kNoPath = 76;     // a folder that does not exist

// A request table in whatever letters the section spells it: the table lookups take any case,
// so a section naming one in other letters would store into it all the same.
bool isRequestTable(const QString& table) {
  const QString t = table.toUpper();
  return t == u"T_SOLICITUD_32" || t == u"T_SOLICITUD_41";
}

// The header's columns, trimmed. For the request tables the abolished IDE 18B/18C pair,
// when named together after the first column, is dropped with the positions it held,
// so that the row values keep their columns.
QStringList headerColumns(const QString& table, const QString& header,
                          std::vector<int>& droppedPositions) {
  const QStringList names = header.split(u';');
  QStringList columns;
  for (qsizetype k = 0; k < names.size(); ++k) {
    if (isRequestTable(table) && k >= 1 && k + 1 < names.size() && names[k] == u"ANEXO_HIDE18B" &&
        names[k + 1] == u"ANEXO_HIDE18C") {
      droppedPositions.push_back(static_cast<int>(k));
      droppedPositions.push_back(static_cast<int>(k + 1));
      ++k;
      continue;
    }
    columns << names[k].trimmed();
  }
  return columns;
}

}  // namespace

bool isAbolishedAnnexSection(const QString& table) {
  static const QStringList refused = {QStringLiteral("T_ANEXO_HIDE17"),
                                      QStringLiteral("T_ANEXO_HIDE17A"),
                                      QStringLiteral("T_ANEXO_HIDE18"),
                                      QStringLiteral("T_ANEXO_HIDE18A"),
                                      QStringLiteral("T_ANEXO_HIDE18B"),
                                      QStringLiteral("T_ANEXO_HIDE18C"),
                                      QStringLiteral("T_ANEXO_HIDE17A_IMPUESTOS"),
                                      QStringLiteral("T_ANEXO_HIDE18A_IMPUESTOS"),
                                      QStringLiteral("T_ANEXO_HIDE18B_DETALLE"),
                                      QStringLiteral("T_ANEXO_HIDE18C_DETALLE")};
  // In any letters, as the table lookups find a table.
  return refused.contains(table, Qt::CaseInsensitive);
}

bool isNeverWrittenColumn(const QString& column) {
  static const QStringList never = {QStringLiteral("F_CAPTURA"), QStringLiteral("ID_REMANENTE"),
                                    QStringLiteral("ID_AUTONUMERICO"), QStringLiteral("ID_AUTO"),
                                    QStringLiteral("ID_CONSECUTIVO")};
  return never.contains(column.trimmed().toUpper());
}

QVariant firstVersionValue(const QString& text) {
  if (text.isEmpty()) return QVariant();
  if (!text.contains(u'$') || !isNumeric(text)) return text;
  QString plain = text;
  plain.remove(u'$');
  plain.remove(u',');
  // Only whole cents: a ".00" inside other decimals is part of the amount.
  if (plain.endsWith(QStringLiteral(".00"))) plain.chop(3);
  return plain;
}

FirstVersionText splitFirstVersionText(const QString& text) {
  FirstVersionText out;
  QString bars = text;
  bars.replace(kCrLf, QStringLiteral("|"));
  if (bars.size() > kLongitudMaxima) {
    out.code = kErrorEjecucion;
    out.failure =
        QStringLiteral("El contenido del archivo excede %1 caracteres.").arg(kLongitudMaxima);
    return out;
  }
  if (!bars.isEmpty() && !bars.endsWith(u'|')) {
    out.code = kErrorEjecucion;
    out.failure = QStringLiteral(
        "La última línea del contenido del archivo no termina con un salto de línea.");
    return out;
  }
  out.lines = bars.split(u'|');
  out.lines.removeLast();  // after the last line end

  const qsizetype count = out.lines.size();
  qsizetype i = 0;
  while (i < count) {
    if (!out.lines[i].startsWith(kSectionMark)) {
      ++i;
      continue;
    }
    FirstVersionSection section;
    section.table = out.lines[i].mid(kSectionMark.size()).trimmed();
    section.line = static_cast<int>(i + 1);
    if (isAbolishedAnnexSection(section.table)) {
      out.code = kSeccionRechazada;
      out.refusedTable = section.table;
      return out;
    }
    if (i + 1 >= count || out.lines[i + 1].startsWith(kSectionMark)) {
      out.code = kErrorEjecucion;
      out.failure =
          QStringLiteral("La sección %1 no tiene la línea de columnas.").arg(section.table);
      return out;
    }
    std::vector<int> dropped;
    section.columns = headerColumns(section.table, out.lines[i + 1], dropped);
    if (section.columns.contains(QString())) {
      out.code = kErrorEjecucion;
      out.failure = QStringLiteral("La línea de columnas de la sección %1 tiene un nombre vacío.")
                        .arg(section.table);
      return out;
    }

    for (i += 2; i < count && !out.lines[i].startsWith(kSectionMark); ++i) {
      const QString& line = out.lines[i];
      if (line.isEmpty()) continue;  // an empty line adds no row
      const QStringList parts = line.split(u';');
      // A row that ends in ";" has no value after it.
      const qsizetype used = parts.last().isEmpty() ? parts.size() - 1 : parts.size();
      QVariantList row(section.columns.size());  // missing values stay Null
      qsizetype position = 0;
      for (qsizetype k = 0; k < used; ++k) {
        if (std::find(dropped.begin(), dropped.end(), static_cast<int>(k)) != dropped.end())
          continue;
        if (position >= section.columns.size()) {
          out.sections.push_back(std::move(section));
          out.code = kErrorEjecucion;
          out.failure =
              QStringLiteral("La línea %1 tiene más valores que columnas la sección.").arg(i + 1);
          return out;
        }
        row[position++] = firstVersionValue(parts[k]);
      }
      section.rows.push_back(std::move(row));
    }
    out.sections.push_back(std::move(section));
  }
  return out;
}

QString firstVersionCopyPath(const QString& path) {
  return programFolder() + QStringLiteral("/ArchivosDBA/") +
         fg_QuitarExtension(fg_ObtenerNombreArchivo(path)) + QStringLiteral(".DV1");
}

int16_t fp_LeerArchivoDeTexto(QString& texto, const QString& path) {
  HourglassGuard busy;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    sg_MostrarError(QStringLiteral("fp_LeerArchivoDeTexto..."), kNotFound, kProgramSource,
                    QStringLiteral("No se encontró el archivo: ") + path);
    return kErrorEjecucion;
  }
  const QByteArray bytes = file.readAll();
  if (bytes.isEmpty()) {
    texto.clear();
    return kArchivoVacio;
  }
  OrbeCodificaArchivos codec;
  QString envelope = fromWindows1252(bytes);
  texto = codec.DecodificaTexto(envelope, firstVersionPassPhrase(), true);
  return codec.gi_ValorError > 0 ? codec.gi_ValorError : kCorrecto;
}

namespace {

// Stores the sections of `parsed` in file order; `request` receives the identifier of the
// request row, `currentTable` the section being stored. Returns 0, or 107 after its message;
// throws LoaderRefusal for a row not of the file's one request, else for a run-time failure.
// Table and column names are checked against the database's own lists; every value is a bound
// parameter.
int16_t storeSections(Connection& cn, const FirstVersionText& parsed, QString& request,
                      QString& currentTable) {
  const QString source = QStringLiteral("fg_CargarArchivoVersionUNO");
  for (const FirstVersionSection& section : parsed.sections) {
    currentTable = section.table;
    const bool requestTable = isRequestTable(section.table);
    // Every row is stored under the file's one request, whose row comes first, as in a file of
    // a later version: a row of another request would be stored under it, told as a success.
    // Its section names the table as a later version's file does; a request section after it,
    // in any letters, is a second request.
    if (request.isEmpty() && (!requestTable || section.table != section.table.toUpper()))
      throw firstSectionNotTheRequest(section.table);
    if (requestTable && !request.isEmpty()) throw moreThanOneRequest();
    // The section's recordset: no rows, every column of the table; opening it checks
    // the table name against the database's own list.
    if (!cn.hasTable(section.table))
      fail(RuntimeError::kInvalidArgument, QStringLiteral("No existe la tabla ") + section.table);
    if (isOfficeTable(section.table))
      fail(RuntimeError::kInvalidArgument,
           QStringLiteral("La tabla ") + section.table +
               QStringLiteral(" no puede cargarse desde un archivo."));
    // Only a table the program builds takes a file's rows: a view writes through into the request
    // tables on a server (a database file drops its rows), and another program's table holds
    // nothing of a request.
    if (!DatabaseBuilder::tableStatements(cn.engine()).contains(section.table.toUpper()))
      throw tableNotLoadable(section.table);
    Recordset rs;
    rs.openTable(cn, section.table, {}, QStringLiteral("1 = 0"));
    std::vector<std::pair<qsizetype, int>> written;  // header position, field index
    qsizetype idPosition = -1;
    for (qsizetype k = 0; k < section.columns.size(); ++k) {
      const int field = rs.fieldIndex(section.columns[k]);
      if (field < 0)
        fail(RuntimeError::kInvalidArgument, QStringLiteral("No existe la columna ") +
                                                 section.columns[k] +
                                                 QStringLiteral(" en la tabla ") + section.table);
      for (const auto& w : written)
        if (w.second == field)
          fail(RuntimeError::kInvalidArgument, QStringLiteral("La columna ") + section.columns[k] +
                                                   QStringLiteral(" se repite en la sección ") +
                                                   section.table);
      if (rs.fieldNames()[field] == u"ID_SOLICITUD") idPosition = k;
      if (!isNeverWrittenColumn(rs.fieldNames()[field])) written.emplace_back(k, field);
    }
    if (idPosition < 0) throw sectionWithoutRequestColumn(section.table);

    for (const QVariantList& row : section.rows) {
      const QVariant& id = row[idPosition];
      if (requestTable) {
        if (!request.isEmpty()) throw moreThanOneRequest();
        if (id.isNull())
          fail(RuntimeError::kInvalidArgument, QStringLiteral("La solicitud de la sección ") +
                                                   section.table +
                                                   QStringLiteral(" no tiene identificador."));
        request = id.toString();
        // The last two characters of an identifier tell its format everywhere.
        if (request.right(2) != section.table.right(2))
          fail(RuntimeError::kInvalidArgument, QStringLiteral("La solicitud ") + request +
                                                   QStringLiteral(" no corresponde a la tabla ") +
                                                   section.table + '.');
        const QVariant stored =
            cn.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + cn.quoted(section.table) +
                          QStringLiteral(" WHERE ID_SOLICITUD = ?"),
                      {request}, source);
        if (stored.toLongLong() != 0) {
          ui().message(
              QStringLiteral("Los datos del archivo indicado no pueden cargarse en la base "
                             "de datos.") +
                  kCrLf + QStringLiteral("Corresponden a la solicitud: ") + request +
                  QStringLiteral(" que ya se encuentra registrada."),
              QStringLiteral("Aviso!!!"), MsgIcon::Critical, MsgButtons::Ok);
          ui().resetCursor();
          return kSolicitudRegistrada;
        }
      } else if (id.isNull() || id.toString() != request) {
        throw rowOfAnotherRequest();
      }
      // A text holding a control character below 32 but the tab is refused, on both engines
      // alike (PostgreSQL would refuse a NUL, SQLite store it).
      for (const auto& [position, field] : written) {
        const QString text = row[position].toString();
        if (const qsizetype at = firstRefusedControlCharacter(text); at >= 0)
          fail(RuntimeError::kInvalidArgument,
               QStringLiteral("Campo: %1 de la tabla %2: carácter de control (código %3) en la "
                              "posición %4")
                   .arg(rs.fieldNames()[field], section.table)
                   .arg(text[at].unicode())
                   .arg(at + 1));
      }
      // Each value is converted to its column's kind; one it does not take is refused.
      rs.addNew();
      for (const auto& [position, field] : written) rs.setField(field, row[position]);
      rs.updateByKey();
    }
    // The last section of a text cut by a problem may have lost its rows: the problem is told.
    const bool cut = &section == &parsed.sections.back() && parsed.code == kErrorEjecucion;
    if (requestTable && request.isEmpty() && !cut) throw requestSectionWithoutItsRow(section.table);
  }
  return kCorrecto;
}

}  // namespace

int16_t fg_CargarArchivoVersionUNO(const QString& path, QString* currentTable) {
  HourglassGuard busy;
  QString table;
  QString text;
  const int16_t read = fp_LeerArchivoDeTexto(text, path);
  if (read != kCorrecto) return read;
  try {
    // The decoded copy, as the codec gave it; the folder is the validation's own.
    const QString copyPath = firstVersionCopyPath(path);
    const QString folder = QFileInfo(copyPath).path();
    if (!QDir(folder).exists())
      fail(kNoPath, QStringLiteral("No se encontró la ruta de acceso: ") + folder);
    if (!writeWholeFile(copyPath, toWindows1252(text), nullptr, kPrivateFile))
      throw RuntimeError::pathFileAccess(copyPath);

    const FirstVersionText parsed = splitFirstVersionText(text);
    QString request;
    if (!parsed.sections.empty()) {
      const int16_t stored = storeSections(gcnConexion, parsed, request, table);
      if (stored != kCorrecto) return stored;
    }
    if (parsed.code == kErrorEjecucion) fail(kOutOfRange, parsed.failure);
    if (parsed.code != kCorrecto) return parsed.code;
    if (request.isEmpty()) throw noRequestSection();
    gsIdSolicitud = request;
    return kCorrecto;
  } catch (const LoaderRefusal&) {
    if (currentTable) *currentTable = table;
    throw;
  } catch (const std::exception& e) {
    sg_MostrarError(QStringLiteral("fg_CargarArchivoVersionUNO..."), e);
    return kErrorEjecucion;
  }
}

}  // namespace q7305
