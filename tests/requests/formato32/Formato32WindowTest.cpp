// The refund request window as a user sees it: caption, key filter, CURP rule, read-only
// profiles, field configuration, the take-over of an earlier request and K = I - J.

#include <QLabel>
#include <QPushButton>

#include "Formato32Fixture.h"
#include "base/Currency.h"
#include "base/ScreenArea.h"
#include "requests/form/RequestFormBase.h"
#include "support/CaptureRoutes.h"

namespace q7305::test {

using f32t = Formato32Test;

// Checks the window as open() leaves it, before any input: the three buttons off, the two answers
// at NO and no airline answer. The letter typed at the end has to come last, because it turns
// Guardar and Restaurar on and would spoil the checks made before it.
TEST_P(f32t, NewRequestCaptionButtonsAndEmptyFields) {
  auto& f = open();
  // The caption ends in a colon and a space because the identifier follows it, and a new request
  // has none yet; a window opened with an identifier shows the same caption with that text added.
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Formato 32 V3.1.7: "));
  EXPECT_FALSE(f.btnGuardar->isEnabled());
  EXPECT_FALSE(f.btnRestaurar->isEnabled());
  EXPECT_FALSE(f.btnImprimir->isEnabled());
  EXPECT_EQ(f.comboText(86), QStringLiteral("NO"));
  EXPECT_EQ(f.comboText(87), QStringLiteral("NO"));
  EXPECT_TRUE(f.comboText(19).isEmpty());
  EXPECT_TRUE(f.lblEtiqueta.at(500)->isHidden());
  // A field's number is the position of its column in T_SOLICITUD_32, counted from 0, so 87 is the
  // last of the 88 columns, APLICA_ESTIMULOS. A column added or moved in the table shifts the
  // numbers these tests use.
  EXPECT_EQ(f.miUltimoCampo, 87);
  // Lengths come from the schema, with the two fixed exceptions.
  EXPECT_EQ(f.txtCampos.at(2)->maxLength(), 13);
  EXPECT_EQ(f.txtCampos.at(12)->maxLength(), 5);
  EXPECT_EQ(f.txtCampos.at(24)->maxLength(), 4);
  EXPECT_EQ(f.txtCampos.at(3)->maxLength(), 150);
  // Catalogs: offices upper-cased, only refund types in force.
  EXPECT_GT(f.SSDBCatalogos.at(1)->rows(), 0);
  for (int r = 0; r < f.SSDBCatalogos.at(66)->rows(); ++r)
    EXPECT_NE(f.SSDBCatalogos.at(66)->cellText(r, 0), QStringLiteral("109"));
  // Column 0 of this catalog holds the key and column 1 the text shown, which is why choose()
  // takes "1" or "2" for this combo while its text reads NORMAL.
  EXPECT_EQ(f.SSDBCatalogos.at(32)->cellText(0, 1), QStringLiteral("NORMAL"));
  // The first edit marks the request as changed.
  QTest::keyClicks(f.txtCampos.at(3), QStringLiteral("a"));
  EXPECT_TRUE(f.btnGuardar->isEnabled());
  EXPECT_TRUE(f.btnRestaurar->isEnabled());
}

TEST_P(f32t, KeyFilterTypedAndPasted) {
  auto& f = open();
  // Each case types the second value into the numbered box and expects the third. A dropped
  // semicolon goes with a last number of 0, the other dropped characters with 1. Box 16, the
  // e-mail, keeps small letters ("a;B" gives "aB"), while the names are upper-cased, accents
  // included.
  const std::vector<KeyCase> cases{
      {3, "a;b", "AB", 0},    {16, "a;B", "aB", 0},
      {12, "1-2", "12", 1},   {15, "(55)1-2", "(55)1-2", 0},
      {2, "a,&1", "A,&1", 0}, {2, "a.b", "AB", 1},
      {43, "x*", "X", 1},     {24, "20a9", "209", 1},
      {34, "12 3", "123", 1}, {45, "é", "É", 0},
      {47, "--", "--", 0},
  };
  expectKeyFilter(cases);
  // Pasted text runs through the same filter: ";" and line breaks never arrive.
  auto* name = f.txtCampos.at(3);
  // The typed cases left text in this box, so it is emptied first; otherwise the pasted words
  // would be added to it. The three parts then join with nothing between them.
  name->clear();
  name->insertFiltered(QStringLiteral("uno;dos\r\ntres"));
  EXPECT_EQ(name->text(), QStringLiteral("UNODOSTRES"));
  auto* cp = f.txtCampos.at(12);
  cp->clear();
  // The paste has six characters and the box holds five. The hyphen must go before the length is
  // applied: cutting first would leave "06-00" and so "0600", one digit short.
  cp->insertFiltered(QStringLiteral("06-000"));
  EXPECT_EQ(cp->text(), QStringLiteral("06000"));
}

// A pasted or committed date gets the slashes typing puts in.
TEST_P(f32t, DatesPastedOrCommittedEndAsTyped) {
  auto& f = open();
  DateCombo* d = f.SSCalendario.at(33);
  expectDatesAsTyped(
      [d] {
        // Each date has to start from an empty combo, or the slashes of the previous one would mix
        // with the new digits. The editor is returned so that the helper can send its input there,
        // and the second function reads back what the combo made of it.
        d->setText(QString());
        return d->lineEdit();
      },
      [d] { return d->text(); });
}

TEST_P(f32t, AdditionalDatumTakesDigitsOnlyUnderACprCaption) {
  auto& f = open();
  auto* box = f.txtCampos.at(23);
  // Box 23 is closed until a refund type asks for a datum, and a disabled widget takes no keys, so
  // it is opened by hand here without choosing a type.
  box->setEnabled(true);
  QTest::keyClicks(box, QStringLiteral("a1"));
  EXPECT_EQ(box->text(), QStringLiteral("A1"));
  // Only the label changes, not the refund type, which shows that the filter reads the caption at
  // each key: the same "a1" gives "A1" before and "1" after.
  f.lblEtiqueta.at(23)->setText(QStringLiteral("NÚMERO DE CPR:"));
  box->clear();
  QTest::keyClicks(box, QStringLiteral("a1"));
  EXPECT_EQ(box->text(), QStringLiteral("1"));
}

TEST_P(f32t, CurpRuleOnLeavingAnyBox) {
  auto& f = open();
  auto* curp = f.txtCampos.at(4);
  // An RFC of 13 characters belongs to a person, who has a CURP, and one of 12 to a company, which
  // has none. The first keeps the CURP box open; the second closes and empties it.
  type(2, QStringLiteral("GODE561231GR8"));
  leave(5);
  EXPECT_TRUE(curp->isEnabled());
  // The CURP is filled before the RFC changes, so that the empty text expected at the end proves a
  // clearing and not a box that was blank all along.
  type(4, QStringLiteral("GODE561231HDFRRN09"));
  type(2, QStringLiteral("ABC010101AB1"));
  leave(17);  // any box, not the CURP box itself
  EXPECT_FALSE(curp->isEnabled());
  EXPECT_TRUE(curp->text().isEmpty());
}

TEST_P(f32t, ReadOnlyProfilesConsultAndPrintOnly) {
  // An empty profile and "REG", a mere beginning of REGISTRO, count as read-only like SUPERVISION:
  // the profile has to match as a whole name, and an unknown one gets the narrower rights.
  for (const QString perfil : {QStringLiteral("SUPERVISION"), QString(), QStringLiteral("REG")}) {
    gsPerfil = perfil;
    auto& f = open();
    EXPECT_TRUE(f.isReadOnly()) << perfil.toStdString();
    EXPECT_TRUE(f.btnGuardar->isHidden());
    EXPECT_TRUE(f.btnRestaurar->isHidden());
    // The panels inside the pages are locked while the tab control itself stays enabled, so such a
    // user can still leaf through the pages and close the window.
    EXPECT_FALSE(f.SSPanel[0]->isEnabled());
    EXPECT_FALSE(f.SSPanel[1]->isEnabled());
    EXPECT_FALSE(f.txtCampos.at(3)->isEnabled());
    EXPECT_TRUE(f.SSTab->isEnabled());
    EXPECT_TRUE(f.btnCerrar->isEnabled());
    // Print without a row says so; closing asks only the bare question.
    ui().messages.clear();
    // No request is stored, so Imprimir is off, and click() does nothing on a disabled button.
    // Turning it on by hand reaches the check inside the print command.
    f.btnImprimir->setEnabled(true);
    f.btnImprimir->click();
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text,
              QStringLiteral("No hay datos que imprimir. Por favor registrelos."));
    ui().answers = {MsgAnswer::Yes};
    f.btnCerrar->click();
    EXPECT_EQ(ui().messages.back().text, QStringLiteral("¿Realmente desea cerrar el módulo?"));
    // The second button is the default, so that pressing Enter by reflex does not pick the first
    // one and close the window.
    EXPECT_EQ(ui().messages.back().defaultButton, MsgDefault::Second);
    EXPECT_EQ(ui().messages.back().title, QStringLiteral("Confirmar..."));
  }
}

TEST_P(f32t, CloseQuestionWarnsRegistroOfPendingChanges) {
  auto& f = open();
  type(3, QStringLiteral("X"));
  // Answering No keeps the window open with its unsaved edit, which the second half of the test
  // needs.
  ui().answers = {MsgAnswer::No};
  f.btnCerrar->click();
  EXPECT_EQ(ui().messages.back().text,
            QStringLiteral("Existen cambios que están pendientes de guardar, si no los guarda se "
                           "perderán.\r\n\r\n¿Realmente desea cerrar el módulo?"));
  EXPECT_EQ(f.result(), 0);
  // The profile changes while the same window is open and the edit is still unsaved. The shorter
  // question that follows shows that the profile is read at the moment of closing, and that the
  // warning belongs to REGISTRO.
  gsPerfil = QStringLiteral("ADMINISTRACION");
  ui().answers = {MsgAnswer::No};
  f.btnCerrar->click();
  EXPECT_EQ(ui().messages.back().text, QStringLiteral("¿Realmente desea cerrar el módulo?"));
}

TEST_P(f32t, OfficeChoicesDriveCompanyTypeAndAirline) {
  auto& f = open();
  auto& c = f.SSDBCatalogos;
  // The three offices are chosen in one window so that each has to undo what the one before set:
  // 90 opens the company type and locks the airline at NO, 97 does the reverse with NO APLICA, and
  // 5 locks the airline again.
  choose(1, QStringLiteral("90"));
  EXPECT_TRUE(c.at(65)->isEnabled());
  EXPECT_FALSE(c.at(19)->isEnabled());
  EXPECT_EQ(c.at(19)->text(), QStringLiteral("NO"));
  choose(1, QStringLiteral("97"));
  EXPECT_FALSE(c.at(65)->isEnabled());
  EXPECT_EQ(c.at(65)->text(), QStringLiteral("NO APLICA"));
  EXPECT_TRUE(c.at(19)->isEnabled());
  choose(1, QStringLiteral("5"));
  EXPECT_FALSE(c.at(19)->isEnabled());
  EXPECT_TRUE(f.btnGuardar->isEnabled());
}

TEST_P(f32t, RefundTypeAndDeclarationTypeConfigureTheirFields) {
  auto& f = open();
  auto& c = f.SSDBCatalogos;
  // IDE: fixed answers, locked fields.
  type(34, QStringLiteral("999"));
  // The operation number typed just before must vanish with this choice; without it the empty box
  // checked below would prove nothing. Locked fields are emptied as well, so no hidden value goes
  // along with the request.
  choose(66, QStringLiteral("106"));
  EXPECT_EQ(c.at(29)->text(), QStringLiteral("PAGO DE LO INDEBIDO"));
  EXPECT_EQ(c.at(32)->text(), QStringLiteral("NORMAL"));
  EXPECT_TRUE(f.txt(34).isEmpty());
  for (int i : {29, 32}) EXPECT_FALSE(c.at(i)->isEnabled()) << i;
  for (int i : {33, 35}) EXPECT_FALSE(f.SSCalendario.at(i)->isEnabled()) << i;
  EXPECT_FALSE(f.txtCampos.at(34)->isEnabled());
  EXPECT_FALSE(f.mskCampos.at(37)->isEnabled());
  EXPECT_EQ(f.lblEtiqueta.at(38)->text(),
            QStringLiteral("I. IMPORTE DEL IDE RETENIDO - IMPORTE DEL IDE ACREDITADO:"));
  // Another concept: unlocked, but the normal-declaration fields wait for a complementary type.
  choose(66, QStringLiteral("107"));
  EXPECT_EQ(c.at(29)->text(), QStringLiteral("SALDO A FAVOR"));
  EXPECT_TRUE(c.at(32)->text().isEmpty());
  EXPECT_TRUE(c.at(32)->isEnabled());
  EXPECT_FALSE(f.SSCalendario.at(35)->isEnabled());
  EXPECT_TRUE(f.lblEtiqueta.at(33)->text().startsWith(QStringLiteral("D. FECHA DE ACEPTACIÓN")));
  EXPECT_FALSE(c.at(86)->isEnabled());
  // Fields 35 to 37 describe the normal declaration that a complementary one corrects. Type 2
  // therefore opens them, and going back to type 1 closes them and drops the "77" typed meanwhile.
  choose(32, QStringLiteral("2"));
  EXPECT_TRUE(f.SSCalendario.at(35)->isEnabled());
  EXPECT_TRUE(f.txtCampos.at(36)->isEnabled());
  EXPECT_TRUE(f.mskCampos.at(37)->isEnabled());
  type(36, QStringLiteral("77"));
  choose(32, QStringLiteral("1"));
  EXPECT_TRUE(f.txt(36).isEmpty());
  EXPECT_FALSE(f.txtCampos.at(36)->isEnabled());
  // ISR opens the two answers and resets them to NO; IAEA forces its derivation text.
  c.at(86)->setText(QStringLiteral("SI"));
  // The SI was put into a combo that refund type 107 had left disabled, so the NO expected here
  // comes from choosing type 103 and not from the initial value.
  choose(66, QStringLiteral("103"));
  EXPECT_TRUE(c.at(86)->isEnabled());
  EXPECT_EQ(c.at(86)->text(), QStringLiteral("NO"));
  choose(66, QStringLiteral("105"));
  EXPECT_EQ(c.at(29)->text(), QStringLiteral("IMPAC POR RECUPERAR DE EJERCICIOS ANTERIORES"));
  // A type that demands a datum opens box 23 under its caption; one without empties it.
  choose(66, QStringLiteral("104"));
  EXPECT_TRUE(f.txtCampos.at(23)->isEnabled());
  EXPECT_EQ(f.lblEtiqueta.at(23)->text(), QStringLiteral("NÚMERO DE RESOLUCIÓN:"));
  type(23, QStringLiteral("55"));
  choose(66, QStringLiteral("101"));
  EXPECT_FALSE(f.txtCampos.at(23)->isEnabled());
  EXPECT_TRUE(f.txt(23).isEmpty());
  // An origin with a datum caption opens box 42.
  CatalogCombo* origin = c.at(41);
  for (int r = 0; r < origin->rows(); ++r)
    if (!origin->cellText(r, 1).isEmpty()) {
      // Choosing a row from code is followed by the signal a user's choice would send, as the
      // window reacts to that. The loop does not stop at the first match, so the caption expected
      // below is that of the last origin that has one.
      origin->setRow(r);
      emit origin->chosen();
    }
  EXPECT_TRUE(f.txtCampos.at(42)->isEnabled());
  EXPECT_EQ(f.lblEtiqueta.at(42)->text(), QStringLiteral("NÚMERO DE JUICIO, AMPARO O SENTENCIA:"));
}

TEST_P(f32t, RequestedAmountIsIMinusJInCurrency) {
  auto& f = open();
  amount(38, QStringLiteral("500.50"));
  amount(39, QStringLiteral("200.25"));
  emit f.mskCampos.at(37)->gotFocus();  // entering any amount recomputes K
  EXPECT_EQ(f.mskCampos.at(40)->amount(), Currency::fromText(u"300.25"));
  amount(39, QStringLiteral("600"));
  f.ps_CalcularImporteSolicitado();
  EXPECT_EQ(f.mskCampos.at(40)->amount(), Currency::fromText(u"-99.50"));
  // Amounts take two decimals at most: a third typed decimal never arrives.
  f.mskCampos.at(38)->setText(QString());
  // The extra digit is refused as a key, so the amount is 10.55; rounding the full text would have
  // given 10.56 instead.
  keys(f.mskCampos.at(38), QStringLiteral("10.555"));
  EXPECT_EQ(f.mskCampos.at(38)->amount(), Currency::fromText(u"10.55"));
  f.mskCampos.at(38)->setText(QString());
  f.mskCampos.at(39)->setText(QString());
  // Empty amounts count as zero in the subtraction, so K becomes zero instead of keeping the
  // earlier -99.50.
  f.ps_CalcularImporteSolicitado();
  EXPECT_EQ(f.mskCampos.at(40)->amount(), Currency());
}

TEST_P(f32t, TakeOverOfTheLatestRequestKeepsTheCopiedValues) {
  // Two stored requests of the same RFC; the newer one is offered.
  auto insert = [&](const QString& id, const QString& name, const QString& when) {
    cn().execute(QStringLiteral("INSERT INTO T_SOLICITUD_32 (ID_SOLICITUD, CVE_UZOT, RFC, NOMBRE, "
                                "LINEA_AEREA_EXTRANJERA, DERIVA_DE, CVE_TIPODEV, TIPO_DECLARACION, "
                                "F_PRESENTACION, NO_OPERACION, F_PRESENTACION_NORMAL, "
                                "NO_OPERACION_NORMAL, MONTO_DECLARADO_NORMAL, AMORTIZA_PERDIDAS, "
                                "APLICA_ESTIMULOS, ANEXO_HTSS, F_CAPTURA) "
                                "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                 {id, 96LL, QStringLiteral("GODE561231GR8"), name, QStringLiteral("SI"),
                  QStringLiteral("SALDO A FAVOR"), 103LL, 2LL, QDate(2021, 3, 1),
                  QStringLiteral("4444"), QDate(2021, 1, 10), QStringLiteral("3333"),
                  QVariant::fromValue(Currency::fromText(u"1500.75")), QStringLiteral("SI"),
                  QStringLiteral("SI"), QStringLiteral("X"),
                  QDateTime(QDate(2024, 1, 1), QTime(10, 0))
                      .addDays(when == QStringLiteral("new") ? 10 : 0)});
  };
  // The capture date decides which request is the latest: NEW32 is dated ten days after OLD32. The
  // identifiers sort the other way round, so an order by identifier would offer VIEJA.
  insert(QStringLiteral("OLD32"), QStringLiteral("VIEJA"), QStringLiteral("old"));
  insert(QStringLiteral("NEW32"), QStringLiteral("NUEVA"), QStringLiteral("new"));
  auto& f = open();
  choose(1, QStringLiteral("5"));
  // A name made of blanks counts as empty, and an empty name is the condition for the offer. The
  // office chosen before, 5, differs from the stored 96 so that a copied office would show.
  type(3, QStringLiteral("   "));
  type(2, QStringLiteral("GODE561231GR8"));
  ui().answers = {MsgAnswer::Yes};
  leave(2);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar!!!"));
  EXPECT_EQ(ui().messages[0].text,
            QStringLiteral("Existe información registrada que corresponde al contribuyente "
                           "indicado.\r\n¿Desea utilizar los datos de la última solicitud "
                           "registrada?"));
  EXPECT_EQ(f.txt(3), QStringLiteral("NUEVA"));
  EXPECT_EQ(f.comboColumn(1, 0), QStringLiteral("5"));  // the office is not taken over
  EXPECT_EQ(f.comboText(19), QStringLiteral("NO"));     // nor the airline answer
  EXPECT_EQ(f.comboColumn(66, 0), QStringLiteral("103"));
  EXPECT_EQ(f.comboText(29), QStringLiteral("SALDO A FAVOR"));
  EXPECT_EQ(f.comboColumn(32, 0), QStringLiteral("2"));
  EXPECT_EQ(f.dateText(33), QStringLiteral("01/03/2021"));
  EXPECT_EQ(f.txt(34), QStringLiteral("4444"));
  EXPECT_EQ(f.dateText(35), QStringLiteral("10/01/2021"));
  EXPECT_EQ(f.txt(36), QStringLiteral("3333"));
  EXPECT_EQ(f.mskCampos.at(37)->amount(), Currency::fromText(u"1500.75"));
  // Choosing refund type 103 resets both answers to NO, and the declaration type governs fields 35
  // to 37. The copied values survive only if they are written after those rules have run.
  EXPECT_EQ(f.comboText(86), QStringLiteral("SI"));
  EXPECT_EQ(f.comboText(87), QStringLiteral("SI"));
  EXPECT_EQ(f.txt(48), QStringLiteral("X"));
  EXPECT_TRUE(f.btnGuardar->isEnabled());
  // Once the name is filled, leaving the RFC asks nothing.
  ui().messages.clear();
  leave(2);
  EXPECT_TRUE(ui().messages.empty());
}

TEST_P(f32t, TakeOverDeclinedChangesNothing) {
  cn().execute(
      QStringLiteral("INSERT INTO T_SOLICITUD_32 (ID_SOLICITUD, RFC, NOMBRE) VALUES (?,?,?)"),
      {QStringLiteral("A32"), QStringLiteral("GODE561231GR8"), QStringLiteral("NOMBRE")});
  auto& f = open();
  type(2, QStringLiteral("GODE561231GR8"));
  ui().answers = {MsgAnswer::No};
  leave(2);
  EXPECT_EQ(ui().messages.size(), 1u);
  // The stored request does have a name, so an empty box here means that the answer No stopped the
  // copy before its first field.
  EXPECT_TRUE(f.txt(3).isEmpty());
}

TEST_P(f32t, RecordHasItsEightyEightColumnsInOrderWithTheirKinds) {
  const QStringList expected =
      QStringLiteral(
          "ID_SOLICITUD CVE_UZOT RFC NOMBRE CURP CALLE NO_EXTERIOR NO_INTERIOR ENTRE_CALLE Y_CALLE "
          "COLONIA MUNICIPIO CODIGO_POSTAL LOCALIDAD ENTIDAD_FEDERATIVA TELEFONO "
          "CORREO_ELECTRONICO "
          "ACTIVIDAD DOMICILIO_ASALARIADO LINEA_AEREA_EXTRANJERA DISCOS_ISR DISCOS_IA "
          "CVE_TIPODEV_ANT "
          "DATO_ADICIONAL EJERCICIO_DICTAMEN F_DICTAMEN FOLIO_DICTAMEN NOMBRE_BANCO CUENTA_CLABE "
          "DERIVA_DE PERIODO_A PERIODO_B TIPO_DECLARACION F_PRESENTACION NO_OPERACION "
          "F_PRESENTACION_NORMAL NO_OPERACION_NORMAL MONTO_DECLARADO_NORMAL "
          "MONTO_DEC_F_PRESENTACION "
          "MONTO_DEVS_COMPS MONTO_SOL_DEV ORIGEN_SALDO DATO_ORIGEN RFC_REPRESENTANTE "
          "CURP_REPRESENTANTE NOMBRE_REPRESENTANTE APELLIDO_PATERNO APELLIDO_MATERNO ANEXO_HTSS "
          "ANEXO_HTIVA ANEXO_HTRADIV ANEXO_HTRRC1 ANEXO_HTRAC ANEXO_HTRC ANEXO_HTIRC ANEXO_HTRDIV "
          "ANEXO_HTIRC1 ANEXO_HTAC F_CAPTURA ANEXO_HIDE16 ANEXO_HIDE16A ANEXO_HIDE17 ANEXO_HIDE17A "
          "ANEXO_HIDE18 ANEXO_HIDE18A TIPO_SOCIEDAD CVE_TIPODEV IMMEX_REG ANEXO_HTIVAA "
          "ANEXO_HIETU19 "
          "ANEXO_HIETU19A ANEXO_HTISR8BIS ANEXO_HTISR8B ANEXO_HTISR8C ANEXO_HTISR9BIS "
          "ANEXO_HTISR9B "
          "ANEXO_HTISR9C ANEXO_HTISR10BIS ANEXO_HTISR10A ANEXO_HTISR10B ANEXO_HTISR10F "
          "ANEXO_HTISR8ABIS ANEXO_HTIVA1 ANEXO_HTIA2 ANEXO_HTIA2BIS ANEXO_HTIVAB AMORTIZA_PERDIDAS "
          "APLICA_ESTIMULOS")
          .split(QLatin1Char(' '));
  const auto cols = cn().columns(QStringLiteral("T_SOLICITUD_32"));
  // This check ends the test on a wrong count, because the loop below indexes the columns up to 87
  // and would read past the end of a shorter table.
  ASSERT_EQ(int(cols.size()), 88);
  for (int i = 0; i < 88; ++i) {
    EXPECT_EQ(cols[i].name, expected[i]) << i;
    // The kind starts as Text and each test below may replace it, so a later line wins over an
    // earlier one. Columns 1, 32 and 66 are integers because they store catalog keys: office,
    // declaration type and refund type.
    ColumnKind want = ColumnKind::Text;
    if (f32::kDates.count(i)) want = ColumnKind::Date;
    if (f32::kAmounts.count(i)) want = ColumnKind::Currency;
    if (i == 58) want = ColumnKind::DateTime;
    if (i == 1 || i == 32 || i == 66) want = ColumnKind::Integer;
    EXPECT_EQ(int(cols[i].kind), int(want)) << expected[i].toStdString();
    if (f32::markColumns().count(i)) EXPECT_EQ(cols[i].size, 1) << i;
    // The identifier is the one column that must have a value, which lets a test insert a request
    // with just an identifier, an RFC and a name.
    EXPECT_EQ(cols[i].nullable, i != 0) << i;
  }
}

TEST_P(f32t, BadSurroundingsNeverCrash) {
  // An identifier that no longer exists opens as an empty request with its key fields locked.
  {
    auto& f = open(false, QStringLiteral("YA NO EXISTE 32"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Formato 32 V3.1.7: YA NO EXISTE 32"));
    EXPECT_TRUE(f.txt(3).isEmpty());
    EXPECT_FALSE(f.btnImprimir->isEnabled());
    EXPECT_FALSE(f.txtCampos.at(2)->isEnabled());
    EXPECT_TRUE(ui().messages.empty());
    // Each part closes its window before the database is changed again, so that the next one loads
    // the catalogs afresh. The reference taken in the block is not used after this.
    close();
  }
  // An empty catalog leaves an empty list; the request cannot pass its checks.
  cn().execute(QStringLiteral("DELETE FROM CAT_ORIGEN_SALDO"));
  {
    auto& f = open();
    EXPECT_EQ(f.SSDBCatalogos.at(41)->rows(), 0);
    fillValid();
    EXPECT_FALSE(f.pf_ValidarDatos());
    EXPECT_EQ(ui().messages.back().text,
              QStringLiteral("El campo ORIGEN DEL SALDO es requerido, por favor seleccione una "
                             "opción de la lista."));
    close();
  }
  // A catalog that cannot be read ends the load with the standard error box; the window
  // still opens with its buttons as designed.
  cn().execute(QStringLiteral("DROP TABLE CAT_ORIGEN_SALDO"));
  ui().messages.clear();
  auto& f = open();
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("ps_CargaFormato32......"));
  // After a complete load Guardar is off until the first edit. Finding it on shows that the load
  // stopped at the catalog, before it reached the step that sets the buttons.
  EXPECT_TRUE(f.btnGuardar->isEnabled());
  EXPECT_FALSE(f.btnGuardar->isHidden());
}

// Tab from Cerrar, the last control, goes round every page once: on a large screen and
// on one where the content scrolls, for a new request and a stored one.
TEST_P(f32t, TabGoesRoundEveryControlFromCerrar) {
  open();
  fillValid();
  ui().answers.push_back(MsgAnswer::Yes);
  form->ps_GuardarDatos();
  const QString stored = gsIdSolicitud;
  ASSERT_FALSE(stored.isEmpty());
  for (const QRect& area : {QRect(0, 0, 1280, 1024), QRect(0, 0, 1366, 768 - 40)}) {
    // The screen area must be in force before the windows open, since they fit themselves to it.
    // It ends with the loop pass, so the next size starts clean.
    const ScopedScreenArea screen(area);
    const std::string where = std::to_string(area.width()) + "x" + std::to_string(area.height());
    openActive();
    expectTabCycle(where + " new", f32::kTipoDevolucion, 22);
    open(false, stored).show();
    expectTabCycle(where + " stored", f32::kTipoDevolucion, 22);
  }
}

Q7305_DB_ENGINES(f32t);

}  // namespace q7305::test
