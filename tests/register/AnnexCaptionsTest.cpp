// Every annex window shows the titles its worksheet has: the outer title (the one tab around
// the worksheet), the captions of its pages, and its section headings (heading labels, frame
// titles, grid captions). The texts are written here as the worksheets give them, blanks
// included; they are not read from the windows' declarations. Every grid's row check, too,
// declares the cells it reads together.
#include <gtest/gtest.h>

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTextDocumentFragment>

#include "annexes/framework/AnnexGrid.h"
#include "annexes/framework/AnnexRegistry.h"
#include "annexes/framework/AnnexWindow.h"
#include "grid/DataGrid.h"
#include "register/AnnexFolders.h"
#include "register/EveryAnnexRequest.h"
#include "session/Session.h"
#include "support/DbFixture.h"

namespace q7305 {
namespace {

// One row of the expected texts, filled by position from the braces in kCaptions. The last two
// members have the same type, so swapping them in a row still compiles and only shows up as failed
// checks. The pointers refer to string literals held as UTF-8, which is why the tests go through
// QString::fromUtf8 before comparing them with widget texts.
struct Captions {
  const char* window;
  // The title is accepted in either of two places: as the caption of a single tab around the whole
  // worksheet, or as a text line of the window. The row does not say which one applies; the test
  // finds out from the tab controls present.
  const char* outer;                  // "" when the worksheet has no outer tab
  // Compared as one joined string, so number, order, spelling and blanks must all agree. Repeats
  // count too: wAnexoHIETU19 lists the same caption twice because two tabs carry it.
  std::vector<const char*> pages;     // the page control's tabs, in order ({} none)
  // Each entry is looked up on its own, so the order here is free and a heading the window has
  // beyond these is not reported. An empty list checks nothing.
  std::vector<const char*> headings;  // shown somewhere in the window
};

// clang-format off
const std::vector<Captions> kCaptions = {
    {"wAnexoHIDE16", "ANEXO 11 - DETERMINACIÓN DEL IDE SUJETO A DEVOLUCIÓN DE CONTRIBUYENTES QUE NO CONSOLIDAN",
     {"DETERMINACIÓN DE LA BASE E IMPUESTO,  OPCIÓN DEL ART. 9 DE LA LIDE, Y ACREDITAMIENTOS", "COMPENSACIÓN Y GENERALIDADES"},
     {"IV. COMPENSACIÓN*", "V. GENERALIDADES", "I. DETERMINACIÓN DE LA BASE E IMPUESTO", "II. OPCIÓN DEL ART. 9 DE LA LEY DEL IDE", "III. ACREDITAMIENTOS*"}},
    {"wAnexoHIDE16A", "ANEXO 11A - INTEGRACIÓN DEL IDE PARA CONTRIBUYENTES QUE NO CONSOLIDAN",
     {},
     {"INTEGRACIÓN DEL IDE"}},
    {"wAnexoHIDE17", "ANEXO 12 - DETERMINACIÓN DE LA DIFERENCIA A DEVOLVER PROVENIENTE DEL IDE EN SOCIEDAD CONTROLADA",
     {"DETERMINACIÓN DEL IDE SOCIEDAD CONTROLADA", "DETERMINACIÓN DE LA DIFERENCIA DEL IDE A DEVOLVER"},
     {"COMPENSACIÓN DIFERENCIA DE IDE", "DETERMINACIÓN DE LA DIFERENCIA DEL IDE A DEVOLVER", "DETERMINACIÓN DEL IDE SOCIEDAD CONTROLADA", "APLICACIÓN ARTÍCULO 8", "DETERMINACIÓN DEL IDE ESTIMADO SOCIEDAD CONTROLADA", "APLICACIÓN ARTÍCULO 9", "ACREDITAMIENTO DE LA DIFERENCIA DEL IDE CONSOLIDABLE CONTRA ISR RETENIDO A TERCEROS"}},
    {"wAnexoHIDE17A", "ANEXO 12A - INTEGRACIÓN DEL IDE EN SOCIEDAD CONTROLADA",
     {},
     {"INTEGRACIÓN DEL IDE DE SOCIEDAD CONTROLADA"}},
    {"wAnexoHIDE18", "ANEXO 13 - DETERMINACIÓN DE LA DIFERENCIA A DEVOLVER PROVENIENTE DEL IDE CONSOLIDADO",
     {"DETERMINACIÓN DEL IDE DE LA SOCIEDAD CONTROLADORA", "DETERMINACIÓN DE LA DIFERENCIA DEL IDE A DEVOLVER"},
     {"COMPENSACIÓN DIFERENCIA DE IDE", "DETERMINACIÓN DE LA DIFERENCIA DEL IDE A DEVOLVER", "APLICACIÓN DEL IDE SOCIEDAD CONTROLADORA", "APLICACIÓN ARTÍCULO 8", "DETERMINACIÓN DEL IDE ESTIMADO SOCIEDAD CONTROLADORA", "APLICACIÓN ARTÍCULO 9", "ACREDITAMIENTO DE LA DIFERENCIA DEL IDE NO CONSOLIDABLE CONTRA ISR RETENIDO A TERCEROS"}},
    {"wAnexoHIDE18A", "ANEXO 13A - INTEGRACIÓN DEL IDE CONSOLIDADO",
     {},
     {"INTEGRACIÓN DEL IDE CONSOLIDADO"}},
    {"wAnexoHIETU19", "ANEXO 14 - DETERMINACIÓN DEL SALDO A FAVOR DE IETU DEL EJERCICIO",
     {"DETERMINACIÓN DE IMPUESTOS CAUSADOS", "DETERMINACIÓN DE IMPUESTOS CAUSADOS"},
     {"SI PROVIENE DE LA DECLARACIÓN NORMAL O COMPLEMENTARIA ANOTAR:", "DETERMINACIÓN DE LOS IMPUESTOS CAUSADOS Y SALDO A FAVOR"}},
    {"wAnexoHIETU19A", "ANEXO 14A - DETERMINACIÓN DE LOS PAGOS PROVISIONALES ACREDITABLES DE IETU",
     {"PAGOS PROVISIONALES DE IETU", "PAGOS PROVISIONALES DE ISR", "RETENIDOS, ACREDITABLES EN EL EXTRANJERO Y PAGOS PROVISIONALES ENTREGADOS A SU CONTROLADORA"},
     {"RETENIDOS, ACREDITABLES EN EL EXTRANJERO Y PAGOS PROVISIONALES ENTREGADOS A SU CONTROLADORA", "INTEGRACIÓN DE LOS PAGOS PROVISIONALES DE ISR EFECTUADOS", "INTEGRACIÓN DE LOS PAGOS PROVISIONALES DE IETU EFECTUADOS"}},
    {"wAnexoHTAC", "ANEXO 10E - DETERMINACIÓN DEL VALOR DEL ACTIVO CONSOLIDADO",
     {},
     {"SOCIEDADES"}},
    {"wAnexoHTIA2", "ANEXO 2A  -  IMPUESTO AL ACTIVO POR RECUPERAR DE EJERCICIOS ANTERIORES",
     {"Datos de los ejercicios a recuperar", "Datos de la declaración del ejercicio en el cual el ISR por acreditar excede al IA"},
     {"DATOS INFORMATIVOS DE LA DECLARACIÓN DEL EJERCICIO EN EL CUAL PAGA EFECTIVAMENTE IMPUESTO SOBRE LA RENTA", "DATOS INFORMATIVOS DEL ARTÍCULO TERCERO DE LA LEY DEL IETU", "DATOS DE LOS EJERCICIOS A RECUPERAR"}},
    {"wAnexoHTIA2BIS", "ANEXO 2A BIS -  IMPUESTO AL ACTIVO PAGADO EN EJERCICIOS ANTERIORES POR RECUPERAR. ARTÍCULO TERCERO TRANSITORIO LIETU",
     {"Datos de la declaración", "Datos informativos de la declaración del ejercicio en el cual paga efectivamente ISR", "Determinación del IMPAC menor de los ejercicios 2007, 2006 y 2005"},
     {"DETERMINACIÓN DEL IMPUESTO AL ACTIVO MENOR DE LOS EJERCICIOS FISCALES 2007, 2006 Y 2005", "EN CASO DE NO HABER PAGADO IMPUESTO AL ACTIVO DURANTE LOS EJERCICIOS FISCALES 2007, 2006 Y 2005", "ACTUALIZACIÓN DEL IMPUESTO AL ACTIVO DEL EJERCICIO QUE SE CONSIDERA PARA DETERMINAR LA DIFERENCIA", "DATOS INFORMATIVOS DE LA DECLARACIÓN DEL EJERCICIO EN EL CUAL PAGA EFECTIVAMENTE IMPUESTO SOBRE LA RENTA", "DATOS DE LA DECLARACIÓN"}},
    {"wAnexoHTIRC", "ANEXO 10D - DETERMINACIÓN DEL SALDO A FAVOR DEL ISR Y/O IMPAC. IMPUESTOS RETENIDOS CONSOLIDACIÓN",
     {"RETENCIONES NACIONALES A LA CONTROLADORA", "RETENCIONES A LA CONTROLADORA (NACIONAL EN MONEDA EXTRANJERA)", "RETENCIONES EN EL EXTRANJERO A LA CONTROLADORA", "RETENCIONES EN EL EXTRANJERO A LAS CONTROLADAS", "RETENCIONES NACIONALES A LAS CONTROLADAS", "RETENCIONES A LAS CONTROLADAS (NACIONAL EN MONEDA EXTRANJERA)", "RESUMEN"},
     {"RETENCIONES A LAS CONTROLADAS (NACIONAL EN MONEDA EXTRANJERA)", "RETENCIONES NACIONALES A LAS CONTROLADAS", "RETENCIONES EN EL EXTRANJERO A LAS CONTROLADAS", "RETENCIONES EN EL EXTRANJERO A LA CONTROLADORA", "RETENCIONES A LA CONTROLADORA (NACIONAL EN MONEDA EXTRANJERA)", "RETENCIONES NACIONALES A LA CONTROLADORA"}},
    {"wAnexoHTIRC1", "ANEXO 9A - DETERMINACIÓN DEL IMPUESTO ACREDITABLE RETENIDO CONTROLADAS",
     {"RETENIDO EN MONEDA NACIONAL", "RETENIDO EN MONEDA EXTRANJERA", "RETENIDO EN EL EXTRANJERO A LAS CONTROLADAS", "DETERMINACIÓN DEL IMPUESTO ACREDITABLE"},
     {"IMPUESTOS RETENIDOS EN EL EXTRANJERO A LAS CONTROLADAS", "IMPUESTO RETENIDO EN MONEDA EXTRANJERA", "IMPUESTO RETENIDO EN MONEDA NACIONAL"}},
    {"wAnexoHTISR10A", "ANEXO 10A - DETERMINACIÓN DE LA AMORTIZACIÓN DE PÉRDIDAS FISCALES ANTERIORES A LA CONSOLIDACIÓN",
     {},
     {"DETERMINACIÓN DE LA AMORTIZACIÓN DE PÉRDIDAS FISCALES ANTERIORES A LA CONSOLIDACIÓN"}},
    {"wAnexoHTISR10B", "",
     {},
     {"DETERMINACIÓN DE LA AMORTIZACIÓN DE PÉRDIDAS FISCALES CONSOLIDADAS DE EJERCICIOS ANTERIORES"}},
    {"wAnexoHTISR10BIS", "ANEXO 10 BIS  - DETERMINACIÓN DEL SALDO A FAVOR DEL ISR CONSOLIDADO",
     {"Determinación de Impuestos Causados", "Pagos Provisionales Consolidados", "Determinación del Saldo a Favor"},
     {"SI PROVIENE DE LA DECLARACIÓN NORMAL O COMPLEMENTARIA ANOTAR:", "PAGOS PROVISIONALES EFECTUADOS CONSOLIDADOS"}},
    {"wAnexoHTISR10F", "ANEXO 10F - INTEGRACIÓN DE ESTÍMULOS FISCALES APLICADOS EN CONSOLIDACIÓN",
     {"RESUMEN DE ESTÍMULOS APLICADOS ", "ESTÍMULOS PROVENIENTES DE LA SOCIEDAD CONTROLADORA", "ESTÍMULOS PROVENIENTES DE LAS SOCIEDADES CONTROLADAS"},
     {"ESTÍMULOS PROVENIENTES DE LAS SOCIEDADES CONTROLADAS", "ESTÍMULOS PROVENIENTES DE LA SOCIEDAD CONTROLADORA", "RESUMEN DE ESTÍMULOS APLICADOS "}},
    {"wAnexoHTISR8ABIS", "ANEXO 8A BIS  -  DETERMINACIÓN DEL IMPUESTO ACREDITABLE RETENIDO",
     {"IMPUESTOS RETENIDOS EN MONEDA NACIONAL", "IMPUESTOS RETENIDOS EN MONEDA EXTRANJERA", "IMPORTES PAGADOS EN EL EXTRANJERO", "RESUMEN"},
     {"IMPUESTOS PAGADOS EN EL EXTRANJERO, DETERMINADOS EN TÉRMINOS DEL ART. 6 DE LA LEY DEL ISR", "IMPUESTOS RETENIDOS EN MONEDA EXTRANJERA", "IMPUESTOS RETENIDOS EN MONEDA NACIONAL"}},
    {"wAnexoHTISR8B", "ANEXO 8B - DETERMINACIÓN DE LA AMORTIZACIÓN DE PÉRDIDAS FISCALES DE EJERCICIOS ANTERIORES",
     {},
     {"DETERMINACIÓN DE LA AMORTIZACIÓN DE PÉRDIDAS FISCALES DE EJERCICIOS ANTERIORES"}},
    {"wAnexoHTISR8BIS", "ANEXO 8 BIS  -   DETERMINACIÓN DEL SALDO A FAVOR DEL IMPUESTO SOBRE LA RENTA",
     {"Determinación de Impuestos Causados", "Pagos Provisionales Efectuados en el Ejercicio", "Determinación del Saldo a Favor"},
     {"SI PROVIENE DE LA DECLARACIÓN NORMAL O COMPLEMENTARIA ANOTAR:", "PAGOS PROVISIONALES EFECTUADOS EN EL EJERCICIO"}},
    {"wAnexoHTISR8C", "",
     {},
     {"INTEGRACIÓN DE ESTÍMULOS FISCALES APLICADOS"}},
    {"wAnexoHTISR9B", "ANEXO 9B  -  DETERMINACIÓN DE LA AMORTIZACIÓN DE PÉRDIDAS FISCALES  DE EJERCICIOS ANTERIORES",
     {},
     {"DETERMINACIÓN DE LA AMORTIZACIÓN DE PÉRDIDAS FISCALES DE EJERCICIOS ANTERIORES"}},
    {"wAnexoHTISR9BIS", "ANEXO 9 BIS  -   DETERMINACIÓN DEL SALDO A FAVOR DEL ISR DE EMPRESAS CONTROLADAS",
     {"Determinación de Impuestos Causados", "Pagos Provisionales No Consolidados", "Determinación del Saldo a Favor"},
     {"SI PROVIENE DE LA DECLARACIÓN NORMAL O COMPLEMENTARIA ANOTAR:", "PAGOS PROVISIONALES EFECTUADOS NO CONSOLIDADOS"}},
    {"wAnexoHTISR9C", "ANEXO 9C  -  INTEGRACIÓN DE ESTÍMULOS FISCALES APLICADOS. CONTROLADA",
     {},
     {"INTEGRACIÓN DE ESTÍMULOS FISCALES APLICADOS"}},
    {"wAnexoHTIVA", "",
     {"Valor de los Actos o Actividades del Peíodo", "IVA acreditable del periodo", "Saldo a a favor del IVA determinado en el periodo", "Datos para determinar la proporción aplicada 1"},
     {}},
    {"wAnexoHTIVA1", "ANEXO 1  -  DECLARATORIA DEL CPR",
     {"DATOS DEL CONTRIBUYENTE, REPRESENTANTE LEGAL Y CPR", "DATOS DEL IVA CAUSADO Y ACREDITABLE", "DATOS DE LOS 20 PRINCIPALES PROVEEDORES"},
     {"DATOS DE LOS 20 PRINCIPALES PROVEEDORES", "DE CONFORMIDAD CON LO SEÑALADO EN EL ARTÍCULO 52 FRACCIÓN II DEL CFF...", "I. POR LO QUE SE REFIERE AL IMPUESTO AL VALOR AGREGADO CAUSADO...", "II. POR LO QUE SE REFIERE AL IMPUESTO AL VALOR AGREGADO ACREDITABLE...", "DATOS DEL CONTRIBUYENTE", "DATOS DEL REPRESENTANTE LEGAL", "DATOS DEL CPR"}},
    {"wAnexoHTIVAA", "",
     {},
     {"INTEGRACIÓN DEL IMPUESTO RETENIDO"}},
    {"wAnexoHTIVAB", "ANEXO 7B  -  COMPARATIVO DEL IMPUESTO AL VALOR AGREGADO DE LÍNEAS AEREAS EXTRANJERAS",
     {"IMPUESTO CAUSADO", "IVA ACREDITABLE DEL PERÍODO"},
     {"IVA ACREDITABLE DEL PERÍODO", "DETERMINACIÓN DEL SALDO A FAVOR", "INTEGRACIÓN DE LAS EROGACIONES", "IMPUESTO CAUSADO", "INTEGRACIÓN DE LOS INGRESOS"}},
    {"wAnexoHTIVAC", "",
     {},
     {"RELACIÓN DE PROVEEDORES, ARRENDADORES Y PRESTADORES DE SERVICIOS"}},
    {"wAnexoHTIVAD", "",
     {},
     {"RELACIÓN DE OPERACIONES DE COMERCIO EXTERIOR"}},
    {"wAnexoHTRAC", "ANEXO 10  -   DETERMINACIÓN DEL SALDO A FAVOR DEL ISR Y/O IMPAC EN CONSOLIDACIÓN",
     {"Pagos Provisionales No Consolidados", "Determinación de Impuestos Causados y Determinación del Saldo a Favor"},
     {"SI PROVIENE DE LA DECLARACIÓN NORMAL O COMPLEMENTARIA ANOTAR", "PAGOS PROVISIONALES EFECTUADOS CONSOLIDADOS"}},
    {"wAnexoHTRADIV", "ANEXO 8  -   DETERMINACIÓN DEL SALDO A FAVOR DEL ISR E IMPAC PARA EL SECTOR FINANCIERO Y OTROS GRANDES CONTRIBUYENTES QUE NO CONSOLIDAN",
     {"Pagos Provisionales Efectuados", "Determinación de Impuestos Causados", "Determinación del Saldo a Favor"},
     {"SI PROVIENE DE LA DECLARACIÓN NORMAL O COMPLEMENTARIA ANOTAR:", "PAGOS PROVISIONALES EFECTUADOS"}},
    {"wAnexoHTRC", "ANEXO 10C  -   DETERMINACIÓN DEL RESULTADO FISCAL CONSOLIDADO",
     {},
     {"DETERMINACIÓN DEL RESULTADO FISCAL CONSOLIDADO"}},
    {"wAnexoHTRDIV", "ANEXO 8A  -   DETERMINACIÓN DEL IMPUESTO ACREDITABLE RETENIDO PARA EL SECTOR FINANCIERO Y OTROS GRANDES CONTRIBUYENTES QUE NO CONSOLIDAN",
     {"IMPUESTOS RETENIDOS POR BANCOS EN MONEDA NACIONAL", "IMPUESTOS RETENIDOS POR BANCOS EN MONEDA EXTRANJERA", "IMPUESTOS RETENIDOS EN EL EXTRANJERO, ACREDITABLE (ART. 6 DE LA LEY DEL ISR)"},
     {"IMPUESTOS RETENIDOS EN EL EXTRANJERO, ACREDITABLE (ART. 6 DE LA LEY DEL ISR)", "IMPUESTOS RETENIDOS POR BANCOS EN MONEDA EXTRANJERA", "IMPUESTOS RETENIDOS POR BANCOS EN MONEDA NACIONAL"}},
    {"wAnexoHTRRC1", "ANEXO 9  -   DETERMINACIÓN DEL SALDO A FAVOR DEL ISR E IMPAC DE EMPRESAS CONTROLADAS",
     {"Pagos Provisionales No Consolidados", "Determinación de Impuestos Causados", "Determinación del Saldo a Favor"},
     {"SI PROVIENE DE LA DECLARACIÓN NORMAL O COMPLEMENTARIA ANOTAR:", "PAGOS PROVISIONALES EFECTUADOS NO CONSOLIDADOS"}},
    {"wAnexoHTSS", "ANEXO A  -  ORIGEN DEL SALDO A FAVOR",
     {},
     {"ORIGEN DEL SALDO"}},
};
// clang-format on

void tabWidgetsInOrder(QObject* o, std::vector<QTabWidget*>& out) {
  // Depth first, the parent before its children: a tab control is added before those nested in its
  // pages. The caption test relies on this, taking out[0] as the possible outer tab and out[1] as
  // the page control inside it.
  if (auto* t = qobject_cast<QTabWidget*>(o)) out.push_back(t);
  // The walk goes on below a tab control as well, since QTabWidget keeps its pages in an inner
  // stacked widget, several levels down. Pages that are not the current one are children like the
  // others and are visited too.
  for (QObject* c : o->children()) tabWidgetsInOrder(c, out);
}

// The captions of a tab control, one after another between brackets.
std::string tabTexts(const QTabWidget* t) {
  // The brackets keep the borders between captions visible: "[A][B]" cannot be mistaken for one
  // tab "AB", and a trailing blank, as in "[RESUMEN DE ESTÍMULOS APLICADOS ]", can be seen in a
  // failure message. The result is UTF-8, like the literals it is compared with.
  QString out;
  for (int i = 0; i < t->count(); ++i) out += u'[' + t->tabText(i) + u']';
  return out.toStdString();
}

// Takes the markup off a rich text label so that it can equal the bare text in kCaptions. Text
// that does not look like markup must pass through untouched: reading it as HTML would fold runs
// of blanks into one, and a title such as "ANEXO 9C  -  INTEGRACIÓN..." would no longer match.
QString plain(const QString& text) {
  return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

// Every heading-like text of the window: labels, frame titles, grid captions.
QStringList shownTexts(QWidget* window) {
  // findChildren searches the whole tree below the window, so texts on pages not in front are
  // collected too; what counts is that the widget exists, not that it is visible at the moment.
  // The one list serves both the headings and an outer title written as a line.
  QStringList out;
  for (QLabel* l : window->findChildren<QLabel*>()) out << plain(l->text());
  // Group box titles are drawn as plain text by Qt, so they need no conversion.
  for (QGroupBox* g : window->findChildren<QGroupBox*>()) out << g->title();
  for (DataGrid* g : window->findChildren<DataGrid*>()) out << g->caption();
  return out;
}

// Adds nothing to DbTest; it exists to give these tests a suite name of their own, which TEST_P
// and the engine macro at the end both refer to.
class AnnexCaptions : public test::DbTest {};

// For each row of kCaptions the window is opened and a modal handler, queued beforehand, inspects
// it while it is open. The handler first settles where the outer title is, then compares the page
// control with pages, and last looks up the headings.
TEST_P(AnnexCaptions, OuterTitlesPagesAndHeadingsAsTheWorksheetsGiveThem) {
  test::storeRequestForEveryAnnex(cn());
  // Both counts are fixed on purpose: registering another annex fails here until it has a row in
  // kCaptions and the two numbers are raised. ASSERT stops the test at once, before the windows
  // are opened against an incomplete table.
  ASSERT_EQ(kCaptions.size(), 36u);
  ASSERT_EQ(anexosRegistrados().size(), 36);
  for (const Captions& c : kCaptions) {
    const QString name = QString::fromUtf8(c.window);
    SCOPED_TRACE(c.window);
    // Queued before abrirAnexo, because the checks have to run while the dialog exists. The lambda
    // returns a value, so ASSERT macros, which return nothing, cannot be used inside it; it uses
    // EXPECT and guards each index itself. The captured reference points into kCaptions, which
    // lives as long as the program.
    ui().modalHandlers.push_back([&c](QDialog* d) {
      std::vector<QTabWidget*> tabs;
      tabWidgetsInOrder(d, tabs);
      const QStringList shown = shownTexts(d);
      // Index in tabs of the control expected to hold the pages: 0 when no outer tab is found, 1
      // when tabs[0] turns out to be the outer one.
      size_t next = 0;
      const QString outer = QString::fromUtf8(c.outer);
      // A lone tab whose caption starts with ANEXO is the outer one; anything else is treated as
      // the page control. For wAnexoHIDE16A the single ANEXO 11A tab is taken as the title, while
      // the four tabs of wAnexoHTIVA leave next at 0 and are compared as pages.
      if (!tabs.empty() && tabs[0]->count() == 1 && tabs[0]->tabText(0).startsWith(u"ANEXO")) {
        // The one tab around the worksheet carries the title.
        EXPECT_EQ(tabs[0]->tabText(0).toStdString(), outer.toStdString());
        next = 1;
      } else if (!outer.isEmpty()) {
        // ... or a title line over the pages.
        EXPECT_TRUE(shown.contains(outer)) << "no outer title";
      }
      // A row without pages allows no tab control beyond the outer one. The size test comes first
      // in effect as well: it is what makes tabs[next] a valid element for the message.
      if (c.pages.empty() && next < tabs.size())
        ADD_FAILURE() << "unexpected tabs: " << tabTexts(tabs[next]);
      if (!c.pages.empty()) {
        // Built in the same bracketed form as tabTexts, so one string comparison covers count,
        // order and wording, and a failure prints both lists in full.
        std::string pages;
        for (const char* p : c.pages) pages += std::string("[") + p + "]";
        EXPECT_LT(next, tabs.size()) << "no page control";
        // EXPECT_LT above reports a missing page control but does not stop the handler, so the
        // size is tested again before indexing past the end.
        if (next < tabs.size()) EXPECT_EQ(tabTexts(tabs[next]), pages);
      }
      // QStringList::contains matches a whole entry, not a part of one: "IV. COMPENSACIÓN*" needs
      // its asterisk, and case and blanks must agree.
      for (const char* h : c.headings)
        EXPECT_TRUE(shown.contains(QString::fromUtf8(h))) << "heading missing: " << h;
      return 0;
    });
    // EXPECT rather than ASSERT, so that one window failing to open does not hide the results of
    // the rows after it; the trace above names the window concerned.
    EXPECT_TRUE(abrirAnexo(name, nullptr));
  }
}

// A grid's row check declares the cells it reads together, beside it: left out, a store
// would expect the whole row as read and refuse every change another user made to it.
TEST_P(AnnexCaptions, EveryRowCheckDeclaresTheCellsItReadsTogether) {
  test::storeRequestForEveryAnnex(cn());
  // Goes by the registry and not by kCaptions, so a newly registered window is covered here
  // without any change to this test.
  for (const QString& name : anexosRegistrados()) {
    SCOPED_TRACE(name.toStdString());
    ui().modalHandlers.push_back([](QDialog* d) {
      auto* w = qobject_cast<annex::AnnexWindow*>(d);
      EXPECT_NE(w, nullptr);
      // The null test in the loop condition is needed because EXPECT_NE lets the handler continue:
      // a dialog that is not an AnnexWindow is reported and its grids are skipped instead of being
      // read through a null pointer.
      for (int i = 0; w && i < w->gridCount(); ++i) {
        const annex::AnnexGrid* g = w->grid(i);
        // A grid with no rowChecks set has nothing to declare and is passed over. For the others
        // only the presence of the declaration is asked for; the row check itself is not run here.
        // The grid's index goes into the message since a window may have several.
        if (g->rowChecks) EXPECT_TRUE(g->declaresRowCheckReads()) << "grid " << i;
      }
      return 0;
    });
    EXPECT_TRUE(abrirAnexo(name, nullptr));
  }
}

// TEST_P bodies run only for a suite that is instantiated, so this line is what makes both tests
// above run on the database engines. The name given must be that of the fixture class.
Q7305_DB_ENGINES(AnnexCaptions);

}  // namespace
}  // namespace q7305
