/*
 * Completes the column definitions that annex grids share. Each entered-column helper receives a
 * partly filled definition by value, passes the members it owns through leftOut(), which throws if
 * the caller already gave one, then writes them and returns the result. Width works differently: a
 * helper with a standard width fills it in only where the caller left 0. Hidden and computed
 * columns are built whole instead.
 */
#include "annexes/framework/Columns.h"

#include <QGuiApplication>
#include <QPalette>
#include <stdexcept>
#include <string>

namespace q7305::annex {

void leftOut(bool untouched, const char* helper, const char* member, const GridColumnDef& c) {
  // Callers pass a comparison with the value they expect to find, so a column that spells out that
  // same value still goes through.
  if (!untouched)
    throw std::logic_error(std::string(helper) + " sets " + member + " itself (column " +
                           c.field.toStdString() + "); write a column that differs out in full");
}

namespace {

void textKind(GridColumnDef& c, const char* helper) {
  leftOut(c.kind == ColumnKind::Text, helper, "kind", c);
}

void digitsOnly(GridColumnDef& c, const char* helper) {
  // The test must precede the assignments, and a column can go through here only once: a second
  // call would find KeyRule::Only and throw.
  leftOut(c.rule == KeyRule::Any && c.chars.isEmpty(), helper, "rule and chars", c);
  c.rule = KeyRule::Only;
  c.chars = kDigits;
}

void standardWidth(GridColumnDef& c, int width) {
  // A width of 0 counts as not given: with a standard of 140, 0 becomes 140 and 90 stays 90.
  if (c.width == 0) c.width = width;
}

}  // namespace

bool isWholePesos(const FieldDef& f) {
  // Whole pesos are recognised by a key set without a point: "0123456789" qualifies, "0123456789."
  // does not. An empty set gives false.
  return f.kind == FieldKind::Currency && !f.wholeNumber && !f.allowed.isEmpty() &&
         !f.allowed.contains(QLatin1Char('.'));
}

bool isWholePesos(const GridColumnDef& c) {
  // A column as amountColumn() returns it qualifies, since digitsOnly() sets both the rule and the
  // digits.
  return c.kind == ColumnKind::Currency && c.rule == KeyRule::Only &&
         !c.chars.contains(QLatin1Char('.'));
}

QColor infoBackground() { return QGuiApplication::palette().color(QPalette::ToolTipBase); }

GridColumnDef requestIdColumn() {
  return {.field = QStringLiteral("ID_SOLICITUD"),
          .caption = QStringLiteral("ID_SOLICITUD"),
          .kind = ColumnKind::Text,
          .hidden = true};
}

GridColumnDef captureTimeColumn() {
  return {.field = QStringLiteral("F_CAPTURA"),
          .caption = QStringLiteral("F_CAPTURA"),
          .kind = ColumnKind::DateTime,
          .hidden = true};
}

GridColumnDef computedAmountColumn(const QString& field, const QString& caption, bool hidden) {
  return {.field = field,
          .caption = caption,
          .kind = ColumnKind::Currency,
          .hidden = hidden,
          .locked = true,
          .numberFormat = QStringLiteral("CURRENCY")};
}

GridColumnDef rfcColumn(GridColumnDef c) {
  textKind(c, "rfcColumn");
  standardWidth(c, 130);
  return c;
}

GridColumnDef nameColumn(GridColumnDef c) {
  textKind(c, "nameColumn");
  standardWidth(c, 260);
  return c;
}

GridColumnDef amountColumn(GridColumnDef c) {
  leftOut(c.kind == ColumnKind::Text, "amountColumn", "kind", c);
  leftOut(c.numberFormat.isEmpty(), "amountColumn", "numberFormat", c);
  c.kind = ColumnKind::Currency;
  c.numberFormat = QStringLiteral("CURRENCY");
  digitsOnly(c, "amountColumn");
  standardWidth(c, 140);
  return c;
}

GridColumnDef dateColumn(GridColumnDef c) {
  leftOut(c.kind == ColumnKind::Text, "dateColumn", "kind", c);
  leftOut(c.mask.isEmpty(), "dateColumn", "mask", c);
  c.kind = ColumnKind::Date;
  c.mask = QStringLiteral("##/##/####");
  return c;
}

GridColumnDef yearColumn(GridColumnDef c) {
  textKind(c, "yearColumn");
  leftOut(c.mask.isEmpty(), "yearColumn", "mask", c);
  digitsOnly(c, "yearColumn");
  c.mask = QStringLiteral("####");
  return c;
}

const QStringList& monthNames() {
  // Built once, on the first call, so the returned reference stays valid between calls.
  static const QStringList names{
      QStringLiteral("ENERO"),   QStringLiteral("FEBRERO"),   QStringLiteral("MARZO"),
      QStringLiteral("ABRIL"),   QStringLiteral("MAYO"),      QStringLiteral("JUNIO"),
      QStringLiteral("JULIO"),   QStringLiteral("AGOSTO"),    QStringLiteral("SEPTIEMBRE"),
      QStringLiteral("OCTUBRE"), QStringLiteral("NOVIEMBRE"), QStringLiteral("DICIEMBRE")};
  return names;
}

GridColumnDef monthColumn(GridColumnDef c) {
  textKind(c, "monthColumn");
  leftOut(c.valueList.isEmpty(), "monthColumn", "valueList", c);
  digitsOnly(c, "monthColumn");
  // Padded to two places, so 3 gives "03" and 12 gives "12". The entries are appended, which is
  // why the list has to be empty beforehand.
  for (int m = 1; m <= 12; ++m) c.valueList << QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
  return c;
}

}  // namespace q7305::annex
