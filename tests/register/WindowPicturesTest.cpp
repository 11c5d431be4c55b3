// Pictures of the windows whose looks people check by eye: the register with its list, the
// grid annexes with sums under their columns (widened), ANEXO 10E's article list open.
// Written only when Q7305_SHOT_DIR names a folder; under an X server the screen is taken too.
#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include "annexes/framework/AnnexRegistry.h"
#include "annexes/framework/AnnexWindow.h"
#include "controls/CatalogCombo.h"
#include "grid/DataGrid.h"
#include "grid/GridModel.h"
#include "register/AnnexFolders.h"
#include "register/EveryAnnexRequest.h"
#include "register/RegisterFixture.h"

namespace q7305::test {
namespace {

class WindowPictures : public RegisterTest {
 protected:
  static void picture(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("Q7305_SHOT_DIR");
    QTest::qWait(300);
    w->grab().save(dir + u'/' + name + QStringLiteral(".png"));
    // Under an X server, the whole screen too: the window with its manager's frame.
    if (QGuiApplication::platformName() == u"xcb")
      w->screen()->grabWindow(0).save(dir + u'/' + name + QStringLiteral("_x.png"));
  }
};

TEST_P(WindowPictures, RegisterAndGridAnnexes) {
  if (qEnvironmentVariable("Q7305_SHOT_DIR").isEmpty()) GTEST_SKIP() << "no Q7305_SHOT_DIR";
  insert32(QStringLiteral("AAA010101AAA010120241000032"), QStringLiteral("AAA010101AAA"),
           QStringLiteral("EMPRESA DE NOMBRE LARGO PARA VER LA COLUMNA, S.A. DE C.V."),
           QDateTime(QDate(2024, 1, 1), QTime(10, 0)), QStringLiteral("500000.00"));
  insert32(QStringLiteral("BBB010101BBB010220241000032"), QStringLiteral("BBB010101BBB"),
           QStringLiteral("NOMBRE B"), QDateTime(QDate(2024, 2, 1), QTime(10, 0)));
  {
    gsPerfil = QStringLiteral("REGISTRO");
    wSolicitudA w;
    w.show();
    w.tmrInicio_Timer();
    picture(&w, QStringLiteral("register"));
    DataGrid* g = w.grdDataGrid[0];
    g->view()->scrollTo(g->model()->index(0, g->columnIndex(QStringLiteral("MONTO SOLICITADO"))));
    picture(&w, QStringLiteral("register_monto"));
  }
  gsIdSolicitud = QStringLiteral("AAA010101AAA010120241000032");
  gsPerfil = QStringLiteral("REGISTRO");
  registrarTodosLosAnexos();
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTAC (ID_SOLICITUD) VALUES (?)"),
               {gsIdSolicitud});
  for (const QString& name : {QStringLiteral("wAnexoHTISR8C"), QStringLiteral("wAnexoHTISR10A"),
                              QStringLiteral("wAnexoHIETU19A"), QStringLiteral("wAnexoHTAC"),
                              QStringLiteral("wAnexoHTRADIV")}) {
    ui().modalHandlers.push_back([&name](QDialog* d) {
      d->show();
      picture(d, name);
      d->resize(d->width() + 400, d->height());
      picture(d, name + QStringLiteral("_ancha"));
      if (name == u"wAnexoHTAC")
        if (auto* combo = d->findChild<CatalogCombo*>(QStringLiteral("SSDBCombo2"))) {
          combo->showPopup();
          picture(combo->listView(), name + QStringLiteral("_lista"));
          combo->hidePopup();
        }
      return 0;
    });
    EXPECT_TRUE(abrirAnexo(name, nullptr));
  }
  // The windows the longest header would widen most, its values wrapped.
  showLongHeader();
  for (const QString& name : {QStringLiteral("wAnexoHTRADIV"), QStringLiteral("wAnexoHTRRC1"),
                              QStringLiteral("wAnexoHIETU19")}) {
    ui().modalHandlers.push_back([&name](QDialog* d) {
      d->show();
      picture(d, name + QStringLiteral("_encabezado_largo"));
      return 0;
    });
    EXPECT_TRUE(abrirAnexo(name, nullptr));
  }
  // The longest name the request can hold, and the largest amount: every word whole.
  gsDenominacion = QStringLiteral(
      "SERVICIOS ADMINISTRATIVOS Y FINANCIEROS INTEGRALES DEL NORTE Y DEL SURESTE DE LA "
      "REPUBLICA MEXICANA PARA LA INDUSTRIA Y EL COMERCIO EXTERIOR, SA DE CV");
  gdImporteSaldo = 9999999999999.99;
  for (const QString& name : {QStringLiteral("wAnexoHTRADIV"), QStringLiteral("wAnexoHTRRC1"),
                              QStringLiteral("wAnexoHIETU19")}) {
    ui().modalHandlers.push_back([&name](QDialog* d) {
      d->show();
      picture(d, name + QStringLiteral("_nombre_150"));
      return 0;
    });
    EXPECT_TRUE(abrirAnexo(name, nullptr));
  }
}

Q7305_DB_ENGINES(WindowPictures);

}  // namespace
}  // namespace q7305::test
