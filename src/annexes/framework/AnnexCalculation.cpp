// The fields as the formulas read and write them, and the calculation on screen. A sum of
// stored rows past money's range (rows of an earlier program, which the grids let be mended)
// leaves empty only the fields computed from it: the calculation gives way to it
// (PastSumsGiveWay) and goes on with the fields that do not read it.

#include <QScopedValueRollback>

#include "annexes/framework/AnnexSums.h"
#include "annexes/framework/AnnexWindow.h"
#include "base/Runtime.h"
#include "controls/CatalogCombo.h"
#include "controls/CurrencyEdit.h"
#include "controls/DateCombo.h"
#include "controls/FilteredLineEdit.h"
#include "controls/MaskedEdit.h"
#include "data/DbError.h"

namespace q7305::annex {

QString AnnexWindow::fieldText(int index) const {
  noteRead(index);
  if (fromStored_) return storedText(index);
  QWidget* w = field(index);
  if (auto* e = qobject_cast<CurrencyEdit*>(w)) return e->text();
  if (auto* e = qobject_cast<MaskedEdit*>(w)) return e->clipText();
  if (auto* e = qobject_cast<FilteredLineEdit*>(w)) return e->text();
  if (auto* e = qobject_cast<DateCombo*>(w)) return e->text();
  if (auto* e = qobject_cast<CatalogCombo*>(w)) return e->text();
  return QString();
}

void AnnexWindow::setFieldText(int index, const QString& text) {
  noteSet(index);
  writeText(index, text);
}

void AnnexWindow::writeText(int index, const QString& text) {
  if (fromStored_) return setStoredText(index, text);
  QWidget* w = field(index);
  if (auto* e = qobject_cast<CurrencyEdit*>(w))
    e->setText(text);
  else if (auto* e = qobject_cast<MaskedEdit*>(w))
    e->setText(text);
  else if (auto* e = qobject_cast<FilteredLineEdit*>(w)) {
    e->setText(text);
    // A long text the program puts in (a composed address) shows from its start.
    e->setCursorPosition(0);
  } else if (auto* e = qobject_cast<DateCombo*>(w))
    e->setText(text);
  else if (auto* e = qobject_cast<CatalogCombo*>(w))
    e->setText(text);
}

Currency AnnexWindow::amount(int index) const {
  noteRead(index);
  if (fromStored_) return storedAmount(index);
  if (auto* e = qobject_cast<CurrencyEdit*>(field(index))) return e->amount().value_or(Currency());
  return Currency::parse(fieldText(index)).value_or(Currency());
}

void AnnexWindow::setAmount(int index, Currency value) {
  noteSet(index);
  if (fromStored_) {
    storedRow_[index] = value.toVariant();
    return;
  }
  if (auto* e = qobject_cast<CurrencyEdit*>(field(index)))
    e->setAmount(value);
  else
    writeText(index, value.toString());
}

void AnnexWindow::noteRead(int index) const {
  if (!givingWay_ || !cannotGive_.count(index)) return;
  if (PastSumsGiveWay* giving = PastSumsGiveWay::current()) giving->readEmptied();
}

void AnnexWindow::noteSet(int index) {
  if (!givingWay_) return;
  PastSumsGiveWay* giving = PastSumsGiveWay::current();
  // What the formula read since the field before was set is what this field is computed from.
  if (giving && giving->takePending())
    cannotGive_.insert(index);
  else
    cannotGive_.erase(index);
  setOrder_.push_back(index);
}

namespace {
// A field's value as two runs compare it.
QString comparable(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return QStringLiteral("\x01");
  if (Currency::holds(v)) return QString::number(v.value<Currency>().raw());
  return v.toString();
}
}  // namespace

AnnexWindow::GivenWay AnnexWindow::calculateGivingWay(
    const std::function<void()>& fresh, const std::function<std::map<int, QVariant>()>& values) {
  struct Run {
    std::set<int> cannotGive;
    std::vector<int> order;
    std::optional<RuntimeError> past;
    std::exception_ptr failure;
  };
  const auto run = [&](Currency standIn) {
    fresh();
    Run r;
    {
      PastSumsGiveWay giving(standIn);
      const QScopedValueRollback<bool> on(givingWay_, true);
      cannotGive_.clear();
      setOrder_.clear();
      try {
        calculate();
      } catch (const RuntimeError&) {
        // Maybe of the stand-in; a failed read is told as what it is.
        r.failure = std::current_exception();
      }
      r.past = giving.firstPast();
    }
    r.cannotGive = std::exchange(cannotGive_, {});
    r.order = std::exchange(setOrder_, {});
    return r;
  };
  GivenWay out;
  std::vector<Run> runs;
  runs.push_back(run(Currency()));
  if (!runs.front().past) {
    if (runs.front().failure) std::rethrow_exception(runs.front().failure);
    return out;
  }
  out.past = runs.front().past;
  // A formula may carry the sum in a value of its own to a later field, and round it, clamp it
  // or compare it on the way: runs with stand-ins far apart and of both signs show every field
  // that moves with it.
  std::vector<std::map<int, QVariant>> given{values()};
  for (const Currency standIn : {Currency::fromUnits(1), Currency::fromUnits(1'000'000'000),
                                 Currency::fromUnits(-3'000'000'007LL)}) {
    runs.push_back(run(standIn));
    given.push_back(values());
  }
  std::set<int> set;
  for (const Run& r : runs) {
    out.cannotGive.insert(r.cannotGive.begin(), r.cannotGive.end());
    set.insert(r.order.begin(), r.order.end());
  }
  for (const Run& r : runs) {
    if (!r.failure) continue;
    // Stopped after the sum past the range, maybe by its stand-in: what it had not reached
    // cannot be given either.
    const std::set<int> reached(r.order.begin(), r.order.end());
    for (int i : set)
      if (!reached.count(i)) out.cannotGive.insert(i);
    out.reached = set;
  }
  for (size_t k = 1; k < given.size(); ++k)
    for (const auto& [index, value] : given.front()) {
      const auto it = given[k].find(index);
      if (it == given[k].end() || comparable(it->second) != comparable(value))
        out.cannotGive.insert(index);
    }
  return out;
}

bool AnnexWindow::ps_CamposCalculados() {
  if (!canEdit() && !def_.calculateForAllProfiles) return true;
  // Computed values are no user change.
  const QScopedValueRollback<bool> showing(showing_, true);
  try {
    // A second run reads no sum again.
    const SumsOfOneStore once;
    const GivenWay given = calculateGivingWay([] {},
                                              [this] {
                                                std::map<int, QVariant> shown;
                                                for (const FieldDef& f : def_.fields)
                                                  shown[f.index] = fieldText(f.index);
                                                return shown;
                                              });
    pastSumFields_ = given.cannotGive;
    if (given.past) {
      // What reads a sum past the range shows empty; the sum is told.
      for (int i : given.cannotGive) writeText(i, QString());
      calculationFailed(given.past->number(), given.past->source(), given.past->description());
      return false;
    }
  } catch (const RuntimeError& e) {
    calculationFailed(e.number(), e.source(), e.description());
    return false;
  } catch (const DbError& e) {
    calculationFailed(e.number(), e.source(), e.description());
    return false;
  } catch (const std::exception& e) {
    calculationFailed(RuntimeError::kInternal, kProgramSource, QString::fromUtf8(e.what()));
    return false;
  }
  shownCalculationFailure_.clear();
  return true;
}

}  // namespace q7305::annex
