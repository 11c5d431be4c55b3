#pragma once
// The shared procedures every window calls: the standard error box, form set-up,
// the Null stored for empty inputs, text cleaning, the database-mode test, and the
// small text, file and list-export utilities.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <exception>
#include <vector>

#include "base/RuntimeError.h"
#include "data/Connection.h"
#include "data/DbError.h"

class QKeyEvent;
class QWidget;

namespace q7305 {

class Recordset;

// ---- Standard error box ----

// Shows the standard error box for the failure being handled (call it inside a catch
// block): resets the mouse pointer, then "Error: " + number + CR LF + source + CR LF +
// description, critical icon, OK only, title sEtiqueta + "...". Failures that are not
// DbError or RuntimeError show as error 51 with their own text.
void sg_MostrarError(const QString& sEtiqueta);
// The same for a given failure object.
void sg_MostrarError(const QString& sEtiqueta, std::exception_ptr failure);
void sg_MostrarError(const QString& sEtiqueta, const std::exception& failure);
// The same with the failure's parts given one by one.
void sg_MostrarError(const QString& sEtiqueta, long number, const QString& source,
                     const QString& description);

// ---- Form set-up ----

// Key preview for a window: keys pressed anywhere inside the window reach keyPressed()
// before the control that has the focus. A handler that accepts the event (event->accept())
// swallows the key; one that leaves it ignored lets the control have it.
class KeyPreview : public QObject {
  Q_OBJECT
 public:
  explicit KeyPreview(QWidget* window);
  // The key preview of a window, or null when sg_CentrarForma has not run on it.
  static KeyPreview* of(const QWidget* window);

 signals:
  void keyPressed(QKeyEvent* event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
};

// Switches the window's key preview on (see KeyPreview) and fits the window into its
// screen's available area, centred there (fitToScreen): a window larger than the area is
// made smaller and its content scrolls, its command buttons in sight.
void sg_CentrarForma(QWidget* frm);

// ---- The stored Null ----

// Builds grsFecha, the record whose one field gives the stored Null.
void sg_CrearRecordsetFecha();

// ---- Texts ----

// Trims blanks (code 32 only) at both ends, then removes every "|", ";", CR and LF;
// blanks next to a removed character stay. Tabs and every other character stay.
QString fg_LimpiarCadena(const QString& s);

// ---- Database mode ----

// True when the session works on a database file (fg_EsArchivoMDB of gsConexion).
bool sessionUsesDatabaseFile();

// ---- Files and names ----

// The text after the last "\" or "/" (at most 9999 characters); the text whole without one.
QString fg_ObtenerNombreArchivo(const QString& sRuta);
// The text before the last "."; the text whole without one (the search does not stop at
// a folder separator: pass a bare file name).
QString fg_QuitarExtension(const QString& sNombre);

// One-letter kind of a column for the request-file loader: "C" text, "N" number,
// "M" currency, "F" date, "B" Boolean.
QString fg_TipoDato(ColumnKind kind);
// The same from a field type number of the older data-access layer (129 "C", 6 "M",
// 7 "F", 11 "B", 3 "N"...); an empty text for any type it does not list (202 included).
QString fg_TipoDato(qint16 iTipo);

// Spanish month name for 1..12 ("septiembre"), in capitals when bMayusculas;
// "mes incorrecto" (or "MES INCORRECTO") for any other number.
QString fg_NombreMes(qint16 iMes, bool bMayusculas);

// ---- List export ----

// The bytes of a list export (Windows-1252, CR LF after every line): a header line of
// the column names, each followed by "|", between double quotation marks; then one line
// per row, values by their default text form separated by "|", Null as an empty text.
QByteArray listExportBytes(const QStringList& columns, const std::vector<QVariantList>& rows);
// The same with every row of an open recordset (its position is not moved).
QByteArray listExportBytes(const Recordset& rs);
// Writes a list export to `path`, replacing any file of that name only once the whole
// file is written. Raises RuntimeError::pathFileAccess() when it cannot be written.
void writeListExport(const QString& path, const QStringList& columns,
                     const std::vector<QVariantList>& rows);
// The same with the columns and rows of an open recordset.
void writeListExport(const QString& path, const Recordset& rs);

}  // namespace q7305
