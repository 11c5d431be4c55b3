/*
 * Turns the text of a report template into a ReportTemplate, or throws ReportError. load reads the
 * file and hands its text to parse, which walks the lines once with the current section as its
 * state. Lines of key sections are checked and stored at once, while lines of query and HTML
 * sections gather in a block that is stored when the next header or the end of the text arrives. A
 * subreport is put together from two sections that may come in either order, so whether it is
 * complete is checked after the last line.
 */
#include "reports/ReportTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include "reports/ReportError.h"

namespace q7305 {

namespace {

// State of the parser. None lasts until the first header; Report, Formulas, Subreports and Totals
// hold "name = value" lines, and the rest collect raw lines for flush.
enum class Section {
  None,
  Report,
  Formulas,
  Subreports,
  Totals,
  Query,
  SubQuery,
  Header,
  Footer,
  Layout
};

// Being noreturn, it lets the checks in parse run straight on: the code after a failed check is
// never reached.
[[noreturn]] void syntaxError(const QString& name, int line, const QString& what) {
  throw ReportError(ReportError::kTemplateSyntax,
                    QStringLiteral("Reporte %1, línea %2: %3").arg(name).arg(line).arg(what));
}

bool isIdentifier(const QString& s) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  return re.match(s).hasMatch();
}

// Admits one optional qualifier: "R_ANEXO_32.ID_SOLICITUD" passes, "A.B.C" and "A." do not.
bool isColumnName(const QString& s) {
  static const QRegularExpression re(
      QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
  return re.match(s).hasMatch();
}

// Makes one line of SQL. Whole-line "--" comments must go before the join, since on a single line
// they would comment out all the text after them; for the same reason a comment in a template has
// to stand on its own line.
QString joinQuery(const QStringList& lines) {
  QStringList kept;
  for (const QString& l : lines) {
    const QString t = l.trimmed();
    if (t.isEmpty() || t.startsWith(QStringLiteral("--"))) continue;
    kept << t;
  }
  return kept.join(QLatin1Char(' '));
}

}  // namespace

// The pointer leads into the vector, so it must not be kept across a push_back to subreports.
// Returns null when the name is unknown.
const ReportTemplate::Subreport* ReportTemplate::subreport(const QString& n) const {
  for (const auto& s : subreports)
    if (s.name.compare(n, Qt::CaseInsensitive) == 0) return &s;
  return nullptr;
}

ReportTemplate::Formula* ReportTemplate::formula(const QString& n) {
  for (auto& f : formulas)
    if (f.name.compare(n, Qt::CaseInsensitive) == 0) return &f;
  return nullptr;
}

const ReportTemplate::Total* ReportTemplate::total(const QString& n) const {
  for (const auto& s : totals)
    if (s.name.compare(n, Qt::CaseInsensitive) == 0) return &s;
  return nullptr;
}

const ReportTemplate::Formula* ReportTemplate::formula(const QString& n) const {
  // Shares the one lookup; the overload it calls changes nothing, and the result is const again on
  // return.
  return const_cast<ReportTemplate*>(this)->formula(n);
}

ReportTemplate ReportTemplate::load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw ReportError(
        ReportError::kUnreadableTemplate,
        QStringLiteral("No se pudo leer el reporte %1: %2").arg(path, file.errorString()));
  const QByteArray bytes = file.readAll();
  // Only the file name, without its folder, goes into the messages of parse.
  return parse(QString::fromUtf8(bytes), QFileInfo(path).fileName());
}

ReportTemplate ReportTemplate::parse(const QString& text, const QString& name) {
  // A header must start in the first column, with its word in lower case. This holds inside HTML
  // blocks too: a line that is just "[note]" is read as a header and rejected as unknown, whereas
  // the same text after a leading blank stays content.
  static const QRegularExpression sectionRe(
      QStringLiteral("^\\[([a-z]+)(?: +([A-Za-z0-9_]+))?\\]\\s*$"));
  ReportTemplate t;
  t.name = name;
  Section section = Section::None;
  QStringList block;
  QString subQueryName;
  // Names that already had a [query NAME] section. Kept apart from t.subreports, where a name may
  // stand merely because [subreports] declared it, which is no repetition.
  QStringList subQueryNames;
  bool haveQuery = false;
  bool haveLayout = false;

  // Stores the collected block in the field of the section being left. It reads section and
  // subQueryName by reference, so it has to run before either one changes. For key sections there
  // is nothing to store.
  auto flush = [&]() {
    switch (section) {
      case Section::Query:
        t.query = joinQuery(block);
        break;
      case Section::SubQuery: {
        // Found when [subreports] came first: the entry has its link and gets its query here.
        // Otherwise an entry with an empty link is added, for a later [subreports] line to fill.
        auto* s = const_cast<Subreport*>(t.subreport(subQueryName));
        if (s) {
          s->query = joinQuery(block);
        } else {
          t.subreports.push_back({subQueryName, QString(), joinQuery(block)});
        }
        break;
      }
      case Section::Header:
        t.header = block.join(QLatin1Char('\n'));
        break;
      case Section::Footer:
        t.footer = block.join(QLatin1Char('\n'));
        break;
      case Section::Layout:
        t.layout = block.join(QLatin1Char('\n'));
        break;
      default:
        break;
    }
    block.clear();
  };

  const QStringList lines = text.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    // Splitting at LF leaves the CR of a CR LF file on the line; without this it would end up in
    // the HTML blocks.
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    const int lineNo = i + 1;
    const auto m = sectionRe.match(line);
    if (m.hasMatch()) {
      flush();
      const QString kind = m.captured(1);
      const QString arg = m.captured(2);
      if (kind == QLatin1String("query") && arg.isEmpty()) {
        section = Section::Query;
        haveQuery = true;
      } else if (kind == QLatin1String("query")) {
        if (subQueryNames.contains(arg, Qt::CaseInsensitive))
          syntaxError(name, lineNo, QStringLiteral("la consulta %1 está repetida").arg(arg));
        subQueryNames << arg;
        section = Section::SubQuery;
        subQueryName = arg;
      } else if (!arg.isEmpty()) {
        // Only "query" takes a name, so "[layout X]" fails here.
        syntaxError(name, lineNo, QStringLiteral("sección desconocida: %1").arg(line.trimmed()));
      } else if (kind == QLatin1String("report")) {
        section = Section::Report;
      } else if (kind == QLatin1String("formulas")) {
        section = Section::Formulas;
      } else if (kind == QLatin1String("subreports")) {
        section = Section::Subreports;
      } else if (kind == QLatin1String("totals")) {
        section = Section::Totals;
      } else if (kind == QLatin1String("header")) {
        section = Section::Header;
      } else if (kind == QLatin1String("footer")) {
        section = Section::Footer;
      } else if (kind == QLatin1String("layout")) {
        section = Section::Layout;
        haveLayout = true;
      } else {
        syntaxError(name, lineNo, QStringLiteral("sección desconocida: %1").arg(line.trimmed()));
      }
      continue;
    }

    const QString trimmed = line.trimmed();
    const bool keySection = section == Section::None || section == Section::Report ||
                            section == Section::Formulas || section == Section::Subreports ||
                            section == Section::Totals;
    // Block lines are kept untrimmed, blank ones included, and before the comment test below: a
    // line of CSS starting with "#" in the layout must not be dropped as a comment.
    if (!keySection) {
      block << line;
      continue;
    }
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')) ||
        trimmed.startsWith(QLatin1Char(';')))
      continue;
    if (section == Section::None)
      syntaxError(name, lineNo, QStringLiteral("texto fuera de una sección"));
    // The first "=" separates, so a value may contain more: "F = a=b" gives key "F" and value
    // "a=b".
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) syntaxError(name, lineNo, QStringLiteral("se esperaba nombre = valor"));
    const QString key = line.left(eq).trimmed();
    const QString value = line.mid(eq + 1).trimmed();

    if (section == Section::Formulas) {
      if (!isIdentifier(key))
        syntaxError(name, lineNo, QStringLiteral("nombre de fórmula no válido: %1").arg(key));
      // The lookup ignores case, so "Total" and "TOTAL" count as the same formula.
      if (t.formula(key))
        syntaxError(name, lineNo, QStringLiteral("fórmula repetida: %1").arg(key));
      t.formulas.push_back({key, value});
    } else if (section == Section::Subreports) {
      if (!isIdentifier(key))
        syntaxError(name, lineNo, QStringLiteral("nombre de subreporte no válido: %1").arg(key));
      if (!isColumnName(value))
        syntaxError(name, lineNo, QStringLiteral("columna de enlace no válida: %1").arg(value));
      if (auto* s = const_cast<Subreport*>(t.subreport(key))) {
        // An empty link means that flush created the entry from its query. A link set by an
        // earlier line has passed isColumnName and cannot be empty, so a non-empty one proves a
        // repetition.
        if (!s->link.isEmpty())
          syntaxError(name, lineNo, QStringLiteral("subreporte repetido: %1").arg(key));
        s->link = value;
      } else {
        t.subreports.push_back({key, value, QString()});
      }
    } else if (section == Section::Totals) {
      // NAME = COLUMN | caption that names the field when its sum cannot be shown
      const qsizetype bar = value.indexOf(QLatin1Char('|'));
      // Without a bar the index is -1 and left() returns the whole value; the empty caption then
      // makes the check below reject the line.
      const QString column = value.left(bar).trimmed();
      const QString caption = bar < 0 ? QString() : value.mid(bar + 1).trimmed();
      if (!isIdentifier(key))
        syntaxError(name, lineNo, QStringLiteral("nombre de suma no válido: %1").arg(key));
      if (t.total(key)) syntaxError(name, lineNo, QStringLiteral("suma repetida: %1").arg(key));
      // A total's column is a plain name; unlike a subreport's link it may not carry a table or
      // alias.
      if (!isIdentifier(column) || caption.isEmpty())
        syntaxError(name, lineNo, QStringLiteral("se esperaba: SUMA = COLUMNA | título"));
      t.totals.push_back({key, column, caption});
    } else {  // [report]
      const QString k = key.toLower();
      if (k == QLatin1String("title")) {
        t.title = value;
      } else if (k == QLatin1String("annex")) {
        t.annex = value;
      } else if (k == QLatin1String("paper")) {
        const QString v = value.toLower();
        if (v == QLatin1String("letter") || v == QLatin1String("carta"))
          t.paper = QPageSize::Letter;
        else if (v == QLatin1String("a4"))
          t.paper = QPageSize::A4;
        else if (v == QLatin1String("legal") || v == QLatin1String("oficio"))
          t.paper = QPageSize::Legal;
        else
          syntaxError(name, lineNo, QStringLiteral("papel desconocido: %1").arg(value));
      } else if (k == QLatin1String("orientation")) {
        const QString v = value.toLower();
        if (v == QLatin1String("portrait"))
          t.orientation = QPageLayout::Portrait;
        else if (v == QLatin1String("landscape"))
          t.orientation = QPageLayout::Landscape;
        else
          syntaxError(name, lineNo, QStringLiteral("orientación desconocida: %1").arg(value));
      } else if (k == QLatin1String("margins")) {
        const QStringList parts = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QList<double> mm;
        for (const QString& p : parts) {
          bool ok = false;
          const double d = p.toDouble(&ok);
          // Millimetres, from 0 to 100 inclusive.
          if (!ok || d < 0 || d > 100)
            syntaxError(name, lineNo, QStringLiteral("margen no válido: %1").arg(p));
          mm << d;
        }
        // One number serves all four sides. Four are written clockwise from the top but QMarginsF
        // starts at the left: "10 15 20 25" becomes left 25, top 10, right 15, bottom 20.
        if (mm.size() == 1)
          t.marginsMm = QMarginsF(mm[0], mm[0], mm[0], mm[0]);
        else if (mm.size() == 4)
          t.marginsMm = QMarginsF(mm[3], mm[0], mm[1], mm[2]);  // top right bottom left
        else
          syntaxError(name, lineNo, QStringLiteral("se esperaban 1 o 4 márgenes"));
      } else if (k == QLatin1String("font")) {
        // The size follows the last comma: "DejaVu Sans, 9" gives the family "DejaVu Sans" and 9
        // points. With no comma ok stays false, so the check below throws before left(comma) is
        // reached.
        const qsizetype comma = value.lastIndexOf(QLatin1Char(','));
        bool ok = false;
        const double size = comma >= 0 ? value.mid(comma + 1).trimmed().toDouble(&ok) : 0;
        if (!ok || size < 4 || size > 72)
          syntaxError(name, lineNo, QStringLiteral("se esperaba: familia, tamaño"));
        t.fontFamily = value.left(comma).trimmed();
        t.fontPointSize = size;
      } else {
        syntaxError(name, lineNo, QStringLiteral("clave desconocida: %1").arg(key));
      }
    }
  }
  // No header follows the last section, so its block is stored here; the checks below depend on
  // it.
  flush();

  // A [query] section holding only blanks and comments joins to an empty text and fails like an
  // absent one. For [layout] the header alone is enough.
  if (!haveQuery || t.query.isEmpty())
    throw ReportError(ReportError::kTemplateSyntax,
                      QStringLiteral("Reporte %1: falta la sección [query]").arg(name));
  if (!haveLayout)
    throw ReportError(ReportError::kTemplateSyntax,
                      QStringLiteral("Reporte %1: falta la sección [layout]").arg(name));
  // Catches a subreport with only one half: a link without a [query NAME], or a query that
  // [subreports] does not declare.
  for (const auto& s : t.subreports) {
    if (s.link.isEmpty() || s.query.isEmpty())
      throw ReportError(
          ReportError::kMissingSubreport,
          QStringLiteral("Reporte %1: el subreporte %2 necesita su enlace en [subreports] y su "
                         "consulta [query %2]")
              .arg(name, s.name));
  }
  return t;
}

}  // namespace q7305
