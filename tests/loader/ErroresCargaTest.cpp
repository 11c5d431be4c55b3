/*
 * Checks the texts built for loader failures: the annex label of a table, the message of each
 * error code and the cut applied before logging. The functions are called directly, without a
 * database. A label goes into loaderErrorMessage together with a LoaderFailure, and the message
 * also draws on the session's gsVersion, which the test must set first.
 */
#include <gtest/gtest.h>

#include "data/DbError.h"
#include "loader/ErroresCarga.h"
#include "session/Session.h"
#include "support/TestEnvironment.h"

namespace q7305 {
namespace {

TEST(ErroresCargaTest, AnnexLabelOfEveryKindOfTableName) {
  // Endings matter: T_ANEXO_HTIVA1 is labelled 1, but with _DETALLE it becomes IVA1 plus the grid
  // text. _IMPUESTOS is not such an ending and stays in the label. An empty name gives an empty
  // label, without the word Anexo.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"T_ANEXO_HTIVAA", "Anexo 7A"},
      {"T_ANEXO_HTSS", "Anexo A"},
      {"T_ANEXO_HTIVA1", "Anexo 1"},
      {"T_ANEXO_HTIRC", "Anexo 10D"},
      {"T_ANEXO_HTISR8B", "Anexo ISR8B"},
      {"T_ANEXO_HTRRC1_PP", "Anexo RRC1 (Contenido de las mallas)"},
      {"T_ANEXO_HTIVA1_DETALLE", "Anexo IVA1 (Contenido de las mallas)"},
      {"T_ANEXO_HTIRC1_RETENCIONES", "Anexo IRC1 (Contenido de las mallas)"},
      {"T_ANEXO_HIDE16A", "Anexo 11A"},
      {"T_ANEXO_HIDE16A_DETALLE", "Anexo 11A (Contenido de las mallas)"},
      {"T_ANEXO_HIDE17_IMPUESTOS", "Anexo 12_IMPUESTOS"},
      {"T_ANEXO_HIDE18", "Anexo 13"},
      {"T_ANEXO_HIETU19", "Anexo 14"},
      {"T_ANEXO_HIETU19A", "Anexo 14A"},
      {"T_SOLICITUD_32", "Anexo _SOLICITUD_32"},
      {"T_REMANENTES", "Anexo _REMANENTES"},
      {"t_anexo_htivaa", "Anexo _ANEXO_HTIVAA"},  // the prefix is removed case-sensitively
      {"", ""},
  };
  for (const auto& [table, label] : cases)
    EXPECT_EQ(fp_NombreAnexo(QString::fromLatin1(table)).toStdString(), label) << table;
}

TEST(ErroresCargaTest, MessageOfEveryCode) {
  resetSession();
  // The version the messages ask for; the 2.5 set below is the wrong one found in the file.
  gsVersion = QStringLiteral("2.6.1");
  // The label is passed for every code, but among the codes tried here only 109 shows it.
  auto f = [](int code, const QString& detail = {}) {
    LoaderFailure x;
    x.code = code;
    x.detail = detail;
    x.versionText = QStringLiteral("2.5");
    return loaderErrorMessage(x, QStringLiteral("Anexo 7A")).toStdString();
  };
  EXPECT_EQ(f(100),
            "Error: 100. Versión incorrecta del archivo.\r\n\r\nVersión incorrecta: 2.5\r\n"
            "Solución: Crear el archivo con la versión: 2.6.1");
  EXPECT_EQ(f(101),
            "Error: 101. Archivo vacio.\r\n\r\nCausas: El archivo está dañado o el "
            "contenido fue alterado.");
  // A detail is given here to show that code 102 leaves it out.
  EXPECT_EQ(f(102, "x"), "Error: 102. Falló la encriptación del archivo.");
  EXPECT_EQ(f(103, "Linea: 5 --- "),
            "Error: 103. Falló la decodificación del archivo encriptado.\r\n\r\nLinea: 5 --- "
            "\r\nCausas: El archivo está dañado o el contenido fue alterado.");
  EXPECT_EQ(f(105),
            "Error: 105. :La versión del archivo es incorrecta y corresponde a los Anexos "
            "de IDE 18B y 18C, que por disposición oficial dejaron de ser vigentes el 12 de "
            "Diciembre del 2008.\r\n\r\nEl contenido del archivo encriptado debe crearse "
            "con la versión 2.6.1");
  EXPECT_EQ(f(107, "D"),
            "Error: 107. D\r\n\r\nSolución: Crear nuevamente el archivo encriptado, "
            "pero antes de hacerlo se debe actualizar el ID de la Solicitud.");
  EXPECT_EQ(f(108, "D"),
            "Error: 108. D\r\n\r\nSoluciones: a) Presentar la solicitud en la VUNE "
            "que le corresponde, y \r\nb) Corregir la Clave de la Administración y "
            "presentar nuevamente el trámite en esta VUNE.");
  EXPECT_EQ(f(109, "D"),
            "Error 109. Anexo 7A contiene carácteres invalidos.\r\n\r\nD\r\n\r\nCausas: La captura "
            "de datos se realizó copiandolos y pegándolos de otro archivo.\r\n\r\nSolución: "
            "Realizar la captura de datos directamente en el formulario, a fin de evitar los "
            "carácteres invalidos que provocan el error.");

  // With code left at its default, the message comes from number and description, followed by the
  // label and the detail on lines of their own.
  LoaderFailure runtime;
  runtime.number = 13;
  runtime.description = QStringLiteral("No coinciden los tipos");
  runtime.detail = QStringLiteral("D");
  EXPECT_EQ(loaderErrorMessage(runtime, QStringLiteral("Anexo 7A")).toStdString(),
            "Error: 13 - No coinciden los tipos\r\nAnexo 7A\r\nD");
  // This number is shown as 9999 and the description is dropped. The empty label still takes its
  // line, hence the two line breaks before D.
  runtime.number = -2147217865;
  EXPECT_EQ(loaderErrorMessage(runtime, QString()).toStdString(), "Error: 9999\r\n\r\nD");
  // A failed connection is told by its own text, not by a number.
  runtime.number = DbError::kConnectionFailure;
  runtime.description = QStringLiteral("La conexión con la base de datos no está abierta. (x)");
  EXPECT_EQ(loaderErrorMessage(runtime, QStringLiteral("Anexo 7A")).toStdString(),
            "La conexión con la base de datos no está abierta. (x)\r\nAnexo 7A\r\nD");
}

TEST(ErroresCargaTest, LoggedMessagesAreCutByDatabaseKind) {
  const QString text(600, u'x');
  // The flag picks the limit: 250 when true, 500 when false. Both count UTF-16 units, as size()
  // does.
  EXPECT_EQ(cutLoggedMessage(text, true).size(), 250);
  EXPECT_EQ(cutLoggedMessage(text, false).size(), 500);
  EXPECT_EQ(cutLoggedMessage(QStringLiteral("corto"), true), QStringLiteral("corto"));
  // A character outside the basic plane is never cut in half.
  const QString pair = QString(249, u'x') + QString::fromUtf8("\xF0\x9F\x98\x80");
  // The text has 249 + 2 = 251 units. A cut at 250 would keep half of the surrogate pair, so the
  // whole character goes and 249 remain.
  EXPECT_EQ(cutLoggedMessage(pair, true), QString(249, u'x'));
}

}  // namespace
}  // namespace q7305
