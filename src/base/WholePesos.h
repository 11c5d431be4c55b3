#pragma once
// Amounts captured in whole pesos. Their boxes take digits only, so a decimal point would
// join the cents to the pesos ("5500.50" read as 550,050): a typed point is refused with a
// message that says why, and a pasted amount keeps its pesos only when its decimals are zeros.

#include <QString>
#include <optional>

namespace q7305 {

extern const QString kWholePesosMessage;

// Shows why the point was refused (information, "Aviso!!!").
void refuseDecimalPoint();

// What a pasted `text` puts in a whole-peso box: the characters no stored text holds
// (base/StorableText.h), its "$" and "," left out and its zero decimals dropped ("$5,500.00"
// gives "5500"); nothing when a decimal point is followed by anything but zeros.
std::optional<QString> wholePesosText(const QString& text);

}  // namespace q7305
