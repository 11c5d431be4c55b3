// The controls of the compensation notice window: frames, captions, fields, the grid of
// compensated amounts and the buttons.

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "base/UiServices.h"
#include "grid/DataGrid.h"
#include "grid/GridDropDown.h"
#include "requests/formato41/wFormato41.h"

namespace q7305 {

namespace f41 {

// Gives the field index of each mark box in display order. Position ties an index to its name:
// entry 0 is 38 for "A", entry 5 is 75 for "7B", entry 7 is 61 for "8bis". The indexes don't rise
// with the names, so a new mark needs an entry at the same place here and in kMarkNames. The list
// is built at the first call and lives until the program ends, so a caller may keep the reference.
const std::vector<int>& markRowOrder() {
  // A, 2A, 2Abis, 7, 7A, 7B, 8, 8bis, 8A, 8Abis, 8B, 8C, 9, 9bis, 9A, 9B, 9C, 10, 10bis,
  // 10A, 10B, 10C, 10D, 10E, 10F, 11, 11A, 12, 12A, 13, 13A, 14, 14A.
  static const std::vector<int> order{38, 73, 74, 39, 58, 75, 40, 61, 45, 71, 62,
                                      63, 41, 64, 46, 65, 66, 42, 67, 68, 69, 43,
                                      44, 47, 70, 49, 50, 51, 52, 53, 54, 59, 60};
  return order;
}

// Gives the same indexes as a set, for the membership needs of pf_DetectarAnexos, which hands it
// to AnnexDetector. A mark added to markRowOrder() arrives here by itself.
const std::set<int>& markColumns() {
  // The lambda fills the set before it becomes const, and it runs once, at the first call.
  static const std::set<int> marks = [] {
    std::set<int> s(markRowOrder().begin(), markRowOrder().end());
    // kMarca1 has to be added by hand because its box is hidden and built apart from the shown
    // row.
    s.insert(kMarca1);
    return s;
  }();
  return marks;
}

}  // namespace f41

namespace {

// Captions of the mark boxes, 33 in all, parallel to markRowOrder(). addMarkBoxes receives both
// lists side by side, so moving or dropping a name here without the same change there would put
// captions on the wrong indexes.
const QStringList kMarkNames{"A",     "2A",  "2Abis", "7",   "7A",   "7B",  "8",   "8bis", "8A",
                             "8Abis", "8B",  "8C",    "9",   "9bis", "9A",  "9B",  "9C",   "10",
                             "10bis", "10A", "10B",   "10C", "10D",  "10E", "10F", "11",   "11A",
                             "12",    "12A", "13",    "13A", "14",   "14A"};

}  // namespace

wFormato41::wFormato41(QWidget* parent) : RequestFormBase(QStringLiteral("Formato 41"), parent) {
  setObjectName(QStringLiteral("wFormato41"));
  buildLayout();
}

wFormato41::~wFormato41() = default;

// Builds the window in an order that matters. The two pages come first because they create the
// combos and the grid, which setupComboColumns() and setupGrid() then configure through the member
// pointers; calling either of those earlier would reach controls that don't exist yet.
void wFormato41::buildLayout() {
  auto* outer = new QVBoxLayout(this);
  SSTab = new TabControl(this);
  SSTab->setObjectName(QStringLiteral("SSTab"));
  outer->addWidget(SSTab, 1);
  // Added after the tab control and without stretch, so the buttons stay below both pages while
  // the tabs take the spare height.
  outer->addWidget(buildButtons(this));
  SSTab->addTab(buildFront(), QStringLiteral("ANVERSO"));
  SSTab->addTab(buildBack(), QStringLiteral("REVERSO"));
  setupComboColumns();
  setupGrid();
  finishLayout();
  // Storing depends on the checks: ps_GuardarDatos() runs after pf_ValidarDatos() returns true and
  // is skipped otherwise. The cursor is reset on both paths, since a refused field leaves by the
  // same way as a finished save.
  connect(btnGuardar, &QPushButton::clicked, this, [this] {
    if (pf_ValidarDatos()) ps_GuardarDatos();
    ui().resetCursor();
  });
  connect(btnRestaurar, &QPushButton::clicked, this, &wFormato41::ps_RestaurarDatos);
  connect(btnImprimir, &QPushButton::clicked, this, &wFormato41::print);
  resize(1060, 760);
}

// Builds the first page and returns it without a parent; addTab in buildLayout() takes it over.
// One index ties together a field's caption, its control and its case in validateField(), so the
// index given to a helper here decides which rule applies to the control.
QWidget* wFormato41::buildFront() {
  auto* page = new QWidget;
  auto* pageLayout = new QVBoxLayout(page);
  auto* kor = addLabel(f41::kLblControlKor, QStringLiteral("NO. DE CONTROL DEL KOR:"), page);
  kor->hide();
  pageLayout->addWidget(kor);
  SSPanel[0] = new Panel(page);
  SSPanel[0]->setObjectName(QStringLiteral("SSPanel_0"));
  SSPanel[0]->setFlat(true);
  pageLayout->addWidget(SSPanel[0]);
  pageLayout->addStretch();
  auto* panel = new QVBoxLayout(SSPanel[0]);
  panel->setContentsMargins(0, 0, 0, 0);
  QWidget* owner = SSPanel[0];

  // Puts a caption and a text box under the same index and the same cell. The shared index is what
  // lets the checks name a field in their messages through caption(i).
  auto text = [&](int i, const QString& cap, QGridLayout* g, int r, int c, int span = 1) {
    placeLabel(addLabel(i, cap, owner), {g, r, c, span});
    placeField(addText(i, owner), {g, r, c, span});
  };
  // Same pairing as the text helper, with a combo as the control.
  auto combo = [&](int i, const QString& cap, QGridLayout* g, int r, int c, int span = 1) {
    placeLabel(addLabel(i, cap, owner), {g, r, c, span});
    placeField(addCombo(i, owner), {g, r, c, span});
  };

  // Frame 3: office, kind of notice, company type, foreign airline and the annex marks.
  auto* frame3 = new Panel(owner);
  frame3->setObjectName(QStringLiteral("Frame_3"));
  auto* g3 = frameGrid(frame3, 6);
  // The spans of a row fill the six columns of this frame: 3 + 1 + 2 here, and 2 + 2 + 2 in the
  // next row. Widening one field means narrowing another in its row.
  combo(f41::kOficina, QStringLiteral("ADMINISTRACIÓN LOCAL O CENTRAL:"), g3, 0, 0, 3);
  combo(f41::kTipoSociedad, QStringLiteral("TIPO DE SOCIEDAD:"), g3, 0, 3, 1);
  combo(f41::kLineaAerea, QStringLiteral("INDIQUE SI ES LÍNEA AÉREA EXTRANJERA:"), g3, 0, 4, 2);
  // This index has a text box as well as the combo above. The box gets no cell in the grid, so it
  // must be hidden or it would be drawn over the frames.
  addText(f41::kLineaAerea, owner)->hide();
  combo(f41::kTipoAviso, QStringLiteral("TIPO DE AVISO:"), g3, 1, 0, 2);
  text(f41::kNoComplementario, QStringLiteral("COMPLEMENTARIO NÚMERO:"), g3, 1, 2, 2);
  txtCampos[f41::kNoComplementario]->setAlignment(Qt::AlignCenter);
  text(f41::kNoControlAviso, QStringLiteral("NO. DE CONTROL:"), g3, 1, 4, 2);
  auto* marks = new QWidget(frame3);
  auto* mg = new QGridLayout(marks);
  mg->setContentsMargins(0, 4, 0, 0);
  mg->setHorizontalSpacing(2);
  mg->setVerticalSpacing(0);
  // The names joined in one caption, kept as a hidden label; the visible captions come with the
  // boxes built below.
  addLabel(f41::kLblMarcas, kMarkNames.join(QStringLiteral("  ")), marks)->hide();
  const auto& order = f41::markRowOrder();
  addMarkBoxes(marks, mg, order, kMarkNames);
  // Stays out of the mark grid, so it is hidden as well as disabled. Being disabled stops typing,
  // not code: setMark() can still write to it.
  auto* annex1 = addText(f41::kMarca1, marks);
  annex1->setEnabled(false);
  annex1->hide();
  // Row 4 is a row of the QGridLayout itself, chosen to lie below the fields placed with helper
  // rows 0 and 1, and the span of 6 takes the full width.
  g3->addWidget(marks, 4, 0, 1, 6);

  // Frame 0: the taxpayer.
  Panel* frame0 = buildTaxpayerFrame(owner, {.title = QStringLiteral("1. DATOS DEL CONTRIBUYENTE"),
                                             .rfc = f41::kRfc,
                                             .immex = f41::kImmex,
                                             .exteriorCaption = QStringLiteral("NO.EXTERIOR:"),
                                             .interiorCaption = QStringLiteral("NO. INTERIOR:")});

  // Frame 1: the compensation that applies.
  auto* frame1 = new Panel(QStringLiteral("2. COMPENSACIÓN QUE APLICA:"), owner);
  frame1->setObjectName(QStringLiteral("Frame_1"));
  auto* g1 = frameGrid(frame1, 4);
  combo(f41::kTipoDevolucion, QStringLiteral("TIPO DE COMPENSACIÓN:"), g1, 0, 0, 2);
  // Has no caption because what it asks for depends on the chosen type. validateField() takes the
  // name from column 2 of the kTipoDevolucion combo when it has to report the box as missing.
  placeField(addText(f41::kDatoAdicional, owner), {g1, 0, 2, 2});
  combo(f41::kProvieneDe, QStringLiteral("PROVIENE DE:"), g1, 1, 0, 2);
  combo(f41::kCompensoContra, QStringLiteral("SE COMPENSÓ CONTRA:"), g1, 1, 2, 1);
  placeField(addText(f41::kDatoCompensoContra, owner), {g1, 1, 3, 1});
  // Another box without a cell, reachable by index from code and never shown by this method.
  auto* legacy = addText(f41::kTipoDevAnt, owner);
  legacy->setEnabled(false);
  legacy->hide();
  for (int i : {f41::kDatoAdicional, f41::kDatoCompensoContra}) {
    // Both boxes start closed, since they matter for some choices of the neighbouring combo and
    // not for others. For kDatoAdicional, validateField() opens the box when the chosen type calls
    // for a datum and none is given.
    txtCampos[i]->setEnabled(false);
    greyBase(txtCampos[i]);
  }

  // Frame 4: the declaration in which the compensation was made.
  auto* frame4 =
      new Panel(QStringLiteral("3. INFORMACIÓN DE LA DECLARACIÓN EN QUE SE COMPENSÓ"), owner);
  frame4->setObjectName(QStringLiteral("Frame_4"));
  auto* g4 = frameGrid(frame4, 4);
  // The caption is stored under kEjercicioDel and speaks for both dates. No caption exists under
  // kEjercicioAl, which is why the date checks read the label of kEjercicioDel for either one.
  placeLabel(addLabel(f41::kEjercicioDel, QStringLiteral("a. EJERCICIO FISCAL O PERÍODO:"), owner),
             {g4, 0, 0, 2});
  {
    // The two dates and their small captions share one row widget, so that the period takes a
    // single cell of the grid like any other field.
    auto* period = new QWidget(owner);
    auto* row = new QHBoxLayout(period);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(addLabel(f41::kLblDel, QStringLiteral("DEL"), period));
    row->addWidget(addDate(f41::kEjercicioDel, period), 1);
    row->addWidget(addLabel(f41::kLblAl, QStringLiteral("AL"), period));
    row->addWidget(addDate(f41::kEjercicioAl, period), 1);
    placeField(period, {g4, 0, 0, 2});
  }
  combo(f41::kTipoDeclaracion, QStringLiteral("b. TIPO DE DECLARACIÓN:"), g4, 0, 2, 2);
  placeLabel(addLabel(f41::kFechaPresentacion, QStringLiteral("c. FECHA DE PRESENTACIÓN:"), owner),
             {g4, 1, 0, 2});
  // Placed by hand because the two helpers above create text boxes and combos, not dates.
  placeField(addDate(f41::kFechaPresentacion, owner), {g4, 1, 0, 2});
  text(f41::kNoOperacion, QStringLiteral("d. NÚMERO DE OPERACIÓN: **"), g4, 1, 2, 2);
  auto* note = addLabel(f41::kLblNotaOperacion,
                        QStringLiteral("** El Número de Operación es un dato numérico que en el "
                                       "Acuse de Recibo de la Información de la Declaración que "
                                       "proporciona el DGR, en ocasiones, se identifica como Folio "
                                       "de Recepción."),
                        owner);
  g4->addWidget(note, 4, 0, 1, 4);

  // The order of these calls is the order on screen: 3, 0, 1, 4. The numbers in the object names
  // and the order of creation have no part in it.
  panel->addWidget(frame3);
  panel->addWidget(frame0);
  panel->addWidget(frame1);
  panel->addWidget(frame4);

  // The key and the capture date live in hidden boxes.
  for (int i : {f41::kIdSolicitud, f41::kFechaCaptura}) {
    // The page is the parent, not the panel, and there is no cell for these boxes, so hide() is
    // what keeps them off the screen.
    auto* box = addText(i, page);
    box->setEnabled(false);
    box->hide();
  }
  greyBase(txtCampos[f41::kIdSolicitud]);
  return page;
}

// Builds the second page, also returned without a parent for addTab to take over. It creates the
// grid and its drop-down that setupGrid() works on later.
QWidget* wFormato41::buildBack() {
  auto* page = new QWidget;
  auto* pageLayout = new QVBoxLayout(page);
  SSPanel[1] = new Panel(page);
  SSPanel[1]->setObjectName(QStringLiteral("SSPanel_1"));
  SSPanel[1]->setFlat(true);
  pageLayout->addWidget(SSPanel[1], 1);
  auto* panel = new QVBoxLayout(SSPanel[1]);
  panel->setContentsMargins(0, 0, 0, 0);
  QWidget* owner = SSPanel[1];

  // Frame 5: the legal representative and the number of compensated amounts.
  frame5_ = new Panel(QStringLiteral("1. DATOS DEL REPRESENTANTE LEGAL"), owner);
  frame5_->setObjectName(QStringLiteral("Frame_5"));
  auto* g5 = frameGrid(frame5_, 5);
  // A local twin of the helper on the first page; it differs in the parent, which is frame5_ here.
  auto text = [&](int i, const QString& cap, QGridLayout* g, int r, int c, int span = 1) {
    placeLabel(addLabel(i, cap, frame5_), {g, r, c, span});
    placeField(addText(i, frame5_), {g, r, c, span});
  };
  text(f41::kRfcRepresentante, QStringLiteral("RFC:"), g5, 0, 0);
  text(f41::kCurpRepresentante, QStringLiteral("CURP:"), g5, 0, 1);
  // The literal indexes 34 and 35 are repeated as cases in validateField(), which requires both
  // when the taxpayer's RFC has 12 characters. Index 36 has no case there, so the second surname
  // may stay empty.
  text(34, QStringLiteral("NOMBRE:"), g5, 0, 2);
  text(35, QStringLiteral("APELLIDO PATERNO:"), g5, 0, 3);
  text(36, QStringLiteral("APELLIDO MATERNO:"), g5, 0, 4);
  text(f41::kImportes, QStringLiteral("NÚMERO TOTAL DE IMPORTES QUE COMPENSA EN ESTE TRÁMITE:"), g5,
       1, 0, 4);
  txtCampos[f41::kImportes]->setAlignment(Qt::AlignCenter);

  // The year declaration.
  auto* declaracion = new Panel(QStringLiteral("2. DECLARACIÓN DEL EJERCICIO"), owner);
  declaracion->setObjectName(QStringLiteral("FrameDeclaracion"));
  frameDeclaracion_ = declaracion;
  auto* gd = frameGrid(declaracion, 2);
  // This caption and the next have indexes of their own instead of the combo's. listAnswer() maps
  // the combo back to its caption, so a change of either index must be made there too.
  placeLabel(addLabel(f41::kLblAmortiza,
                      QStringLiteral("INDIQUE SI MANIFESTÓ LA AMORTIZACIÓN DE PÉRDIDAS FISCALES: "),
                      declaracion),
             {gd, 0, 0, 1});
  placeField(addCombo(f41::kAmortizaPerdidas, declaracion), {gd, 0, 0, 1});
  placeLabel(addLabel(f41::kLblEstimulos,
                      QStringLiteral("INDIQUE SI MANIFESTÓ LA APLICACIÓN DE ESTÍMULOS FISCALES:"),
                      declaracion),
             {gd, 0, 1, 1});
  placeField(addCombo(f41::kAplicaEstimulos, declaracion), {gd, 0, 1, 1});

  // The compensated amounts.
  SSOleDBGrid = new DataGrid(owner);
  SSOleDBGrid->setObjectName(QStringLiteral("SSOleDBGrid"));
  SSOleDBGrid->setCaption(f41::kGridCaption);
  // Belongs to the form rather than to the panel, and is not put in a layout.
  SSDBDropDown = new GridDropDown(this);
  SSDBDropDown->setObjectName(QStringLiteral("SSDBDropDown"));

  panel->addWidget(frame5_);
  panel->addWidget(declaracion);
  // The stretch of 1 gives the grid all the spare height of the page; frames and notes keep their
  // own.
  panel->addWidget(SSOleDBGrid, 1);
  // Appends a note under the grid, so the order of the calls below is the order of reading.
  auto note = [&](int i, const QString& t) {
    auto* l = addLabel(i, t, owner);
    panel->addWidget(l);
    return l;
  };
  note(f41::kLblNotaPortal,
       QStringLiteral("** Si el trámite del saldo lo ingresó a través del portal del DGR, deberá "
                      "anotar el número de control que se le haya asignado a su trámite, el cual "
                      "podrá obtener en el mismo portal."));
  // The cut between 2009 and 2010 in this note and the next is the boundary of 2010 that
  // pf_ObtenerPeriodosCompensados() uses for IDE and IVA.
  note(f41::kLblNotaIde,
       QStringLiteral("*** No debe capturar registros que combinen períodos anteriores a 2010 y "
                      "posteriores a 2009, con la finalidad de que en los Anexos se aplique la "
                      "tasa del 2% ó 3% correspondiente."));
  note(f41::kLblNotaIva,
       QStringLiteral("*** No debe capturar registros que combinen períodos anteriores a 2010 y "
                      "posteriores a 2009, con la finalidad de que en los Anexos se aplique la "
                      "tasa del 15% ó 16% correspondiente."));
  // Here the cut falls between 2007 and 2008, the boundary that pf_ObtenerPeriodosCompensados()
  // uses for ISR. It also decides which mark of each pair named in the text
  // pf_CorregirAnexosISRIA() clears.
  note(f41::kLblNotaIsr,
       QStringLiteral("*** No debe capturar registros que combinen períodos anteriores a 2008 y "
                      "posteriores a 2007, con la finalidad de determinar correctamente los "
                      "anexos que deberá requisitar (8 ó 8bis, 8A ó 8Abis, 9 ó 9bis, 10 ó "
                      "10bis)."));
  return page;
}

// Gives the combos their columns and, where the choices are fixed, their rows. Column positions
// are a contract with the rules: comboColumn() reads by number, hidden columns included, so
// inserting or moving a column changes what the checks and the annex search receive.
void wFormato41::setupComboColumns() {
  setupOfficeCombo();
  auto& c = SSDBCatalogos;
  c[f41::kTipoDeclaracion]->setColumns({QStringLiteral("CLAVE"), QStringLiteral("DESCRIPCIÓN")});
  c[f41::kTipoDeclaracion]->setDisplayColumn(1);
  // Kept as a callback so that the width is read when it runs, not while the window is still being
  // built. The combo pointer is captured by value because c is a local reference. A width of 300
  // gives the description 240; a width of 200 would leave 140, so the floor of 200 applies.
  c[f41::kTipoDeclaracion]->initColumns = [combo = c[f41::kTipoDeclaracion]] {
    combo->setColumnWidth(0, 60);
    combo->setColumnWidth(1, std::max(combo->width() - 60, 200));
  };
  // These lists have a single column, which serves as both the stored choice and the shown text.
  for (int i : {f41::kTipoAviso, f41::kLineaAerea, f41::kProvieneDe, f41::kAmortizaPerdidas,
                f41::kAplicaEstimulos}) {
    c[i]->setColumns({QStringLiteral("DESCRIPCION")});
    c[i]->setDisplayColumn(0);
    c[i]->initColumns = [combo = c[i]] { combo->setColumnWidth(0, combo->width()); };
  }
  c[f41::kCompensoContra]->setColumns({QStringLiteral("CLAVE"), QStringLiteral("ADICIONAL")});
  // Hidden from the user but read by validateField(): a text in this column means that the choice
  // needs a further datum in kDatoCompensoContra.
  c[f41::kCompensoContra]->setColumnHidden(1, true);
  c[f41::kCompensoContra]->setDisplayColumn(0);
  c[f41::kCompensoContra]->initColumns = [combo = c[f41::kCompensoContra]] {
    combo->setColumnWidth(0, combo->width());
  };
  c[f41::kTipoSociedad]->setColumns({QStringLiteral("CLAVE"), QStringLiteral("DESCRIPCION")});
  // The key is hidden and the description shown. pf_DetectarAnexos() reads the key from column 0
  // to find the annex rule.
  c[f41::kTipoSociedad]->setColumnHidden(0, true);
  c[f41::kTipoSociedad]->setDisplayColumn(1);
  c[f41::kTipoDevolucion]->setColumns({QStringLiteral("CLAVE"), QStringLiteral("DESCRIPCION"),
                                       QStringLiteral("ADICIONAL"), QStringLiteral("CONCEPTO")});
  // Column 2 holds the caption of the additional datum, empty when the type needs none;
  // validateField() reads it from there.
  c[f41::kTipoDevolucion]->setColumnHidden(2, true);
  c[f41::kTipoDevolucion]->setColumnHidden(3, true);
  c[f41::kTipoDevolucion]->setDisplayColumn(1);
  // The rules compare these texts letter by letter: "COMPLEMENTARIO" turns on two checks in
  // validateField(). A change of wording here would silently switch them off.
  c[f41::kTipoAviso]->setRows({{QStringLiteral("NORMAL")}, {QStringLiteral("COMPLEMENTARIO")}});
  // "SI" is compared in the same way when the annex marks are worked out; an answer other than
  // "SI" counts as no.
  for (int i : {f41::kLineaAerea, f41::kAmortizaPerdidas, f41::kAplicaEstimulos})
    c[i]->setRows({{QStringLiteral("SI")}, {QStringLiteral("NO")}});
  c[f41::kProvieneDe]->setRows({{QStringLiteral("SALDO A FAVOR")},
                                {QStringLiteral("IMPAC POR RECUPERAR DE EJERCICIOS ANTERIORES")}});
}

}  // namespace q7305
