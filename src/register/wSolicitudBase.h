#pragma once
// The request register: the lists of Formato 32 and Formato 41 requests on two pages,
// and the thirteen commands on them. One window with two variants: the office register
// wSolicitud (modal from the main window, five office profiles) and the taxpayer
// register wSolicitudA (the first window of a taxpayer installation, profile "REGISTRO";
// closing it ends the program).

#include <QDialog>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;

namespace q7305 {

class DataGrid;
class TabControl;
class RequestListSource;

class wSolicitudBase : public QDialog {
  Q_OBJECT
 public:
  enum class Registro { Oficina, Contribuyente };
  // Indexes of SSComando.
  enum Comando {
    kCerrar = 0,
    kCargarArchivo,
    kAgregar,
    kModificar,
    kEliminar,
    kCrearArchivo,
    kAnexos,
    kBuscar,
    kAyuda,
    kFolioKOR,
    kAcuse,
    kExportar,
    kActualizarID,
    kComandos
  };

  wSolicitudBase(Registro registro, QWidget* parent);
  ~wSolicitudBase() override;

  Registro registro() const { return registro_; }
  bool esContribuyente() const { return registro_ == Registro::Contribuyente; }

  TabControl* SSTab = nullptr;
  std::array<DataGrid*, 2> grdDataGrid{};
  QLabel* lblLeyenda = nullptr;
  QTimer* tmrInicio = nullptr;
  std::array<QPushButton*, kComandos> SSComando{};

  // Re-binds the list of the current page to a statement over a list query with its
  // bound values (the search's hand-over). Failures show the error box.
  void ps_MostrarSolicitudes(const QString& sql, const QVariantList& params = {});
  // The list refresh: the list of the current page is queried again by the profile.
  void SSTab_Click(int previousTab);
  // The refresh after a command that changed the stored requests: the first of `ids` the
  // new list holds becomes its current row, otherwise row `fila` (the last row where the
  // list has fewer), so the clerk sees what the command did.
  void releerLista(const QStringList& ids, int fila = 0);
  // The first listing (the start timer's work).
  void tmrInicio_Timer();
  // Click of a command button (and the list's double click, with index 3).
  void ps_EjecutaProcesos(int index);

  // What the list of the current page was opened with (empty before the first listing).
  QString sentenciaActual() const;
  QVariantList valoresActuales() const;
  // True once the first listing has run.
  bool cargado() const { return mbCargado_; }
  // Rows of the list of the current page read so far (0: an empty list).
  int filasLista() const;
  // A button's place in twips, as the profile left it.
  QRectF posicionComando(int index) const { return twips_[size_t(index)]; }

  // Esc and the close box go through the closing question.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // The window can be enlarged: the lists grow with it, the right column of buttons keeps
  // to the right edge and the bottom row to the bottom.
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ps_CargarFormulario();
  void aplicarPerfil();
  void colocarComandos();
  void InitColumns(int page);
  void abrirLista(const QString& sql, const QVariantList& params);
  QString sentenciaInicial(const QString& sufijo) const;
  QString sentenciaRefresco(const QString& sufijo) const;
  QString formato() const;
  // The current row's value at a column position, as text ("" for Null).
  QString columna(int position) const;
  int filaActual() const;
  // Makes row `fila` of the current page's list current and highlighted, in sight, reading
  // pages until the list holds it; false when the list has no such row.
  bool hacerActual(int fila);
  // The row of request `id` in the current page's list, reading pages up to it; -1 when
  // the list's statement does not give it.
  int filaDeSolicitud(const QString& id);
  bool listaVacia(const QString& mensaje, const QString& fmt);

  // Commands.
  void ps_CargarArchivo();
  void ps_RegistrarSolicitudes();
  void ps_ModificarSolicitudes();
  void ps_EliminarSolicitudes();
  void ps_MostrarListaAnexos();
  void ps_CrearArchivo(const QString& fmt);
  void ps_Buscar();
  void ps_FolioKOR(const QString& fmt);
  void ps_Acuse(const QString& fmt);
  void ps_Exportar(const QString& fmt);
  void ps_ActualizarID(const QString& fmt);
  bool sinSolicitudes();
  // Tells that the listed request `id` is no longer stored under its ID, so that command
  // `comando` was not done, and reads the list again with row `fila` current.
  void solicitudInexistente(int comando, const QString& id, int fila);
  // True when the current row's request is stored under its listed ID; otherwise tells it as
  // solicitudInexistente does for command `comando`. `source` labels a failed read.
  bool solicitudGuardada(int comando, const QString& source);

  Registro registro_;
  bool mbCargado_ = false;
  std::shared_ptr<RequestListSource> adoRSPrincipal;
  // The columns of each page's grid are as its last binding set them (nothing hid one
  // since), so a list of the same fields can take their place without binding anew.
  std::array<bool, 2> columnasDeEnlace_{};
  std::array<QRectF, kComandos> twips_{};
};

// The office register, modal from "TRÁMITES".
class wSolicitud : public wSolicitudBase {
  Q_OBJECT
 public:
  explicit wSolicitud(QWidget* parent = nullptr);
};

// The taxpayer register; closing it ends the program.
class wSolicitudA : public wSolicitudBase {
  Q_OBJECT
 public:
  explicit wSolicitudA(QWidget* parent = nullptr);
};

// The caption of the command buttons, their tooltips and the list queries' hidden columns.
QString captionComando(int index);
QString tooltipComando(int index);

}  // namespace q7305
