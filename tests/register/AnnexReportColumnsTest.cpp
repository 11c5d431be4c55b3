// Every annex's print templates print each grid of the window with the grid's own columns:
// a grid's table in a template (a table whose rows repeat over a subreport) heads the
// grid's shown columns with their captions, in their order, and each printed row has one
// cell per shown column. The grids are read from the windows as they open.
#include <gtest/gtest.h>

#include <QDialog>
#include <algorithm>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "annexes/framework/AnnexRegistry.h"
#include "annexes/framework/AnnexWindow.h"
#include "grid/DataGrid.h"
#include "register/AnnexFolders.h"
#include "reports/ReportDocument.h"
#include "reports/ReportEngine.h"
#include "reports/ReportError.h"
#include "data/DbError.h"
#include "session/Session.h"
#include "support/DbFixture.h"
#include "register/EveryAnnexRequest.h"

namespace q7305 {
namespace {

// A caption as a printed heading compares: without the required mark, line breaks and
// runs of blanks made one blank.
QString normalCaption(QString text) {
  text.remove(u'*');
  text.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" "));
  text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  return text.simplified();
}

struct Cell {
  QString text;
  int colspan = 1;
  int rowspan = 1;
};

std::vector<Cell> cellsOf(const QString& row) {
  static const QRegularExpression cellRe(QStringLiteral("<t[dh]([^>]*)>(.*?)</t[dh]>"),
                                         QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression colRe(QStringLiteral("colspan=\"(\\d+)\""));
  static const QRegularExpression rowRe(QStringLiteral("rowspan=\"(\\d+)\""));
  std::vector<Cell> cells;
  for (auto it = cellRe.globalMatch(row); it.hasNext();) {
    const auto m = it.next();
    Cell c;
    c.text = normalCaption(m.captured(2));
    if (auto cm = colRe.match(m.captured(1)); cm.hasMatch()) c.colspan = cm.captured(1).toInt();
    if (auto rm = rowRe.match(m.captured(1)); rm.hasMatch()) c.rowspan = rm.captured(1).toInt();
    cells.push_back(c);
  }
  return cells;
}

int width(const std::vector<Cell>& cells) {
  int n = 0;
  for (const Cell& c : cells) n += c.colspan;
  return n;
}

// One grid's table of a template: the captions under which each column is printed (the
// lowest heading over it) and the number of cells of a printed row.
struct PrintedGrid {
  QString subreport;
  QStringList captions;
  QStringList rowCellTexts;  // what each cell of a printed row shows (its placeholders)
  int rowCells = 0;
  int titleSpan = 0;  // the colspan of the title row over the headings (0: none)
  // A grid printed as a block of captioned values per row (the detail repeats whole
  // tables): its text, where every column's caption must stand.
  bool record = false;
  QString recordText;
  qsizetype at = 0;  // where the grid starts in the layout
};

std::vector<PrintedGrid> printedGrids(const QString& layout) {
  std::vector<PrintedGrid> grids;
  // A grid printed as the main query's rows, a block of captioned values per row (the
  // detail repeats whole tables, with no subreport inside).
  static const QRegularExpression recordRe(
      QStringLiteral("\\{\\{#detail\\}\\}\\s*(<table(?:(?!\\{\\{#sub).)*?)\\{\\{/detail\\}\\}"),
      QRegularExpression::DotMatchesEverythingOption);
  std::vector<PrintedGrid> records;
  for (auto it = recordRe.globalMatch(layout); it.hasNext();) {
    const auto m = it.next();
    PrintedGrid g;
    g.subreport = QStringLiteral("detail");
    g.record = true;
    g.recordText = normalCaption(m.captured(1));
    g.at = m.capturedStart(0);
    records.push_back(g);
  }
  static const QRegularExpression tableRe(QStringLiteral("<table[^>]*>(.*?)</table>"),
                                          QRegularExpression::DotMatchesEverythingOption);
  // A grid prints as the rows of a subreport, or as the detail rows of the main query.
  static const QRegularExpression subRe(
      QStringLiteral("\\{\\{#(?:sub (\\w+)|detail)\\}\\}(.*?)\\{\\{/(?:sub|detail)\\}\\}"),
      QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression theadRe(QStringLiteral("<thead>(.*?)</thead>"),
                                          QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression rowRe(QStringLiteral("<tr[^>]*>(.*?)</tr>"),
                                        QRegularExpression::DotMatchesEverythingOption);
  for (auto it = tableRe.globalMatch(layout); it.hasNext();) {
    const auto tableMatch = it.next();
    const QString table = tableMatch.captured(1);
    const auto sub = subRe.match(table);
    if (!sub.hasMatch() || !sub.captured(2).contains(QStringLiteral("<tr"))) continue;
    PrintedGrid g;
    g.at = tableMatch.capturedStart(0);
    g.subreport = sub.captured(1).isEmpty() ? QStringLiteral("detail") : sub.captured(1);
    g.rowCells = width(cellsOf(sub.captured(2)));
    static const QRegularExpression rawCell(QStringLiteral("<td[^>]*>(.*?)</td>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    for (auto c = rawCell.globalMatch(sub.captured(2)); c.hasNext();)
      g.rowCellTexts << c.next().captured(1);
    // The heading rows: the table's head, else every row before the repeated one.
    QString head = theadRe.match(table).captured(1);
    if (head.isEmpty()) head = table.left(sub.capturedStart(0));
    std::vector<std::vector<Cell>> rows;
    for (auto r = rowRe.globalMatch(head); r.hasNext();) rows.push_back(cellsOf(r.next().captured(1)));
    // A row of one cell over every column is the table's title.
    while (!rows.empty() && rows.front().size() == 1 && g.rowCells > 1) {
      g.titleSpan = rows.front().front().colspan;
      rows.erase(rows.begin());
    }
    // Lay the heading cells out on a grid of rows x columns; each column takes the text of
    // the lowest cell over it.
    const int columns = g.rowCells;
    std::vector<std::vector<int>> taken(rows.size(), std::vector<int>(columns + 64, 0));
    QStringList lowest(columns + 64, QString());
    for (size_t r = 0; r < rows.size(); ++r) {
      int c = 0;
      for (const Cell& cell : rows[r]) {
        while (c < int(taken[r].size()) && taken[r][c]) ++c;
        for (int dr = 0; dr < cell.rowspan && r + dr < rows.size(); ++dr)
          for (int dc = 0; dc < cell.colspan && c + dc < int(taken[r].size()); ++dc) {
            taken[r + dr][c + dc] = 1;
            lowest[c + dc] = cell.text;
          }
        c += cell.colspan;
      }
    }
    int headed = 0;
    for (size_t r = 0; r < rows.size(); ++r) headed = std::max(headed, width(rows[r]));
    for (int c = 0; c < std::max(headed, columns); ++c) g.captions << lowest.value(c);
    grids.push_back(g);
  }
  // Record blocks stand for the grid only where no table prints it.
  if (grids.empty()) grids = records;
  std::stable_sort(grids.begin(), grids.end(),
                   [](const PrintedGrid& a, const PrintedGrid& b) { return a.at < b.at; });
  return grids;
}

QString templateLayout(const QString& file) {
  QFile f(QStringLiteral(Q7305_SOURCE_DIR "/reports/") + file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromUtf8(f.readAll());
  const qsizetype at = text.indexOf(QStringLiteral("\n[layout]"));
  return at < 0 ? QString() : text.mid(at);
}

class AnnexReportColumns : public test::DbTest {};

TEST_P(AnnexReportColumns, EveryTemplatePrintsItsGridsColumns) {
  test::storeRequestForEveryAnnex(cn());
  const QStringList names = anexosRegistrados();
  ASSERT_FALSE(names.isEmpty());
  int checked = 0;
  for (const QString& name : names) {
    std::vector<QStringList> shown;  // each grid's shown captions, in the window's order
    ui().modalHandlers.push_back([&shown](QDialog* d) {
      // The grids as the annex declares them; a window of its own make, as they stand.
      if (auto* w = qobject_cast<annex::AnnexWindow*>(d); w && !w->def().grids.empty()) {
        for (const annex::GridDef& g : w->def().grids) {
          QStringList captions;
          for (const annex::GridColumnDef& c : g.columns)
            if (!c.hidden)
              captions << normalCaption(c.caption.trimmed().isEmpty() ? c.group : c.caption);
          shown.push_back(captions);
        }
        return 0;
      }
      for (DataGrid* g : d->findChildren<DataGrid*>()) {
        QStringList captions;
        // A column without a caption of its own is headed by its band.
        for (int c = 0; c < g->columnCount(); ++c)
          if (!g->column(c).hidden)
            captions << normalCaption(g->column(c).caption.trimmed().isEmpty()
                                          ? g->column(c).group
                                          : g->column(c).caption);
        shown.push_back(captions);
      }
      return 0;
    });
    ASSERT_TRUE(abrirAnexo(name, nullptr)) << name.toStdString();
    for (const QString format : {QStringLiteral("32"), QStringLiteral("41")}) {
      const QString file = name + u'_' + format + QStringLiteral(".RPT");
      const QString layout = templateLayout(file);
      ASSERT_FALSE(layout.isEmpty()) << file.toStdString();
      std::vector<PrintedGrid> printed;
      for (const PrintedGrid& table : printedGrids(layout)) {
        if (table.record) {
          printed.push_back(table);
          continue;
        }
        // Each table's title spans its own columns, no more (no empty column at its end).
        if (table.titleSpan > 0)
          EXPECT_EQ(table.titleSpan, table.captions.size())
              << file.toStdString() << ", table of " << table.subreport.toStdString();
        // A wide grid may be printed in consecutive tables of its subreport, each repeating
        // the grid's first columns (the same cells: the name): together they print the
        // grid's columns.
        if (!printed.empty() && printed.back().subreport == table.subreport) {
          PrintedGrid& whole = printed.back();
          int repeated = 0;
          while (repeated < table.rowCellTexts.size() && repeated < whole.rowCellTexts.size() &&
                 table.rowCellTexts[repeated] == whole.rowCellTexts[repeated])
            ++repeated;
          whole.rowCellTexts += table.rowCellTexts.mid(repeated);
          whole.captions += table.captions.mid(repeated);
          whole.rowCells += table.rowCells - repeated;
          continue;
        }
        printed.push_back(table);
      }
      // A window without grids prints its header in a block per row: no grid there.
      if (shown.empty())
        printed.erase(std::remove_if(printed.begin(), printed.end(),
                                     [](const PrintedGrid& g) { return g.record; }),
                      printed.end());
      EXPECT_EQ(printed.size(), shown.size()) << file.toStdString() << ": grid tables";
      for (size_t i = 0; i < std::min(printed.size(), shown.size()); ++i) {
        const std::string where = file.toStdString() + ", table of " +
                                  printed[i].subreport.toStdString();
        // A block per row lays its values out in its own way (factors beside their INPC):
        // it is not compared column by column.
        if (printed[i].record) continue;
        EXPECT_EQ(printed[i].captions.join(u'|').toStdString(), shown[i].join(u'|').toStdString())
            << where;
        EXPECT_EQ(printed[i].rowCells, shown[i].size()) << where << ": cells of a printed row";
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 0);
}

// Every template as it prints a stored request: no heading or caption is cut inside a word
// ("DECLARACI" / "ÓN"): each fits its column or wraps between words.
TEST_P(AnnexReportColumns, PrintedWordsAreNeverCut) {
  const QString id32 = QStringLiteral("AAA0101010001200932");
  const QString id41 = QStringLiteral("AAA0101010001200941");
  cn().execute(QStringLiteral("INSERT INTO T_SOLICITUD_32 (ID_SOLICITUD, RFC, NOMBRE, PERIODO_A, "
                              "PERIODO_B) VALUES (?, ?, ?, ?, ?)"),
               {id32, QStringLiteral("AAA010101AAA"), QStringLiteral("EMPRESA DE PRUEBA"),
                QDate(2007, 1, 1), QDate(2007, 12, 31)});
  cn().execute(QStringLiteral("INSERT INTO T_SOLICITUD_41 (ID_SOLICITUD, RFC, NOMBRE) VALUES (?, ?, ?)"),
               {id41, QStringLiteral("AAA010101AAA"), QStringLiteral("EMPRESA DE PRUEBA")});
  ConnectionDataSource source(cn());
  static const QRegularExpression mainTable(
      QStringLiteral("\\n\\[query\\]\\n[^\\[]*?FROM\\s+(\\w+)"));
  const QStringList files =
      QDir(QStringLiteral(Q7305_SOURCE_DIR "/reports")).entryList({QStringLiteral("*.RPT")});
  ASSERT_FALSE(files.isEmpty());
  int printed = 0;
  for (const QString& file : files) {
    if (file.startsWith(QStringLiteral("rNotificaError"))) continue;
    const QString path = QStringLiteral(Q7305_SOURCE_DIR "/reports/") + file;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    const bool f41 = file.contains(QStringLiteral("41"));
    const QString id = f41 ? id41 : id32;
    const QString table = mainTable.match(text).captured(1);
    if (table.startsWith(QStringLiteral("T_ANEXO")))
      cn().execute(QStringLiteral("INSERT INTO %1 (ID_SOLICITUD) VALUES (?)").arg(table), {id});
    const ReportSelection selection{file.startsWith(QStringLiteral("rAcuse"))
                                        ? QStringLiteral("R_ANEXO_32.ID_SOLICITUD")
                                        : QStringLiteral("ID_SOLICITUD"),
                                    id};
    try {
      const ReportDocument doc = renderReportFile(path, selection, {}, source);
      withPrintedPages(doc, [&](const ReportPages& pages) {
        EXPECT_EQ(pages.splitWords(), QStringList()) << file.toStdString();
        EXPECT_TRUE(pages.fitsWidth()) << file.toStdString() << ": wider than the page";
      });
      ++printed;
    } catch (const ReportError& e) {
      ADD_FAILURE() << file.toStdString() << ": " << e.description().toStdString();
    } catch (const DbError& e) {
      ADD_FAILURE() << file.toStdString() << ": " << e.description().toStdString();
    }
  }
  EXPECT_GT(printed, 60);
}

Q7305_DB_ENGINES(AnnexReportColumns);

}  // namespace
}  // namespace q7305
