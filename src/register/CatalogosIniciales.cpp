/*
 * Brings the catalogs up to date by running pairs of statements: a count, then an insert if the
 * count is zero. The pairs are built once from small tables in the code and visited in order.
 * Because each insert depends on its own count, running the update again adds nothing that is
 * already there.
 */
#include "register/CatalogosIniciales.h"

#include "session/Generales.h"
#include "data/Recordset.h"
#include "session/Session.h"
#include "base/UiServices.h"

namespace q7305 {

const std::vector<CatalogoInicial>& catalogosIniciales() {
  // Built by the lambda on the first call and kept for the program's life, so the returned
  // reference stays valid.
  static const std::vector<CatalogoInicial> pares = [] {
    std::vector<CatalogoInicial> v;
    struct Tasa {
      const char* impuesto;
      int ejercicio;
      const char* tasa;
    };
    // Rates are kept as text and joined unquoted into the INSERT, so 17.5 reaches the database
    // exactly as written, with a point whatever the locale.
    const Tasa tasas[] = {{"IDE", 2012, "3"},     {"IDE", 2013, "3"},     {"IMPAC", 2012, "0"},
                          {"IMPAC", 2013, "0"},   {"ISR", 2012, "30"},    {"ISR", 2013, "30"},
                          {"IETU", 2008, "17.5"}, {"IETU", 2009, "17.5"}, {"IETU", 2010, "17.5"},
                          {"IETU", 2011, "17.5"}, {"IETU", 2012, "17.5"}, {"IETU", 2013, "17.5"}};
    for (int i = 0; i < 12; ++i) {
      const Tasa& t = tasas[i];
      const QString imp = QString::fromLatin1(t.impuesto);
      // For i = 1 (IDE, 2013) the first placeholder becomes empty and the text reads COUNT(*)FROM,
      // which SQL accepts. The two-argument arg fills %1 and %2 in one pass, leaving %3 for the
      // year.
      v.push_back(
          {QStringLiteral("SELECT COUNT(*)%1FROM CAT_TASA_IMPUESTO WHERE CVE_IMPUESTO='%2' AND "
                          "EJERCICIO=%3")
               .arg(i == 1 ? QString() : QStringLiteral(" "), imp)
               .arg(t.ejercicio),
           QStringLiteral("INSERT INTO CAT_TASA_IMPUESTO(CVE_IMPUESTO,EJERCICIO,TASA) "
                          "VALUES('%1',%2,%3)")
               .arg(imp)
               .arg(t.ejercicio)
               .arg(QString::fromLatin1(t.tasa))});
    }
    struct Tipo {
      int clave;
      const char* descripcion;
      const char* formato;
    };
    const Tipo tipos[] = {{153, "IETU PM REGIMEN SIMPLIFICADO. IMPUESTO PROPIO", "32"},
                          {154, "IETU PM REGIMEN SIMPLIFICADO. IMPUESTO DE SUS INTEGRANTES", "32"},
                          {253, "IETU PM REGIMEN SIMPLIFICADO. IMPUESTO PROPIO", "41"},
                          {254, "IETU PM REGIMEN SIMPLIFICADO. IMPUESTO DE SUS INTEGRANTES", "41"}};
    // The texts are placed between quotes as they are, so a description added here must not
    // contain an apostrophe.
    for (const Tipo& t : tipos)
      v.push_back(
          {QStringLiteral("SELECT COUNT(*) FROM CAT_TIPO_DEVOLUCION WHERE CVE_TIPODEV=%1")
               .arg(t.clave),
           QStringLiteral("INSERT INTO CAT_TIPO_DEVOLUCION(CVE_TIPODEV,DESCRIPCION,ADICIONAL,"
                          "CVE_FORMATO,CVE_CONCEPTO) VALUES(%1,'%2',NULL,'%3','IETU')")
               .arg(t.clave)
               .arg(QString::fromLatin1(t.descripcion), QString::fromLatin1(t.formato))});
    v.push_back({QStringLiteral("SELECT COUNT(*) FROM CAT_ALS WHERE CVE_AL=40"),
                 QStringLiteral("INSERT INTO CAT_ALS(CVE_AL,DESCRIPCION, COMPETENCIA) "
                                "VALUES(40,'OFICINA DE SERVICIOS AL CONTRIBUYENTE 40','URS')")});
    return v;
  }();
  return pares;
}

void ps_ActualizarCatalogos() {
  int insertados = 0;
  try {
    for (const CatalogoInicial& par : catalogosIniciales()) {
      Recordset rs;
      rs.open(gcnConexion, par.consulta, {}, QStringLiteral("ps_ActualizarCatalogos"));
      // The insert's row count is added up, and that sum decides whether the closing message
      // appears.
      if (!rs.eof() && rs.field(0).toLongLong() == 0)
        insertados += gcnConexion.execute(par.alta, {}, QStringLiteral("ps_ActualizarCatalogos"));
    }
  } catch (...) {
    // Pairs after the failed one are not tried, and the success message is skipped even if earlier
    // rows went in.
    sg_MostrarError(QStringLiteral("Actualización de catálogo..."));
    return;
  }
  if (insertados >= 1)
    ui().message(QStringLiteral("Catálogos actualizados correctamente."),
                 QStringLiteral("Aviso!!!"), MsgIcon::Information, MsgButtons::Ok);
}

}  // namespace q7305
