// The DataGrid's binding to recordsets of the data-access layer, apart from the
// grid itself so that a grid over other rows needs no database code.
#include "grid/DataGrid.h"
#include "grid/GridModel.h"
#include "grid/QueryGridSource.h"
#include "data/Recordset.h"
#include "grid/RecordsetGridSource.h"

namespace q7305 {

void DataGrid::bindRecordset(Recordset* rs, bool editable) {
  ownRecordset_.reset();
  bind(std::make_shared<RecordsetGridSource>(rs, editable && rs && !rs->table().isEmpty()));
}

void DataGrid::bindTable(Connection& cn, const QString& table, const QStringList& keyColumns,
                         const QString& where, const QVariantList& params, const QString& orderBy) {
  auto rs = std::make_unique<Recordset>();
  // The first rows now and the rest as the view (or a window) asks for them, so that a
  // large table opens at once.
  rs->openTable(cn, table, keyColumns, where, params, orderBy, Recordset::Reading::OnDemand);
  auto source = std::make_shared<RecordsetGridSource>(rs.get(), true);
  model_->setSource(nullptr);
  ownRecordset_ = std::move(rs);
  bind(source);
}

void DataGrid::bindQuery(Connection& cn, const QString& sql, const QVariantList& params) {
  auto source = std::make_shared<QueryGridSource>(cn, sql, params);
  model_->setSource(nullptr);
  model_->setColumns({});
  ownRecordset_.reset();
  bind(source);
}

Recordset* DataGrid::boundRecordset() const {
  if (auto* rs = dynamic_cast<RecordsetGridSource*>(model_->source())) return rs->recordset();
  return nullptr;
}

Recordset* DataGrid::recordset() const {
  // A window that asks for the recordset reads it whole: the rows not read yet are read now.
  Recordset* rs = boundRecordset();
  if (rs && rs->isOpen()) {
    rs->readAll();
    model_->syncRowCount();
  }
  return rs;
}

}  // namespace q7305
