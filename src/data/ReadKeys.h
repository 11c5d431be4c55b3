#pragma once
// The keys of the rows a table read on demand has read so far, so that a later page does not
// show one of them again (another user moved it past the rows read). A key holding a Null is
// never one: "=" would not find it either. A key of one whole-number or text column, the
// usual kind, is kept as its value; any other as its values with their hash.

#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <unordered_set>
#include <vector>

#include "data/Connection.h"

namespace q7305 {

class ReadKeys {
 public:
  // Starts empty over the key of `fields` (positions in a row), the first of `kind`.
  void reset(std::vector<int> fields, ColumnKind kind);
  // Room for `more` keys (a page's).
  void reserve(qsizetype more);
  // Empty, and nothing is remembered until the next reset().
  void clear();
  // False when the key in `row` (its cells) was read already; remembers it otherwise.
  bool add(const QVariant* row);
  // Forgets the key in `row` (a row deleted: one with the same key later is another row).
  void remove(const QVariant* row);

 private:
  enum class Kind { None, Integer, Text, Other };
  struct Key {
    size_t hash = 0;
    QVariantList values;
    bool operator==(const Key& o) const { return hash == o.hash && values == o.values; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const { return k.hash; }
  };
  // The key of `row`; false when it holds a Null.
  bool keyOf(const QVariant* row, Key& out) const;

  std::vector<int> fields_;
  Kind kind_ = Kind::None;
  QSet<qint64> integers_;
  QSet<QString> texts_;
  std::unordered_set<Key, KeyHash> others_;
};

}  // namespace q7305
