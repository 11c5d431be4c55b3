#include "common/Connection.h"

// First cut: the data-access layer is filled in by the data-access work.
namespace q7305 {

Connection::Connection() = default;
Connection::~Connection() { close(); }

void Connection::open(const QString& connectionString) {
  connectionString_ = connectionString;
  throw DbError(-1, QStringLiteral("Connection"), QStringLiteral("Sin implementar"));
}
void Connection::close() {}
bool Connection::isOpen() const { return false; }

bool fg_EsArchivoMDB(const QString& connectionString) {
  return connectionString.contains(QStringLiteral(".MDB"), Qt::CaseSensitive);
}

}  // namespace q7305
