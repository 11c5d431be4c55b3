// The checks of ANEXO 11 before a save: sections I and V always, II to IV only when one of
// their trigger fields holds text. Each section is declared as data: its triggers, the rule
// of each checked field and the period its dates are checked against.

#include <QDate>

#include "annexes/ide/wAnexoHIDE16.h"
#include "base/Clock.h"
#include "base/Runtime.h"
#include "controls/CatalogCombo.h"

namespace q7305 {

using namespace annex;

namespace {

enum class Rule {
  Required,
  List,               // the text is one of the list's items (an empty text is none)
  Date,               // a date, not after today, then the section's period
  Trimmed,            // no rule; leading and trailing blanks go
  RequiredForOthers,  // required when field 28 is "OTROS"
};

struct Section {
  std::vector<int> triggers;
  std::vector<std::pair<int, Rule>> checks;
  int periodStart, periodEnd;
};

const Section kSections[] = {
    {{4, 5, 6, 7},
     {{4, Rule::Date}, {5, Rule::Date}, {6, Rule::Required}, {7, Rule::Required}},
     4,
     5},
    {{9, 10, 11, 12, 13, 14, 15, 16, 18, 19},
     {{9, Rule::List},
      {10, Rule::Date},
      {11, Rule::Date},
      {12, Rule::List},
      {13, Rule::Date},
      {14, Rule::Required},
      {15, Rule::Required},
      {16, Rule::Required},
      {18, Rule::Required},
      {19, Rule::Required}},
     10,
     11},
    {{22, 23, 24, 25, 26, 27, 28, 29, 31, 32, 33, 34},
     {{22, Rule::List},
      {23, Rule::Date},
      {24, Rule::Date},
      {25, Rule::List},
      {26, Rule::Required},
      {27, Rule::Date},
      {28, Rule::List},
      {29, Rule::RequiredForOthers},
      {30, Rule::Trimmed},
      {31, Rule::Required},
      {32, Rule::Required},
      {33, Rule::Required},
      {34, Rule::Required}},
     23,
     24},
};

const QString kValidacion = QStringLiteral("Validación de datos...");
const QString kRequerido = QStringLiteral(" es requerido, por favor registre el dato:");

}  // namespace

bool wAnexoHIDE16::refuse(int index, const QString& rule, bool withHelp) {
  QString text = QStringLiteral("El campo ") + messageCaption(index) + rule;
  if (withHelp) text += kCrLf + kCrLf + field(index)->toolTip();
  return failField(index, {text, 16, kAviso});
}

bool wAnexoHIDE16::checkDate(int index, int start, int end) {
  const auto date = parseDate(fieldText(index));
  if (!date)
    return refuse(index, QStringLiteral(" tiene una fecha incorrecta, por favor registre el "
                                        "dato correcto:"));
  if (*date > today())
    return refuse(index, QStringLiteral(" no puede ser mayor a la fecha actual, por favor "
                                        "registre el dato correcto:"));
  const auto from = parseDate(fieldText(start)), to = parseDate(fieldText(end));
  if (from && to && *to < *from)
    return failField(start, {QStringLiteral("El periodo indicado es incorrecto, la fecha inicial "
                                            "no puede ser mayor a la final , por favor corrija "
                                            "el dato:"),
                             16, kAviso});
  return true;
}

bool wAnexoHIDE16::validateField(int index) {
  // Section I.
  if (index == 1 || index == 3) {
    const Message form{QStringLiteral("El campo ") + messageCaption(index), 16, kValidacion};
    const QString help = kCrLf + kCrLf + field(index)->toolTip();
    if (isEmpty(index)) return failField(index, form.withText(form.text + kRequerido + help));
    if (index == 3 && parseNumber(fieldText(3)).value_or(0) <= 0)
      return failField(index, form.withText(form.text +
                                            QStringLiteral(" debe ser mayor a cero, por favor "
                                                           "registre el dato:") +
                                            help));
    return true;
  }
  // Sections II to IV, when one of their triggers holds text.
  for (const Section& s : kSections) {
    const auto check = std::find_if(s.checks.begin(), s.checks.end(),
                                    [index](const auto& c) { return c.first == index; });
    if (check == s.checks.end()) continue;
    if (std::none_of(s.triggers.begin(), s.triggers.end(), [this](int t) { return !isEmpty(t); }))
      return true;
    switch (check->second) {
      case Rule::Required:
        return !isEmpty(index) || refuse(index, kRequerido);
      case Rule::List:
        return list(index)->isListItem() ||
               refuse(index, QStringLiteral(" es incorrecto, por favor elimine el dato o "
                                            "seleccione una opción de la lista."));
      case Rule::Date:
        return checkDate(index, s.periodStart, s.periodEnd);
      case Rule::Trimmed:
        setFieldText(index, fieldText(index).trimmed());
        return true;
      case Rule::RequiredForOthers:
        // The list rule of field 28 has passed: its text occurring in "OTROS" means OTROS.
        if (QStringLiteral("OTROS").contains(fieldText(28)) && isEmpty(index))
          return refuse(index, kRequerido);
        return true;
    }
  }
  // Section V.
  switch (index) {
    case 37:
      return isEmpty(37) || list(37)->isListItem() ||
             refuse(37, QStringLiteral(" es incorrecto, por favor elimine el dato o seleccione "
                                       "una opción de la lista."));
    case 38:
    case 39:
      if (fieldText(37).contains(QStringLiteral("DECLARATORIA")) && isEmpty(index))
        return refuse(index, kRequerido);
      return true;
    case 40:
    case 41:
      return !isEmpty(index) || refuse(index, kRequerido);
    default:
      return true;
  }
}

}  // namespace q7305
