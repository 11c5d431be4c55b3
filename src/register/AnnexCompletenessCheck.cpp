/*
 * Decides whether a request may be written to a file and, if so, sees the file through to the
 * writer. The check reads the request's row of annex marks, turns every marked column into a table
 * name and counts the request's rows there, asking or refusing where it finds none. Only after its
 * final confirmation does the command build a name, open the save dialog and call the writer.
 * Failures in the helpers travel as exceptions to the command, which shows one error box for them.
 */
#include "register/AnnexCompletenessCheck.h"

#include <optional>

#include "base/UiServices.h"
#include "data/CatalogStatement.h"
#include "data/Recordset.h"
#include "request/RequestFileName.h"
#include "request/RequestFileWriter.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305 {

namespace {

const QString kLabel = QStringLiteral("ps_VerificarDatosSolicitud...");
const QString kSource = QStringLiteral("ps_VerificarDatosSolicitud");
const QString kCrLf = QStringLiteral("\r\n");
const QString kAviso = QStringLiteral("Aviso!!!");
// Carried by both errors raised here: a table the database does not list, and a catalog text from
// which no table can be read.
constexpr long kErrNoTable = 3078;

// No is the preselected button, and any answer other than Yes counts as a refusal.
bool askYesNoDefaultNo(const QString& text, const QString& title) {
  return ui().message(text, title, MsgIcon::Question, MsgButtons::YesNo, MsgDefault::Second) ==
         MsgAnswer::Yes;
}

// A table name taken from a view's column or a catalog text, checked against the
// database's own list before any statement names it.
QString checkedTable(Connection& cn, const QString& table) {
  // A table name cannot be bound as a parameter and has to be joined into the SQL text, hence this
  // lookup first; an empty result means the database has no such table.
  const QString name = cn.tableName(table);
  if (name.isEmpty())
    throw DbError(kErrNoTable, kSource, QStringLiteral("No existe la tabla o consulta: ") + table);
  return name;
}

// The request identifier is bound, while the table name goes through checkedTable and quoting. An
// unknown table therefore throws instead of counting as zero rows, which the caller would report
// as an annex not filled in.
qlonglong countRows(Connection& cn, const QString& table, const QString& idSolicitud) {
  const QString name = checkedTable(cn, table);
  return cn
      .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + cn.quoted(name) +
                  QStringLiteral(" WHERE ") + cn.quoted(QStringLiteral("ID_SOLICITUD")) +
                  QStringLiteral(" = ?"),
              {idSolicitud}, kSource)
      .toLongLong();
}

// The second (grid) table that CAT_SQL_ANEXOS names for an annex, or empty.
QString secondTable(Connection& cn, const QString& idAnexo) {
  Recordset rs;
  rs.open(cn,
          QStringLiteral("SELECT SQL_2 FROM CAT_SQL_ANEXOS WHERE N_TABLAS > 1 AND ID_ANEXO = ?"),
          {idAnexo}, kSource);
  // No catalog row with more than one table means the annex has no grid; the caller reads the
  // empty result as nothing further to check.
  if (rs.eof()) return QString();
  const QString text = rs.field(0).toString();
  // The catalog holds a whole SELECT statement, of which just the table name is used; the
  // statement itself is not run here.
  const QString table = catalogStatementTable(text, CatalogStatementKind::Select);
  // An unreadable text must throw: returning empty would pass for an annex without a grid and
  // silently skip its check.
  if (table.isEmpty())
    throw DbError(kErrNoTable, kSource,
                  QStringLiteral("La consulta del anexo ") + idAnexo +
                      QStringLiteral(" en CAT_SQL_ANEXOS no es válida: ") + text);
  return table;
}

}  // namespace

// The text begins with a comma so that split yields an empty item 0 and the labels line up with
// the view's columns: column 1 is "A", column 5 is "8 BIS", column 34 is "7B". The order must
// follow the view's column order, since an item inserted midway would shift every label after it.
const QStringList& annexMarkLabels() {
  // Position 0 is the request identifier's column.
  static const QStringList labels = QStringLiteral(
                                        ",A,7,7A,8,8 BIS,8A,8B,8C,9,9 BIS,9A,9B,9C,10,10 BIS,10A,"
                                        "10B,10C,10D,10E,10F,11,11A,12,12A,13,13A,14,14A,8A BIS,1,"
                                        "2A,2A BIS,7B")
                                        .split(QLatin1Char(','));
  return labels;
}

// A false answer lets an annex with an empty grid go through without a question.
bool isGridCheckedAnnex(const QString& label) {
  // The grid list, with the labels that occur inside its text kept as items of their own
  // ("A", "7", "11" and "2A": ANEXO 2A has a grid that must not go out empty).
  static const QStringList items =
      QStringLiteral(
          "1,10,10 BIS,10C,10D,10E,11A,12,12A,13,13A,7B,8,8 BIS,8A,8A BIS,9,9 BIS,9A,"
          "A,7,11,2A")
          .split(QLatin1Char(','));
  return items.contains(label, Qt::CaseSensitive);
}

bool verificarAnexosCompletos(Connection& cn, const QString& idSolicitud) {
  // The last two characters of the identifier choose the view: one ending in 41 reads
  // SQL_ANEXOS_41.
  const QString view = checkedTable(cn, QStringLiteral("SQL_ANEXOS_") + idSolicitud.right(2));
  Recordset marks;
  marks.open(cn,
             QStringLiteral("SELECT * FROM ") + cn.quoted(view) + QStringLiteral(" WHERE ") +
                 cn.quoted(QStringLiteral("ID_SOLICITUD")) + QStringLiteral(" = ?"),
             {idSolicitud}, kSource);
  if (marks.eof()) {
    ui().message(QStringLiteral("No es posible generar el archivo encriptado, porque no ha "
                                "registrado una solicitud."),
                 QStringLiteral("Aviso"), MsgIcon::Information, MsgButtons::Ok);
    return false;
  }

  const QStringList& labels = annexMarkLabels();
  // Column 0 holds the request identifier, so the marks start at 1.
  for (int i = 1; i < marks.fieldCount(); ++i) {
    const QVariant mark = marks.field(i);
    // Only an exact capital X marks an annex; null, empty or any other text leaves it out of the
    // check.
    if (!mark.isValid() || mark.isNull() || mark.toString() != QLatin1String("X")) continue;
    const QString column = marks.fieldNames().at(i);
    // A view with more columns than labels still works: the extra ones are shown under their
    // column name.
    const QString label = i < labels.size() ? labels[i] : column;
    const qlonglong count = countRows(cn, QStringLiteral("T_") + column, idSolicitud);
    // Annex 1 is the one marked annex that may be missing, if the user agrees. The loop then moves
    // on, since an annex without main rows has no grid worth asking about.
    if (count == 0 && label == QLatin1String("1")) {
      if (!askYesNoDefaultNo(
              QStringLiteral("El Anexo 1 no ha sido requisitado.") + kCrLf +
                  QStringLiteral("Dicho Anexo es obligatorio si la solicitud de devolución se "
                                 "ingresa por Internet.") +
                  kCrLf + kCrLf +
                  QStringLiteral("¿ Desea continuar con la creación del archivo sin el Anexo 1 ?"),
              kAviso))
        return false;
      continue;
    }
    if (count == 0) {
      ui().message(QStringLiteral("No es posible crear el archivo encriptado, porque no ha "
                                  "requisitado los datos del Anexo ") +
                       label + QStringLiteral(".") + kCrLf + kCrLf +
                       QStringLiteral("Por favor registre los datos necesarios."),
                   kAviso, MsgIcon::Critical, MsgButtons::Ok);
      return false;
    }
    // The catalog key is what follows the first underscore: a column of the form P_8A gives 8A,
    // and P_8A_BIS gives 8A_BIS. Without an underscore indexOf returns -1, so mid(0) keeps the
    // whole name.
    const QString code = column.mid(column.indexOf(QLatin1Char('_')) + 1);
    // Looked up before the label is tested, so a faulty catalog text stops the command even for an
    // annex whose grid is not checked.
    const QString grid = secondTable(cn, code);
    if (grid.isEmpty() || !isGridCheckedAnnex(label)) continue;
    if (countRows(cn, grid, idSolicitud) > 0) continue;
    // Asked once per annex with an empty grid; a Yes goes on to the next column, a No ends the
    // whole check.
    if (!askYesNoDefaultNo(
            QStringLiteral("No existen datos en la(s) malla(s) que forman parte del Anexo ") +
                label +
                QStringLiteral(", por favor realice la revisión correspondiente y correcciones "
                               "necesarias.") +
                kCrLf + kCrLf +
                QStringLiteral("¿Desea continuar con la creación del archivo sin los datos "
                               "indicados?"),
            kAviso))
      return false;
  }

  // Reached also when no column is marked. This answer is the result of the check, so a No here
  // ends the command as Stopped.
  return ui().message(
             QStringLiteral("Si está reutilizando los datos de la solicitud seleccionada, es "
                            "necesario que primero utilice el módulo: ACTUALIZAR ID, para que el "
                            "sistema le asigne un nuevo ID.") +
                 kCrLf + kCrLf +
                 QStringLiteral("Si omite la actualización recomendada, el archivo encriptado no "
                                "pasará las pruebas de validación y su trámite será rechazado.") +
                 kCrLf + kCrLf +
                 QStringLiteral("¿Realmente desea crear el archivo encriptado de la solicitud "
                                "seleccionada?") +
                 kCrLf + kCrLf +
                 QStringLiteral("Si continua, por favor, NO MODIFIQUE EL NOMBRE DEL ARCHIVO."),
             QStringLiteral("Confirmar..."), MsgIcon::Question, MsgButtons::YesNo,
             MsgDefault::Second) == MsgAnswer::Yes;
}

CrearArchivoOutcome ps_VerificarDatosSolicitud(const CrearArchivoRequest& request) {
  // Held in an optional so that it can be ended before the save dialog; on an early return its
  // destructor ends it.
  std::optional<HourglassGuard> hourglass;
  hourglass.emplace();
  QString path;
  try {
    if (!verificarAnexosCompletos(gcnConexion, request.idSolicitud))
      return CrearArchivoOutcome::Stopped;

    QString name;
    const bool named = request.nombrarArchivo ? request.nombrarArchivo(request.idSolicitud, name)
                                              : fg_NombrarArchivo(request.idSolicitud, name);
    if (!named) {
      ui().message(QStringLiteral("No fue posible armar el nombre del archivo, pero se utilizará "
                                  "el ID de la solicitud."),
                   kAviso, MsgIcon::Critical, MsgButtons::Ok);
      // A missing name does not stop the command: the selected row's first column takes its place
      // in the proposal.
      name = request.selectedRowId;
    }
    // The program does not create the folder: the dialog opens wherever it can. The
    // proposal carries the extension, so that the name the user is told not to change
    // is one the command accepts. The pointer is the user's again while the dialog is open.
    hourglass.reset();
    path = ui().saveFileName(
        request.parent, QStringLiteral("Guardar archivo como..."),
        programFolder() + QStringLiteral("/SOLICITUDES/") + name + QStringLiteral(".ZPK"),
        QStringLiteral("Archivos de Formatos 31 y 41 (*.ZPK)"));
  } catch (...) {
    sg_MostrarError(kLabel);
    return CrearArchivoOutcome::Failed;
  }

  if (path.isEmpty()) return CrearArchivoOutcome::Cancelled;
  // Upper-casing the path first lets .zpk pass as well as .ZPK.
  if (!path.toUpper().endsWith(QLatin1String("ZPK"))) {
    ui().message(QStringLiteral("La extensión del archivo es incorrecta, debe ser ZPK."), kAviso,
                 MsgIcon::Critical, MsgButtons::Ok);
    return CrearArchivoOutcome::WrongExtension;
  }
  // Any outcome of the writer other than Written or Failed is handed back as Stopped.
  switch (ps_GenerarArchivoEncriptado(path, request.requestTable, request.idSolicitud)) {
    case RequestFileOutcome::Written:
      return CrearArchivoOutcome::Written;
    case RequestFileOutcome::Failed:
      return CrearArchivoOutcome::Failed;
    default:
      return CrearArchivoOutcome::Stopped;
  }
}

}  // namespace q7305
