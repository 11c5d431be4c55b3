#pragma once
// Configuration files read the way the Windows profile reader reads them: section and
// key names compared without regard to case, blanks around names and values removed,
// one pair of matching single or double quotes around a value removed, values cut to
// 254 characters. The first section and the first key of a given name win.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace q7305 {

class IniFile {
 public:
  static constexpr int kMaxValueLength = 254;

  // False when the file cannot be read; the object is then empty.
  bool load(const QString& path);
  static IniFile fromBytes(const QByteArray& bytes);

  // The value as read, or nothing when the section or the key is absent.
  std::optional<QString> find(const QString& section, const QString& key) const;
  // The value, or `defaultValue` when the key is absent or its value is empty.
  QString value(const QString& section, const QString& key,
                const QString& defaultValue = QString()) const;

 private:
  struct Entry {
    QString key;
    QString value;
  };
  struct Section {
    QString name;
    std::vector<Entry> entries;
  };
  void parse(const QByteArray& bytes);
  std::vector<Section> sections_;
};

// Reads `key` of `section` of the file at `path` into `target`: the value, or
// `defaultValue` when the key is absent or empty. False, with nothing shown, when
// the file cannot be read (target then holds the default).
bool fg_LeerINI(QString& target, const QString& path, const QString& section, const QString& key,
                const QString& defaultValue = QString());

}  // namespace q7305
