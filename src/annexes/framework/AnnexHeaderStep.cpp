// The header step of header-plus-grid annexes: with a grid row stored or deleted, in its
// transaction, the fields that follow the grids are recomputed from the stored header row and
// the stored rows and stored alone, so that an unsaved, unchecked edit of the header never
// reaches the database behind the user's back. Guardar and Restaurar then tell of the
// header's own unsaved edits only, and so does the closing question.

#include <QDate>
#include <QPushButton>
#include <QScopedValueRollback>
#include <utility>

#include "annexes/framework/AnnexSums.h"
#include "annexes/framework/AnnexWindow.h"
#include "base/MoneySum.h"
#include "base/Runtime.h"
#include "data/RowConflict.h"
#include "data/SqlDialect.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305::annex {

bool AnnexWindow::readHeaderForUpdate(bool refuseDeleted) {
  Recordset& rs = header();
  Connection& cn = rs.connection() ? *rs.connection() : gcnConexion;
  const bool held = hasHeaderRow();
  // After a rollback the recordset holds what is stored, not what the transaction read or
  // wrote (what it held before, should the read fail).
  cn.onRollback([this, before = rs] {
    Recordset& header = this->header();
    try {
      header.requery();
    } catch (...) {
      header = before;
    }
  });
  cn.scalar(QStringLiteral("SELECT ID_SOLICITUD FROM ") + cn.quoted(def_.table) +
                QStringLiteral(" WHERE ID_SOLICITUD = ?") + dialect::lockRowsRead(cn.engine()),
            {gsIdSolicitud}, def_.labels.save);
  rs.requery();
  // A row another user deleted meanwhile: refused as the store of a row that is gone is.
  if (refuseDeleted && held && !hasHeaderRow())
    throw DbError(kRowChangedByAnotherUser, QStringLiteral("Recordset"),
                  rowChangedByAnotherUserText(RowStore::Save));
  return hasHeaderRow();
}

bool AnnexWindow::headerForRow() {
  const bool held = hasHeaderRow();
  try {
    if (readHeaderForUpdate()) return true;
    // No header stored at all: another user deleted it before this window's row came.
    throw DbError(kRowChangedByAnotherUser, QStringLiteral("Recordset"),
                  rowChangedByAnotherUserText(RowStore::Save));
  } catch (const DbError& e) {
    // Once the store is undone the window shows the header as deleted, as a save refused
    // for the same reason does: the next save creates it. After the server refused a statement
    // it prepared before another program changed the header's columns, it shows the header as
    // read again with them, as a save refused so does: the next save stores. The box tells
    // what that reading finds, as the save's does (held until the unit has ended).
    if (held && (isRowChangedByAnotherUser(e) || isColumnsChangedElsewhere(e))) {
      Connection& cn = header().connection() ? *header().connection() : gcnConexion;
      cn.onRollback([this, failure = std::current_exception()] {
        sg_MostrarError(def_.labels.save, readHeaderAgain(failure));
      });
      return false;
    }
    sg_MostrarError(def_.labels.save);
  } catch (...) {
    sg_MostrarError(def_.labels.save);
  }
  return false;
}

bool AnnexWindow::lockHeader(bool rowStore) {
  // A row stands only under its header, whether or not a field follows the grids; a delete
  // leaves no row alone and is never refused for a header another user deleted.
  if (rowStore) return headerForRow();
  if (!hasHeaderRow()) return true;
  try {
    readHeaderForUpdate(false);
    return true;
  } catch (...) {
    sg_MostrarError(def_.labels.save);
    return false;
  }
}

bool AnnexWindow::headerStore() {
  // The grid's lock step has read the header again, locked: a delete under a header another
  // user deleted has nothing to follow.
  if (!hasHeaderRow()) return true;
  std::vector<int> follow;
  for (const FieldDef& f : def_.fields)
    if (f.followsGrids && f.index >= 1 && f.index < miUltimoCampo) follow.push_back(f.index);
  if (follow.empty()) return true;
  Recordset& rs = header();
  bool pastRange = false;
  try {
    // Computed from the row as stored now: another user's change of a field the formulas read
    // counts, and only the followed fields are written.
    rs.moveFirst();
    storedRow_.clear();
    for (const FieldDef& f : def_.fields)
      if (f.index >= 1 && f.index < miUltimoCampo) storedRow_[f.index] = rs.field(f.index);
    std::vector<QVariant> values;
    {
      struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
      } reset{fromStored_};
      fromStored_ = true;
      const std::map<int, QVariant> stored = storedRow_;
      // A failed calculation stores nothing: the calculation's box is the one message, shown
      // once the transaction has ended.
      try {
        const GivenWay given = calculateGivingWay([this, &stored] { storedRow_ = stored; },
                                                  [this] { return storedRow_; });
        // Stored rows whose sum is past money's range (the grids let them be mended, never
        // pushed further): each field computed from that sum is stored empty, every other one
        // as its formula gives it, and the screen's recalculation after the commit tells the
        // sum.
        for (int i : follow)
          if (given.cannotGive.count(i) || (given.reached && !given.reached->count(i)))
            storedRow_[i] = QVariant();
        pastRange = given.past.has_value();
      } catch (const RuntimeError& e) {
        storedRow_.clear();
        forgetCalculationFailure();
        calculationFailed(e.number(), e.source(), e.description());
        return false;
      }
      for (int i : follow) values.push_back(storedValue(i));
    }
    storedRow_.clear();
    for (size_t k = 0; k < follow.size(); ++k) rs.setField(follow[k], values[k]);
    rs.updateByKey();
    if (pastRange) showStoredFollowers_ = true;
  } catch (...) {
    storedRow_.clear();
    if (rs.editing()) rs.cancelUpdate();
    sg_MostrarError(def_.labels.save);
    return false;
  }
  return true;
}

void AnnexWindow::headerStep() {
  keepFollowingFields();
  // What a sum past money's range kept the store from giving shows empty, as stored, unless
  // the screen's calculation gives it.
  if (std::exchange(showStoredFollowers_, false) && hasHeaderRow()) {
    const QScopedValueRollback<bool> showing(showing_, true);
    for (const FieldDef& f : def_.fields)
      if (f.followsGrids && f.index >= 1 && f.index < miUltimoCampo)
        showField(f, header().value(0, f.index));
  }
  // The screen follows the rows too, its pending edits included.
  ps_CamposCalculados();
  afterHeaderStep();
  followHeaderEdits();
}

void AnnexWindow::tellSumsFailure(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const RuntimeError& e) {
    calculationFailed(e.number(), e.source(), e.description());
  } catch (const DbError& e) {
    calculationFailed(e.number(), e.source(), e.description());
  } catch (const std::exception& e) {
    calculationFailed(RuntimeError::kInternal, kProgramSource, QString::fromUtf8(e.what()));
  }
}

__int128 AnnexWindow::fieldsTotal(const std::vector<int>& terms) const {
  // 128 bits, where no number of 64-bit amounts overflows.
  __int128 total = 0;
  for (int t : terms) {
    const __int128 part = amount(t < 0 ? -t : t).raw();
    total += t < 0 ? -part : part;
  }
  return total;
}

Currency AnnexWindow::fieldsSum(int target, const std::vector<int>& terms) const {
  MoneySum sum;
  sum.add(fieldsTotal(terms));
  return *sum.value(def_.designCaption, fieldName(target));
}

Currency AnnexWindow::positiveFieldsSum(int target, const std::vector<int>& terms) const {
  const __int128 total = fieldsTotal(terms);
  if (total <= 0) return Currency();
  MoneySum sum;
  sum.add(total);
  return *sum.value(def_.designCaption, fieldName(target));
}

Currency AnnexWindow::absoluteFieldsSum(int target, const std::vector<int>& terms) const {
  const __int128 total = fieldsTotal(terms);
  MoneySum sum;
  sum.add(total < 0 ? -total : total);
  return *sum.value(def_.designCaption, fieldName(target));
}

Currency AnnexWindow::amountsSum(int target, std::initializer_list<Currency> terms) const {
  MoneySum sum;
  sum.add(exactSum(terms));
  return sum.value(def_.designCaption, fieldName(target)).value_or(Currency());
}

RuntimeError AnnexWindow::outOfRange(int target, bool below) const {
  return sumOutOfRange(def_.designCaption, fieldName(target), below);
}

void AnnexWindow::followHeaderEdits() {
  // The step has stored what the row changed: Guardar and Restaurar now speak of the
  // header's own unsaved edits only (a row still in edit in another grid keeps them on).
  if (!headerButtons_ || anyGridEditing()) return;
  btnGuardar->setEnabled(headerButtons_->first);
  btnRestaurar->setEnabled(headerButtons_->second);
  headerButtons_.reset();
}

QString AnnexWindow::storedText(int index) const {
  auto it = storedRow_.find(index);
  if (it == storedRow_.end()) return QString();
  const QVariant& v = it->second;
  if (v.isNull()) return QString();
  const FieldDef* f = fieldDef(index);
  switch (f ? f->kind : FieldKind::Text) {
    case FieldKind::Currency:
      return Currency::fromVariantOrZero(v).toString();
    case FieldKind::Date:
      if (v.metaType().id() == QMetaType::QDate && v.toDate().isValid())
        return dateText(v.toDate());
      return displayText(v);
    default:
      return displayText(v);
  }
}

void AnnexWindow::setStoredText(int index, const QString& text) {
  const FieldDef* f = fieldDef(index);
  QVariant v;
  switch (f ? f->kind : FieldKind::Text) {
    case FieldKind::Currency:
      if (const auto c = Currency::parse(text)) v = c->toVariant();
      break;
    case FieldKind::Numeric:
      if (const auto n = parseNumber(text)) v = *n;
      break;
    case FieldKind::Date:
      if (const auto d = parseDate(text)) v = *d;
      break;
    case FieldKind::List:
      v = text;
      break;
    default:
      if (!text.isEmpty()) v = text;
      break;
  }
  storedRow_[index] = v;
}

Currency AnnexWindow::storedAmount(int index) const {
  auto it = storedRow_.find(index);
  return it == storedRow_.end() ? Currency() : Currency::fromVariantOrZero(it->second);
}

}  // namespace q7305::annex
