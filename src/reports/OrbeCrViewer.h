#pragma once
// Opening a report: sg_AbrirReporte finds the template, OrbeCrViewer renders it on the
// session's database and shows it in the preview window wReporteador.
//
//   sg_AbrirReporte(reportPath("rAcuseC32.RPT"), {"R_ANEXO_32.ID_SOLICITUD", gsIdSolicitud},
//   false); sg_AbrirReporte(annexReportPath("wAnexoHTIVAA", gsIdSolicitud), {"ID_SOLICITUD",
//   gsIdSolicitud}, false);

#include <QString>
#include <memory>

#include "reports/ReportDocument.h"
#include "reports/ReportQuery.h"

class QWidget;

namespace q7305 {

class ReportDataSource;
class wReporteador;

// Path of a template of the folder "Reportes" under the program folder.
QString reportPath(const QString& fileName);
// Template of an annex window: its name, "_", the last two characters of the request
// identifier when they are "32" or "41" (else nothing: a template that does not exist) and
// ".RPT".
QString annexReportPath(const QString& windowName, const QString& idSolicitud);

// Opens and previews one report, modally. A missing file is reported by name and
// never reaches the report layer; any other failure is shown here. No result.
void sg_AbrirReporte(const QString& sRuta, const ReportSelection& sSeleccion, bool bSubreportes);

// Previews a document built by the program (a grid's rows, a list) in the same window.
void previewDocument(const ReportDocument& doc, QWidget* parent = nullptr);

class OrbeCrViewer {
 public:
  OrbeCrViewer();
  ~OrbeCrViewer();
  OrbeCrViewer(const OrbeCrViewer&) = delete;
  OrbeCrViewer& operator=(const OrbeCrViewer&) = delete;

  // Renders the template at sReporte narrowed by the selection on the session's
  // database, sets the formula fields named in sFormulas to sValores (both joined by
  // sSeparador) and prepares the preview. False after showing the failure box.
  // bSubreportes is kept for its callers: every subreport reads through the session's
  // connection whatever its value.
  bool ConfigurarReporte(const QString& sReporte, const ReportSelection& sCondicion,
                         const QString& sFormulas = QString(), const QString& sValores = QString(),
                         const QString& sSeparador = QStringLiteral(";"),
                         bool bSubreportes = false);
  // Shows the preview modally; returns when the user has closed it.
  void MostrarReporte();
  // Closes and releases the preview window.
  void CerrarReporte();

  // The preview window while a report is configured (tests look into it).
  wReporteador* ventana() const { return window_.get(); }
  // Reads from `source` instead of the session's connection (tools and tests).
  void setDataSource(ReportDataSource* source) { source_ = source; }

 private:
  std::unique_ptr<wReporteador> window_;
  ReportDataSource* source_ = nullptr;
};

}  // namespace q7305
