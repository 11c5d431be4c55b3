// The controls of the refund request window: frames, captions, fields and buttons.

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "requests/formato32/wFormato32.h"

namespace q7305 {

namespace f32 {

// Builds the window's controls once, from the constructor, and fixes how the mark columns are
// ordered. Controls are created under their column number, and that number is how the loading,
// configuration and saving code finds them later. buildLayout makes the tabs and buttons, then
// both pages, and only then the combo columns, because these touch combos from both pages.
// Captions have their own numbering, which mostly matches the columns but differs where a caption
// serves no single field.
const std::vector<int>& markRowOrder() {
  // Position pairs each column with the annex name at the same place in kMarkNames: the first, 48,
  // is "A", and the twenty-third, 53, is "10C". Being static, the list is built once and the
  // returned reference stays valid.
  static const std::vector<int> order{48, 82, 83, 84, 49, 68, 85, 50, 71, 55, 81, 72,
                                      73, 51, 74, 56, 75, 76, 52, 77, 78, 79, 53, 54,
                                      57, 80, 59, 60, 61, 62, 63, 64, 69, 70};
  return order;
}

const std::set<int>& markColumns() {
  // Derived from the ordered list, so membership and display order cannot drift apart.
  static const std::set<int> marks(markRowOrder().begin(), markRowOrder().end());
  return marks;
}

}  // namespace f32

namespace {

// Has 34 names for the 34 columns of markRowOrder. A mark added or moved here needs the same
// change at the same position there, or boxes end up under the wrong annex.
const QStringList kMarkNames{"A",   "1",     "2A",  "2Abis", "7",   "7A",   "7B",  "8",   "8bis",
                             "8A",  "8Abis", "8B",  "8C",    "9",   "9bis", "9A",  "9B",  "9C",
                             "10",  "10bis", "10A", "10B",   "10C", "10D",  "10E", "10F", "11",
                             "11A", "12",    "12A", "13",    "13A", "14",   "14A"};

}  // namespace

// Only creates the controls; reading the catalogs and the row is left to load, which runs
// separately.
wFormato32::wFormato32(QWidget* parent) : RequestFormBase(QStringLiteral("Formato 32"), parent) {
  setObjectName(QStringLiteral("wFormato32"));
  buildLayout();
}

// Hidden before the parts go, so that no focus change reaches a half-destroyed window.
wFormato32::~wFormato32() { hide(); }

void wFormato32::buildLayout() {
  auto* outer = new QVBoxLayout(this);
  SSTab = new TabControl(this);
  SSTab->setObjectName(QStringLiteral("SSTab"));
  outer->addWidget(SSTab, 1);
  outer->addWidget(buildButtons(this));

  QWidget* front = buildFront();
  QWidget* back = buildBack();
  // The front goes in first and is therefore tab 0, the page that ps_GuardarDatos returns to.
  SSTab->addTab(front, QStringLiteral("ANVERSO"));
  SSTab->addTab(back, QStringLiteral("REVERSO"));

  // Needs the combos of both pages; indexing one not yet created would yield a null pointer.
  setupComboColumns();
  finishLayout();
  // Connected after the buttons have been built, since a connection from a null button would leave
  // its click without effect.
  connect(btnGuardar, &QPushButton::clicked, this, &wFormato32::ps_GuardarDatos);
  connect(btnRestaurar, &QPushButton::clicked, this, &wFormato32::ps_RestaurarDatos);
  connect(btnImprimir, &QPushButton::clicked, this, &wFormato32::print);
  resize(1060, 740);
}

// Creates the front page frame by frame and stacks the frames at the end. The row numbers given to
// placeLabel and placeField count pairs of caption and field, whereas direct addWidget calls use
// raw grid rows; this is why the marks sit at raw row 2, right under pair 0.
QWidget* wFormato32::buildFront() {
  auto* page = new QWidget;
  auto* pageLayout = new QVBoxLayout(page);
  SSPanel[0] = new Panel(page);
  SSPanel[0]->setObjectName(QStringLiteral("SSPanel_0"));
  SSPanel[0]->setFlat(true);
  pageLayout->addWidget(SSPanel[0]);
  auto* panel = new QVBoxLayout(SSPanel[0]);
  panel->setContentsMargins(0, 0, 0, 0);

  // SSPanel[0] is only the first parent: Qt hands a widget to the owner of the layout it is added
  // to, so the field ends up inside the frame whose grid is passed.
  auto text = [&](int i, const QString& cap, QGridLayout* g, int r, int c, int span = 1) {
    placeLabel(addLabel(i, cap, SSPanel[0]), {g, r, c, span});
    placeField(addText(i, SSPanel[0]), {g, r, c, span});
  };

  // Frame 7: office, company type, foreign airline and the annex marks.
  auto* frame7 = new Panel(SSPanel[0]);
  frame7->setObjectName(QStringLiteral("Frame_7"));
  auto* g7 = frameGrid(frame7, 4);
  placeLabel(addLabel(f32::kOficina, QStringLiteral("ADMINISTRACIÓN LOCAL O CENTRAL:"), frame7),
             {g7, 0, 0, 2});
  placeField(addCombo(f32::kOficina, frame7), {g7, 0, 0, 2});
  placeLabel(addLabel(f32::kTipoSociedad, QStringLiteral("TIPO DE SOCIEDAD:"), frame7),
             {g7, 0, 2, 1});
  placeField(addCombo(f32::kTipoSociedad, frame7), {g7, 0, 2, 1});
  placeLabel(
      addLabel(f32::kLineaAerea, QStringLiteral("INDIQUE SI ES LÍNEA AÉREA EXTRANJERA:"), frame7),
      {g7, 0, 3, 1});
  // Column 19 also gets a hidden text box below. columnValue reads this combo, so the combo holds
  // the answer that is saved.
  placeField(addCombo(f32::kLineaAerea, frame7), {g7, 0, 3, 1});
  // Legacy boxes kept for their columns, never shown.
  for (int i : {f32::kLineaAerea, 20, 21}) addText(i, frame7)->hide();
  addLabel(230, QStringLiteral("DISCOS"), frame7)->hide();
  addLabel(20, QStringLiteral("ISR:"), frame7)->hide();
  addLabel(21, QStringLiteral("IA:"), frame7)->hide();
  // The mark row: the annex names over their boxes, left to right as the caption lists them.
  auto* marks = new QWidget(frame7);
  auto* mg = new QGridLayout(marks);
  mg->setContentsMargins(0, 4, 0, 0);
  mg->setHorizontalSpacing(2);
  mg->setVerticalSpacing(0);
  // This one-line list of annex names stays hidden; the names the user sees come from kMarkNames
  // through addMarkBoxes.
  addLabel(250,
           QStringLiteral("    A     1        2A 2Abis   7    7A   7B     8    8bis  8A  8Abis  8B "
                          " 8C    9    9bis  9A  9B  9C  10  10bis 10A 10B 10C 10D 10E  10F  11 "
                          "   11A   12    12A  13  13A  14   14A"),
           marks)
      ->hide();
  const auto& order = f32::markRowOrder();
  // The columns and names go in as parallel lists, matched by position.
  addMarkBoxes(marks, mg, order, kMarkNames);
  // Must follow addMarkBoxes, which creates the boxes; each mark is a single character.
  for (int i : order) txtCampos[i]->setMaxLength(1);
  g7->addWidget(marks, 2, 0, 1, 4);

  // Frame 0: the taxpayer.
  Panel* frame0 = buildTaxpayerFrame(
      SSPanel[0], {.title = QStringLiteral("DATOS DEL CONTRIBUYENTE"),
                   .rfc = f32::kRfc,
                   .immex = f32::kImmex,
                   .exteriorCaption = QStringLiteral("NO. Y/O LETRA EXTERIOR:"),
                   .interiorCaption = QStringLiteral("NO. Y/O LETRA INTERIOR:")});
  // Hidden but still registered, so fillColumn finds a box for column 18.
  addText(18, frame0)->hide();
  addLabel(180, QStringLiteral("ASALARIADO CON DOMICILIO IGUAL AL DE LA DECLARACIÓN ANUAL:"),
           frame0)
      ->hide();

  // Frame 1: the refund type and the audit report.
  auto* frame1 = new Panel(QStringLiteral("TIPO DE DEVOLUCIÓN QUE SOLICITA:"), SSPanel[0]);
  frame1->setObjectName(QStringLiteral("Frame_1"));
  auto* g1 = frameGrid(frame1, 4);
  placeLabel(addLabel(f32::kTipoDevolucion, QStringLiteral("TIPO DE DEVOLUCIÓN:"), frame1),
             {g1, 0, 0, 2});
  placeField(addCombo(f32::kTipoDevolucion, frame1), {g1, 0, 0, 2});
  // The caption starts empty because configureRefundType takes it from the third column of the
  // chosen refund type.
  text(f32::kDatoAdicional, QString(), g1, 0, 2, 2);
  // Stays closed until a refund type with such a caption is chosen.
  txtCampos[f32::kDatoAdicional]->setEnabled(false);
  text(f32::kEjercicioDictamen,
       QStringLiteral("ULTIMO EJERCICIO POR EL QUE PRESENTÓ EL DICTAMEN FISCAL:"), g1, 1, 0);
  placeLabel(addLabel(f32::kFechaDictamen,
                      QStringLiteral("FECHA DE PRESENTACIÓN DEL DICTAMEN DE LOS ESTADOS "
                                     "FINANCIEROS PARA EFECTOS FISCALES:"),
                      frame1),
             {g1, 1, 1, 2});
  placeField(addDate(f32::kFechaDictamen, frame1), {g1, 1, 1, 2});
  text(f32::kFolioDictamen,
       QStringLiteral(
           "NÚMERO DE FOLIO DE ACEPTACIÓN DEL DICTAMEN PRESENTADO POR MEDIOS ELECTRÓNICOS:"),
       g1, 1, 3);
  addText(22, frame1)->hide();

  // Frame 2: the bank account.
  auto* frame2 =
      new Panel(QStringLiteral("INFORMACIÓN PARA DEPÓSITO EN CUENTA BANCARIA"), SSPanel[0]);
  frame2->setObjectName(QStringLiteral("Frame_2"));
  auto* g2 = frameGrid(frame2, 2);
  text(27, QStringLiteral("NOMBRE DEL BANCO:"), g2, 0, 0);
  text(f32::kCuentaClabe, QStringLiteral("NÚMERO DE CUENTA \"CLABE\":"), g2, 0, 1);
  txtCampos[f32::kCuentaClabe]->setToolTip(
      QStringLiteral("Referencia de la cuenta bancaria a 18 dígitos en la que se depositará la "
                     "cantidad solicitada por devolución."));

  // The order of these calls, not the frame numbers or the order of creation, sets the order on
  // screen: 7, 0, 1, 2.
  panel->addWidget(frame7);
  panel->addWidget(frame0);
  panel->addWidget(frame1);
  panel->addWidget(frame2);
  auto* kor = addLabel(f32::kLblControlKor, QStringLiteral("NO. DE CONTROL DEL KOR:"), page);
  // Starts hidden; ps_MostrarDatos reveals it for a stored row unless the profile is REGISTRO.
  kor->hide();
  pageLayout->addWidget(kor);
  pageLayout->addStretch();

  // The key and the capture date live in hidden boxes outside the visible area.
  for (int i : {f32::kIdSolicitud, f32::kFechaCaptura}) {
    // Given a parent but added to no layout, so these boxes take no room on the page.
    auto* box = addText(i, page);
    box->setEnabled(false);
    box->hide();
  }
  // The hidden key box doubles as the colour sample for closed fields: the configuration and the
  // save copy its background to the controls they disable. Removing it or changing its colour
  // would alter all of those.
  greyBase(txtCampos[f32::kIdSolicitud]);
  return page;
}

// Creates the back page with the same scheme of pairs and raw rows as the front. The helpers below
// differ only in the kind of control they create, and placing a control in a frame's grid moves it
// from the panel into that frame.
QWidget* wFormato32::buildBack() {
  auto* page = new QWidget;
  auto* pageLayout = new QVBoxLayout(page);
  SSPanel[1] = new Panel(page);
  SSPanel[1]->setObjectName(QStringLiteral("SSPanel_1"));
  SSPanel[1]->setFlat(true);
  pageLayout->addWidget(SSPanel[1]);
  pageLayout->addStretch();
  auto* panel = new QVBoxLayout(SSPanel[1]);
  panel->setContentsMargins(0, 0, 0, 0);
  QWidget* owner = SSPanel[1];

  auto text = [&](int i, const QString& cap, QGridLayout* g, int r, int c, int span = 1) {
    placeLabel(addLabel(i, cap, owner), {g, r, c, span});
    placeField(addText(i, owner), {g, r, c, span});
  };
  // Takes the caption's number separately, because the captions of columns 86 and 87 are kept
  // under 88 and 89.
  auto combo = [&](int i, int labelIndex, const QString& cap, QGridLayout* g, int r, int c,
                   int span = 1) {
    placeLabel(addLabel(labelIndex, cap, owner), {g, r, c, span});
    placeField(addCombo(i, owner), {g, r, c, span});
  };
  auto date = [&](int i, const QString& cap, QGridLayout* g, int r, int c, int span = 1) {
    placeLabel(addLabel(i, cap, owner), {g, r, c, span});
    placeField(addDate(i, owner), {g, r, c, span});
  };
  auto amount = [&](int i, const QString& cap, QGridLayout* g, int r, int c, int span = 1) {
    placeLabel(addLabel(i, cap, owner), {g, r, c, span});
    placeField(addAmount(i, owner), {g, r, c, span});
  };

  // Frame 3: the year declaration.
  auto* frame3 = new Panel(QStringLiteral("DECLARACIÓN DEL EJERCICIO"), owner);
  frame3->setObjectName(QStringLiteral("Frame_3"));
  auto* g3 = frameGrid(frame3, 2);
  combo(f32::kAmortizaPerdidas, f32::kLblAmortiza,
        QStringLiteral("MANIFESTÓ EN LA DECLARACIÓN DEL EJERCICIO LA AMORTIZACIÓN DE PÉRDIDAS "
                       "FISCALES: "),
        g3, 0, 0);
  combo(f32::kAplicaEstimulos, f32::kLblEstimulos,
        QStringLiteral(
            "MANIFESTÓ EN LA DECLARACIÓN DEL EJERCICIO LA APLICACIÓN DE ESTÍMULOS FISCALES:"),
        g3, 0, 1);

  // Frame 4: the amount requested.
  auto* frame4 = new Panel(QStringLiteral("INFORMACIÓN ESPECÍFICA DEL TRÁMITE"), owner);
  frame4->setObjectName(QStringLiteral("Frame_4"));
  auto* g4 = frameGrid(frame4, 4);
  combo(f32::kDerivaDe, f32::kDerivaDe,
        QStringLiteral("A. EL MONTO SOLICITADO EN DEVOLUCIÓN DERIVA DE:"), g4, 0, 0, 2);
  // One caption covers both dates of the period and is registered under the first, column 30.
  placeLabel(
      addLabel(f32::kPeriodoA,
               QStringLiteral("B. PERIODO DEL MONTO POR EL QUE SOLICITA LA DEVOLUCIÓN:"), owner),
      {g4, 0, 2, 2});
  {
    // A grid position takes one widget, so both dates and their short captions share a container
    // with a row of its own.
    auto* period = new QWidget(owner);
    auto* row = new QHBoxLayout(period);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(addLabel(270, QStringLiteral("DEL"), period));
    // Both dates have stretch 1 and the short captions none, so the dates share the spare width
    // equally.
    row->addWidget(addDate(f32::kPeriodoA, period), 1);
    row->addWidget(addLabel(260, QStringLiteral("AL"), period));
    row->addWidget(addDate(f32::kPeriodoB, period), 1);
    placeField(period, {g4, 0, 2, 2});
  }
  combo(f32::kTipoDeclaracion, f32::kTipoDeclaracion,
        QStringLiteral("C. TIPO DE DECLARACIÓN EN LA QUE SE MANIFESTÓ EL MONTO QUE SOLICITA EN "
                       "DEVOLUCIÓN:"),
        g4, 1, 0, 2);
  // This is only the starting caption: configureBalanceDeclaration rewrites it, speaking of
  // acceptance instead of presentation for IETU.
  date(f32::kFechaPresentacion,
       QStringLiteral("D. FECHA DE PRESENTACIÓN DE LA DECLARACIÓN EN LA QUE SE MANIFESTÓ EL MONTO "
                      "POR EL QUE SOLICITA LA DEVOLUCIÓN:"),
       g4, 1, 2);
  text(f32::kNoOperacion, QStringLiteral("E. NÚMERO DE OPERACIÓN: **"), g4, 1, 3);
  // Number 55 means this heading among the captions but the box of annex 8A among the text fields.
  // configureDeclarationType recolours the heading together with captions 35 to 37.
  auto* heading = addLabel(55,
                           QStringLiteral("EN CASO DE SOLICITAR DEVOLUCIÓN MANIFESTADA EN "
                                          "DECLARACIÓN COMPLEMENTARIA, INDICAR ADEMÁS LOS DATOS "
                                          "DE LA DECLARACIÓN NORMAL"),
                           owner);
  // Raw row 4 lies directly below pairs 0 and 1, which fill raw rows 0 to 3.
  g4->addWidget(heading, 4, 0, 1, 4);
  const int base = 5;  // grid rows after the heading
  auto* l35 = addLabel(f32::kFechaNormal, QStringLiteral("F. FECHA EN QUE SE PRESENTÓ:"), owner);
  auto* l36 = addLabel(f32::kOperacionNormal, QStringLiteral("G. NÚMERO DE OPERACIÓN: **"), owner);
  auto* l37 = addLabel(f32::kMontoNormal, QStringLiteral("H. IMPORTE DEL MONTO DECLARADO:"), owner);
  // The heading breaks the rhythm of the pairs, so these three are placed by raw row: captions in
  // row 5 and fields in row 6.
  g4->addWidget(l35, base, 0);
  g4->addWidget(addDate(f32::kFechaNormal, owner), base + 1, 0);
  g4->addWidget(l36, base, 1);
  g4->addWidget(addText(f32::kOperacionNormal, owner), base + 1, 1);
  g4->addWidget(l37, base, 2);
  g4->addWidget(addAmount(f32::kMontoNormal, owner), base + 1, 2);
  amount(f32::kMontoI, QStringLiteral("I. IMPORTE MANIFESTADO EN LA DECLARACIÓN DEL CAMPO D."), g4,
         4, 0);
  amount(f32::kMontoJ,
         QStringLiteral("J. IMPORTE DE LA(S) DEVOLUCION(ES) Y/O COMPENSACIÓN(ES) EFECTUADA(S) SIN "
                        "INCLUIR ACTUALIZACIÓN:"),
         g4, 4, 1, 2);
  amount(f32::kMontoK, QStringLiteral("K. IMPORTE POR EL QUE SOLICITA DEVOLUCIÓN (I-J):"), g4, 4,
         3);
  auto* note = addLabel(190,
                        QStringLiteral("** El Número de Operación es un dato numérico que en el "
                                       "Acuse de Recibo de la Información de la Declaración que "
                                       "proporciona el DGR, en ocasiones, se identifica como Folio "
                                       "de Recepción."),
                        owner);
  // Raw row 10 is the first one free below pair 4; another pair of amounts would have to push this
  // note down.
  g4->addWidget(note, 10, 0, 1, 4);
  for (QLabel* l : {heading, l35, l36, l37}) l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);

  // Frame 5: the legal representative.
  auto* frame5 = new Panel(QStringLiteral("DATOS DEL REPRESENTANTE LEGAL"), owner);
  frame5->setObjectName(QStringLiteral("Frame_5"));
  auto* g5 = frameGrid(frame5, 5);
  // These fields use columns 43 to 47 in order, the last three by plain number.
  text(f32::kRfcRepresentante, QStringLiteral("RFC:"), g5, 0, 0);
  text(f32::kCurpRepresentante, QStringLiteral("CURP:"), g5, 0, 1);
  text(45, QStringLiteral("NOMBRE:"), g5, 0, 2);
  text(46, QStringLiteral("APELLIDO PATERNO:"), g5, 0, 3);
  text(47, QStringLiteral("APELLIDO MATERNO:"), g5, 0, 4);

  // Frame 6: the origin of the balance.
  auto* frame6 = new Panel(QStringLiteral("ORIGEN DEL SALDO A FAVOR O PAGO DE LO INDEBIDO"), owner);
  frame6->setObjectName(QStringLiteral("Frame_6"));
  auto* g6 = frameGrid(frame6, 2);
  combo(f32::kOrigenSaldo, f32::kOrigenSaldo, QStringLiteral("ORIGEN DEL SALDO:"), g6, 0, 0);
  // A starting caption only: configureOrigin replaces it with the text the chosen origin asks for,
  // or empties it and closes the box.
  text(f32::kDatoOrigen, QStringLiteral("NÚMERO DE JUICIO, AMPARO O SENTENCIA:"), g6, 0, 1);

  panel->addWidget(frame3);
  panel->addWidget(frame4);
  panel->addWidget(frame5);
  panel->addWidget(frame6);
  return page;
}

// Sets the columns of each combo, and their order is relied on elsewhere by number. Column 0 is
// what selectKeyRow compares with the stored value, so it has to hold the key or, in lists without
// one, the text itself. Inserting a column before an existing one would break those reads without
// any error.
void wFormato32::setupComboColumns() {
  setupOfficeCombo();
  auto& c = SSDBCatalogos;
  for (int i : {f32::kLineaAerea, f32::kAmortizaPerdidas, f32::kAplicaEstimulos}) {
    c[i]->setColumns({QStringLiteral("DESCRIPCION")});
    c[i]->setDisplayColumn(0);
  }
  c[f32::kDerivaDe]->setColumns({QStringLiteral("DESCRIPCION")});
  c[f32::kDerivaDe]->setDisplayColumn(0);
  // The description must stay in column 1, where configureIdeDeclaration searches for "NORMAL".
  c[f32::kTipoDeclaracion]->setColumns({QStringLiteral("CLAVE"), QStringLiteral("DESCRIPCIÓN")});
  c[f32::kTipoDeclaracion]->setDisplayColumn(1);
  // Column 1 carries the caption of the additional datum; an empty one means that the origin asks
  // for none.
  c[f32::kOrigenSaldo]->setColumns(
      {QStringLiteral("DESCRIPCION"), QStringLiteral("ADICIONAL REQUERIDO")});
  c[f32::kOrigenSaldo]->setColumnHidden(1, true);
  c[f32::kOrigenSaldo]->setDisplayColumn(0);
  c[f32::kTipoSociedad]->setColumns({QStringLiteral("CLAVE"), QStringLiteral("DESCRIPCION")});
  c[f32::kTipoSociedad]->setColumnHidden(0, true);
  c[f32::kTipoSociedad]->setDisplayColumn(1);
  // Column 2 supplies the caption of the additional datum and column 3 the concept, such as IDE or
  // ISR, on which the configuration branches.
  c[f32::kTipoDevolucion]->setColumns({QStringLiteral("CLAVE"), QStringLiteral("DESCRIPCION"),
                                       QStringLiteral("DATO ADICIONAL REQUERIDO"),
                                       QStringLiteral("CONCEPTO")});
  // Hidden from the user only; the configuration still reads both columns by number.
  c[f32::kTipoDevolucion]->setColumnHidden(2, true);
  c[f32::kTipoDevolucion]->setColumnHidden(3, true);
  c[f32::kTipoDevolucion]->setDisplayColumn(1);
  // The answers are the column set-up's own rows; each list gets them once.
  for (int i : {f32::kLineaAerea, f32::kAmortizaPerdidas, f32::kAplicaEstimulos})
    c[i]->setRows({{QStringLiteral("SI")}, {QStringLiteral("NO")}});
  // Holds the two choices for a balance. The third value, "PAGO DE LO INDEBIDO", is set as text by
  // configureIdeDeclaration, which goes with a closed combo.
  c[f32::kDerivaDe]->setRows({{QStringLiteral("SALDO A FAVOR")},
                              {QStringLiteral("IMPAC POR RECUPERAR DE EJERCICIOS ANTERIORES")}});
  // The letter is the key and the word is what is shown. The choice counts only for office 90, as
  // configureOffice replaces it with "NO APLICA" for any other.
  c[f32::kTipoSociedad]->setRows({{QStringLiteral("A"), QStringLiteral("CONTROLADORA")},
                                  {QStringLiteral("B"), QStringLiteral("CONTROLADA")}});
}

}  // namespace q7305
