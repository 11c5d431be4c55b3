#include "loader/CargaArchivo.h"

#include <memory>

#include "data/BulkInsert.h"
#include "data/DatabaseBusy.h"
#include "data/UnitOfWork.h"
#include "session/Session.h"

namespace q7305 {

namespace {

const QString kSource = QStringLiteral("ps_CargarArchivo");

// The rows of the walk, stored section by section as they come.
class RowStore : public ValidatedRows {
 public:
  RowStore(Connection& cn, ValidatedFile& out, QString* failedDetail)
      : cn_(cn), out_(out), failedDetail_(failedDetail) {}

  void beginSection(const ValidatedSection& section) override {
    finish();
    section_ = section;
    QStringList names;
    for (const ColumnInfo& c : section.columns) names << c.name;
    insert_ = std::make_unique<BulkInsert>(cn_, section.table, names, kSource);
  }
  void row(QVariantList values) override {
    guarded([&] { insert_->add(std::move(values)); });
  }
  void finish() {
    if (!insert_) return;
    guarded([&] { insert_->finish(); });
    insert_.reset();
  }

 private:
  template <typename F>
  void guarded(F&& store) {
    try {
      store();
    } catch (const BulkInsertFailure& f) {
      out_.currentTable = section_.table;
      if (failedDetail_) *failedDetail_ = storeFailureDetail(section_, f.values(), f);
      throw;
    }
  }

  Connection& cn_;
  ValidatedFile& out_;
  QString* failedDetail_;
  ValidatedSection section_;
  std::unique_ptr<BulkInsert> insert_;
};

bool isAscii(const QByteArray& bytes) {
  // Without an early exit the compiler checks many bytes at a time: the whole file's
  // text is scanned once per load.
  unsigned char any = 0;
  for (const char c : bytes) any |= static_cast<unsigned char>(c);
  return any < 0x80;
}

}  // namespace

void storeFileText(Connection& cn, const QString& id, const QByteArray& bytes) {
  // A file that passed the reader is plain ASCII: its bytes are its UTF-8 text.
  BulkInsert insert(cn, QStringLiteral("T_ARCHIVOS"),
                    {QStringLiteral("ID_ARCHIVO"), QStringLiteral("CONTENIDO")}, kSource);
  insert.add({id, isAscii(bytes) ? QVariant(bytes) : QVariant(QString::fromLatin1(bytes))});
  insert.finish();
}

void ensureControlNumberRow(Connection& cn, const QString& id) {
  const QVariant rows = cn.scalar(
      QStringLiteral("SELECT COUNT(*) FROM T_DATOS_KOR WHERE ID_SOLICITUD = ?"), {id}, kSource);
  if (rows.toLongLong() == 0)
    cn.execute(QStringLiteral("INSERT INTO T_DATOS_KOR (ID_SOLICITUD, KOR_NOCONTROL, UID) "
                              "VALUES (?, NULL, ?)"),
               {id, gsUsuario}, kSource);
}

void storeRequestFile(Connection& cn, const QByteArray& bytes, DecipheredRequestFile&& file,
                      ValidationOptions options, ValidatedFile& out, QString* failedDetail) {
  // One wait for the whole load: past it the load ends as busy and stores nothing.
  BusyDeadline wait(cn);
  UnitOfWork transaction(cn);
  RowStore rows(cn, out, failedDetail);
  options.rows = &rows;
  validateSections(cn, file, options, out);
  rows.finish();
  file = DecipheredRequestFile();
  if (failedDetail) failedDetail->clear();
  storeFileText(cn, out.idSolicitud, bytes);
  ensureControlNumberRow(cn, out.idSolicitud);
  transaction.commit();
}

}  // namespace q7305
