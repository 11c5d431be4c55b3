#pragma once
// A recordset (of the data-access layer) as the rows of a DataGrid.

#include <functional>
#include <memory>
#include <vector>

#include "grid/GridSource.h"

namespace q7305 {

class Recordset;

// A recordset as the grid's rows. Owning or not: the window may keep its own
// recordset (adoRSDetalle) and give the grid a view of it.
class RecordsetGridSource : public GridSource {
 public:
  explicit RecordsetGridSource(Recordset* rs, bool editable);
  explicit RecordsetGridSource(std::unique_ptr<Recordset> rs, bool editable);
  ~RecordsetGridSource() override;

  int fieldCount() const override;
  QString fieldName(int field) const override;
  ColumnInfo fieldInfo(int field) const override;
  int fieldsVersion() const override;
  int rowsVersion() const override;
  QVariantList rowKey(int row) const override;
  int rowOfKey(const QVariantList& key) const override;
  bool holdsKey(int row, const QVariantList& key) const override;
  int rowCount() const override;
  QVariant value(int row, int field) const override;
  bool editable() const override { return editable_; }
  int insertRow(const QVariantList& values, const std::vector<bool>& set) override;
  void updateRow(int row, const QVariantList& values, const std::vector<bool>& set,
                 const std::vector<std::vector<int>>& readTogether) override;
  void deleteRow(int row) override;
  void requery() override;

  Recordset* recordset() const { return rs_; }

 private:
  // Whether the row read at `row` holds `key` in the key's `fields`.
  bool sameKey(int row, const std::vector<int>& fields, const QVariantList& key) const;
  std::unique_ptr<Recordset> owned_;
  Recordset* rs_;
  bool editable_;
};

}  // namespace q7305
