#pragma once
// The one failure type of the data-access layer: number, source and description,
// as the standard error box shows them.

#include <QString>
#include <stdexcept>

namespace q7305 {

class DbError : public std::runtime_error {
 public:
  // The number the windows expect for a duplicate key, on every engine.
  static constexpr long kDuplicateKey = 16389;
  // The connection itself failed: it could not be opened, or it is not open (closed, or the
  // server connection lost). Its description is the layer's own text.
  static constexpr long kConnectionFailure = -2147467259;

  DbError(long number, QString source, QString description, QString statement = {})
      : std::runtime_error(description.toStdString()),
        number_(number),
        source_(std::move(source)),
        description_(std::move(description)),
        statement_(std::move(statement)) {}

  long number() const { return number_; }
  const QString& source() const { return source_; }
  const QString& description() const { return description_; }
  // The statement that failed, for logs; never shown with a password in it.
  const QString& statement() const { return statement_; }
  bool isDuplicateKey() const { return number_ == kDuplicateKey; }

 private:
  long number_;
  QString source_;
  QString description_;
  QString statement_;
};

}  // namespace q7305
