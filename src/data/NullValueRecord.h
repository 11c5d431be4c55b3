#pragma once
// The Null stored for empty inputs, kept the way the windows reach it: grsFecha.field(0).

#include <QDate>
#include <QString>
#include <QVariant>

namespace q7305 {

// A record with one never-assigned date field "dFecha": its value is the Null that every
// window stores for an empty input (an empty text box, date or amount).
class NullValueRecord {
 public:
  // Builds the record (the registers do this once when they are created).
  void create() { open_ = true; }
  void close() { open_ = false; }
  bool isOpen() const { return open_; }
  int fieldCount() const { return 1; }
  QString fieldName(int) const { return QStringLiteral("dFecha"); }
  // Null (a null date), whatever the index or name asked for.
  QVariant field(int = 0) const { return nullValue(); }
  QVariant field(const QString&) const { return nullValue(); }
  // The Null value itself.
  static QVariant nullValue() { return QVariant(QMetaType::fromType<QDate>()); }

 private:
  bool open_ = false;
};

}  // namespace q7305
