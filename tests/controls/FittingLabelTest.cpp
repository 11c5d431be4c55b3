// A header label that keeps its one line where it has the room and wraps, whole, where it has
// less, never asking for more than a long word's width.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRegularExpression>
#include <map>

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
    // Never asks for more than its longest word takes on a line of its own, nor for more than
    // about 24 characters.
    const int least = label.minimumSizeHint().width();
    EXPECT_LT(least, line.width());
    QLabel longest(c.longest);
    longest.setFont(bold);
    EXPECT_LE(least, longest.sizeHint().width());
    EXPECT_EQ(label.minimumSizeHint().height(), line.height());
    // At its least width every character shows, on the lines it needs: as many lines as the
    // text is wider than that width, and more where words do not break at its edge.
    const int lines = label.heightForWidth(least) / label.fontMetrics().height();
    EXPECT_GE(lines, (line.width() + least - 1) / least);
  }
}

// A paint device that keeps the text drawn on it, line by line (top to bottom, each line's
// pieces left to right), so that a test sees the words as the label draws them.
class DrawnText : public QPaintDevice {
 public:
  explicit DrawnText(QSize size) : size_(size) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  QStringList lines() const {
    QStringList out;
    for (const auto& [y, pieces] : engine_.pieces) {
      QString line;
      for (const auto& [x, text] : pieces) line += text;
      out << line;
    }
    return out;
  }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
        return size_.width();
      case PdmHeight:
        return size_.height();
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDepth:
        return 32;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
      default:
        return 0;
    }
  }

 private:
  struct Engine : QPaintEngine {
    Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
      pieces[qRound(p.y())][p.x()] += item.text();
    }
    Type type() const override { return QPaintEngine::User; }
    std::map<int, std::map<qreal, QString>> pieces;
  };
  QSize size_;
  mutable Engine engine_;
};

// At its least width, and at widths up to its one line, the label breaks lines at blanks
// only: every word (an amount too) is drawn whole on one line, and every character is drawn.
TEST_F(FittingLabelTest, DrawsEveryWordWholeDownToItsLeastWidth) {
  const struct {
    const char* what;
    QString text;
  } cases[] = {
      {"the largest amount", QStringLiteral("$9,999,999,999,999.99")},
      {"an ordinary amount beside words", QStringLiteral("SALDO $1,234,567.00 A FAVOR")},
      {"a name of 150 characters",
       QStringLiteral("SERVICIOS ADMINISTRATIVOS Y FINANCIEROS INTEGRALES DEL NORTE Y DEL SURESTE "
                      "DE LA REPUBLICA MEXICANA PARA LA INDUSTRIA Y EL COMERCIO EXTERIOR, SA DE "
                      "CV")},
      {"the long tax name",
       QStringLiteral("IETU PM REGIMEN SIMPLIFICADO. IMPUESTO DE SUS INTEGRANTES")},
  };
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FittingLabel label;
    QFont bold = label.font();
    bold.setBold(true);
    label.setFont(bold);
    label.setText(c.text);
    const int least = label.minimumSizeHint().width();
    const int line = label.sizeHint().width();
    const QStringList words = c.text.split(blanks, Qt::SkipEmptyParts);
    for (const int width : {least, least + 1, (least + line) / 2, line - 1}) {
      if (width >= line) continue;
      SCOPED_TRACE(width);
      const int height = label.heightForWidth(width);
      label.resize(width, height);
      DrawnText drawn(label.size());
      label.render(&drawn);
      const QStringList lines = drawn.lines();
      // As many lines as the label said it needs.
      EXPECT_EQ(lines.size(), qRound(double(height) / label.fontMetrics().height()))
          << lines.join(u'|').toStdString();
      QStringList drawnWords;
      for (const QString& l : lines) drawnWords += l.split(blanks, Qt::SkipEmptyParts);
      EXPECT_EQ(drawnWords, words) << lines.join(u'|').toStdString();
    }
  }
}

}  // namespace
