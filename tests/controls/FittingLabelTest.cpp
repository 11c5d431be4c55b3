// A header label that keeps its one line where it has the room and wraps, whole, where it has
// less, never asking for more than a long word's width.
#include <gtest/gtest.h>

#include <QLabel>

#include "controls/FittingLabel.h"
#include "support/TestEnvironment.h"

using namespace q7305;

namespace {

class FittingLabelTest : public test::AppTest {};

TEST_F(FittingLabelTest, WrapsOnlyWhereItHasLessThanItsLine) {
  const struct {
    const char* what;
    QString text;
    bool wraps;       // can be narrower than its one line
    QString longest;  // the most width it asks for
  } cases[] = {
      {"one word", QStringLiteral("GODE561231GR8"), false, {}},
      {"an ordinary name", QStringLiteral("COMERCIALIZADORA DEL GOLFO SA DE CV"), true,
       QStringLiteral("COMERCIALIZADORA")},
      {"a name of 150 characters",
       QStringLiteral("COMERCIALIZADORA E IMPORTADORA DE PRODUCTOS AGRÍCOLAS Y GANADEROS DEL "
                      "GOLFO DE MÉXICO Y DEL SURESTE, PARA LA EXPORTACIÓN A CENTROAMÉRICA, S.A. "
                      "DE C.V."),
       true, QStringLiteral("COMERCIALIZADORA")},
      {"one word of 60 characters", QString(60, u'W'), true, QString(24, u'W')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FittingLabel label;
    QLabel plain(c.text);  // as the header showed it, on one line
    QFont bold = label.font();
    bold.setBold(true);
    label.setFont(bold);
    plain.setFont(bold);
    label.setText(c.text);
    const QSize line = plain.sizeHint();
    EXPECT_EQ(label.sizeHint(), line);
    EXPECT_EQ(label.hasHeightForWidth(), c.wraps);
    if (!c.wraps) {
      EXPECT_EQ(label.minimumSizeHint(), plain.minimumSizeHint());
      continue;
    }
    // With its line's room: one line, as the plain label.
    EXPECT_EQ(label.heightForWidth(line.width()), line.height());
    // Never asks for more than its longest word, nor for more than about 24 characters.
    const int least = label.minimumSizeHint().width();
    EXPECT_LT(least, line.width());
    EXPECT_LE(least, label.fontMetrics().horizontalAdvance(c.longest));
    EXPECT_EQ(label.minimumSizeHint().height(), line.height());
    // At its least width every character shows, on the lines it needs: as many lines as the
    // text is wider than that width, and more where words do not break at its edge.
    const int lines = label.heightForWidth(least) / label.fontMetrics().height();
    EXPECT_GE(lines, (line.width() + least - 1) / least);
  }
}

}  // namespace
