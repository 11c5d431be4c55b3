/*
 * Builds on DbTest to give each test known session globals, helpers that write rows straight into
 * the tables through cn(), and a register window already listed for a profile. Rows the first
 * listing should find must be inserted before listed() is called, since that call runs the
 * listing. Afterwards count() reads back the database and texts() the messages shown.
 */
#pragma once
// Requests and windows for the register's tests: a fresh database (SQLite and
// PostgreSQL), requests of both formats, and the register driven as a user would.

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <memory>

#include "data/Connection.h"
#include "base/Currency.h"
#include "session/Session.h"
#include "register/RegisterOpeners.h"
#include "register/wSolicitudBase.h"
#include "support/DbFixture.h"

namespace q7305::test {

class RegisterTest : public DbTest {
 protected:
  // The base runs first, so the version and user set here overwrite anything it left in those
  // globals. gsPerfil is not set here; listed() does that.
  void SetUp() override {
    DbTest::SetUp();
    gsVersion = QStringLiteral("2.6.1");
    gsUsuario = QStringLiteral("PRUEBA");
    resetRegisterOpeners();
  }
  // Openers are reset again while the base fixture is still up, so one replaced by a test does not
  // carry over to the next.
  void TearDown() override {
    resetRegisterOpeners();
    DbTest::TearDown();
  }

  // Values bind by position, so a new column needs its value at the same place in the list. The
  // amount arrives as text and is stored through Currency.
  void insert32(const QString& id, const QString& rfc, const QString& nombre,
                const QDateTime& captura, const QString& monto = QStringLiteral("1234.50")) {
    cn().execute(
        QStringLiteral(
            "INSERT INTO T_SOLICITUD_32 (ID_SOLICITUD, CVE_UZOT, RFC, NOMBRE, PERIODO_A, "
            "PERIODO_B, MONTO_SOL_DEV, CVE_TIPODEV, TIPO_DECLARACION, F_PRESENTACION, "
            "F_CAPTURA) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
        {id, 5, rfc, nombre, QDate(2012, 1, 1), QDate(2012, 12, 31),
         QVariant::fromValue(Currency::fromText(monto)), 101, 1, QDate(2013, 3, 15), captura});
  }
  void insert41(const QString& id, const QString& rfc, const QString& nombre,
                const QDateTime& captura) {
    cn().execute(
        QStringLiteral(
            "INSERT INTO T_SOLICITUD_41 (ID_SOLICITUD, CVE_UZOT, RFC, NOMBRE, TIPO_AVISO, "
            "PROVIENE_DE, COMPENSO_CONTRA, EJERCICIO_DEL, EJERCICIO_AL, TIPO_DECLARACION, "
            "F_PRESENTACION, CVE_TIPODEV, F_CAPTURA) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        {id, 5, rfc, nombre, QStringLiteral("NORMAL"), QStringLiteral("IVA"), QStringLiteral("ISR"),
         QDate(2011, 1, 1), QDate(2011, 12, 31), 1, QDate(2012, 4, 30), 201, captura});
  }
  void setKor(const QString& id, const QVariant& numero) {
    cn().execute(QStringLiteral("INSERT INTO T_DATOS_KOR (ID_SOLICITUD, KOR_NOCONTROL, UID) "
                                "VALUES (?,?,?)"),
                 {id, numero, QStringLiteral("X")});
  }
  // A statement another clerk runs on a connection of his own, after this clerk's list was read.
  void anotherClerk(const QString& sql, const QVariantList& params) {
    Connection other;
    other.markAsAnotherUsers();
    other.open(gsConexion);
    other.execute(sql, params);
  }
  void received(const QString& id) {
    cn().execute(QStringLiteral("INSERT INTO T_ARCHIVOS (ID_ARCHIVO, CONTENIDO) VALUES (?,?)"),
                 {id, QStringLiteral("...")});
  }
  // toInt() yields 0 for a null or non-numeric result, so 0 does not by itself prove that a COUNT
  // ran.
  int count(const QString& sql, const QVariantList& params = {}) {
    return cn().scalar(sql, params).toInt();
  }

  // A register of the profile, after its first listing.
  std::unique_ptr<wSolicitudBase> listed(const QString& perfil) {
    // Set before construction, so the window's constructor already sees the profile.
    gsPerfil = perfil;
    std::unique_ptr<wSolicitudBase> w;
    // The match is exact: "REGISTRO" gives wSolicitudA, and any other text, even "registro", gives
    // wSolicitud.
    if (perfil == u"REGISTRO")
      w = std::make_unique<wSolicitudA>();
    else
      w = std::make_unique<wSolicitud>();
    // Calling the timer's handler directly makes the listing run now, without waiting for an event
    // loop.
    w->tmrInicio_Timer();
    return w;
  }
  QStringList texts() const {
    QStringList out;
    for (const auto& m : scriptedUi()->messages) out << m.text;
    return out;
  }
};

}  // namespace q7305::test
