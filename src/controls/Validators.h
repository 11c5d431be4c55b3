#pragma once
// The shared checks of what taxpayers type: RFC, CURP, e-mail address and dates.
// Two result styles, which callers rely on:
//  - message style (fg_ValidarRFC, ValidarCurp, fg_ValidarCorreo): empty when the value
//    passed, otherwise the message to show;
//  - Boolean style (fg_ValidadorRFC, fg_ValidarFecha): true when it passed; on false the
//    message goes into `sMensaje`, which is left exactly as it was on true.
// Callers of fg_ValidarRFC tell a length refusal by "número" in the message; callers of
// fg_ValidadorRFC tell a check-character failure by "verificador".

#include <QDate>
#include <QString>

namespace q7305 {

QString fg_ValidarRFC(const QString& sRfc);
bool fg_ValidadorRFC(const QString& sRfc, QString& sMensaje);
QString ValidarCurp(const QString& sCurp, const QString& sRfc);
QString fg_ValidarCorreo(const QString& sCorreo);
// A DD/MM/AAAA text of a real date of 1990 or later; with `bNoFutura` not after today.
bool fg_ValidarFecha(const QString& sFecha, QString& sMensaje, bool bNoFutura);
// The same against a given today's date (a caller checking thousands of dates reads the
// clock once).
bool fg_ValidarFecha(QStringView sFecha, QString& sMensaje, bool bNoFutura, const QDate& hoy);
// Pads the day and month of a D/M/Y date text to two digits (the year is left as it is).
// A text that is no such date comes back unchanged after the message "Fecha incorrecta: ".
QString fg_FormatearFecha(const QString& sFecha);

}  // namespace q7305
