#pragma once
// No box waits on the user while a database transaction is open. Installed as the scripted
// UI's onMessage, this checks at every box shown that the session's connection `cn` is in no
// transaction and that another user's write goes through at once: on the database file any
// write, waiting about half a second on a busy file; on the server `write` (an UPDATE or
// DELETE of the request row, or of the row being stored or deleted), waiting about 700 ms on
// its locks. The write runs in a transaction of its own and is undone.
//
//   ui().reset();
//   test::freeAtEveryBox(cn(), test::requestRowDelete(gsIdSolicitud));
//   ... the store or delete whose boxes are checked
//
// ui().reset() drops it; install it again after each reset.

#include <QString>
#include <QVariantList>
#include <functional>

#include "base/UiServices.h"
#include "data/Connection.h"

namespace q7305::test {

struct ProbeWrite {
  QString sql;
  QVariantList params;
};

// A delete of request `id`'s row (T_SOLICITUD_32 or _41 by its last two characters).
ProbeWrite requestRowDelete(const QString& id);

// Installs the check as the scripted UI's onMessage (it replaces any other); `alsoAtEachBox`,
// when given, runs first at each box (what the screen shows by then, say).
void freeAtEveryBox(Connection& cn, ProbeWrite write,
                    std::function<void(const MessageCall&)> alsoAtEachBox = {});

}  // namespace q7305::test
