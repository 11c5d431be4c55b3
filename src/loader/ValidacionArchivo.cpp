#include "loader/ValidacionArchivo.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Clock.h"
#include "base/ControlCharacters.h"
#include "base/Currency.h"
#include "base/Runtime.h"
#include "base/RuntimeError.h"
#include "base/UiServices.h"
#include "base/Windows1252.h"
#include "controls/Validators.h"
#include "data/BulkInsert.h"
#include "data/CatalogStatement.h"
#include "data/DatabaseBusy.h"
#include "data/DbError.h"
#include "data/Recordset.h"
#include "loader/ArchivosPrimeraVersion.h"
#include "session/Generales.h"
#include "session/ProfileGate.h"
#include "session/Session.h"

namespace q7305 {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kSource = QStringLiteral("ps_ValidarArchivo");

bool isRequestTable(const QString& table) {
  return table == u"T_SOLICITUD_32" || table == u"T_SOLICITUD_41";
}

// Columns the database fills: never checked, never stored.
bool isFilledByDatabase(const QString& column) {
  static const QStringList names = {QStringLiteral("F_CAPTURA"), QStringLiteral("ID_REMANENTE"),
                                    QStringLiteral("ID_AUTONUMERICO"), QStringLiteral("ID_AUTO"),
                                    QStringLiteral("ID_CONSECUTIVO")};
  return names.contains(column.toUpper());
}

bool isVersion(const RequestFileVersion& v, std::initializer_list<const char*> numbers) {
  for (const char* n : numbers)
    if (v.number == QLatin1String(n)) return true;
  return false;
}

// The tables CAT_SQL_ANEXOS lists, as the database spells them. A catalog row that names
// an office table lists nothing: its annex cannot be loaded.
QStringList annexTables(Connection& cn) {
  Recordset rs;
  rs.open(cn, QStringLiteral("SELECT * FROM CAT_SQL_ANEXOS"), {}, kSource);
  const int count = rs.fieldIndex(QStringLiteral("N_TABLAS"));
  QStringList tables;
  for (; !rs.eof(); rs.moveNext()) {
    const int n = count < 0 ? 0 : rs.field(count).toInt();
    QStringList annex;
    bool office = false;
    for (int i = 1; i <= n; ++i) {
      const int f = rs.fieldIndex(QStringLiteral("SQL_%1").arg(i));
      if (f < 0) break;
      const QString named =
          catalogStatementTable(rs.field(f).toString(), CatalogStatementKind::Select);
      if (isOfficeTable(named)) office = true;
      const QString table = cn.tableName(named);
      if (!table.isEmpty()) annex << table;
    }
    if (!office) tables << annex;
  }
  return tables;
}

struct Slot {
  ColumnInfo info;
  QChar type;           // fg_TipoDato of the column
  bool filled = false;  // left to the database
  int stored = -1;      // index among the stored values
};

QString head(const ColumnInfo& c, const QString& kind) {
  return QStringLiteral("Campo: ") + c.name + QStringLiteral("  ---  Tipo Dato: ") + kind;
}

[[noreturn]] void refuse(int code, const QString& detail) {
  throw LoaderRefusal::code(code, detail);
}

// One value of a row, checked against its column; returns the value to store.
QVariant checkValue(const ColumnInfo& c, QChar type, const QString& text, const QDate& hoy) {
  using namespace codigo;
  if (text.isEmpty()) return QVariant();
  if (type == u'M') {
    const QString valid = QStringLiteral("  ---  Formato valido: $#,###.##");
    if (text.contains(QChar(0x20AC)))
      refuse(kDatoIncorrecto, head(c, QStringLiteral("Moneda")) + valid + kCrLf +
                                  QStringLiteral("Dato contenido en el archivo es incorrecto, "
                                                 "porque hace referencia al Euro: ") +
                                  text);
    // Only the form the writer gives an amount; anything else would be read loosely.
    const auto units = parseRequestFileMoney(text);
    if (!units)
      refuse(kDatoIncorrecto, head(c, QStringLiteral("Moneda")) + valid + kCrLf +
                                  QStringLiteral("Dato contenido en el archivo: ") + text);
    return Currency::fromRaw(*units).toVariant();
  }
  if (type == u'F') {
    if (!isDate(text))
      refuse(kDatoIncorrecto, head(c, QStringLiteral("Fecha")) +
                                  QStringLiteral("  ---  Formato valido: dd/mm/aaaa") + kCrLf +
                                  QStringLiteral("Dato contenido en el archivo: ") + text);
    if (c.kind == ColumnKind::DateTime) return QVariant(*parseDateTime(text));
    QString message;
    if (!fg_ValidarFecha(text, message, true, hoy))
      refuse(kFechaIncorrecta, head(c, QStringLiteral("Fecha")) + QStringLiteral("  ---  ") +
                                   message + kCrLf + QStringLiteral("Dato contenido: ") + text);
    // The validator passed it: two-digit day and month, four-digit year.
    const QStringView t(text);
    return QVariant(QDate(t.mid(6, 4).toInt(), t.mid(3, 2).toInt(), t.left(2).toInt()));
  }
  if (type == u'N') {
    const QString detail = head(c, QStringLiteral("Numerico")) + kCrLf +
                           QStringLiteral("Dato contenido en el archivo: ") + text;
    const auto number = text.contains(QChar(0x20AC)) ? std::nullopt : parseNumber(text);
    if (!number) refuse(kDatoIncorrecto, detail);
    if (c.kind == ColumnKind::Number) return QVariant(*number);
    // Whole numbers within the column's range.
    const double limit = c.size > 0 && c.size <= 5 ? 32767.0 : 2147483647.0;
    if (*number != std::floor(*number) || *number > limit || *number < -limit - 1)
      refuse(kDatoIncorrecto, detail);
    return QVariant(static_cast<qlonglong>(*number));
  }
  if (type == u'B') {
    const QString t = text.trimmed().toLower();
    if (t == u"1" || t == u"-1" || t == u"true" || t == u"verdadero") return QVariant(true);
    if (t == u"0" || t == u"false" || t == u"falso") return QVariant(false);
    refuse(kDatoIncorrecto, head(c, QStringLiteral("Booleano")) + kCrLf +
                                QStringLiteral("Dato contenido en el archivo: ") + text);
  }
  if (const qsizetype at = firstRefusedControlCharacter(text); at >= 0)
    refuse(kDatoIncorrecto,
           head(c, QStringLiteral("Texto")) + kCrLf +
               QStringLiteral("Dato contenido en el archivo: carácter de control (código %1) en "
                              "la posición %2")
                   .arg(text[at].unicode())
                   .arg(at + 1));
  if (c.size > 0 && text.size() > c.size)
    refuse(kDatoIncorrecto, head(c, QStringLiteral("Texto")) +
                                QStringLiteral("  ---  Longitud máxima: %1").arg(c.size) + kCrLf +
                                QStringLiteral("Dato contenido en el archivo: ") + text);
  return QVariant(text);
}

// checkValue() of a value given as the file's bytes, for the forms nearly every value
// takes (ASCII text, amounts, dates, whole numbers), without a text object for anything
// but a text; an empty optional sends the value to checkValue(), which alone refuses, so
// that every refusal names its field and value as it always has.
std::optional<QVariant> acceptedValue(const ColumnInfo& c, QChar type, QByteArrayView b,
                                      const QDate& hoy) {
  if (b.isEmpty()) return QVariant();
  // Bytes from 0x80 on are the Windows-1252 characters the checks below do not take.
  const auto* u = reinterpret_cast<const unsigned char*>(b.data());
  const qsizetype n = b.size();
  unsigned char high = 0;
  for (qsizetype i = 0; i < n; ++i) high |= u[i];
  if (high >= 0x80) return std::nullopt;
  const auto digit = [&](qsizetype i) { return u[i] >= '0' && u[i] <= '9'; };
  if (type == u'M') {
    const auto units = parseRequestFileMoney(b);
    if (!units) return std::nullopt;
    return Currency::fromRaw(*units).toVariant();
  }
  if (type == u'F') {
    // "dd/mm/aaaa" of a date column: what isDate() and fg_ValidarFecha() both accept.
    if (c.kind == ColumnKind::DateTime || n != 10 || u[2] != '/' || u[5] != '/') return std::nullopt;
    for (qsizetype i : {0, 1, 3, 4, 6, 7, 8, 9})
      if (!digit(i)) return std::nullopt;
    const auto two = [&](qsizetype i) { return (u[i] - '0') * 10 + (u[i + 1] - '0'); };
    const QDate date(two(6) * 100 + two(8), two(3), two(0));
    if (!date.isValid() || date.year() < 1990 || date > hoy) return std::nullopt;
    return QVariant(date);
  }
  if (type == u'N') {
    // A whole number of up to 15 digits, which a double holds exactly.
    const bool negative = u[0] == '-';
    const qsizetype from = negative ? 1 : 0;
    if (n - from < 1 || n - from > 15) return std::nullopt;
    qint64 value = 0;
    for (qsizetype i = from; i < n; ++i) {
      if (!digit(i)) return std::nullopt;
      value = value * 10 + (u[i] - '0');
    }
    if (negative && value == 0) return std::nullopt;  // "-0": left to the number reader
    if (negative) value = -value;
    if (c.kind == ColumnKind::Number) return QVariant(double(value));
    const qint64 limit = c.size > 0 && c.size <= 5 ? 32767 : 2147483647;
    if (value > limit || value < -limit - 1) return std::nullopt;
    return QVariant(qlonglong(value));
  }
  if (type == u'B') return std::nullopt;
  if (c.size > 0 && n > c.size) return std::nullopt;
  for (qsizetype i = 0; i < n; ++i)
    if (u[i] < 0x20 && u[i] != '\t') return std::nullopt;
  return QVariant(QString::fromLatin1(b));
}

// The last value accepted in a column, kept while the next row gives the same bytes (the
// request's identifier in every row, repeated codes): a value is checked once per run.
struct LastValue {
  QByteArrayView bytes;
  QVariant value;
  bool set = false;
};

// The raw value of a request row at a file position: Null for an empty or missing value.
QVariant rawAt(const QStringList& raw, int position) {
  if (position >= raw.size() || raw[position].isEmpty()) return QVariant();
  return raw[position];
}
// A value shown on its own: Null cannot be shown; the failure names the missing field.
QString shownValue(const QStringList& raw, const QStringList& header, int position,
                   QString& detail) {
  const QVariant v = rawAt(raw, position);
  if (v.isNull()) {
    detail = QStringLiteral("Campo: ") + header.value(position).trimmed();
    throw RuntimeError::invalidUseOfNull();
  }
  return v.toString();
}
QString joined(const QStringList& raw, int position) { return rawAt(raw, position).toString(); }

QString moneyLabel(const QString& text) {
  if (const auto amount = Currency::parse(text)) return formatMoney(*amount);
  return formatValue(QVariant(text), kMoneyFormat);
}

// Month without a leading zero, "-", year; both dates or nothing.
QString periodText(const QVariant& from, const QVariant& to) {
  if (from.isNull() || to.isNull()) return QString();
  const QDate a = from.toDate();
  const QDate b = to.toDate();
  return QStringLiteral("%1-%2 AL %3-%4").arg(a.month()).arg(a.year()).arg(b.month()).arg(b.year());
}

// A request already stored, compared exactly on every engine: its data go to the labels
// and the reuse text to out.detail.
bool storedRequest(Connection& cn, const QString& table, ValidatedFile& out) {
  const bool f32 = table.right(2) == u"32";
  const QString from = f32 ? QStringLiteral("PERIODO_A") : QStringLiteral("EJERCICIO_DEL");
  const QString to = f32 ? QStringLiteral("PERIODO_B") : QStringLiteral("EJERCICIO_AL");
  Recordset stored;
  stored.open(cn,
              QStringLiteral("SELECT %1.ID_SOLICITUD, %1.CVE_UZOT, %1.RFC, %1.NOMBRE, "
                             "CAT_TIPO_DEVOLUCION.DESCRIPCION AS IMPUESTO, %1.%2, %1.%3, "
                             "%1.F_CAPTURA FROM %1 LEFT JOIN CAT_TIPO_DEVOLUCION ON "
                             "CAT_TIPO_DEVOLUCION.CVE_TIPODEV = %1.CVE_TIPODEV "
                             "WHERE %1.ID_SOLICITUD = ?")
                  .arg(table, from, to),
              {out.idSolicitud}, kSource);
  if (!stored.eof()) {
    for (int i = 0; i < 5; ++i) out.labels.datos[i] = displayText(stored.field(i));
    out.labels.datos[5] = periodText(stored.field(5), stored.field(6));
    out.detail =
        QStringLiteral("Reutilizaron una solicitud aceptada con anterioridad por el DGR.") + kCrLf +
        kCrLf + QStringLiteral("Solicitud: ") + out.idSolicitud + kCrLf +
        QStringLiteral("Fecha de recepción: ") + displayText(stored.field(7));
    const QVariant number =
        cn.scalar(QStringLiteral("SELECT KOR_NOCONTROL FROM T_DATOS_KOR WHERE ID_SOLICITUD = ?"),
                  {out.idSolicitud}, kSource);
    out.detail += kCrLf + QStringLiteral("Número de control: ") + number.toString();
    return true;
  }
  return false;
}

// The office-key rule, the stored-request check and the labels of a new request.
void checkRequest(Connection& cn, const RequestFileVersion& version, const QString& table,
                  const QStringList& raw, const QStringList& header, ValidatedFile& out) {
  using namespace codigo;
  const QString format = table.right(2);
  const auto shown = [&](int position) { return shownValue(raw, header, position, out.detail); };
  const qint16 key = toInt16(toDouble(shown(1)));

  if (gbValidarClaveAL) {
    out.detail = QStringLiteral("El contribuyente es competencia de otra VUNE.") + kCrLf + kCrLf +
                 QStringLiteral("Clave de la Administración contenida en el archivo: ") +
                 QString::number(key);
    const bool fails = (giClaveAL < 90 && key != giClaveAL) || (giClaveAL >= 90 && key < 90);
    if (fails) {
      if (!fg_PerfilAdmitido(gsPerfil,
                             {QStringLiteral("ADMINISTRACION"), QStringLiteral("SUPERVISION")}))
        refuse(kClaveAL, out.detail);
      if (ui().message(out.detail + kCrLf + kCrLf +
                           QStringLiteral("¿Desea omitir el error indicado y continuar con la "
                                          "validación del archivo?"),
                       QStringLiteral("Confirmar..."), MsgIcon::Critical, MsgButtons::YesNo,
                       MsgDefault::Second) != MsgAnswer::Yes)
        refuse(kClaveAL, out.detail);
    }
  }

  const bool f32 = format == u"32";
  if (storedRequest(cn, table, out)) refuse(kSolicitudReutilizada, out.detail);

  RequestLabels& l = out.labels;
  const bool from23 = !isVersion(version, {"2.0", "2.2"});
  if (f32) {
    for (int i = 0; i < 4; ++i) l.datos[i] = shown(i);
    l.etiqueta6 = QStringLiteral("Importe solicitado:");
    l.datos[6] = moneyLabel(shown(40));
    l.datos[4] = from23 ? shown(66) : QString();
    l.datos[5] = joined(raw, 30) + QStringLiteral(" - ") + joined(raw, 31);
  } else {
    l.datos[0] = shown(0);
    l.datos[1] = shown(1);
    l.datos[2] = shown(6);
    l.datos[3] = shown(7);
    l.etiqueta6 = QStringLiteral("Impuesto a compensar:");
    if (from23) {
      const bool v23 = isVersion(version, {"2.3"});
      l.datos[4] = v23 && header.size() < 56 ? shown(23) : shown(56);
      const QString against = joined(raw, 26);
      l.datos[6] = joined(raw, 25) +
                   (against.trimmed().isEmpty() ? QString() : QStringLiteral(" - ") + against);
    } else {
      l.datos[4] = QString();
      l.datos[6] = QString();
    }
    l.datos[5] = joined(raw, 27) + QStringLiteral(" - ") + joined(raw, 28);
  }
}

}  // namespace

bool isOfficeTable(const QString& table) {
  const QString t = table.trimmed().toUpper();
  return t == u"T_DATOS_KOR" || t == u"T_ARCHIVOS" || t == u"T_ERRORES" ||
         t.startsWith(QStringLiteral("TBC_")) || t.startsWith(QStringLiteral("CAT_"));
}

LoaderRefusal firstSectionNotTheRequest(const QString& table) {
  return LoaderRefusal::structure(
      QStringLiteral("La primera sección del archivo no es la de la solicitud: ") + table);
}

LoaderRefusal moreThanOneRequest() {
  return LoaderRefusal::structure(QStringLiteral("El archivo contiene más de una solicitud."));
}

LoaderRefusal requestSectionWithoutItsRow(const QString& table) {
  return LoaderRefusal::structure(QStringLiteral("La sección ") + table +
                                  QStringLiteral(" no tiene el renglón de la solicitud."));
}

LoaderRefusal noRequestSection() {
  return LoaderRefusal::structure(
      QStringLiteral("El archivo no contiene la sección de la solicitud."));
}

LoaderRefusal sectionWithoutRequestColumn(const QString& table) {
  return LoaderRefusal::structure(QStringLiteral("La sección ") + table +
                                  QStringLiteral(" no tiene la columna ID_SOLICITUD."));
}

LoaderRefusal tableNotLoadable(const QString& table) {
  return LoaderRefusal::structure(QStringLiteral("La tabla ") + table +
                                  QStringLiteral(" no puede cargarse desde un archivo."));
}

LoaderRefusal rowOfAnotherRequest() { return LoaderRefusal::code(codigo::kCaracteresInvalidos); }

bool keepsDecipheredCopy(const QString& perfil) {
  return fg_PerfilAdmitido(perfil, {QStringLiteral("REGISTRO"), QStringLiteral("ADMINISTRACION")});
}

bool readsOlderVersions(const QString& perfil) {
  return fg_PerfilAdmitido(perfil, {QStringLiteral("ADMINISTRACION"), QStringLiteral("SUPERVISION"),
                                    QStringLiteral("ESPECIAL")});
}

QString decipheredCopyPath(const QString& path) {
  return programFolder() + QStringLiteral("/ArchivosDBA/") +
         fg_QuitarExtension(fg_ObtenerNombreArchivo(path)) + QStringLiteral(".DEC");
}

void writeDecipheredCopy(const QString& path, const DecipheredRequestFile& file) {
  const QString copyPath = decipheredCopyPath(path);
  // The folder is made its owner's only, as the copies in it are.
  if (const QString folder = QFileInfo(copyPath).path(); !QFileInfo(folder).isDir())
    QDir().mkdir(folder, kPrivateFile | QFileDevice::ExeOwner);
  // The copy holds the taxpayer's data in clear: its owner's only, as the database file.
  QFile copy(copyPath);
  if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate, kPrivateFile)) return;
  copy.setPermissions(kPrivateFile);  // a copy left by an earlier run
  // Written a piece at a time: the copy of a large file is never held whole.
  QByteArray bytes;
  for (int i = 1; i <= file.decipheredCount(); ++i) {
    bytes += file.lineBytes(i);
    bytes += "\r\n";
    if (bytes.size() >= (1 << 16)) {
      copy.write(bytes);
      bytes.clear();
    }
  }
  copy.write(bytes);
}

void KeptRows::beginSection(const ValidatedSection& section) { file_.sections.push_back(section); }

void KeptRows::row(QVariantList values) { file_.sections.back().rows.push_back(std::move(values)); }

void validateSections(Connection& cn, const DecipheredRequestFile& file,
                      const ValidationOptions& options, ValidatedFile& out) {
  using namespace codigo;
  const RequestFileVersion& version = *file.version;
  const bool oldLayout = isVersion(version, {"2.0", "2.2", "2.3"});
  const QStringList annexes = annexTables(cn);
  bool requestSeen = false;
  const QDate hoy = today();  // one reading of the clock for every date of the file

  for (const RequestFileSectionLines& s : file.sections) {
    out.currentTable = s.table;
    if (oldLayout && isAbolishedAnnexSection(s.table)) refuse(kAnexoAbolido, QString());
    const bool request = isRequestTable(s.table);
    if (!requestSeen && !request) throw firstSectionNotTheRequest(s.table);
    if (request && requestSeen) throw moreThanOneRequest();
    if (!request && !annexes.contains(s.table, Qt::CaseSensitive)) throw tableNotLoadable(s.table);
    const QString table = cn.tableName(s.table);
    if (table.isEmpty())
      throw LoaderRefusal::structure(QStringLiteral("No existe la tabla ") + s.table +
                                     QStringLiteral(" en la base de datos."));

    // The header: every name a column of the table, none twice. Files of versions 2.0 to
    // 2.3 may name the abolished pair ANEXO_HIDE18B, ANEXO_HIDE18C in the request
    // section: it is dropped together with the values at its positions.
    const QStringList header = file.columns(s);
    std::vector<int> dropped;
    std::vector<Slot> fields;
    const std::vector<ColumnInfo> columns = cn.columns(table);
    ValidatedSection section;
    section.table = table;
    int idSlot = -1;
    for (qsizetype k = 0; k < header.size(); ++k) {
      const QString name = header[k].trimmed();
      if (oldLayout && request && k >= 1 && k + 1 < header.size() && name == u"ANEXO_HIDE18B" &&
          header[k + 1].trimmed() == u"ANEXO_HIDE18C") {
        dropped.push_back(int(k));
        dropped.push_back(int(k + 1));
        ++k;
        continue;
      }
      const ColumnInfo* info = nullptr;
      for (const ColumnInfo& c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) info = &c;
      if (!info)
        throw LoaderRefusal::structure(QStringLiteral("La columna ") + name +
                                       QStringLiteral(" no existe en la tabla ") + table + '.');
      for (const Slot& other : fields)
        if (other.info.name == info->name)
          throw LoaderRefusal::structure(QStringLiteral("La columna ") + info->name +
                                         QStringLiteral(" se repite en la sección ") + table + '.');
      const QString letter = fg_TipoDato(info->kind);
      Slot slot{*info, letter.isEmpty() ? QChar() : letter.at(0), isFilledByDatabase(info->name),
                -1};
      if (!slot.filled) {
        slot.stored = int(section.columns.size());
        section.columns.push_back(*info);
      }
      if (info->name == u"ID_SOLICITUD") idSlot = int(fields.size());
      fields.push_back(slot);
    }
    if (idSlot < 0) throw sectionWithoutRequestColumn(table);
    const int ncols = int(fields.size());
    if (options.rows) options.rows->beginSection(section);

    // A row's values are views into the deciphered bytes; only what is stored is copied.
    std::vector<QByteArrayView> raw, kept;
    std::vector<LastValue> last(static_cast<size_t>(ncols));
    for (int line = s.firstRow; line < s.endRow; ++line) {
      file.valueBytes(line, raw);
      if (!dropped.empty()) {
        kept.clear();
        for (size_t k = 0; k < raw.size(); ++k)
          if (std::find(dropped.begin(), dropped.end(), int(k)) == dropped.end())
            kept.push_back(raw[k]);
      }
      const std::vector<QByteArrayView>& values = dropped.empty() ? raw : kept;
      const qsizetype nvalues = qsizetype(values.size());
      // Older versions put surplus values on the last column; otherwise a row must have
      // exactly one value per column.
      if (nvalues != ncols && !(options.olderVersion && nvalues > ncols)) {
        LoaderFailure f;
        f.number = 9;
        f.description = QStringLiteral("Subíndice fuera del intervalo");
        f.detail = QStringLiteral(
                       "Linea: %1 --- La sección %2 tiene %3 columnas y la línea %4 "
                       "valores.")
                       .arg(line)
                       .arg(table)
                       .arg(ncols)
                       .arg(nvalues);
        throw LoaderRefusal(f);
      }
      if (request && line > s.firstRow) throw moreThanOneRequest();

      QVariantList row(section.columns.size());
      for (qsizetype k = 0; k < nvalues; ++k) {
        const int col = int(std::min<qsizetype>(k, ncols - 1));
        const Slot& slot = fields[col];
        if (slot.filled && col != idSlot) continue;
        // The same bytes as the last value of the column passed the same checks: the
        // identifier's too, as out.idSolicitud is set once, at the request's row.
        LastValue& same = last[size_t(col)];
        if (same.set && values[size_t(k)] == same.bytes) {
          row[slot.stored] = same.value;
          continue;
        }
        if (col == idSlot) {
          const QString id = fromWindows1252(values[size_t(k)]).trimmed();
          if (id.isEmpty()) throw rowOfAnotherRequest();
          // The last two characters of an identifier tell its format everywhere.
          if (request && id.right(2) != table.right(2))
            throw LoaderRefusal::structure(QStringLiteral("La solicitud ") + id +
                                           QStringLiteral(" no corresponde a la tabla ") + table +
                                           '.');
          if (request && options.expectedId.isEmpty()) {
            out.idSolicitud = id;
          } else {
            const QString& expected = request ? options.expectedId : out.idSolicitud;
            if (id != expected) throw rowOfAnotherRequest();
          }
          row[slot.stored] = checkValue(slot.info, slot.type, id, hoy);
        } else if (auto v = acceptedValue(slot.info, slot.type, values[size_t(k)], hoy)) {
          row[slot.stored] = std::move(*v);
        } else {
          row[slot.stored] =
              checkValue(slot.info, slot.type, fromWindows1252(values[size_t(k)]), hoy);
        }
        same = {values[size_t(k)], row[slot.stored], true};
      }
      if (request) {
        requestSeen = true;
        out.requestTable = table;
        if (!options.expectedId.isEmpty()) out.idSolicitud = options.expectedId;
        if (options.requestChecks) {
          gsIdSolicitud = out.idSolicitud;
          QStringList rawText;
          for (QByteArrayView v : raw) rawText << fromWindows1252(v);
          checkRequest(cn, version, table, rawText, header, out);
        }
      }
      if (options.rows) options.rows->row(std::move(row));
      ++out.rowCount;
    }
    if (request && !requestSeen) throw requestSectionWithoutItsRow(table);
  }
  if (!requestSeen) {
    out.currentTable.clear();
    throw noRequestSection();
  }
}

void storeValidatedFile(Connection& cn, const ValidatedFile& file, QString* failedDetail) {
  const QString source = QStringLiteral("ps_CargarArchivo");
  for (const ValidatedSection& s : file.sections) {
    if (s.rows.empty()) continue;
    QStringList names;
    for (const ColumnInfo& c : s.columns) names << c.name;
    try {
      BulkInsert insert(cn, s.table, names, source);
      for (const QVariantList& row : s.rows) insert.add(row);
      insert.finish();
    } catch (const BulkInsertFailure& f) {
      if (failedDetail) *failedDetail = storeFailureDetail(s, f.values(), f);
      throw;
    }
  }
}

namespace {

// The columns of the key a duplicate repeats, as the engine names them: SQLite "UNIQUE
// constraint failed: T.A, T.B", PostgreSQL "Key ("A", "B")=(...)". Empty when not named.
QStringList duplicateKeyColumns(const QString& reason) {
  static const QRegularExpression sqlite(QStringLiteral("UNIQUE constraint failed: ([^()\\n]+)"));
  static const QRegularExpression server(QStringLiteral("Key \\(([^()]+)\\)="));
  QStringList out;
  if (const auto m = sqlite.match(reason); m.hasMatch()) {
    for (QString c : m.captured(1).split(u',')) out << c.trimmed().section(u'.', -1);
  } else if (const auto k = server.match(reason); k.hasMatch()) {
    for (QString c : k.captured(1).split(u',')) out << c.trimmed().remove(u'"');
  }
  return out;
}

}  // namespace

QString storeFailureDetail(const ValidatedSection& section, const QVariantList& row,
                           const DbError& error) {
  QString detail = QStringLiteral("Entidad: ") + section.table;
  // A repeated key: every column of the key with the row's value.
  if (error.isDuplicateKey()) {
    QStringList names;
    QStringList values;
    for (const QString& key : duplicateKeyColumns(error.description()))
      for (size_t k = 0; k < section.columns.size(); ++k)
        if (section.columns[k].name.compare(key, Qt::CaseInsensitive) == 0) {
          names << section.columns[k].name;
          values << (qsizetype(k) < row.size() ? displayText(row[qsizetype(k)]) : QString());
        }
    if (!names.isEmpty())
      return detail + QStringLiteral("  ---   Campo: ") + names.join(QStringLiteral(", ")) +
             QStringLiteral("  ---  Valor del archivo: ") + values.join(QStringLiteral(", "));
  }
  // Both engines name the column they refuse: SQLite as "TABLE.COLUMN", PostgreSQL in
  // double quotes (the column of a Null).
  for (size_t k = 0; k < section.columns.size(); ++k) {
    const QString& name = section.columns[k].name;
    const QRegularExpression named(QStringLiteral("(\\.|\")") + QRegularExpression::escape(name) +
                                   QStringLiteral("(\"|\\b)"));
    if (!named.match(error.description()).hasMatch()) continue;
    return detail + QStringLiteral("  ---   Campo: ") + name +
           QStringLiteral("  ---  Valor del archivo: ") +
           (qsizetype(k) < row.size() ? displayText(row[qsizetype(k)]) : QString());
  }
  return detail;
}

}  // namespace q7305

namespace q7305 {

std::optional<LoaderFailure> storeFailureOf(Connection& cn, const std::exception& e,
                                            ValidatedFile& file, const QString& detail) {
  const auto* db = dynamic_cast<const DbError*>(&e);
  if (!db) return std::nullopt;
  LoaderFailure f;
  f.detail = detail;
  f.number = db->number();
  f.description = db->description();
  if (isDatabaseBusy(*db)) {
    f.busy = true;
    return f;
  }
  if (!db->isDuplicateKey()) return std::nullopt;
  // Another clerk stored the same request meanwhile: told as the validation tells it.
  if (!file.requestTable.isEmpty() && !file.idSolicitud.isEmpty()) {
    try {
      if (storedRequest(cn, file.requestTable, file)) {
        f = LoaderFailure();
        f.code = codigo::kSolicitudReutilizada;
        f.detail = file.detail;
        return f;
      }
    } catch (const DbError&) {
      // The reuse query failed too: the duplicate is told as it is.
    }
  }
  // A row of the file repeats the key of another: the detail names the table, the key's
  // columns and values; the engine's words stay out.
  f.description = QStringLiteral("El archivo contiene dos renglones con la misma clave.");
  return f;
}

}  // namespace q7305
