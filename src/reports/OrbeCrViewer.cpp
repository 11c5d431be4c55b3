/*
 * Turns a report template and a selection into a maximized modal preview, and previews documents
 * already built in memory the same way. sg_AbrirReporte checks that the template is a file, then
 * has a local OrbeCrViewer configure it and shows it only if that succeeded. ConfigurarReporte has
 * to run before MostrarReporte, because it creates the window_ that the latter shows.
 */
#include "reports/OrbeCrViewer.h"

#include <QDir>
#include <QFileInfo>

#include "base/RuntimeError.h"
#include "base/UiServices.h"
#include "reports/ReportEngine.h"
#include "reports/ReportError.h"
#include "reports/wReporteador.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305 {

namespace {

// Callers may build paths with the other system's separator.
QString localPath(const QString& path) {
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return p;
}

const QString kConfigTitle = QStringLiteral("OrbeCRViewer:ConfigurarReporte...");

}  // namespace

QString reportPath(const QString& fileName) {
  return QDir(programFolder()).filePath(QStringLiteral("Reportes/") + fileName);
}

QString annexReportPath(const QString& windowName, const QString& idSolicitud) {
  // The identifier may come from a loaded file: only the two formats reach the path, any
  // other ending names no template (the missing-report message follows).
  const QString format = idSolicitud.right(2);
  // An identifier ending in "41" with window "wAnexoHTIVAA" gives "wAnexoHTIVAA_41.RPT"; one
  // ending in "57" gives "wAnexoHTIVAA_.RPT".
  const bool known = format == QStringLiteral("32") || format == QStringLiteral("41");
  return reportPath(windowName + QStringLiteral("_") + (known ? format : QString()) +
                    QStringLiteral(".RPT"));
}

OrbeCrViewer::OrbeCrViewer() = default;
// Defined here, where wReporteador is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete the window.
OrbeCrViewer::~OrbeCrViewer() = default;

bool OrbeCrViewer::ConfigurarReporte(const QString& sReporte, const ReportSelection& sCondicion,
                                     const QString& sFormulas, const QString& sValores,
                                     const QString& sSeparador, bool /*bSubreportes*/) {
  // Stays 0 for a plain std::exception, which carries no number, so the box then reads "Error: 0".
  long number = 0;
  QString description;
  try {
    HourglassGuard busy;
    window_ = std::make_unique<wReporteador>();
    // Declared outside the if so that the connection source lives until rendering ends; a source
    // given through setDataSource is used but not owned.
    std::unique_ptr<ReportDataSource> own;
    ReportDataSource* source = source_;
    if (!source) {
      own = std::make_unique<ConnectionDataSource>(gcnConexion);
      source = own.get();
    }
    const ReportDocument doc = renderReportFile(
        localPath(sReporte), sCondicion, splitFormulas(sFormulas, sValores, sSeparador), *source);
    window_->setReport(doc);
    // The PDF is named after the report and what it shows (the request or file), so that
    // one request's receipt never overwrites another's.
    const QString shown = sCondicion.value.toString().trimmed();
    const QString name = doc.title.trimmed().isEmpty() ? QFileInfo(sReporte).completeBaseName()
                                                      : doc.title.trimmed();
    // A title "Acuse" with the selection value "A1232" proposes "Acuse A1232"; a blank value
    // leaves the title alone.
    window_->setProposedName(shown.isEmpty() ? name : name + QStringLiteral(" ") + shown);
    window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
    return true;
  } catch (const ReportError& e) {
    number = e.number();
    description = e.description();
  } catch (const DbError& e) {
    number = e.number();
    description = e.description();
  } catch (const RuntimeError& e) {
    number = e.number();
    description = e.description();
  } catch (const std::exception& e) {
    description = QString::fromLocal8Bit(e.what());
  }
  // A caller such as sg_AbrirReporte still holds its own hourglass here, so the pointer is reset
  // before the box opens.
  ui().resetCursor();
  ui().message(QStringLiteral("Error: %1\r\n%2").arg(number).arg(description), kConfigTitle,
               MsgIcon::Critical);
  // Drops the window created before the failure, so a later MostrarReporte does nothing.
  CerrarReporte();
  return false;
}

void OrbeCrViewer::MostrarReporte() {
  if (!window_) return;
  // The preview is for reading: the pointer is the arrow while it is open.
  ui().resetCursor();
  ui().showModal(window_.get());
  ui().resetCursor();
}

void OrbeCrViewer::CerrarReporte() {
  ui().resetCursor();
  if (window_) window_->close();
  window_.reset();
}

void sg_AbrirReporte(const QString& sRuta, const ReportSelection& sSeleccion, bool bSubreportes) {
  try {
    HourglassGuard busy;
    // Tests the converted path, the same one rendering opens, while the message quotes the path as
    // the caller gave it.
    if (!QFileInfo(localPath(sRuta)).isFile()) {
      ui().message(QStringLiteral("No existe el reporte: ") + sRuta, QStringLiteral("Aviso!!!"),
                   MsgIcon::Critical);
      return;
    }
    OrbeCrViewer viewer;
    if (viewer.ConfigurarReporte(sRuta, sSeleccion, QString(), QString(), QStringLiteral(";"),
                                 bSubreportes))
      viewer.MostrarReporte();
  } catch (const std::exception&) {
    sg_MostrarError(QStringLiteral("sg_AbrirReporte..."));
  }
}

// The window lives on the stack until the modal preview returns. Nothing is caught here, so
// exceptions reach the caller.
void previewDocument(const ReportDocument& doc, QWidget* parent) {
  HourglassGuard busy;
  wReporteador window(parent);
  window.setReport(doc);
  window.setWindowState(window.windowState() | Qt::WindowMaximized);
  ui().resetCursor();
  ui().showModal(&window);
  ui().resetCursor();
}

}  // namespace q7305
