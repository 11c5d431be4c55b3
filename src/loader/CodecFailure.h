#pragma once
// A failure inside the first-version codec's layers (compression, cipher, envelope):
// a source and a description, as a run-time error of the codec would carry them.
// DecodificaTexto turns every one of these into its code 104.

#include <QString>
#include <stdexcept>

namespace q7305 {

class CodecFailure : public std::runtime_error {
 public:
  CodecFailure(QString source, QString description)
      : std::runtime_error(description.toStdString()),
        source_(std::move(source)),
        description_(std::move(description)) {}

  const QString& source() const { return source_; }
  const QString& description() const { return description_; }

 private:
  QString source_;
  QString description_;
};

}  // namespace q7305
