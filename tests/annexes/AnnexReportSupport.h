#pragma once
// An annex's print template as Imprimir opens it, for the tests of each annex's templates.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>

#include "base/UiServices.h"
#include "reports/OrbeCrViewer.h"
#include "reports/wReporteador.h"
#include "session/Session.h"

namespace q7305::test {

// Installs the template of `window` for the format of the current request into the program
// folder, opens it for that request with its subreports, and returns the text it shows.
// A template that is not found or does not open fails the test and gives an empty text.
inline QString printedAnnex(const QString& window) {
  const QString file = window + u'_' + gsIdSolicitud.right(2) + QStringLiteral(".RPT");
  QDir().mkpath(programFolder() + QStringLiteral("/Reportes"));
  QFile::copy(QStringLiteral(Q7305_SOURCE_DIR "/reports/") + file,
              programFolder() + QStringLiteral("/Reportes/") + file);
  const QString path = annexReportPath(window, gsIdSolicitud);
  if (!path.endsWith(file)) {
    ADD_FAILURE() << "report path " << path.toStdString();
    return {};
  }
  OrbeCrViewer viewer;
  scriptedUi()->reset();
  if (!viewer.ConfigurarReporte(path, {QStringLiteral("ID_SOLICITUD"), gsIdSolicitud}, {}, {},
                                QStringLiteral(";"), true)) {
    const auto& shown = scriptedUi()->messages;
    ADD_FAILURE() << file.toStdString() << " "
                  << (shown.empty() ? std::string() : shown.back().text.toStdString());
    return {};
  }
  const QString text = viewer.ventana()->report().plainText();
  viewer.CerrarReporte();
  return text;
}

}  // namespace q7305::test
