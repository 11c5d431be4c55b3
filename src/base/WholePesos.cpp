/*
 * Cleans pasted amounts into whole-peso text and words the refusal of a decimal point; the parser
 * shows no message itself, it only returns nullopt.
 */
#include "base/WholePesos.h"

#include "base/StorableText.h"
#include "base/UiServices.h"

namespace q7305 {

const QString kWholePesosMessage = QStringLiteral(
    "Este importe se captura en pesos, sin centavos: no se puede escribir el punto decimal.");

void refuseDecimalPoint() {
  ui().message(kWholePesosMessage, QStringLiteral("Aviso!!!"), MsgIcon::Information);
}

std::optional<QString> wholePesosText(const QString& text) {
  // A character no box keeps (a control character after "5500.00") is no decimal.
  QString pesos = withoutUnstorableCharacters(text);
  const qsizetype point = pesos.indexOf(QLatin1Char('.'));
  if (point >= 0) {
    // Split at the first point: "1.000.000" leaves "000.000", refused for its second point, while
    // "5500." leaves nothing and passes.
    const QString decimals = pesos.mid(point + 1).trimmed();
    for (QChar c : decimals)
      if (c != QLatin1Char('0')) return std::nullopt;
    pesos.truncate(point);
  }
  // Digits are not checked here, so letters or a minus sign stay in the result.
  pesos.remove(QLatin1Char('$'));
  pesos.remove(QLatin1Char(','));
  return pesos;
}

}  // namespace q7305
