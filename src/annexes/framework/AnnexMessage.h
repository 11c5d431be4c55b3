#pragma once
// A message of an annex window as its declaration gives it: text, the button value of the
// message box (0 OK, 16 OK critical, 20 Yes/No critical, 36 Yes/No question, 64 OK
// information, 276 and 292 the same with No as default) and title. Every message the
// framework shows has a default here; an annex overrides the ones it words differently.

#include <QString>

#include "base/UiServices.h"

namespace q7305::annex {

inline const QString kCrLf = QStringLiteral("\r\n");
inline const QString kAviso = QStringLiteral("Aviso!!!");
// The closing question every annex ends its closing messages with.
inline const QString kCloseModule = QStringLiteral("¿Realmente desea cerrar el módulo?");

struct Message {
  QString text;
  int buttons = 64;
  QString title = kAviso;

  // The same message with another text (parts filled in by the caller).
  Message withText(const QString& t) const { return {t, buttons, title}; }
};

// Shows the message through the UI services; the answer (Ok for OK-only boxes).
MsgAnswer showMessage(const Message& message);
// Shows `text` with the buttons and title of `form`.
MsgAnswer showMessage(const Message& form, const QString& text);
// True when the answer is Yes.
inline bool yes(MsgAnswer a) { return a == MsgAnswer::Yes; }

// Icon, buttons and default button of a button value.
MsgIcon iconOf(int buttons);
MsgButtons buttonsOf(int buttons);
MsgDefault defaultOf(int buttons);

// The texts of the window skeleton and of the row protocol, with their standard wording.
struct Texts {
  // Header annexes.
  Message saveQuestion{QStringLiteral("¿ Realmente desea que se guarden los datos ?"), 36,
                       QStringLiteral("Confirmar")};
  Message saved{QStringLiteral("Datos registrados.") + kCrLf + kCrLf +
                    QStringLiteral("Puede continuar con la captura de datos de los otros anexos "
                                   "correspondientes."),
                64, kAviso};
  Message deleteQuestion{QStringLiteral("¿ Realmente desea eliminar los datos registrados ?"), 36,
                         QStringLiteral("Confirmar...")};
  Message deleted{QStringLiteral("Registro eliminado."), 64, kAviso};
  // "%1" is the caption of the field.
  Message required{QStringLiteral("El campo %1 es requerido, por favor registre el dato."), 16,
                   kAviso};
  // Every annex.
  Message nothingToPrint{QStringLiteral("No hay datos que imprimir. Por favor registrelos."), 64,
                         kAviso};
  Message closeQuestion{kCloseModule, 292, QStringLiteral("Confirmar...")};
  Message pendingChanges{
      QStringLiteral("Existen cambios que están pendientes de guardar, si no los guarda se "
                     "perderán.") +
          kCrLf + kCloseModule,
      292, QStringLiteral("Confirmar...")};
  // The delete-all over every grid (AnnexDef::gridDelete).
  Message deleteAllQuestion{
      QStringLiteral("¿ Realmente desea eliminar todos los datos registrados ?"), 36,
      QStringLiteral("Confirmar...")};
  Message deletedAll{QStringLiteral("Se eliminaron todos los registros correctamente."), 64,
                     kAviso};
  Message emptyGrid{QStringLiteral("No ha registrado datos. ¿Realmente desea cerrar el módulo?"),
                    276, kAviso};
  // "%1" the captions of the grids without rows.
  Message missingSections{
      QStringLiteral("No ha capturado datos en la(s) siguiente(s) sección(es): %1") + kCrLf +
          kCrLf +
          QStringLiteral("Si no registra los datos respectivos, los campos calculados serán "
                         "incorrectos.") +
          kCrLf + kCloseModule,
      292, QStringLiteral("Confirmar...")};
};

// Texts of one grid's row protocol.
struct GridTexts {
  Message finalQuestion{
      QStringLiteral("¿Realmente desea que se guarden los datos del registro actual?"), 36,
      QStringLiteral("Confirmar")};
  Message stored{QStringLiteral("El registro se guardó correctamente."), 64,
                 QStringLiteral("Confirmación de datos de la malla!!!")};
  // Shown as "Registro duplicado." + CRLF + duplicateRule unless `duplicate` has a text.
  QString duplicateRule;
  Message duplicate{QString(), 16, kAviso};
  // Any other failed store: %1 the column index, %2 the cell text, %3 the error code, %4 the
  // description; a plain box without a title of its own.
  Message otherError{QStringLiteral("Campo: %1") + kCrLf + QStringLiteral("%2") + kCrLf +
                         QStringLiteral("Codigo: %3") + kCrLf + QStringLiteral("%4"),
                     0, QString()};
  // "%1" the number of selected rows.
  Message deleteQuestion{QStringLiteral("Se eliminará(n) %1 registro(s). ¿ Esta seguro ?"), 36,
                         QStringLiteral("Confirmar...")};
  Message deletedRow{QStringLiteral("El registro seleccionado se eliminó correctamente."), 64,
                     kAviso};
  Message deleteAllQuestion{
      QStringLiteral("¿ Realmente desea eliminar todos los datos registrados ?"), 36,
      QStringLiteral("Confirmar...")};
  Message deletedAll{QStringLiteral("Se eliminaron todos los registros correctamente."), 64,
                     kAviso};
  Message listOnly{QStringLiteral("Seleccione una opción de la lista."), 64, kAviso};
  // A page change re-reading the grid while it holds a row in edit drops that edit; with a
  // text, after this message (empty: silently).
  Message pendingDropped{QString(), 16, QStringLiteral("Error!!!")};
  // The header-first guard (header-plus-grid annexes); empty: no guard.
  Message headerFirst{QString(), 64, kAviso};

  // The row texts most grids beside a header share: the row question and "Registro
  // actualizado correctamente." under "Aviso!!!", "Se eliminarán ..." and the deleted row in
  // a critical box. An annex overrides what it words otherwise.
  static GridTexts rowUpdated() {
    GridTexts t;
    t.finalQuestion = {
        QStringLiteral("¿ Realmente desea que se guarden los datos del registro actual ?"), 36,
        kAviso};
    t.stored = {QStringLiteral("Registro actualizado correctamente."), 64, kAviso};
    t.deleteQuestion = {QStringLiteral("Se eliminarán %1 registro(s). ¿ Esta seguro ?"), 36,
                        QStringLiteral("Confirmar...")};
    t.deletedRow.buttons = 16;
    return t;
  }
  // The same row question with "Registro guardado correctamente." and "Se eliminará(n) ..."
  // under "Aviso!!!"; the deleted row as standard.
  static GridTexts rowSaved() {
    GridTexts t;
    t.finalQuestion = rowUpdated().finalQuestion;
    t.stored = {QStringLiteral("Registro guardado correctamente."), 64, kAviso};
    t.deleteQuestion = {QStringLiteral("Se eliminará(n) %1 registro(s). ¿Esta seguro?"), 36,
                        kAviso};
    return t;
  }
};

// "Datos registrados." (or `first`), a blank line and the invitation to go on with the other
// annexes, as the stored message of the income-tax and consolidation annexes words it.
inline QString savedGoOnText(const QString& first = QStringLiteral("Datos registrados.")) {
  return first + kCrLf + kCrLf +
         QStringLiteral(
             "Puede continuar con la captura de los datos de los otros anexos "
             "correspondientes.");
}

// The error labels a window passes to the standard error box.
struct Labels {
  QString load;    // "ps_CargaAnexo7..."
  QString unload;  // "ps_DescargarAnexo7A..."
  QString calculate = QStringLiteral("ps_CamposCalculados...");
  QString validate = QStringLiteral("pf_ValidarDatos...");
  QString save = QStringLiteral("GuardarDatos");
  QString restore = QStringLiteral("ps_Restaurar...");
  QString remove = QStringLiteral("ps_EliminarDatos...");
  QString removeAll = QStringLiteral("ps_EliminarRegistros...");
  // A page change re-reading its grids; empty: the page control's name and "_Click".
  QString pageChange;
};

}  // namespace q7305::annex
