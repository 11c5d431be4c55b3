#pragma once
// The failure of the report layer itself (template file, layout, selection); the
// database's own failures arrive as DbError. Both carry a number and a description,
// which the report failure box shows.

#include <QString>
#include <stdexcept>

namespace q7305 {

class ReportError : public std::runtime_error {
 public:
  // Numbers of the report layer's own failures.
  static constexpr long kUnreadableTemplate = 31001;
  static constexpr long kTemplateSyntax = 31002;
  static constexpr long kUnknownPlaceholder = 31003;
  static constexpr long kMissingSubreport = 31004;
  static constexpr long kBadSelection = 31005;
  static constexpr long kUnknownFormula = 31006;
  static constexpr long kOutputFailed = 31007;

  ReportError(long number, QString description)
      : std::runtime_error(description.toStdString()),
        number_(number),
        description_(std::move(description)) {}

  long number() const { return number_; }
  const QString& description() const { return description_; }

 private:
  long number_;
  QString description_;
};

}  // namespace q7305
