#pragma once
// Writing a request's control number (KOR) in T_DATOS_KOR: the uniqueness check among the
// taxpayers of the request's format and the write run together in one serializable
// transaction, so that two offices can never give one number to two taxpayers. A
// transaction the server undid because a concurrent one came first is run again, a few
// times, after a short wait. No window: the entry shows what came of it.

#include <QString>

namespace q7305 {

class Connection;

struct ControlNumberWrite {
  int rows = 0;              // rows written
  bool requestFound = true;  // the request still exists (a new number only)
  QString otherTaxpayer;     // "RFC - NOMBRE" of another taxpayer's request holding it
  bool contended = false;    // every attempt lost to a concurrent write: nothing written
  bool refused = false;      // a number is stored, which the profile may not replace
  bool changed = false;      // the stored number is not the one the clerk saw: nothing written
  QString storedNumber;      // the number stored now, when changed (empty: none)
};

// Whether `profile` may replace a request's stored control number (ADMINISTRACION and
// SUPERVISION); the others only enter a number where there is none.
bool mayReplaceControlNumber(const QString& profile);
// The refusal told to a profile that may not replace the stored number.
QString controlNumberReplaceRefusal();

// The taxpayer ("RFC - NOMBRE") of another request of format `fmt` ("32" or "41") whose
// control number is `folio`, when that request belongs to another RFC than `id`; empty
// otherwise.
QString otherTaxpayerWithNumber(Connection& cn, const QString& fmt, const QString& id,
                                const QString& folio);
// True when request `id` of format `fmt` exists.
bool requestExists(Connection& cn, const QString& fmt, const QString& id);

// Stores `folio` as the control number of request `id` (inserting its row when it has
// none), or with `remove` clears it when it is the stored one; `user` is recorded. A
// `profile` that may not replace a number (mayReplaceControlNumber) only enters one where none
// is stored (else `refused`); the others replace only `seen`, the number the clerk saw on the
// request (empty: none), else `changed`. Throws DbError for any failure but a lost race.
ControlNumberWrite writeControlNumber(Connection& cn, const QString& id, const QString& folio,
                                      const QString& seen, const QString& user, bool remove,
                                      const QString& profile);

}  // namespace q7305
