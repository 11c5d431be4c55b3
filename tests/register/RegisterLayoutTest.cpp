// The register windows as each profile finds them: captions, buttons and their places.
#include <gtest/gtest.h>

#include <QPushButton>

#include "controls/TabControl.h"
#include "grid/DataGrid.h"
#include "register/wSolicitudBase.h"
#include "session/ProgramEnd.h"
#include "session/Session.h"
#include "support/TestEnvironment.h"

namespace q7305 {
namespace {

// Builds the register windows directly and compares their public widgets with literal expected
// values. Each test puts a profile in the global gsPerfil before it constructs a window, then
// inspects the window or drives it. wSolicitudA stands for the taxpayer's register and wSolicitud
// for the others, both reached through wSolicitudBase where one loop covers them. Questions raised
// on closing are answered from a script in ui(), and the end of the program is caught by a handler
// that counts calls.
class RegisterLayoutTest : public test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Pins the version, because the expected captions contain it literally.
    gsVersion = QStringLiteral("2.6.1");
  }
};

// 'y' shown and enabled, 'd' shown and disabled, 'h' hidden; then the place of the
// buttons whose place the profile changes (index, left, top, width).
struct Place {
  // Position in SSComando, the same index that the matrix string uses.
  int index;
  // Doubles because some places are fractional, such as the top of 5857.5 for button 11.
  double left, top, width;
};
struct ProfileCase {
  const char* profile;
  bool taxpayer;
  const char* matrix;  // indexes 0..12
  const char* caption;
  std::vector<Place> places;
};

TEST_F(RegisterLayoutTest, ButtonsByRegisterAndProfile) {
  const ProfileCase cases[] = {
      {"RECEPCION",
       false,
       "yydydhhyyyyhh",
       "Q7305 versión 2.6.1 - Recepción de solicitudes",
       {{9, 6420, 6780, 1395}, {10, 8165, 6780, 1395}, {1, 9830, 6780, 1875}}},
      {"ESPECIAL",
       false,
       "yydydhyyyyyyh",
       "Q7305 versión 2.6.1 - Recepción de solicitudes",
       {{10, 8165, 6780, 1395},
        {1, 9830, 6780, 1875},
        {9, 11940, 6780, 1395},
        {11, 11940, 5857.5, 1395}}},
      {"ANALISIS",
       false,
       "yhdydhyyyyhhh",
       "Q7305 versión 2.6.1 - Revisión de solicitudes",
       {{9, 8100, 6780, 1395}}},
      {"SUPERVISION",
       false,
       "yydyyhyyyyyyh",
       "Q7305 versión 2.6.1 - Supervisión",
       {{9, 8115, 6780, 1395},
        {1, 9830, 6780, 1875},
        {10, 11940, 5160, 1395},
        {11, 11940, 5857.5, 1395}}},
      {"ADMINISTRACION",
       false,
       "yydyyhyyyyyyy",
       "Q7305 versión 2.6.1",
       {{12, 10080, 6780, 1695}, {1, 8100, 6780, 1875}, {9, 11940, 5940, 1395}}},
      {"REGISTRO",
       true,
       "yhyyyyyyyhhhy",
       "Q7305 versión 2.6.1 - Registro de solicitudes",
       {{12, 8100, 6780, 1695}, {5, 10080, 6780, 1695}}},
  };
  for (const ProfileCase& c : cases) {
    // Set before construction: the checks follow the constructor with no further call that could
    // apply the profile.
    gsPerfil = QString::fromUtf8(c.profile);
    // Declared inside the loop, so one profile's window is destroyed before the next is built.
    std::unique_ptr<wSolicitudBase> w;
    if (c.taxpayer)
      w = std::make_unique<wSolicitudA>();
    else
      w = std::make_unique<wSolicitud>();
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption)) << c.profile;
    // Each matrix needs at least kComandos characters. For RECEPCION, "yydydhhyyyyhh" makes button
    // 2 visible but disabled, and hides 5, 6, 11 and 12.
    for (int i = 0; i < wSolicitudBase::kComandos; ++i) {
      const QPushButton* b = w->SSComando[size_t(i)];
      const char want = c.matrix[i];
      // isHidden() rather than isVisible(): the window is not shown here, so isVisible() would be
      // false for every button.
      EXPECT_EQ(!b->isHidden(), want != 'h') << c.profile << " button " << i;
      // The enabled state of a hidden button is left unchecked.
      if (want != 'h') EXPECT_EQ(b->isEnabled(), want == 'y') << c.profile << " button " << i;
    }
    for (const Place& p : c.places) {
      const QRectF r = w->posicionComando(p.index);
      EXPECT_DOUBLE_EQ(r.left(), p.left) << c.profile << " button " << p.index;
      EXPECT_DOUBLE_EQ(r.top(), p.top) << c.profile << " button " << p.index;
      EXPECT_DOUBLE_EQ(r.width(), p.width) << c.profile << " button " << p.index;
    }
    const QString modificar =
        c.taxpayer ? QStringLiteral("  &Modificar   ") : QStringLiteral("C&onsultar");
    EXPECT_EQ(w->SSComando[3]->text(), modificar) << c.profile;
    EXPECT_EQ(w->SSTab->tab(), 0);
    EXPECT_EQ(w->SSTab->tabText(0), QStringLiteral("Formato 32"));
    EXPECT_EQ(w->SSTab->tabText(1), QStringLiteral("Formato 41"));
    EXPECT_FALSE(w->cargado());
  }
}

// Enlarged, the register gives the room to its lists; the buttons keep to the right edge
// and to the bottom edge.
TEST_F(RegisterLayoutTest, EnlargingTheWindowGrowsTheLists) {
  gsPerfil = QStringLiteral("REGISTRO");
  wSolicitudA w;
  w.show();
  // Measured after show(), as the baseline for the differences below.
  const QSize design = w.size();
  const QRect list = w.grdDataGrid[0]->geometry();
  const QRect cerrar = w.SSComando[wSolicitudBase::kCerrar]->geometry();
  const QRect agregar = w.SSComando[wSolicitudBase::kAgregar]->geometry();
  w.resize(design + QSize(200, 100));
  // The list takes the whole increase in both directions, while Cerrar moves only right by 200 and
  // Agregar only down by 100, each keeping its size.
  EXPECT_EQ(w.grdDataGrid[0]->size(), list.size() + QSize(200, 100));
  EXPECT_EQ(w.SSComando[wSolicitudBase::kCerrar]->geometry(), cerrar.translated(200, 0));
  EXPECT_EQ(w.SSComando[wSolicitudBase::kAgregar]->geometry(), agregar.translated(0, 100));
  // Never smaller than designed.
  EXPECT_EQ(w.minimumSize(), design);
}

TEST_F(RegisterLayoutTest, CaptionsAndTooltipsKeepTheirBlanks) {
  gsPerfil = QStringLiteral("REGISTRO");
  wSolicitudA w;
  EXPECT_EQ(w.SSComando[0]->text(), QStringLiteral("&Cerrar   "));
  EXPECT_EQ(w.SSComando[6]->text(), QStringLiteral("  A&nexos   "));
  EXPECT_EQ(w.SSComando[11]->toolTip(),
            QStringLiteral("Exporta el contenido de la malla del tipo de trámite selleccionado."));
  EXPECT_TRUE(w.SSComando[8]->toolTip().isEmpty());
}

TEST_F(RegisterLayoutTest, ClosingAsksAndTheTaxpayerRegisterEndsTheProgram) {
  int ended = 0;
  // Counts the requests to end the program, so the test can go on after the taxpayer window
  // closes.
  setEndProgramHandler([&](int) { ++ended; });
  gsPerfil = QStringLiteral("REGISTRO");
  {
    wSolicitudA w;
    w.show();
    ui().answers = {MsgAnswer::No};
    w.ps_EjecutaProcesos(wSolicitudBase::kCerrar);
    // Answering No must leave the window open and the counter at 0.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(ended, 0);
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, QStringLiteral("¿ Desea salir del módulo ?"));
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar"));
    EXPECT_EQ(ui().messages[0].buttons, MsgButtons::YesNo);
    ui().answers = {MsgAnswer::Yes};
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(ended, 1);
  }
  {
    gsPerfil = QStringLiteral("ANALISIS");
    wSolicitud w;
    w.show();
    ui().answers = {MsgAnswer::Yes};
    w.reject();  // Esc goes through the same question
    EXPECT_FALSE(w.isVisible());
    // Still 1 from the first block: closing wSolicitud does not end the program.
    EXPECT_EQ(ended, 1);
  }
  // The handler refers to the local counter, so it is removed before that variable goes out of
  // scope.
  setEndProgramHandler({});
}

}  // namespace
}  // namespace q7305
