// Renders a report template for a selection to PDF and/or text, without the preview:
//   q7305report --conexion "<connection string>" [--columna ID_SOLICITUD --valor X]
//               [--formula NOMBRE=VALOR]... [--pdf salida.pdf] [--texto] [--carpeta DIR] PLANTILLA
// PLANTILLA is a path or the name of a template of the folder "Reportes" of the program
// folder (the tool's own folder, or --carpeta).
// Exit codes: 0 done, 1 wrong arguments, 2 the report failed (its number and text on stderr).
#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include "base/RuntimeError.h"
#include "reports/OrbeCrViewer.h"
#include "reports/ReportEngine.h"
#include "reports/ReportError.h"
#include "session/Session.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);

  QCommandLineParser cli;
  cli.setApplicationDescription(
      QStringLiteral("Genera un reporte de la carpeta Reportes en PDF o texto."));
  cli.addHelpOption();
  cli.addOption({QStringLiteral("conexion"),
                 QStringLiteral("Cadena de conexión de la base de datos."),
                 QStringLiteral("cadena")});
  cli.addOption({QStringLiteral("columna"),
                 QStringLiteral("Columna de la selección (p. ej. ID_SOLICITUD)."),
                 QStringLiteral("columna")});
  cli.addOption(
      {QStringLiteral("valor"), QStringLiteral("Valor de la selección."), QStringLiteral("valor")});
  cli.addOption({QStringLiteral("formula"), QStringLiteral("Valor de una fórmula del reporte."),
                 QStringLiteral("NOMBRE=VALOR")});
  cli.addOption({QStringLiteral("carpeta"),
                 QStringLiteral("Carpeta del programa (la que tiene Reportes)."),
                 QStringLiteral("carpeta")});
  cli.addOption({QStringLiteral("pdf"), QStringLiteral("Archivo PDF que se escribe."),
                 QStringLiteral("archivo")});
  cli.addOption(
      {QStringLiteral("texto"), QStringLiteral("Escribe el texto del reporte en la salida.")});
  cli.addPositionalArgument(QStringLiteral("plantilla"),
                            QStringLiteral("Ruta o nombre del archivo .RPT."));
  cli.process(app);

  const QStringList args = cli.positionalArguments();
  if (args.size() != 1 || !cli.isSet(QStringLiteral("conexion")) ||
      (!cli.isSet(QStringLiteral("pdf")) && !cli.isSet(QStringLiteral("texto"))) ||
      cli.isSet(QStringLiteral("columna")) != cli.isSet(QStringLiteral("valor"))) {
    err << cli.helpText();
    return 1;
  }
  if (cli.isSet(QStringLiteral("carpeta")))
    q7305::setProgramFolder(cli.value(QStringLiteral("carpeta")));
  QString path = args[0];
  if (!QFileInfo::exists(path)) path = q7305::reportPath(args[0]);
  if (!QFileInfo(path).isFile()) {
    err << "No existe el reporte: " << args[0] << "\n";
    return 2;
  }
  q7305::ReportFormulas formulas;
  for (const QString& f : cli.values(QStringLiteral("formula"))) {
    const qsizetype eq = f.indexOf(QLatin1Char('='));
    if (eq <= 0) {
      err << "Fórmula sin '=': " << f << "\n";
      return 1;
    }
    formulas.emplace_back(f.left(eq), f.mid(eq + 1));
  }
  const q7305::ReportSelection selection{cli.value(QStringLiteral("columna")),
                                         cli.value(QStringLiteral("valor"))};

  // The session's connection is a global: close it while the application still exists.
  struct CloseAtEnd {
    ~CloseAtEnd() { gcnConexion.close(); }
  } closeAtEnd;
  try {
    gsConexion = cli.value(QStringLiteral("conexion"));
    gcnConexion.open(gsConexion);
    q7305::ConnectionDataSource source(gcnConexion);
    const auto doc = q7305::renderReportFile(path, selection, formulas, source);
    if (cli.isSet(QStringLiteral("pdf")))
      q7305::writeReportPdf(doc, cli.value(QStringLiteral("pdf")));
    if (cli.isSet(QStringLiteral("texto"))) {
      const QString header = doc.headerText(1, 1);
      if (!header.isEmpty()) out << header << "\n";
      out << doc.plainText() << "\n";
    }
  } catch (const q7305::ReportError& e) {
    err << "Error: " << e.number() << "\n" << e.description() << "\n";
    return 2;
  } catch (const q7305::DbError& e) {
    err << "Error: " << e.number() << "\n" << e.description() << "\n";
    return 2;
  } catch (const q7305::RuntimeError& e) {
    err << "Error: " << e.number() << "\n" << e.description() << "\n";
    return 2;
  }
  return 0;
}
