// What the header windows over a payments grid build from their own tables: the frame's
// five rows of messages worded by row name, and each worksheet field from the captions,
// calculated and grid-following sets and message labels.

#include <gtest/gtest.h>

#include "annexes/framework/DeclarationTexts.h"
#include "annexes/framework/PaymentsWindow.h"

using namespace q7305;
using namespace q7305::annex;

namespace {

// Lays a row's five messages out in a fixed order, so that rows can be compared by index. Position
// 1 is the invalid-date text, and the first test below singles it out by that number; a change of
// order here must be carried there.
std::array<FrameMessage, 5> messagesOf(const DeclarationRowTexts& r) {
  return {r.dateRequired, r.dateInvalid, r.dateFuture, r.numberRequired, r.amountRequired};
}

// Row 0 has to come back equal to the normal texts, while rows 1 to 4 are each made from the one
// set of complementary texts, with "%1" replaced by the name of the row.
TEST(DeclarationTexts, TheNormalRowAsGivenTheOthersNamedWithTheirPages) {
  const DeclarationRowTexts normal{{QStringLiteral("Fecha de la Normal requerida."), 0},
                                   {QStringLiteral("Fecha de la Normal incorrecta.")},
                                   {QStringLiteral("Normal posterior a hoy."), 1},
                                   {QStringLiteral("No. de la Normal requerido.")},
                                   {QStringLiteral("Monto de la Normal requerido."), 0}};
  // A text without "%1" stays whole, also one holding a percent sign of its own.
  const DeclarationRowTexts complementary{{QStringLiteral("Fecha de la %1 requerida."), 0},
                                          {QStringLiteral("Fecha de la Complementaria (100%).")},
                                          {QStringLiteral("La %1 es posterior a hoy."), 1},
                                          {QStringLiteral("No. de la %1 requerido.")},
                                          {QStringLiteral("Monto de la %1 requerido."), 0}};
  const auto rows = declarationRowTexts(normal, complementary, complementaryNumbers());

  const auto first = messagesOf(normal);
  const auto shown = messagesOf(rows[0]);
  // Pages are compared with the given messages rather than with literals, so the two messages
  // built without a page are held to whatever default they carry.
  for (int m = 0; m < 5; ++m) {
    EXPECT_EQ(shown[m].text, first[m].text) << m;
    EXPECT_EQ(shown[m].page, first[m].page) << m;
  }
  const auto given = messagesOf(complementary);
  for (int k = 1; k < 5; ++k) {
    // For k = 2 the name is "2a. Complementaria", so "No. de la %1 requerido." must come out as
    // "No. de la 2a. Complementaria requerido."
    const QString name = QStringLiteral("%1a. Complementaria").arg(k);
    const auto row = messagesOf(rows[k]);
    for (int m = 0; m < 5; ++m) {
      SCOPED_TRACE(std::to_string(k) + "/" + std::to_string(m));
      EXPECT_EQ(row[m].page, given[m].page);
      // The one text given without "%1" is spelled out instead of computed: the row name must not
      // be added to it, and its "(100%)" must survive.
      if (m == 1)
        EXPECT_EQ(row[m].text, QStringLiteral("Fecha de la Complementaria (100%)."));
      else
        EXPECT_EQ(row[m].text, QString(given[m].text).replace(QStringLiteral("%1"), name));
    }
  }
}

// Samples three rows, because the wording differs by message: row 3's invalid date names just the
// kind of declaration, while row 4's amount spells out its ordinal, "cuarta".
TEST(DeclarationTexts, TheIetuWordingNamesTheRowAndTheKindOfDeclaration) {
  const auto rows = ietuRowTexts(complementaryWords());
  EXPECT_EQ(rows[0].dateRequired.text,
            QStringLiteral("La Fecha de la Normal es requerida, por favor registre el dato."));
  EXPECT_EQ(rows[3].dateInvalid.text,
            QStringLiteral("La Fecha de Presentación de la Declaración Complementaria es "
                           "incorrecta, por favor corrijala."));
  EXPECT_EQ(rows[4].amountRequired.text,
            QStringLiteral("El importe declarado de la cuarta complementaria es requerido, por "
                           "favor registre el dato."));
  // Every message of every row has to point to page 0.
  for (const auto& row : rows)
    for (const FrameMessage& m : messagesOf(row)) EXPECT_EQ(m.page, 0) << m.text.toStdString();
}

TEST(WorksheetField, TakesWhatTheAnnexTablesSayOfIt) {
  const std::map<int, const char*> captions{{20, "A. INGRESOS"}, {21, "B. DEDUCCIONES"}};
  const std::set<int> calculated{21, 22};
  const std::set<int> followsGrids{22};
  const std::map<int, int> messageLabels{{22, 20}};
  struct Case {
    int index;
    bool withLabels;
    QString caption;
    bool calculated, followsGrids;
    int messageLabel;
  };
  // Field 22 is in the calculated and followsGrids sets but has no caption. It runs twice: with
  // the label map it borrows label 20, without it the label is -1, the value for none.
  const Case cases[] = {
      {20, true, QStringLiteral("A. INGRESOS"), false, false, -1},
      {21, true, QStringLiteral("B. DEDUCCIONES"), true, false, -1},
      {22, true, QString(), true, true, 20},  // no caption of its own: named by field 20's
      {22, false, QString(), true, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // The label map is passed by pointer since it is optional; null stands for an annex that has
    // none.
    const WorksheetTables tables{captions, calculated, followsGrids,
                                 c.withLabels ? &messageLabels : nullptr};
    const FieldDef f = worksheetField(c.index, 2, tables);
    EXPECT_EQ(f.index, c.index);
    EXPECT_EQ(f.caption, c.caption);
    EXPECT_EQ(f.page, 2);
    // Required holds for calculated fields too; none of the tables passed in can change it.
    EXPECT_TRUE(f.required);
    EXPECT_EQ(f.calculated, c.calculated);
    EXPECT_EQ(f.followsGrids, c.followsGrids);
    EXPECT_EQ(f.messageLabel, c.messageLabel);
  }
}

}  // namespace
