/*
 * Runs report templates through the viewer and checks what the window, the message boxes and the
 * exported PDF end up holding. A test writes a template to disk, gives the viewer a fake source of
 * rows, calls ConfigurarReporte, and then either shows the window or exports from ventana(). ui()
 * stands in for the user: it records boxes and dialogs and hands out queued answers, so an answer
 * must be queued before the call that asks for it. Further tests give finished documents straight
 * to the preview, or check only how template paths are built.
 */
#include <QDir>
#include <QFileInfo>
#include <QGraphicsView>
#include <QScrollBar>
#include <QTest>
#include <QFile>
#include <QLabel>
#include <QPrintPreviewWidget>

#include "ReportFakeSource.h"
#include "reports/OrbeCrViewer.h"
#include "reports/ReportError.h"
#include "reports/wReporteador.h"
#include "support/FullDisk.h"
#include "support/TestEnvironment.h"

namespace q7305 {
namespace {

using test::FakeReportSource;

class ReportViewerTest : public test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The templates are opened for writing under this folder, and QFile does not create missing
    // folders, so it has to exist before writeTemplate runs.
    QDir(programDir()).mkpath(QStringLiteral("Reportes"));
    // One row of two text columns. The names must match the placeholders in the templates, since
    // {ID_ARCHIVO} and {ERROR} are looked up by column name.
    source.rows.names = {QStringLiteral("ID_ARCHIVO"), QStringLiteral("ERROR")};
    source.rows.kinds = {ColumnKind::Text, ColumnKind::Text};
    source.rows.rows = {{QStringLiteral("A.B.ZPK"), QStringLiteral("Error: 101. Archivo vacio.")}};
  }
  // Returns the full path so that the caller can pass it on to ConfigurarReporte. The file is
  // closed, and so flushed, when f goes out of scope on return. An existing template of the same
  // name is overwritten, which the loop over failing cases relies on.
  QString writeTemplate(const QString& name, const QString& text) {
    const QString path = reportPath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    return path;
  }
  FakeReportSource source;
};

// A template has bracketed sections: the title, the query and the HTML layout. The part between
// {{#detail}} and {{/detail}} is repeated for each row, so the fixture's single row gives one
// paragraph.
const QString kNotice = QStringLiteral(
    "[report]\ntitle = Notificación\n[query]\nSELECT ID_ARCHIVO, ERROR FROM T_ERRORES\n"
    "[layout]\n{{#detail}}<p>{ID_ARCHIVO}: {ERROR}</p>{{/detail}}\n");

TEST_F(ReportViewerTest, MissingTemplateIsNamedAndNothingOpens) {
  const QString path = reportPath(QStringLiteral("rNoExiste.RPT"));
  // The parameters are a flat list of name and value in turn. No template was written, so the call
  // has to stop at the missing file.
  sg_AbrirReporte(path, {QStringLiteral("ID_ARCHIVO"), QStringLiteral("A.B.ZPK")}, false);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("No existe el reporte: ") + path);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
  EXPECT_TRUE(ui().modalShown.isEmpty());
  // The wait cursor must be balanced on the failing path too, or the program would look busy after
  // the box is closed.
  EXPECT_EQ(ui().busyDepth, 0);
}

TEST_F(ReportViewerTest, ConfiguredReportIsShownMaximisedWithTheViewerInPlaceOfTheLabel) {
  const QString path = writeTemplate(QStringLiteral("rNotificaError.RPT"), kNotice);
  OrbeCrViewer viewer;
  // The viewer only borrows the fixture's source, and the source's record of calls is read
  // afterwards.
  viewer.setDataSource(&source);
  ASSERT_TRUE(
      viewer.ConfigurarReporte(path, {QStringLiteral("ID_ARCHIVO"), QStringLiteral("A.B.ZPK")}));
  EXPECT_TRUE(ui().messages.empty());
  ASSERT_EQ(source.calls.size(), 1u);
  // Of the name and value pair only the value reaches the query as a bound parameter.
  EXPECT_EQ(source.calls[0].params, QVariantList{QStringLiteral("A.B.ZPK")});

  QString seen;
  // Runs in place of the modal loop, at the moment the user would see the window. What the window
  // holds is checked here, while it is certain to be up, and only the text is carried out through
  // seen.
  ui().modalHandlers.push_back([&](QDialog* d) {
    auto* w = qobject_cast<wReporteador*>(d);
    EXPECT_NE(w, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Reportes"));
    EXPECT_TRUE(d->windowState() & Qt::WindowMaximized);
    // isHidden tells whether the widget itself was hidden, whatever the state of its parent, so
    // the swap of label and viewer can be checked even if the window is not on screen.
    EXPECT_TRUE(w->Leyenda->isHidden());
    EXPECT_EQ(w->Leyenda->text(), QStringLiteral("...Preparando reporte... "));
    EXPECT_FALSE(w->CRViewer->isHidden());
    EXPECT_EQ(w->pageCount(), 1);
    seen = w->report().plainText();
    return int(QDialog::Rejected);
  });
  ui().busyDepth = 1;  // the caller's hourglass
  viewer.MostrarReporte();
  EXPECT_EQ(seen, QStringLiteral("A.B.ZPK: Error: 101. Archivo vacio."));
  EXPECT_EQ(ui().modalShown, QStringList{QStringLiteral("wReporteador")});
  // The depth went in as 1 and comes out as 0: showing the report ends the wait that the caller
  // began.
  EXPECT_EQ(ui().busyDepth, 0);
  viewer.CerrarReporte();
  // After closing, the viewer no longer hands out the window, so a pointer taken from ventana()
  // earlier must not be kept.
  EXPECT_EQ(viewer.ventana(), nullptr);
}

TEST_F(ReportViewerTest, AFreshPreviewStartsWithTheLabel) {
  wReporteador w;
  EXPECT_FALSE(w.Leyenda->isHidden());
  EXPECT_TRUE(w.CRViewer->isHidden());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Reportes"));
}

TEST_F(ReportViewerTest, FailuresShowTheConfigurationBoxAndCloseThePreview) {
  // The number in the box is that of the error raised: -1 comes from the DbError thrown by the
  // fake source, the others from ReportError. The description follows on a second line, and
  // template errors name the file.
  struct Case {
    const char* name;
    QString layout;
    bool failQuery;
    QString text;
  };
  const Case cases[] = {
      {"broken query", QStringLiteral("{ERROR}"), true,
       QStringLiteral("Error: -1\r\nno such column: ERRORX")},
      {"unknown placeholder", QStringLiteral("{ERRORES}"), false,
       QStringLiteral("Error: %1\r\nReporte rMalo.RPT: campo desconocido {ERRORES}")
           .arg(ReportError::kUnknownPlaceholder)},
      {"missing subreport", QStringLiteral("{{#sub detalle}}{ERROR}{{/sub}}"), false,
       QStringLiteral("Error: %1\r\nReporte rMalo.RPT: no existe el subreporte detalle")
           .arg(ReportError::kMissingSubreport)},
  };
  for (const auto& k : cases) {
    // One fixture serves all three cases, so messages, calls and the answer are cleared. Otherwise
    // the first case's throwing answer would also break the two that need a working query.
    ui().reset();
    source.calls.clear();
    source.answer = nullptr;
    if (k.failQuery)
      source.answer = [](const QString&, const QVariantList&) -> ReportRows {
        throw DbError(-1, QStringLiteral("Recordset"), QStringLiteral("no such column: ERRORX"));
      };
    const QString path = writeTemplate(
        QStringLiteral("rMalo.RPT"),
        QStringLiteral("[query]\nSELECT ID_ARCHIVO, ERROR FROM T_ERRORES\n[layout]\n") + k.layout);
    OrbeCrViewer viewer;
    viewer.setDataSource(&source);
    // Stands for the caller's hourglass again; a failed configuration must release it just as a
    // successful showing does.
    ui().busyDepth = 1;
    EXPECT_FALSE(
        viewer.ConfigurarReporte(path, {QStringLiteral("ID_ARCHIVO"), QStringLiteral("A.B.ZPK")}))
        << k.name;
    ASSERT_EQ(ui().messages.size(), 1u) << k.name;
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("OrbeCRViewer:ConfigurarReporte..."))
        << k.name;
    EXPECT_EQ(ui().messages[0].text, k.text) << k.name;
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical) << k.name;
    EXPECT_EQ(ui().busyDepth, 0) << k.name;
    EXPECT_EQ(viewer.ventana(), nullptr) << k.name;
    EXPECT_TRUE(ui().modalShown.isEmpty()) << k.name;
  }
}

TEST_F(ReportViewerTest, ExportWritesThePdfTheUserNames) {
  const QString path = writeTemplate(QStringLiteral("rNotificaError.RPT"), kNotice);
  OrbeCrViewer viewer;
  viewer.setDataSource(&source);
  // Configured without parameters, so the proposed file name consists of the title alone,
  // "Notificación.pdf".
  ASSERT_TRUE(viewer.ConfigurarReporte(path, {}));
  // The answer has no extension. The file is looked for below as salida.pdf, so the export has to
  // add the suffix.
  ui().fileNames << programDir() + QStringLiteral("/salida");
  viewer.ventana()->exportPdf();
  ASSERT_EQ(ui().fileDialogCalls.size(), 1);
  EXPECT_TRUE(ui().fileDialogCalls[0].startsWith(QStringLiteral("save|Exportar a PDF|")));
  EXPECT_TRUE(
      ui().fileDialogCalls[0].endsWith(QStringLiteral("Notificación.pdf|Archivos PDF (*.pdf)")))
      << ui().fileDialogCalls[0].toStdString();
  QFile pdf(programDir() + QStringLiteral("/salida.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  // Five bytes are enough to tell a PDF by its signature. Reading also proves that the file is
  // there under the completed name.
  EXPECT_TRUE(pdf.read(5) == "%PDF-");
  // The user is told where the file went.
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("El reporte se guardó en el archivo:\r\n\r\n") +
                                       QDir::toNativeSeparators(pdf.fileName()));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Information);

  // A folder that cannot be written is told, not hidden.
  ui().reset();
  // The reset emptied the recorded messages, so the count of 1 below belongs to this second export
  // alone. The same window is used for both exports.
  ui().fileNames << QStringLiteral("/no/existe/salida.pdf");
  viewer.ventana()->exportPdf();
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
}

// A PDF exported over a file the user already has replaces it only once the document is written
// whole: on a disk that takes no more, the failure is told and the file keeps what it held.
TEST_F(ReportViewerTest, AnExportThatCannotBeWrittenWholeLeavesTheFileAsItWas) {
  const QString path = writeTemplate(QStringLiteral("rNotificaError.RPT"), kNotice);
  OrbeCrViewer viewer;
  viewer.setDataSource(&source);
  ASSERT_TRUE(viewer.ConfigurarReporte(path, {}));
  const QString pdfPath = programDir() + QStringLiteral("/salida.pdf");
  // Short, recognisable content: if the export truncated or partly overwrote the file, the
  // comparison at the end would show it.
  const QByteArray anterior = "%PDF-1.4 anterior\n";
  {
    QFile f(pdfPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(anterior);
  }
  ui().fileNames << pdfPath;
  {
    // The limit of 1024 bytes is smaller than the exported document, so writing fails part way.
    // The inner scope lifts the limit before the file is read back.
    test::FileSizeLimit full(1024);
    viewer.ventana()->exportPdf();
  }
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("No se pudo escribir el archivo: ") + pdfPath);
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
  QFile f(pdfPath);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().toStdString(), anterior.toStdString());
  f.close();
  // Hidden files are listed and the pattern is open at both ends, so a temporary file left beside
  // the target under a longer name would be caught as well.
  EXPECT_EQ(QDir(programDir()).entryList({QStringLiteral("*salida*")}, QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("salida.pdf")});
}

TEST_F(ReportViewerTest, ProgramDocumentsPreviewInTheSameWindow) {
  ReportDocument doc;
  doc.title = QStringLiteral("Malla");
  doc.bodyHtml = QStringLiteral("<table><tr><td>uno</td><td>dos</td></tr></table>");
  doc.footerHtml = QStringLiteral("<p>Página {%PageNumber} de {%TotalPageCount}</p>");
  QString seen;
  ui().modalHandlers.push_back([&](QDialog* d) {
    auto* w = qobject_cast<wReporteador*>(d);
    seen = w->report().plainText();
    EXPECT_EQ(w->pageCount(), 1);
    return int(QDialog::Rejected);
  });
  // No viewer or template is involved: the document goes straight to the window, and the handler
  // queued above looks at it.
  previewDocument(doc);
  // Each table cell becomes a line of its own in the plain text.
  EXPECT_EQ(seen, QStringLiteral("uno\ndos"));
  EXPECT_EQ(ui().busyDepth, 0);
  // The footer is kept apart from the body, which is why seen lacks it. Its placeholders are
  // filled per page from the page number and the page total.
  EXPECT_EQ(doc.footerText(1, 1), QStringLiteral("Página 1 de 1"));
}

TEST_F(ReportViewerTest, ExportProposesANameThatNamesWhatTheReportShows) {
  // Two receipts of two requests never propose the same file.
  const QString path = writeTemplate(QStringLiteral("rNotificaError.RPT"), kNotice);
  QStringList proposed;
  for (const QString value : {QStringLiteral("AAA010101AAA1202401011200000032"),
                              QStringLiteral("AAA010101AAA1202401011300000032")}) {
    OrbeCrViewer viewer;
    viewer.setDataSource(&source);
    ASSERT_TRUE(viewer.ConfigurarReporte(path, {QStringLiteral("ID_ARCHIVO"), value}));
    // The proposal is the title, a blank and the parameter's value. Only the file name is
    // compared, as the folder depends on the machine.
    proposed << QFileInfo(viewer.ventana()->proposedPdfPath()).fileName();
  }
  EXPECT_EQ(proposed, (QStringList{QStringLiteral("Notificación AAA010101AAA1202401011200000032.pdf"),
                                   QStringLiteral("Notificación AAA010101AAA1202401011300000032.pdf")}));
}

// Records, at every paint of the preview's page view, whether it showed the top of page 1
// at page width.
class FirstPageWatch : public QObject {
 public:
  // Filters the viewport and not the view, because a scroll area receives its paint events on the
  // viewport.
  explicit FirstPageWatch(QGraphicsView* view) : view_(view) { view->viewport()->installEventFilter(this); }
  // A filter runs before its target handles the event, so the values noted are those the coming
  // paint will use. Returning false lets the paint go ahead; true would swallow it and leave the
  // view blank.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      scrollAtTop << (view_->verticalScrollBar()->value() == view_->verticalScrollBar()->minimum());
      widths << view_->transform().m11();
    }
    return false;
  }
  // Not owned; the view must outlive any paint that this object watches.
  QGraphicsView* view_;
  QList<bool> scrollAtTop;
  QList<double> widths;
};

TEST_F(ReportViewerTest, FirstPaintShowsTheTopOfPageOneAtPageWidth) {
  ReportDocument doc;
  doc.title = QStringLiteral("Largo");
  // Enough paragraphs to need several pages. With a single page the view could hardly be scrolled
  // away from the top, and the test would prove little.
  for (int i = 0; i < 150; ++i) doc.bodyHtml += QStringLiteral("<p>Renglón %1</p>").arg(i);
  wReporteador w;
  w.setReport(doc);
  ASSERT_GT(w.pageCount(), 1);
  // The page view is an inner child of the preview widget, so it is found by its type.
  auto* view = w.vista->findChild<QGraphicsView*>();
  ASSERT_NE(view, nullptr);
  // Installed before show(), as the very first paint is the one in question.
  FirstPageWatch watch(view);
  w.resize(700, 500);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // Lets pending layout and paint events run at the small size, so that widths.first() is a scale
  // from before the enlargement.
  QTest::qWait(50);
  // A window manager maximises the window after it is shown.
  w.resize(1300, 900);
  QTest::qWait(50);
  w.repaint();
  view->viewport()->repaint();
  ASSERT_FALSE(watch.scrollAtTop.isEmpty());
  for (int i = 0; i < watch.scrollAtTop.size(); ++i)
    EXPECT_TRUE(watch.scrollAtTop[i]) << "paint " << i;
  // At page width: the page fills the view's width, so the scale grew with the window.
  EXPECT_GT(watch.widths.last(), watch.widths.first());
  // The scene's width in its own units times the horizontal scale gives pixels. A tenth of the
  // viewport's width is allowed for margins and the scroll bar.
  const double pageWidth = view->scene()->itemsBoundingRect().width() * watch.widths.last();
  EXPECT_NEAR(pageWidth, view->viewport()->width(), view->viewport()->width() * 0.1);
  EXPECT_EQ(w.currentPage(), 1);

  // Once the user scrolls, the window leaves the page where the user put it.
  view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  const int moved = view->verticalScrollBar()->value();
  EXPECT_GT(moved, 0);
  // The resize calls for a new fit to the width, which is when a return to the top could happen.
  w.resize(1200, 850);
  QTest::qWait(50);
  EXPECT_NE(view->verticalScrollBar()->value(), 0);
}

TEST(ReportPathTest, AnnexTemplatesAreNamedAfterTheWindowAndTheFormat) {
  // The suffix _32 comes from the last two characters of the identifier, XAXX0101011232.
  EXPECT_TRUE(annexReportPath(QStringLiteral("wAnexoHTIVAA"), QStringLiteral("XAXX0101011232"))
                  .endsWith(QStringLiteral("/Reportes/wAnexoHTIVAA_32.RPT")));
  EXPECT_TRUE(reportPath(QStringLiteral("rAcuseC41.RPT"))
                  .endsWith(QStringLiteral("/Reportes/rAcuseC41.RPT")));
}

}  // namespace
}  // namespace q7305
