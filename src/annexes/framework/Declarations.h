#pragma once
// The declarations frame of the income-tax, consolidation and flat-tax annexes ("SI
// PROVIENE DE LA DECLARACIÓN NORMAL O COMPLEMENTARIA ANOTAR:"): five rows, the normal
// declaration and four complementary ones, each with its operation number (digits), its
// declared amount and its date, outside the pages and always in view. An annex declares
// the rows at its own field indexes with its own texts (AnnexDef::declarations); the
// window lays the frame out, limits its dates, checks a row when the field pass reaches
// the row's date index, and checks the chain of operation numbers after the pass.

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace q7305::annex {

struct FieldDef;

// A message of the frame: its text, and the page selected with it (-1: the page stays).
struct FrameMessage {
  QString text;
  int page = -1;
};

// One declaration row; its three fields are columns of the annex's header table.
struct DeclarationRow {
  QString caption;  // "Normal", "1a. Complementaria:"
  int number = 0;   // "NO. DE OPERACIÓN": text, digits only
  int amount = 0;   // "IMPORTE DECLARADO": currency
  int date = 0;     // "FECHA": date box; the latest date it offers is the day of loading
  QDate earliest{2000, 1, 1};
  // The row's messages, in the order the check meets them.
  FrameMessage dateRequired;    // no date while the number or the amount is typed
  FrameMessage dateInvalid;     // the date is no date (or `dateRule` refused it)
  FrameMessage dateFuture;      // the date is after today
  FrameMessage numberRequired;  // a date without operation number
  FrameMessage amountRequired;  // a date and a number without amount
};

// The five messages of one row, in the order of DeclarationRow's; an annex words them in a
// table of five, "Normal" first (DeclarationsDef::setRowTexts).
struct DeclarationRowTexts {
  FrameMessage dateRequired;
  FrameMessage dateInvalid;
  FrameMessage dateFuture;
  FrameMessage numberRequired;
  FrameMessage amountRequired;
};

struct DeclarationsDef {
  QString caption = QStringLiteral("SI PROVIENE DE LA DECLARACIÓN NORMAL O COMPLEMENTARIA ANOTAR:");
  // Top to bottom: "Normal", then the first to the fourth complementary declaration.
  std::array<DeclarationRow, 5> rows;
  // The chain after the field pass: chain[k] when row k has no operation number while row
  // k + 1 has one, looked at from the last row back; the focus goes to row k's number.
  std::array<QString, 4> chain{
      QStringLiteral(
          "El número de operación de la Normal es requerido, por favor registre el dato."),
      QStringLiteral("El número de operación de la 1a. Complementaria es requerido, por favor "
                     "registre el dato."),
      QStringLiteral("El número de operación de la 2a. Complementaria es requerido, por favor "
                     "registre el dato."),
      QStringLiteral("El número de operación de la 3a. Complementaria es requerido, por favor "
                     "registre el dato.")};
  // Replaces the tests "no date" and "after today" of a typed date: an empty answer
  // passes, any other is put after the row's dateInvalid text.
  std::function<QString(const QString& date)> dateRule;
  // Button value and title of every message of the frame.
  int buttons = 16;
  QString title = QStringLiteral("Aviso!!!");

  // Gives row k the messages of texts[k].
  void setRowTexts(const std::array<DeclarationRowTexts, 5>& texts);
  // The row whose date is field `index`, else null.
  const DeclarationRow* rowOfDate(int index) const;
  // True when field `index` is one of the frame's fifteen.
  bool holds(int index) const;
  // The field definition of one of the frame's fields (the frame checks them itself, so
  // none is "required"), else none.
  std::optional<FieldDef> field(int index) const;
};

// The five rows with their captions, each row's number, amount and date at three
// consecutive indexes starting at the given one ("Normal" first); texts left empty.
DeclarationsDef declarationRows(int normal, int first, int second, int third, int fourth);

}  // namespace q7305::annex
