// The rules of the IDE difference worksheets: the criterion step, the calculation, the checks
// before a save and the comparison with the Formato 32 face.

#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include "annexes/ide/DiferenciaIDE.h"
#include "base/MoneySum.h"
#include "base/Runtime.h"
#include "base/RuntimeError.h"
#include "controls/CatalogCombo.h"
#include "controls/ReadOnlyLook.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "session/Session.h"

namespace q7305::ide {

using namespace annex;

namespace {
// "8" and "R" share the article 8 section. Any other key, the empty one included, takes the
// article 9 path in validateField.
bool articulo8(const QString& clave) {
  return clave == QStringLiteral("8") || clave == QStringLiteral("R");
}
}  // namespace

// ---------------------------------------------------------------------------------------
// Criterion

QString DiferenciaIDE::criterio() const {
  auto* lista = qobject_cast<CatalogCombo*>(field(1));
  const QString texto = fieldText(1);
  // While the header step calculates, the field is the stored row's key.
  if (texto != lista->text()) return texto;
  // Column 0 of the list holds the key and column 1 the description shown. The first row whose
  // description matches exactly gives the key.
  for (int r = 0; r < lista->rows(); ++r)
    if (lista->cellText(r, 1) == texto) return lista->cellText(r, 0);
  return QString();
}

void DiferenciaIDE::habilitarSecciones(bool art8, bool art9) {
  frames_[0]->setEnabled(art8);
  frames_[1]->setEnabled(art9);
}

// Both ends are included: vaciar(7, 12) empties six fields.
void DiferenciaIDE::vaciar(int first, int last) {
  for (int i = first; i <= last; ++i) setFieldText(i, QString());
}

void DiferenciaIDE::setTasa(int index) { setFieldText(index, QString::number(mdTasa)); }

void DiferenciaIDE::creditoEditable(bool editable) {
  QWidget* credito = field(d_.creditoISR);
  credito->setEnabled(editable);
  // The look of an entered field (the criterion list's), or of a calculated one.
  setFieldBackground(credito, editable ? field(1)->palette().color(QPalette::Base)
                                       : informationBackground(credito));
  // Locking overwrites the credit with 0. Unlocking does not bring the earlier amount back, so the
  // field then starts from whatever it holds.
  if (!editable) setAmount(d_.creditoISR, Currency());
}

// A text that is no item disables both sections without emptying them; a valid key is left to the
// annex's own step. Guardar and Restaurar are enabled either way.
void DiferenciaIDE::ps_HabilitarCriterio() {
  const QString clave = criterio();
  if (clave.isEmpty())
    habilitarSecciones(false, false);
  else
    aplicarCriterio(clave);
  btnGuardar->setEnabled(true);
  btnRestaurar->setEnabled(true);
}

// ---------------------------------------------------------------------------------------
// Calculation

ShownSums DiferenciaIDE::sumaDeMalla(int k) const {
  const QString codigos[] = {QStringLiteral("AD"), QStringLiteral("CD")};
  AnnexGrid* g = grid(k);
  // The amount is looked up by field name because it is column 3 in grid A and 4 in grid B. The
  // caption found only names the sum; without the column, the field name stands in.
  const int col = g->column(QStringLiteral("IMPORTE"));
  // The table is taken from grid 0 for both sums, since the two grids share it and differ only in
  // the code filtered here.
  return {requestRows(def().designCaption, grid(0)->def().table,
                      {{QStringLiteral("CVE_TIPO_RETENCION"), codigos[k]}}),
          {sumOf(QStringLiteral("IMPORTE"),
                 (col >= 0 ? g->caption(col) : QStringLiteral("IMPORTE")) + QStringLiteral(" (") +
                     g->grid()->caption() + QStringLiteral(")"))},
          def().labels.calculate};
}

// The order matters: the grid sums must be in their fields before the formulas use them, and the
// formulas must finish before their results are compared with the face.
void DiferenciaIDE::calculate() {
  const int destinos[] = {d_.sumaA, d_.sumaB};
  for (int k = 0; k < 2; ++k) {
    // A grid without rows adds up to 0.
    const ShownSums s = sumaDeMalla(k);
    setAmount(destinos[k], readSum(s.rows, s.items.front(), s.source));
  }
  formulas(criterio());
  if (comparaAlCalcular()) ps_CompararCaratula32();
}

// ---------------------------------------------------------------------------------------
// Checks before a save

bool DiferenciaIDE::esTasa(int index) const {
  return std::find(d_.tasas.begin(), d_.tasas.end(), index) != d_.tasas.end();
}

// Checking field 1 also changes data: it empties the section the criterion does not use. That
// cannot cause a failure by itself, because the range test below lets the fields of that section
// through.
bool DiferenciaIDE::validateField(int index) {
  const QString campo = QStringLiteral("El campo ") + messageCaption(index);
  auto falla = [&](const QString& regla) {
    return failField(index, Message{campo + regla, 16, kAviso});
  };
  const QString ayuda = kCrLf + kCrLf + (field(index) ? field(index)->toolTip() : QString());
  if (index == 1) {
    auto* lista = qobject_cast<CatalogCombo*>(field(1));
    if (lista->text().isEmpty() || !lista->isListItem())
      return falla(QStringLiteral(" es incorrecto, por favor seleccione una opción de la lista."));
    // The section the criterion does not use is stored empty.
    if (articulo8(criterio()))
      vaciar(d_.art9Primero, d_.art9Ultimo);
    else
      vaciar(d_.art8Primero, d_.art8Ultimo);
    return true;
  }
  const bool art8 = articulo8(criterio());
  // With the default limits, "8" or "R" checks fields 2 to 6 only. Otherwise the check starts at 7
  // and runs past the article 9 section up to the field before miUltimoCampo, so the fields that
  // follow the section are required too.
  const bool probado = art8 ? index >= d_.art8Primero && index <= d_.art8Ultimo
                            : index >= d_.art9Primero && index < miUltimoCampo;
  if (!probado) return true;
  if (art8 && d_.soloHabilitados) {
    // Only what the user can type is checked: the program-filled fields count as disabled.
    const FieldDef* f = fieldDef(index);
    if (!field(index)->isEnabled() || (f && (f->calculated || f->readOnly))) return true;
  }
  if (esTasa(index)) {
    // Emptiness is tested before the value, so a blank rate is reported as required and a typed 0
    // as having to be greater than zero.
    if (isEmpty(index))
      return falla(QStringLiteral(" es requerido, por favor registre el dato: ") + ayuda);
    if (d_.tasaMayorACero && val(fieldText(index)) == 0)
      return falla(QStringLiteral(" debe ser mayor a cero, por favor registre el dato: ") + ayuda);
    return true;
  }
  if (isEmpty(index))
    return falla(QStringLiteral(" es requerido, por favor registre el dato:") + ayuda);
  return true;
}

// ---------------------------------------------------------------------------------------
// Comparison with the Formato 32 face

void DiferenciaIDE::ps_CompararCaratula32() {
  // Only requests whose identifier ends in "32" have a face to compare with. For the others the
  // labels are hidden, so no earlier difference stays on screen.
  if (!gsIdSolicitud.endsWith(QStringLiteral("32"))) {
    for (int i = 0; i < 3; ++i) etiquetaComparacion(i)->setVisible(false);
    return;
  }
  for (int i = 0; i < 3; ++i) {
    const Comparacion& c = d_.comparaciones[size_t(i)];
    Recordset rs;
    // The column name is quoted into the text because a parameter can stand only for a value; the
    // request identifier is bound. Each comparison runs its own query.
    rs.open(gcnConexion,
            QStringLiteral("SELECT ") + gcnConexion.quoted(c.columna) +
                QStringLiteral(" FROM T_SOLICITUD_32 WHERE ID_SOLICITUD = ?"),
            {gsIdSolicitud}, def().labels.calculate);
    if (rs.eof())
      throw RuntimeError(3021, QStringLiteral("No existe la solicitud en el Formato 32."));
    // A Null face amount counts as 0; the comparison is exact.
    const Currency caratula = Currency::fromVariantOrZero(rs.field(0));
    const __int128 anexo = importeComparado(i);
    QLabel* l = etiquetaComparacion(i);
    // Both sides are whole ten-thousandths, so 1250.50 is 12505000 on each and no rounding can
    // hide or invent a difference.
    if (anexo == caratula.raw()) {
      l->setVisible(false);
      continue;
    }
    // The annex amount is written with exactText because it may not fit in a Currency, while the
    // face amount came from one and can use the ordinary format.
    l->setText(c.etiqueta + c.separador + exactText(anexo) + QStringLiteral(" <> ") +
               formatNumber(caratula, u"General Number"));
    l->setVisible(true);
  }
}

}  // namespace q7305::ide
