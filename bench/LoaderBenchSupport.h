#pragma once
// What the request-file load benchmark needs beside the loader: the file of n annex rows
// (kept on disk between runs), the peak memory of one operation, and the anchors the load
// is compared with: a plain decipher of every line and a plain insert of the rows.

#include <libpq-fe.h>
#include <malloc.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSaveFile>
#include <QSqlDriver>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "base/ORBECriptoAPI.h"
#include "data/Connection.h"
#include "data/DatabaseBuilder.h"
#include "request/RequestFile.h"

namespace loaderbench {

using namespace q7305;

inline const QString kId = QStringLiteral("AAA010101AAA-20090315103000-32");
inline const QString kPhrase = QStringLiteral("WQPZ_K8812_583");
inline const char* const kAmountColumns =
    "ID_SOLICITUD, REMANENTE, NO_CONTROL, EJERCICIO_DEL, EJERCICIO_AL, TIPO_DEC, F_PRESENTA, "
    "NO_FOLIO, HISTORICO, ACTUALIZADO, CANTIDAD_COMPENSA, REMANENTE_COMPENSA";

// The values of annex row i, from which both the file and the anchors take them.
struct Row {
  QDate from, to, filed;
  qint64 amount;  // ten-thousandths
  explicit Row(int i)
      : from(QDate(2008, 1, 1).addDays(i % 365)),
        to(from.addDays(30)),
        filed(from.addDays(45)),
        amount(10'000LL * (i + 1) + 1234) {}
};

inline QString fileDate(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// The request file of one Formato 32 request with `rows` compensated amounts, written
// once per schema into the temporary folder and read from there on later runs.
inline QString requestFilePath(int rows) {
  const QString folder = QDir::tempPath() + QStringLiteral("/q7305_loader_bench");
  QDir().mkpath(folder);
  const QString path = QStringLiteral("%1/solicitud_%2_%3.ZPK")
                           .arg(folder)
                           .arg(rows)
                           .arg(DatabaseBuilder::fingerprint().left(12));
  if (QFile::exists(path)) return path;

  QStringList names, request;
  Connection cn;
  {
    QTemporaryDir dir;
    const QString db = dir.path() + QStringLiteral("/BDQ73.MDB");
    DatabaseBuilder::createFile(db, DatabaseKind::Oficina);
    cn.open(DatabaseBuilder::fileConnectionString(db));
    for (const ColumnInfo& c : cn.columns(QStringLiteral("T_SOLICITUD_32"))) {
      names << c.name;
      request << (c.name == u"ID_SOLICITUD"    ? kId
                  : c.name == u"CVE_UZOT"      ? QStringLiteral("15")
                  : c.name == u"RFC"           ? QStringLiteral("AAA010101AAA")
                  : c.name == u"NOMBRE"        ? QStringLiteral("CONTRIBUYENTE DE PRUEBA")
                  : c.name == u"MONTO_SOL_DEV" ? QStringLiteral("$1,234.50")
                  : c.name == u"CVE_TIPODEV"   ? QStringLiteral("101")
                                               : QString());
    }
    cn.close();
  }
  QStringList plain = {QStringLiteral(">>>>> T_SOLICITUD_32"), names.join(u'|'), request.join(u'|'),
                       QStringLiteral(">>>>> T_REMANENTES"),
                       QStringLiteral("ID_SOLICITUD|REMANENTE|NO_CONTROL|EJERCICIO_DEL|"
                                      "EJERCICIO_AL|TIPO_DEC|F_PRESENTA|NO_FOLIO|HISTORICO|"
                                      "ACTUALIZADO|CANTIDAD_COMPENSA|REMANENTE_COMPENSA|"
                                      "ID_REMANENTE|F_CAPTURA")};
  for (int i = 0; i < rows; ++i) {
    const Row r(i);
    plain << QStringList{kId,
                         QStringLiteral("S"),
                         QStringLiteral("CONTROL Nº %1").arg(i),
                         fileDate(r.from),
                         fileDate(r.to),
                         QStringLiteral("NORMAL"),
                         fileDate(r.filed),
                         QStringLiteral("F-%1").arg(i),
                         requestFileMoney(r.amount),
                         requestFileMoney(r.amount * 2),
                         requestFileMoney(r.amount / 2),
                         requestFileMoney(-r.amount),
                         QString::number(i),
                         QStringLiteral("01/01/2010 10:00:00")}
                 .join(u'|');
  }
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the request file");
  f.write(encipherRequestFile(plain, kPhrase));
  if (!f.commit()) throw std::runtime_error("cannot write the request file");
  return path;
}

// A file one line past the line cap: the tag and then the rows of the 20,000-row file over
// and over, 1,000,000 lines after the tag, written a piece at a time and kept beside it.
inline QString overCapFilePath(qsizetype lines) {
  const QString source = requestFilePath(20000);
  const QString path = QFileInfo(source).path() + QStringLiteral("/sobre_limite_%1_%2")
                                                      .arg(lines)
                                                      .arg(QFileInfo(source).fileName());
  if (QFile::exists(path)) return path;
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the request file");
  const QList<QByteArray> all = in.readAll().split('\n');
  QList<QByteArray> rows;
  for (qsizetype i = 1; i < all.size(); ++i)
    if (!all[i].isEmpty()) rows << all[i] + '\n';
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the file");
  QByteArray piece = all[0] + '\n';
  for (qsizetype i = 1; i < lines; ++i) {
    piece += rows[(i - 1) % rows.size()];
    if (piece.size() >= (1 << 20)) {
      out.write(piece);
      piece.clear();
    }
  }
  out.write(piece);
  if (!out.commit()) throw std::runtime_error("cannot write the file");
  return path;
}

// The growth of the resident size's high-water mark (VmHWM) during `op` over the resident
// size before it, the mark reset first (Linux: "5" to /proc/self/clear_refs); -1 when the
// mark cannot be reset.
template <typename Op>
double highWaterGrowth(Op&& op) {
  const auto status = [](const char* field) {
    long kb = -1;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
      char line[256];
      const size_t n = std::strlen(field);
      while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0) kb = std::strtol(line + n, nullptr, 10);
      std::fclose(f);
    }
    return kb;
  };
  malloc_trim(0);
  FILE* reset = std::fopen("/proc/self/clear_refs", "w");
  if (!reset) return -1;
  const bool cleared = std::fputs("5", reset) >= 0;
  if (std::fclose(reset) != 0 || !cleared) return -1;
  const long before = status("VmRSS:");
  op();
  const long peak = status("VmHWM:");
  if (before < 0 || peak < 0) return -1;
  return double(peak - before) * 1024.0;
}

inline QByteArray readAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the request file");
  return f.readAll();
}

// The largest resident size above the one at start, while the guard lives: the process'
// resident pages are read every few hundred microseconds by a thread of its own. Freed
// memory is handed back first so that an earlier run does not hide this one's growth.
class PeakMemory {
 public:
  PeakMemory() {
    malloc_trim(0);
    start_ = resident();
    peak_ = start_;
    sampler_ = std::thread([this] {
      while (!stop_.load(std::memory_order_relaxed)) {
        const long r = resident();
        if (r > peak_.load(std::memory_order_relaxed)) peak_.store(r, std::memory_order_relaxed);
        std::this_thread::sleep_for(std::chrono::microseconds(250));
      }
    });
  }
  ~PeakMemory() { stop(); }
  // Bytes above the start.
  double stop() {
    if (sampler_.joinable()) {
      stop_ = true;
      sampler_.join();
      const long r = resident();
      if (r > peak_) peak_ = r;
    }
    return double(peak_ - start_);
  }

 private:
  static long resident() {
    long size = 0, pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld %ld", &size, &pages) != 2) pages = 0;
      std::fclose(f);
    }
    return pages * 4096L;
  }
  long start_ = 0;
  std::atomic<long> peak_{0};
  std::atomic<bool> stop_{false};
  std::thread sampler_;
};

// ---- The anchors: what loading the file costs at the least ----

// Every line after the tag deciphered with OpenSSL alone (key made once), the plain
// bytes handed to `row` with the row's number (-1 for the lines before the amounts).
class PlainDecipher {
 public:
  PlainDecipher() {
    if (!initCryptoProviders()) throw std::runtime_error("no RC2");
    const QByteArray phrase = kPhrase.toLatin1();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(phrase.constData(), size_t(phrase.size()), digest, &length, EVP_md5(), nullptr);
    cipher_ = EVP_CIPHER_fetch(nullptr, "RC2-40-CBC", nullptr);
    ctx_ = EVP_CIPHER_CTX_new();
    static const unsigned char iv[8] = {};
    EVP_CipherInit_ex2(ctx_, cipher_, digest, iv, 0, nullptr);
  }
  ~PlainDecipher() {
    EVP_CIPHER_CTX_free(ctx_);
    EVP_CIPHER_free(cipher_);
  }
  template <typename F>
  void run(const QByteArray& bytes, F&& row) {
    static const unsigned char iv[8] = {};
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    int line = 0;
    while (p < end) {
      const char* eol = static_cast<const char*>(memchr(p, '\n', size_t(end - p)));
      if (!eol) eol = end;
      const char* last = eol > p && eol[-1] == '\r' ? eol - 1 : eol;
      if (line > 0) {
        const size_t n = size_t(last - p) / 2;
        hex_.resize(n);
        plain_.resize(n + 8);
        for (size_t i = 0; i < n; ++i) hex_[i] = char(nibble(p[2 * i]) << 4 | nibble(p[2 * i + 1]));
        int a = 0, b = 0;
        EVP_CipherInit_ex2(ctx_, nullptr, nullptr, iv, 0, nullptr);
        if (EVP_CipherUpdate(ctx_, reinterpret_cast<unsigned char*>(plain_.data()), &a,
                             reinterpret_cast<const unsigned char*>(hex_.data()), int(n)) != 1 ||
            EVP_CipherFinal_ex(ctx_, reinterpret_cast<unsigned char*>(plain_.data()) + a, &b) != 1)
          throw std::runtime_error("line does not decipher");
        row(line - 6, plain_.constData(), a + b);
      }
      ++line;
      p = eol + 1;
    }
  }

 private:
  static int nibble(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }
  EVP_CIPHER* cipher_ = nullptr;
  EVP_CIPHER_CTX* ctx_ = nullptr;
  QByteArray hex_, plain_;
};

inline sqlite3* sqliteHandle(Connection& cn) {
  const QVariant h = cn.database().driver()->handle();
  return *static_cast<sqlite3* const*>(h.constData());
}
inline PGconn* postgresHandle(Connection& cn) {
  const QVariant h = cn.database().driver()->handle();
  return *static_cast<PGconn* const*>(h.constData());
}

inline void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

// Database file: the deciphered file, then one prepared INSERT per row on SQLite's own
// handle, the request's row and the file's text, in one transaction.
inline void sqliteAnchor(Connection& cn, const QByteArray& bytes) {
  sqlite3* h = sqliteHandle(cn);
  auto exec = [h](const char* sql) {
    check(sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == 0, sql);
  };
  exec("BEGIN IMMEDIATE");
  sqlite3_stmt* insert = nullptr;
  const QByteArray sql = QByteArray("INSERT INTO T_REMANENTES (") + kAmountColumns +
                         ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?)";
  check(sqlite3_prepare_v2(h, sql.constData(), -1, &insert, nullptr) == 0, "prepare");
  const QByteArray id = kId.toUtf8();
  char text[64], from[16], to[16], filed[16], folio[32];
  PlainDecipher decipher;
  decipher.run(bytes, [&](int i, const char*, int) {
    if (i < 0) return;
    const Row r(i);
    std::snprintf(text, sizeof text, "CONTROL N\xC2\xBA %d", i);
    std::snprintf(folio, sizeof folio, "F-%d", i);
    std::snprintf(from, sizeof from, "%04d-%02d-%02d", r.from.year(), r.from.month(), r.from.day());
    std::snprintf(to, sizeof to, "%04d-%02d-%02d", r.to.year(), r.to.month(), r.to.day());
    std::snprintf(filed, sizeof filed, "%04d-%02d-%02d", r.filed.year(), r.filed.month(),
                  r.filed.day());
    sqlite3_bind_text(insert, 1, id.constData(), int(id.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, "S", 1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 3, text, -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 4, from, -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 5, to, -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 6, "NORMAL", 6, SQLITE_STATIC);
    sqlite3_bind_text(insert, 7, filed, -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 8, folio, -1, SQLITE_STATIC);
    sqlite3_bind_int64(insert, 9, r.amount);
    sqlite3_bind_int64(insert, 10, r.amount * 2);
    sqlite3_bind_int64(insert, 11, r.amount / 2);
    sqlite3_bind_int64(insert, 12, -r.amount);
    check(sqlite3_step(insert) == SQLITE_DONE, "insert");
    sqlite3_reset(insert);
  });
  sqlite3_finalize(insert);
  sqlite3_stmt* one = nullptr;
  check(sqlite3_prepare_v2(h,
                           "INSERT INTO T_SOLICITUD_32 (ID_SOLICITUD, CVE_UZOT, RFC, NOMBRE) "
                           "VALUES (?, 15, 'AAA010101AAA', 'CONTRIBUYENTE DE PRUEBA')",
                           -1, &one, nullptr) == 0,
        "prepare");
  sqlite3_bind_text(one, 1, id.constData(), int(id.size()), SQLITE_STATIC);
  check(sqlite3_step(one) == SQLITE_DONE, "request");
  sqlite3_finalize(one);
  check(sqlite3_prepare_v2(h, "INSERT INTO T_ARCHIVOS (ID_ARCHIVO, CONTENIDO) VALUES (?, ?)", -1,
                           &one, nullptr) == 0,
        "prepare");
  sqlite3_bind_text(one, 1, id.constData(), int(id.size()), SQLITE_STATIC);
  sqlite3_bind_text(one, 2, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
  check(sqlite3_step(one) == SQLITE_DONE, "file");
  sqlite3_finalize(one);
  exec("COMMIT");
}

// A statement on the server's own handle; a COPY leaves the connection taking its rows.
inline void pgExec(PGconn* c, const char* sql) {
  PGresult* r = PQexec(c, sql);
  const auto status = PQresultStatus(r);
  PQclear(r);
  check(status == PGRES_COMMAND_OK || status == PGRES_COPY_IN, sql);
}

// The rows of T_REMANENTES as COPY text, sent in pieces of 64 KiB: the two server anchors'
// one way of storing the rows.
class RemanentesCopy {
 public:
  explicit RemanentesCopy(PGconn* c) : c_(c), id_(kId.toUtf8()) {
    pgExec(c_,
           "COPY \"T_REMANENTES\" (\"ID_SOLICITUD\", \"REMANENTE\", \"NO_CONTROL\", "
           "\"EJERCICIO_DEL\", \"EJERCICIO_AL\", \"TIPO_DEC\", \"F_PRESENTA\", \"NO_FOLIO\", "
           "\"HISTORICO\", \"ACTUALIZADO\", \"CANTIDAD_COMPENSA\", \"REMANENTE_COMPENSA\") FROM "
           "STDIN");
    buffer_.reserve(1 << 16);
  }
  void add(int i) {
    const Row r(i);
    char m1[32], m2[32], m3[32], m4[32], line[512];
    money(r.amount, m1, sizeof m1);
    money(r.amount * 2, m2, sizeof m2);
    money(r.amount / 2, m3, sizeof m3);
    money(-r.amount, m4, sizeof m4);
    const int n = std::snprintf(
        line, sizeof line,
        "%s\tS\tCONTROL N\xC2\xBA %d\t%04d-%02d-%02d\t%04d-%02d-%02d\tNORMAL\t%04d-%02d-%02d\tF-%d"
        "\t%s\t%s\t%s\t%s\n",
        id_.constData(), i, r.from.year(), r.from.month(), r.from.day(), r.to.year(), r.to.month(),
        r.to.day(), r.filed.year(), r.filed.month(), r.filed.day(), i, m1, m2, m3, m4);
    buffer_.append(line, n);
    if (buffer_.size() > (1 << 16) - 512) {
      check(PQputCopyData(c_, buffer_.constData(), int(buffer_.size())) == 1, "copy");
      buffer_.clear();
    }
  }
  void finish() {
    check(PQputCopyData(c_, buffer_.constData(), int(buffer_.size())) == 1, "copy");
    check(PQputCopyEnd(c_, nullptr) == 1, "copy end");
    PGresult* r = PQgetResult(c_);
    const bool copied = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    while ((r = PQgetResult(c_)) != nullptr) PQclear(r);
    check(copied, "copy");
  }

 private:
  static void money(qint64 u, char* out, size_t n) {
    const qint64 a = u < 0 ? -u : u;
    std::snprintf(out, n, "%s%lld.%04lld", u < 0 ? "-" : "", a / 10000, a % 10000);
  }
  PGconn* c_;
  QByteArray id_;
  QByteArray buffer_;
};

// Database server: the deciphered file, then COPY of the rows, the request's row and the
// file's text, in one transaction.
inline void postgresAnchor(Connection& cn, const QByteArray& bytes) {
  PGconn* c = postgresHandle(cn);
  pgExec(c, "BEGIN");
  RemanentesCopy copy(c);
  PlainDecipher decipher;
  decipher.run(bytes, [&](int i, const char*, int) {
    if (i < 0) return;
    copy.add(i);
  });
  copy.finish();
  const QByteArray id = kId.toUtf8();
  const char* values[2] = {id.constData(), bytes.constData()};
  PGresult* r =
      PQexecParams(c,
                   "INSERT INTO \"T_SOLICITUD_32\" (\"ID_SOLICITUD\", \"CVE_UZOT\", \"RFC\", "
                   "\"NOMBRE\") VALUES ($1, 15, 'AAA010101AAA', 'CONTRIBUYENTE DE PRUEBA')",
                   1, nullptr, values, nullptr, nullptr, 0);
  check(PQresultStatus(r) == PGRES_COMMAND_OK, "request");
  PQclear(r);
  const int lengths[2] = {int(id.size()), int(bytes.size())};
  r = PQexecParams(c, "INSERT INTO \"T_ARCHIVOS\" (\"ID_ARCHIVO\", \"CONTENIDO\") VALUES ($1, $2)",
                   2, nullptr, values, lengths, nullptr, 0);
  check(PQresultStatus(r) == PGRES_COMMAND_OK, "file");
  PQclear(r);
  pgExec(c, "COMMIT");
}

// ---- The rows-only anchors: the rows of the file stored and nothing else ----

// Database file: one prepared INSERT per row on SQLite's own handle, in one transaction.
inline void sqliteRowsAnchor(Connection& cn, int rows) {
  sqlite3* h = sqliteHandle(cn);
  check(sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == 0, "begin");
  sqlite3_stmt* insert = nullptr;
  const QByteArray sql = QByteArray("INSERT INTO T_REMANENTES (") + kAmountColumns +
                         ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?)";
  check(sqlite3_prepare_v2(h, sql.constData(), -1, &insert, nullptr) == 0, "prepare");
  const QByteArray id = kId.toUtf8();
  char text[64], from[16], to[16], filed[16], folio[32];
  for (int i = 0; i < rows; ++i) {
    const Row r(i);
    std::snprintf(text, sizeof text, "CONTROL N\xC2\xBA %d", i);
    std::snprintf(folio, sizeof folio, "F-%d", i);
    std::snprintf(from, sizeof from, "%04d-%02d-%02d", r.from.year(), r.from.month(), r.from.day());
    std::snprintf(to, sizeof to, "%04d-%02d-%02d", r.to.year(), r.to.month(), r.to.day());
    std::snprintf(filed, sizeof filed, "%04d-%02d-%02d", r.filed.year(), r.filed.month(),
                  r.filed.day());
    sqlite3_bind_text(insert, 1, id.constData(), int(id.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, "S", 1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 3, text, -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 4, from, -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 5, to, -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 6, "NORMAL", 6, SQLITE_STATIC);
    sqlite3_bind_text(insert, 7, filed, -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 8, folio, -1, SQLITE_STATIC);
    sqlite3_bind_int64(insert, 9, r.amount);
    sqlite3_bind_int64(insert, 10, r.amount * 2);
    sqlite3_bind_int64(insert, 11, r.amount / 2);
    sqlite3_bind_int64(insert, 12, -r.amount);
    check(sqlite3_step(insert) == SQLITE_DONE, "insert");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == 0, "commit");
}

// Database server: COPY of the rows, in one transaction.
inline void postgresRowsAnchor(Connection& cn, int rows) {
  PGconn* c = postgresHandle(cn);
  pgExec(c, "BEGIN");
  RemanentesCopy copy(c);
  for (int i = 0; i < rows; ++i) copy.add(i);
  copy.finish();
  pgExec(c, "COMMIT");
}

}  // namespace loaderbench
