/*
 * Turns the bytes of an INI file into an ordered list of sections with their entries and answers
 * look-ups in it. Both ways in, from a path or from bytes, go through one parser, which settles
 * encoding, blanks, quotes and repeated names before storing anything. Look-ups therefore only
 * compare names without regard to case and cut the value to its maximum length. The free function
 * at the end does a whole read for a single key and keeps nothing between calls.
 */
#include "base/IniFile.h"

#include <QFile>
#include <QStringDecoder>

namespace q7305 {

namespace {

// The file is normally written by a Windows editor in the ANSI code page; a file
// saved as UTF-8 is read as such.
QString decode(const QByteArray& bytes) {
  QByteArray body = bytes;
  if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // Assigning to a QString runs the conversion here; hasError() means nothing before that. A lone
  // 0xF1 ("ñ" in the ANSI page) before a plain letter is invalid UTF-8 and leads to the table
  // below.
  QString text = utf8.decode(body);
  if (!utf8.hasError()) return text;
  // Windows-1252: Latin-1 except for the printable characters of 0x80..0x9F.
  static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  text.clear();
  text.reserve(body.size());
  for (char c : body) {
    // char may be signed, so the byte is made unsigned before it indexes the table: 0x80 gives
    // high[0], the euro sign.
    const auto b = static_cast<unsigned char>(c);
    text.append(b >= 0x80 && b < 0xA0 ? QChar(high[b - 0x80]) : QChar(b));
  }
  return text;
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

QString trimBlanks(QStringView s) {
  qsizetype a = 0, b = s.size();
  while (a < b && isBlank(s[a])) ++a;
  while (b > a && isBlank(s[b - 1])) --b;
  return s.mid(a, b - a).toString();
}

QString unquote(const QString& v) {
  // The size test keeps a lone quote from matching itself. Blanks inside the quotes survive, since
  // trimming came earlier.
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
    return v.mid(1, v.size() - 2);
  return v;
}

}  // namespace

bool IniFile::load(const QString& path) {
  // parse() only adds to sections_, so a second load must start from an empty list.
  sections_.clear();
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  parse(f.readAll());
  return true;
}

IniFile IniFile::fromBytes(const QByteArray& bytes) {
  IniFile ini;
  ini.parse(bytes);
  return ini;
}

void IniFile::parse(const QByteArray& bytes) {
  const QString text = decode(bytes);
  Section* current = nullptr;
  for (QStringView raw : QStringView(text).split(u'\n')) {
    if (raw.endsWith(u'\r')) raw.chop(1);
    const QString line = trimBlanks(raw);
    if (line.isEmpty() || line.front() == u';') continue;
    if (line.front() == u'[') {
      const qsizetype close = line.indexOf(u']');
      // Without a closing bracket the rest of the line is the name; text after the bracket is
      // ignored.
      const QString name = trimBlanks(QStringView(line).mid(1, close < 0 ? -1 : close - 1));
      current = nullptr;
      for (auto& s : sections_)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0) current = &s;
      if (!current) {
        // push_back may move the sections, so `current` is taken again right after it. A repeated
        // header finds its first section and adds to that.
        sections_.push_back({name, {}});
        current = &sections_.back();
      }
      continue;
    }
    if (!current) continue;
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0) continue;
    const QString key = trimBlanks(QStringView(line).left(eq));
    if (key.isEmpty()) continue;
    bool seen = false;
    for (const auto& e : current->entries)
      if (e.key.compare(key, Qt::CaseInsensitive) == 0) seen = true;
    if (seen) continue;
    // Only the first "=" splits: "a=b=c" stores "b=c" under "a".
    current->entries.push_back({key, unquote(trimBlanks(QStringView(line).mid(eq + 1)))});
  }
}

std::optional<QString> IniFile::find(const QString& section, const QString& key) const {
  const QString s = section.trimmed(), k = key.trimmed();
  for (const auto& sec : sections_) {
    if (sec.name.compare(s, Qt::CaseInsensitive) != 0) continue;
    for (const auto& e : sec.entries)
      if (e.key.compare(k, Qt::CaseInsensitive) == 0) return e.value.left(kMaxValueLength);
    return std::nullopt;
  }
  return std::nullopt;
}

QString IniFile::value(const QString& section, const QString& key,
                       const QString& defaultValue) const {
  const auto v = find(section, key);
  return v && !v->isEmpty() ? *v : defaultValue;
}

bool fg_LeerINI(QString& target, const QString& path, const QString& section, const QString& key,
                const QString& defaultValue) {
  IniFile ini;
  if (!ini.load(path)) {
    target = defaultValue;
    return false;
  }
  target = ini.value(section, key, defaultValue);
  return true;
}

}  // namespace q7305
