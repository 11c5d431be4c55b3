// The database tool: creates a fresh database file, or loads a PostgreSQL database, from
// the SQL files of db/ built into the program.
//
//   q7305db create-file --kind contribuyente|oficina PATH
//   q7305db create-server --kind oficina --host HOST[:PORT] --user USER --database NAME
//   q7305db upgrade PATH
//   q7305db upgrade --host HOST[:PORT] --user USER --database NAME
//   q7305db fingerprint
//
// upgrade brings a database built by an earlier program to this program's schema, keeping
// its rows (see DatabaseUpgrade); nothing is done when it records this program's fingerprint
// and digest of db/ and holds every table, column, view, index and cascade trigger of db/, and
// a database of a newer program, another program's (neither the schema record nor a request
// table), an empty file or a read-only one is refused untouched (exit status 1).
//
// Office accounts' first passwords (create-file and create-server alike) are read from
// standard input, one line per account in the order the prompt names them, or typed at the
// prompt without echo, before anything is created; the server password, when the server asks
// for one, from the environment variable PGPASSWORD (the tool prompts for none). Nothing
// secret is taken from the command line.

#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

#include "data/DatabaseBuilder.h"
#include "data/DatabaseUpgrade.h"

using namespace q7305;

namespace {

int usage() {
  std::cerr << "Uso:\n"
               "  q7305db create-file --kind contribuyente|oficina RUTA\n"
               "  q7305db create-server --kind contribuyente|oficina --host HOST[:PUERTO] "
               "--user USUARIO --database NOMBRE\n"
               "  q7305db upgrade RUTA\n"
               "  q7305db upgrade --host HOST[:PUERTO] --user USUARIO --database NOMBRE\n"
               "  q7305db fingerprint\n";
  return 2;
}

// One line from standard input; without echo when it is a terminal.
QString readSecret(const QString& prompt) {
  const bool tty = isatty(STDIN_FILENO);
  if (tty) std::cerr << prompt.toStdString() << std::flush;
  termios old{};
  if (tty) {
    tcgetattr(STDIN_FILENO, &old);
    termios quiet = old;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string line;
  const bool ok = bool(std::getline(std::cin, line));
  if (tty) {
    tcsetattr(STDIN_FILENO, TCSANOW, &old);
    std::cerr << "\n";
  }
  if (!ok) return QString();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return QString::fromStdString(line);
}

QList<FirstPassword> readPasswords() {
  QList<FirstPassword> out;
  for (const QString& uid : DatabaseBuilder::officeAccounts()) {
    const QString pw = readSecret(QStringLiteral("Contraseña inicial de %1: ").arg(uid));
    if (pw.trimmed().isEmpty())
      throw DbError(-1, QStringLiteral("q7305db"),
                    QStringLiteral("Falta la contraseña de %1 (una línea por cuenta).").arg(uid));
    out.append({uid, pw});
  }
  return out;
}

QString serverHost(const QString& host) {
  return parseConnectionString(QStringLiteral("Provider=SQLOLEDB;Data Source=%1;").arg(host)).host;
}
int serverPort(const QString& host) {
  return parseConnectionString(QStringLiteral("Provider=SQLOLEDB;Data Source=%1;").arg(host)).port;
}

int upgrade(const QString& connectionString, const QString& target, bool file) {
  if (file && !QFileInfo(target).isFile()) {
    std::cerr << "Error: no existe el archivo " << target.toStdString() << "\n";
    return 1;
  }
  if (file) {
    const QFileInfo fi(target);
    // SQLite takes an empty file for an empty database; it is none (a failed copy, a full
    // disk), and an upgrade would build an empty one in its place.
    if (fi.size() == 0)
      throw DbError(-2147467259, QStringLiteral("SQLite"),
                    QStringLiteral("El archivo no es una base de datos válida. El archivo %1 "
                                   "está vacío; no se cambió nada.")
                        .arg(target));
    // Its folder as the system reads the path (a link, then ".."), as the connection opens it.
    if (!fi.isWritable() ||
        !QFileInfo(QFileInfo(absolutePathAsWritten(target)).path()).isWritable())
      throw DbError(-2147467259, QStringLiteral("SQLite"),
                    QStringLiteral("El archivo %1 (o su carpeta) es de solo lectura: no se puede "
                                   "actualizar. Dé permiso de escritura y vuelva a intentarlo; no "
                                   "se cambió nada.")
                        .arg(target));
  }
  Connection cn;
  cn.open(connectionString);
  DatabaseUpgrade::refuseForeign(cn);
  // This program's fingerprint without its digest (a partial restore, an edit by hand) still
  // goes through the upgrade, which records the digest: without it a program built from
  // another db/ under the same number would take the database over unrefused. So does one
  // that lacks a table, a column, a view, an index or a cascade trigger another program took
  // away.
  if (DatabaseUpgrade::recordedFingerprint(cn) == DatabaseBuilder::fingerprint() &&
      DatabaseUpgrade::recordedSchemaDigest(cn) == DatabaseBuilder::schemaDigest() &&
      DatabaseUpgrade::missingObjects(cn).isEmpty()) {
    std::cout << "La base de datos " << target.toStdString() << " ya está al día.\n";
    return 0;
  }
  const UpgradeReport r = DatabaseUpgrade::upgrade(cn);
  const auto list = [](const QStringList& l) {
    return l.isEmpty() ? std::string("ninguna") : l.join(QStringLiteral(", ")).toStdString();
  };
  std::cout << "Base de datos actualizada: " << target.toStdString() << "\n"
            << "  tablas creadas: " << list(r.created) << "\n"
            << "  tablas rehechas con sus filas: " << list(r.rebuilt) << "\n"
            << "  catálogos del programa al día: " << list(r.catalogs) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) return usage();
  const QString command = args.takeFirst();
  QString kindText;
  QString host;
  QString user;
  QString database;
  QStringList rest;
  while (!args.isEmpty()) {
    const QString a = args.takeFirst();
    auto value = [&]() -> QString { return args.isEmpty() ? QString() : args.takeFirst(); };
    if (a == u"--kind")
      kindText = value();
    else if (a == u"--host")
      host = value();
    else if (a == u"--user")
      user = value();
    else if (a == u"--database")
      database = value();
    else
      rest << a;
  }
  try {
    if (command == u"fingerprint") {
      std::cout << DatabaseBuilder::fingerprint().toStdString() << "\n";
      return 0;
    }
    if (command == u"upgrade") {
      QString target;
      if (!rest.isEmpty() || !host.isEmpty()) {
        if (rest.size() == 1 && host.isEmpty() && user.isEmpty() && database.isEmpty())
          target = rest.front();
        else if (rest.isEmpty() && !host.isEmpty() && !user.isEmpty() && !database.isEmpty())
          target = database;
      }
      if (target.isEmpty()) return usage();
      // No password in a server's string: the client library takes PGPASSWORD itself, and a
      // password holding ".MDB" or ';' would make the string a file's or end its pair.
      return upgrade(host.isEmpty()
                         ? DatabaseBuilder::fileConnectionString(target)
                         : DatabaseBuilder::serverConnectionString(
                               serverHost(host), serverPort(host), database, user, QString()),
                     target, host.isEmpty());
    }
    DatabaseKind kind;
    if (kindText == u"contribuyente")
      kind = DatabaseKind::Contribuyente;
    else if (kindText == u"oficina")
      kind = DatabaseKind::Oficina;
    else
      return usage();
    // A path it would refuse is refused before the passwords are asked for.
    if (command == u"create-file" && rest.size() == 1) DatabaseBuilder::checkNewFile(rest.front());
    const QList<FirstPassword> passwords =
        kind == DatabaseKind::Oficina ? readPasswords() : QList<FirstPassword>();
    if (command == u"create-file") {
      if (rest.size() != 1) return usage();
      DatabaseBuilder::createFile(rest.front(), kind, passwords);
      std::cout << "Base de datos creada: " << rest.front().toStdString() << "\n";
      return 0;
    }
    if (command == u"create-server") {
      if (host.isEmpty() || user.isEmpty() || database.isEmpty() || !rest.isEmpty()) return usage();
      // The password stays out of the connection string, as upgrade's does.
      ConnectionSpec server =
          parseConnectionString(QStringLiteral("Provider=SQLOLEDB;Data Source=%1;").arg(host));
      server.user = user;
      server.database = QStringLiteral("postgres");
      DatabaseBuilder::createPostgres(server, database, kind, passwords);
      std::cout << "Base de datos creada: " << database.toStdString() << "\n";
      return 0;
    }
    return usage();
  } catch (const DbError& e) {
    std::cerr << "Error: " << e.number() << "\n"
              << e.source().toStdString() << "\n"
              << e.description().toStdString() << "\n";
    return 1;
  }
}
