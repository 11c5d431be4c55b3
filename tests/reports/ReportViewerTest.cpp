#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrintPreviewWidget>

#include "ReportFakeSource.h"
#include "reports/OrbeCrViewer.h"
#include "reports/ReportError.h"
#include "reports/wReporteador.h"
#include "support/TestEnvironment.h"

namespace q7305 {
namespace {

using test::FakeReportSource;

class ReportViewerTest : public test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    QDir(programDir()).mkpath(QStringLiteral("Reportes"));
    source.rows.names = {QStringLiteral("ID_ARCHIVO"), QStringLiteral("ERROR")};
    source.rows.kinds = {ColumnKind::Text, ColumnKind::Text};
    source.rows.rows = {{QStringLiteral("A.B.ZPK"), QStringLiteral("Error: 101. Archivo vacio.")}};
  }
  QString writeTemplate(const QString& name, const QString& text) {
    const QString path = reportPath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    return path;
  }
  FakeReportSource source;
};

const QString kNotice = QStringLiteral(
    "[report]\ntitle = Notificación\n[query]\nSELECT ID_ARCHIVO, ERROR FROM T_ERRORES\n"
    "[layout]\n{{#detail}}<p>{ID_ARCHIVO}: {ERROR}</p>{{/detail}}\n");

TEST_F(ReportViewerTest, MissingTemplateIsNamedAndNothingOpens) {
  const QString path = reportPath(QStringLiteral("rNoExiste.RPT"));
  sg_AbrirReporte(path, {QStringLiteral("ID_ARCHIVO"), QStringLiteral("A.B.ZPK")}, false);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("No existe el reporte: ") + path);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
  EXPECT_TRUE(ui().modalShown.isEmpty());
  EXPECT_EQ(ui().busyDepth, 0);
}

TEST_F(ReportViewerTest, ConfiguredReportIsShownMaximisedWithTheViewerInPlaceOfTheLabel) {
  const QString path = writeTemplate(QStringLiteral("rNotificaError.RPT"), kNotice);
  OrbeCrViewer viewer;
  viewer.setDataSource(&source);
  ASSERT_TRUE(
      viewer.ConfigurarReporte(path, {QStringLiteral("ID_ARCHIVO"), QStringLiteral("A.B.ZPK")}));
  EXPECT_TRUE(ui().messages.empty());
  ASSERT_EQ(source.calls.size(), 1u);
  EXPECT_EQ(source.calls[0].params, QVariantList{QStringLiteral("A.B.ZPK")});

  QString seen;
  ui().modalHandlers.push_back([&](QDialog* d) {
    auto* w = qobject_cast<wReporteador*>(d);
    EXPECT_NE(w, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Reportes"));
    EXPECT_TRUE(d->windowState() & Qt::WindowMaximized);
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
  EXPECT_EQ(ui().busyDepth, 0);
  viewer.CerrarReporte();
  EXPECT_EQ(viewer.ventana(), nullptr);
}

TEST_F(ReportViewerTest, AFreshPreviewStartsWithTheLabel) {
  wReporteador w;
  EXPECT_FALSE(w.Leyenda->isHidden());
  EXPECT_TRUE(w.CRViewer->isHidden());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Reportes"));
}

TEST_F(ReportViewerTest, FailuresShowTheConfigurationBoxAndCloseThePreview) {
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
  ASSERT_TRUE(viewer.ConfigurarReporte(path, {}));
  ui().fileNames << programDir() + QStringLiteral("/salida");
  viewer.ventana()->exportPdf();
  ASSERT_EQ(ui().fileDialogCalls.size(), 1);
  EXPECT_TRUE(ui().fileDialogCalls[0].startsWith(QStringLiteral("save|Exportar a PDF|")));
  EXPECT_TRUE(
      ui().fileDialogCalls[0].endsWith(QStringLiteral("Notificación.pdf|Archivos PDF (*.pdf)")))
      << ui().fileDialogCalls[0].toStdString();
  QFile pdf(programDir() + QStringLiteral("/salida.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.read(5) == "%PDF-");
  // The user is told where the file went.
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("El reporte se guardó en el archivo:\r\n\r\n") +
                                       QDir::toNativeSeparators(pdf.fileName()));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Information);

  // A folder that cannot be written is told, not hidden.
  ui().reset();
  ui().fileNames << QStringLiteral("/no/existe/salida.pdf");
  viewer.ventana()->exportPdf();
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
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
  previewDocument(doc);
  EXPECT_EQ(seen, QStringLiteral("uno\ndos"));
  EXPECT_EQ(ui().busyDepth, 0);
  EXPECT_EQ(doc.footerText(1, 1), QStringLiteral("Página 1 de 1"));
}

TEST(ReportPathTest, AnnexTemplatesAreNamedAfterTheWindowAndTheFormat) {
  EXPECT_TRUE(annexReportPath(QStringLiteral("wAnexoHTIVAA"), QStringLiteral("XAXX0101011232"))
                  .endsWith(QStringLiteral("/Reportes/wAnexoHTIVAA_32.RPT")));
  EXPECT_TRUE(reportPath(QStringLiteral("rAcuseC41.RPT"))
                  .endsWith(QStringLiteral("/Reportes/rAcuseC41.RPT")));
}

}  // namespace
}  // namespace q7305
