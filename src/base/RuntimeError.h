#pragma once
// The failure the language-runtime helpers raise (overflow, type mismatch, division
// by zero...), numbered and worded as the runtime the windows were written for, so
// the standard error box shows the same number and text.

#include <QString>
#include <stdexcept>

namespace q7305 {

// Source shown for failures raised by the program itself.
inline const QString kProgramSource = QStringLiteral("Q7305");

class RuntimeError : public std::runtime_error {
 public:
  static constexpr long kInvalidArgument = 5;
  static constexpr long kOverflow = 6;
  static constexpr long kDivisionByZero = 11;
  static constexpr long kTypeMismatch = 13;
  static constexpr long kInternal = 51;
  static constexpr long kPathFileAccess = 75;
  static constexpr long kInvalidUseOfNull = 94;

  RuntimeError(long number, QString description, QString source = kProgramSource)
      : std::runtime_error(description.toStdString()),
        number_(number),
        source_(std::move(source)),
        description_(std::move(description)) {}

  // The runtime's standard failures with their usual Spanish texts.
  static RuntimeError overflow() { return {kOverflow, QStringLiteral("Desbordamiento")}; }
  static RuntimeError divisionByZero() {
    return {kDivisionByZero, QStringLiteral("División por cero")};
  }
  static RuntimeError typeMismatch() {
    return {kTypeMismatch, QStringLiteral("No coinciden los tipos")};
  }
  static RuntimeError invalidUseOfNull() {
    return {kInvalidUseOfNull, QStringLiteral("Uso no válido de Null")};
  }
  static RuntimeError invalidArgument() {
    return {kInvalidArgument, QStringLiteral("Llamada a procedimiento o argumento no válidos")};
  }
  static RuntimeError pathFileAccess(const QString& detail = {}) {
    QString text = QStringLiteral("Error de acceso a la ruta o el archivo");
    if (!detail.isEmpty()) text += QStringLiteral(": ") + detail;
    return {kPathFileAccess, text};
  }

  long number() const { return number_; }
  const QString& source() const { return source_; }
  const QString& description() const { return description_; }

 private:
  long number_;
  QString source_;
  QString description_;
};

// Money's overflow (the runtime's "Desbordamiento"), telling which end of the range the
// result passed, so that a formula can name the field whose value it was.
class MoneyOverflow : public RuntimeError {
 public:
  explicit MoneyOverflow(bool below) : RuntimeError(overflow()), below_(below) {}
  bool below() const { return below_; }

 private:
  bool below_;
};

}  // namespace q7305
