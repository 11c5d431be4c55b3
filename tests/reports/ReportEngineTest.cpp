/*
 * Takes reports from template text to printed pages without a database. ReportTemplate::parse
 * reads the text, renderReport fills it from FakeReportSource, and the checks read the resulting
 * ReportDocument as plain text or lay it out through ReportPages. The row builders and Fixture
 * serve the first three tests, so a change to a row moves the strings expected there. The fake
 * records the SQL and bound values it receives, so the queries can be checked as well as the text.
 * The last two tests write bodyHtml directly, because they concern page breaks and column widths
 * alone.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "ReportFakeSource.h"
#include "base/Currency.h"
#include "reports/ReportDocument.h"
#include "reports/ReportEngine.h"
#include "reports/ReportError.h"

namespace q7305 {
namespace {

using test::FakeReportSource;

// The id stands first because FakeReportSource::filtered compares the bound value with column 0.
// The first row carries <, > and & to show that data is escaped on its way into the HTML; the
// second has a CRLF inside its name and null values for the amount and the date.
ReportRows requests() {
  ReportRows r;
  r.names = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("NOMBRE"),
             QStringLiteral("MONTO_SOL_DEV"), QStringLiteral("F_PRESENTACION")};
  r.kinds = {ColumnKind::Text, ColumnKind::Text, ColumnKind::Currency, ColumnKind::Date};
  r.rows = {{QStringLiteral("AAA01012024120000032"), QStringLiteral("ACME <S.A.> & CIA"),
             Currency::fromRaw(12345678).toVariant(), QDate(2024, 2, 29)},
            {QStringLiteral("BBB01012024120000032"), QStringLiteral("OTRA\r\nLINEA"), QVariant(),
             QVariant()}};
  return r;
}

// Both rows belong to the AAA request, so the BBB request has no amounts and takes the {{#else}}
// branch of the template. Raw currency counts ten-thousandths: 10000 prints as $1.00 and 25000 as
// $2.50.
ReportRows amounts() {
  ReportRows r;
  r.names = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("NO_CONTROL"),
             QStringLiteral("HISTORICO")};
  r.kinds = {ColumnKind::Text, ColumnKind::Text, ColumnKind::Currency};
  r.rows = {{QStringLiteral("AAA01012024120000032"), QStringLiteral("0124000001"),
             Currency::fromRaw(10000).toVariant()},
            {QStringLiteral("AAA01012024120000032"), QStringLiteral("0124000002"),
             Currency::fromRaw(25000).toVariant()}};
  return r;
}

// Puts the placeholder forms into one text: {%...} for report values, {@...} for formulas and
// {COLUMN} for data, with an optional format after a colon. The braces of the style rule must not
// be taken for a placeholder. MONTO_SOL_DEV names no format and is still expected as money, while
// HISTORICO asks for it.
const char* kTemplate = R"([report]
title = Prueba de reporte
paper = A4

[formulas]
Leyenda = sin leyenda

[subreports]
importes = ID_SOLICITUD

[query]
SELECT ID_SOLICITUD, NOMBRE, MONTO_SOL_DEV, F_PRESENTACION
  FROM T_SOLICITUD_32
 ORDER BY ID_SOLICITUD

[query importes]
-- the amounts of one request
SELECT ID_SOLICITUD, NO_CONTROL, HISTORICO FROM T_REMANENTES ORDER BY NO_CONTROL

[header]
<p>{%ReportTitle} - {@Leyenda}</p>
[footer]
<p>Página {%PageNumber} de {%TotalPageCount}</p>
[layout]
<style> td { padding: 2px } </style>
<p>Registros: {%RecordCount}</p>
{{#detail}}<p>Solicitud {ID_SOLICITUD}: {NOMBRE} monto {MONTO_SOL_DEV} del {F_PRESENTACION}</p>
{{#if sub:importes}}{{#sub importes}}<p>- {NO_CONTROL} {HISTORICO:money} de {ID_SOLICITUD}</p>{{/sub}}{{#else}}<p>sin importes</p>{{/if}}
{{/detail}}
)";

struct Fixture {
  FakeReportSource source;
  Fixture() {
    // Looks for T_REMANENTES in the SQL to choose the rows, so one source serves both the main
    // query and the subreport. filtered then applies the bound value, as the WHERE clause would in
    // a database.
    source.answer = [](const QString& sql, const QVariantList& params) {
      return FakeReportSource::filtered(
          sql.contains(QStringLiteral("T_REMANENTES")) ? amounts() : requests(), params);
    };
  }
  // Parses the text anew at each call, so errors of parsing and errors of rendering both reach the
  // caller from here as exceptions.
  ReportDocument render(const char* text, const ReportSelection& sel = {},
                        const ReportFormulas& f = {}) {
    return renderReport(
        ReportTemplate::parse(QString::fromUtf8(text), QStringLiteral("prueba.RPT")), sel, f,
        source);
  }
};

TEST(ReportEngineTest, FillsDetailSubreportsFormulasAndFormats) {
  Fixture fx;
  // The key is in lower case while the template declares Leyenda: formula names match regardless
  // of case, and the value given replaces the default "sin leyenda".
  const auto doc = fx.render(kTemplate, {}, {{QStringLiteral("leyenda"), QStringLiteral("COPIA")}});
  const QString text = doc.plainText();
  EXPECT_TRUE(text.contains(QStringLiteral("Registros: 2"))) << text.toStdString();
  // 12345678 ten-thousandths are 1234.5678, printed with two decimals as $1,234.57.
  EXPECT_TRUE(text.contains(QStringLiteral(
      "Solicitud AAA01012024120000032: ACME <S.A.> & CIA monto $1,234.57 del 29/02/2024")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("- 0124000001 $1.00 de AAA01012024120000032")));
  EXPECT_TRUE(text.contains(QStringLiteral("- 0124000002 $2.50 de AAA01012024120000032")));
  // A Null amount and date show nothing; a line break in data stays a line break.
  EXPECT_TRUE(text.contains(
      QStringLiteral("Solicitud BBB01012024120000032: OTRA\nLINEA monto del \nsin importes")))
      << text.toStdString();
  // The page number and the page count are arguments, so the 3 need not agree with the pages the
  // body really fills.
  EXPECT_EQ(doc.headerText(1, 3), QStringLiteral("Prueba de reporte - COPIA"));
  EXPECT_EQ(doc.footerText(2, 3), QStringLiteral("Página 2 de 3"));
  EXPECT_EQ(doc.title, QStringLiteral("Prueba de reporte"));
  EXPECT_EQ(doc.pageSize.id(), QPageSize::A4);

  // The subreport's query is narrowed by its link with the value bound: once for its
  // columns, once per linked value.
  int linked = 0;
  for (const auto& c : fx.source.calls) {
    if (!c.sql.contains(QStringLiteral("T_REMANENTES"))) continue;
    EXPECT_TRUE(c.sql.contains(QStringLiteral("WHERE \"ID_SOLICITUD\" = ?\r\nORDER BY NO_CONTROL")))
        << c.sql.toStdString();
    // ASSERT rather than EXPECT, because params[0] is read next.
    ASSERT_EQ(c.params.size(), 1);
    // A null value marks a call made for the columns: filtered returns no rows for it but keeps
    // the names and kinds.
    if (!c.params[0].isNull()) ++linked;
  }
  // Two requests give two linked queries. The template names importes both in {{#if}} and in
  // {{#sub}}, so one query per request has to serve both; the one for BBB counts too, although it
  // finds nothing.
  EXPECT_EQ(linked, 2);
}

TEST(ReportEngineTest, SelectionReachesTheQueryAsABoundValue) {
  Fixture fx;
  const auto doc = fx.render(
      kTemplate, {QStringLiteral("ID_SOLICITUD"), QStringLiteral("BBB01012024120000032")});
  ASSERT_FALSE(fx.source.calls.empty());
  // The main query has to come first, before those of the subreport. Its line breaks and blank
  // runs collapse to single blanks, and the condition goes ahead of ORDER BY, where SQL requires
  // it.
  EXPECT_EQ(
      fx.source.calls[0].sql,
      QStringLiteral(
          "SELECT ID_SOLICITUD, NOMBRE, MONTO_SOL_DEV, F_PRESENTACION FROM T_SOLICITUD_32 \r\n "
          "WHERE \"ID_SOLICITUD\" = ?\r\nORDER BY ID_SOLICITUD"));
  EXPECT_EQ(fx.source.calls[0].params, QVariantList{QStringLiteral("BBB01012024120000032")});
  // RecordCount follows the filtered rows: one of the two requests is left.
  EXPECT_TRUE(doc.plainText().contains(QStringLiteral("Registros: 1")));
  EXPECT_FALSE(doc.plainText().contains(QStringLiteral("AAA01012024120000032")));
}

TEST(ReportEngineTest, BadTemplatesFailWithTheirNumberAndName) {
  struct Case {
    const char* name;
    std::string text;
    long number;
    // Text the description must contain, so that an error with the right number but another cause
    // does not pass.
    const char* mentions;
  };
  // Ends with the [layout] heading, so text appended to it becomes the body, and sections with
  // their own heading are put in front. The case without a query cannot use it.
  const std::string base = "[query]\nSELECT ID_SOLICITUD, NOMBRE FROM T_SOLICITUD_32\n[layout]\n";
  const Case cases[] = {
      {"unknown field, even in a detail without rows", base + "{{#detail}}{NOMBRES}{{/detail}}",
       ReportError::kUnknownPlaceholder, "NOMBRES"},
      {"unknown formula", base + "{@Nada}", ReportError::kUnknownPlaceholder, "Nada"},
      {"unknown format", base + "{NOMBRE:moneda}", ReportError::kUnknownPlaceholder, "moneda"},
      {"text in braces that is no placeholder", base + "<style>td { margin: 0 }</style>{NÚMERO}",
       ReportError::kUnknownPlaceholder, "{NÚMERO}"},
      {"page number in the body", base + "{%PageNumber}", ReportError::kUnknownPlaceholder,
       "PageNumber"},
      {"missing subreport", base + "{{#sub importes}}x{{/sub}}", ReportError::kMissingSubreport,
       "importes"},
      {"subreport without its query", "[subreports]\nimportes = ID_SOLICITUD\n" + base,
       ReportError::kMissingSubreport, "importes"},
      {"block not closed", base + "{{#detail}}x", ReportError::kTemplateSyntax, "detail"},
      {"unknown section", "[consulta]\nSELECT 1\n" + base, ReportError::kTemplateSyntax,
       "consulta"},
      {"unknown key", "[report]\ntitulo = x\n" + base, ReportError::kTemplateSyntax, "titulo"},
      {"no query", "[layout]\nx", ReportError::kTemplateSyntax, "[query]"},
      {"total without its caption", "[totals]\nSUMA = NOMBRE\n" + base,
       ReportError::kTemplateSyntax, "SUMA = COLUMNA"},
      {"total repeated", "[totals]\nSUMA = NOMBRE | A\nsuma = NOMBRE | B\n" + base,
       ReportError::kTemplateSyntax, "suma"},
      {"total of a column the query lacks", "[totals]\nSUMA = IMPORTE | A\n" + base + "{SUMA}",
       ReportError::kUnknownPlaceholder, "IMPORTE"},
      {"total named as a column", "[totals]\nNOMBRE = ID_SOLICITUD | A\n" + base,
       ReportError::kTemplateSyntax, "NOMBRE"},
  };
  for (const auto& k : cases) {
    Fixture fx;
    fx.source.rows = requests();
    // Fixture's constructor installs an answer. Clearing it makes the source fall back to rows,
    // which has the four columns of requests() whatever the SQL names; NOMBRES and IMPORTE are not
    // among them.
    fx.source.answer = nullptr;
    try {
      fx.render(k.text.c_str());
      // Reached when render did not throw. ADD_FAILURE is not fatal, so the remaining cases still
      // run.
      ADD_FAILURE() << k.name;
    } catch (const ReportError& e) {
      EXPECT_EQ(e.number(), k.number) << k.name;
      EXPECT_TRUE(e.description().contains(QString::fromUtf8(k.mentions)))
          << k.name << ": " << e.description().toStdString();
    }
  }
  Fixture fx;
  try {
    // An unknown name among the caller's formulas has a number of its own; an unknown {@...} in
    // the layout, as in the cases above, gives kUnknownPlaceholder.
    fx.render(kTemplate, {}, {{QStringLiteral("NoExiste"), QStringLiteral("1")}});
    ADD_FAILURE();
  } catch (const ReportError& e) {
    EXPECT_EQ(e.number(), ReportError::kUnknownFormula);
  }
}

TEST(ReportEngineTest, LongDetailBreaksIntoNumberedPages) {
  FakeReportSource source;
  source.rows.names = {QStringLiteral("N")};
  source.rows.kinds = {ColumnKind::Integer};
  for (int i = 1; i <= 300; ++i) source.rows.rows.push_back({i});
  const auto report = ReportTemplate::parse(
      QStringLiteral(
          "[query]\nSELECT N FROM T\n[footer]\n<p>Hoja {%PageNumber}/{%TotalPageCount}</p>\n"
          "[layout]\n<table><thead><tr><th>Renglón</th></tr></thead>{{#detail}}<tr><td>fila "
          "{N}</td></tr>{{/detail}}</table>"),
      QStringLiteral("largo.RPT"));
  const auto doc = renderReport(report, {}, {}, source);
  QImage page(QSize(800, 1000), QImage::Format_RGB32);
  // 3780 dots per metre is about 96 dpi (3780 x 0.0254 = 96.01). Setting it before the pages are
  // laid out keeps the text size from following the platform's default resolution.
  page.setDotsPerMeterX(3780);
  page.setDotsPerMeterY(3780);
  ReportPages pages(doc, &page, QSizeF(700, 900));
  EXPECT_GT(pages.pageCount(), 2);
  page.fill(Qt::white);
  QPainter p(&page);
  // Pages are indexed from 0 here, while the footer numbers them from 1. No pixels are compared;
  // the painting just has to complete.
  pages.paintPage(p, pages.pageCount() - 1);
  p.end();
  EXPECT_TRUE(doc.plainText().contains(QStringLiteral("fila 300")));
  // The page count varies with the fonts present, so the expected text takes it from pageCount()
  // instead of a constant.
  EXPECT_EQ(doc.footerText(2, pages.pageCount()),
            QStringLiteral("Hoja 2/%1").arg(pages.pageCount()));
}


// A section (a table) that a page break would cut but that fits on one page starts on the
// next page; one taller than a page runs on from where it stands.
TEST(ReportEngineTest, ASectionThatFitsOnAPageIsNotCut) {
  // Builds one title row plus the given number of rows. Row texts begin with the title, so the
  // checks compare whole lines to tell "SALDO" from "SALDO renglón 0".
  const auto section = [](const QString& title, int rows) {
    QString html = QStringLiteral("<table border=\"1\" width=\"100%\"><tr><td colspan=\"2\"><b>") +
                   title + QStringLiteral("</b></td></tr>");
    for (int i = 0; i < rows; ++i)
      html += QStringLiteral("<tr><td>%1 renglón %2</td><td>$0.00</td></tr>").arg(title).arg(i);
    return html + QStringLiteral("</table><br/>");
  };
  // Different amounts of filler shift the point where the short table would start, to try several
  // positions on the page.
  for (const int filler : {20, 34, 41, 47}) {
    SCOPED_TRACE(filler);
    ReportDocument doc;
    for (int i = 0; i < filler; ++i) doc.bodyHtml += QStringLiteral("<p>relleno %1</p>").arg(i);
    doc.bodyHtml += section(QStringLiteral("SALDO"), 12) + section(QStringLiteral("LARGA"), 150);
    withPrintedPages(doc, [&](const ReportPages& pages) {
      int titlePage = -1, lastRowPage = -1, largaPage = -1;
      for (int p = 0; p < pages.pageCount(); ++p) {
        const QStringList lines = pages.pageText(p).split(u'\n');
        if (lines.contains(QStringLiteral("SALDO"))) titlePage = p;
        if (lines.contains(QStringLiteral("SALDO renglón 11"))) lastRowPage = p;
        // Keeps the first page that shows the title, since what matters is where the long table
        // starts.
        if (largaPage < 0 && lines.contains(QStringLiteral("LARGA"))) largaPage = p;
      }
      // Rows count from 0, so row 11 is the last of the 12. Title and last row on the same page
      // mean that the table was not cut.
      EXPECT_EQ(titlePage, lastRowPage);
      // The long section starts right after the short one, on the same page.
      EXPECT_EQ(largaPage, lastRowPage);
      EXPECT_TRUE(pages.splitWords().isEmpty()) << pages.splitWords().join(u' ').toStdString();
    });
  }
}

// A crowded heading row (the ANEXO 8 payments grid on a portrait page) keeps each word
// whole: a column widens to its longest word instead of cutting "DECLARACIÓN".
TEST(ReportEngineTest, CrowdedHeadingsWrapBetweenWordsOnly) {
  ReportDocument doc;
  // Column widths depend on the font, so family and size are set here instead of being left to the
  // defaults.
  doc.font = QFont(QStringLiteral("DejaVu Sans"), 8);
  doc.bodyHtml = QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr>");
  for (const char* h : {"MES", "TIPO DE DECLARACIÓN", "NO. DE OPERACIÓN", "FECHA DE OPERACIÓN", "ISR",
                        "IMPAC", "EFECTIVO", "ESTIMULO FISCAL", "COMPENSACIÓN",
                        "NO. DE AVISO DE COMPENSACIÓN"})
    doc.bodyHtml += QStringLiteral("<td align=\"center\"><b>%1</b></td>").arg(QString::fromUtf8(h));
  doc.bodyHtml += QStringLiteral("</tr><tr>");
  // Ten empty cells match the ten headings above; a heading added there needs a cell here.
  for (int i = 0; i < 10; ++i) doc.bodyHtml += QStringLiteral("<td></td>");
  doc.bodyHtml += QStringLiteral("</tr></table>");
  withPrintedPages(doc, [](const ReportPages& pages) {
    // Whole words and page width are checked together: words could stay whole in a table that runs
    // past the page edge, and a table could fit by cutting words.
    EXPECT_EQ(pages.splitWords(), QStringList());
    EXPECT_TRUE(pages.fitsWidth());
    EXPECT_TRUE(pages.pageText(0).contains(QStringLiteral("DECLARACIÓN")));
  });
}

}  // namespace
}  // namespace q7305
