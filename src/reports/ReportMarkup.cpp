/*
 * Compiles a layout, which is HTML with placeholders and blocks in braces, into a tree of nodes,
 * and fills that tree with a report's rows. Compiling needs no data and rejects bad nesting,
 * unknown formats and unknown special fields. Rendering walks the tree twice: one walk checks the
 * names against the columns on all branches, the next writes the HTML. Names are looked up through
 * a chain of scopes, from a subreport's row out to the main row. Field and formula values are
 * escaped on their way out, while the layout's own text is copied as written.
 */
#include "reports/ReportMarkup.h"

#include <QRegularExpression>
#include <optional>

#include "base/Currency.h"
#include "reports/ReportError.h"
#include "base/Runtime.h"
#include "base/RuntimeError.h"

namespace q7305 {

// One piece of a compiled layout. Blocks own their content by value, so a whole tree is freed with
// its top list.
struct ReportMarkup::Node {
  enum class Kind { Text, Field, Formula, Special, Detail, Sub, If };
  Kind kind = Kind::Text;
  QString text;    // literal, or the name of the field, formula, special, subreport or operand
  QString format;  // of a field
  std::vector<Node> children;
  std::vector<Node> otherwise;  // of an If after {{#else}}
};

// Ignores case, and the first match wins when a query returns two columns of one name. Gives -1
// when there is none.
int ReportRows::indexOf(const QString& name) const {
  for (int i = 0; i < names.size(); ++i)
    if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

namespace {

using Node = ReportMarkup::Node;
using Kind = ReportMarkup::Node::Kind;

// The formats a layout may ask for, matched by exact case. "general" is absent because only
// formatReportValue picks it, for date and time columns with no format.
const QStringList& knownFormats() {
  static const QStringList f = {QStringLiteral("text"),   QStringLiteral("upper"),
                                QStringLiteral("date"),   QStringLiteral("datetime"),
                                QStringLiteral("time"),   QStringLiteral("money"),
                                QStringLiteral("number"), QStringLiteral("integer")};
  return f;
}

// These two are known only once the pages are laid out, so rendering leaves a token in their
// place.
bool isPageSpecial(const QString& s) {
  return s == QLatin1String("PageNumber") || s == QLatin1String("TotalPageCount");
}
bool isKnownSpecial(const QString& s) {
  return isPageSpecial(s) || s == QLatin1String("PrintDate") || s == QLatin1String("PrintTime") ||
         s == QLatin1String("ReportTitle") || s == QLatin1String("RecordCount");
}

QString htmlText(const QString& s) {
  // Escaping comes first; done after the replacements below, it would turn their own ampersands
  // and tags into visible text.
  QString e = s.toHtmlEscaped();
  // A brace in data must never read as a page token of the header or footer.
  e.replace(QLatin1Char('{'), QStringLiteral("&#123;"));
  // The pair goes before the single characters, or one Windows line end would give two breaks.
  e.replace(QStringLiteral("\r\n"), QStringLiteral("<br/>"));
  e.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
  e.replace(QLatin1Char('\r'), QStringLiteral("<br/>"));
  return e;
}

// Text is tried with the program's own parser, then as an ISO date. If both fail the result is
// invalid, which the caller must test.
QDateTime toDateTime(const QVariant& v) {
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
  if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
  const QString s = v.toString().trimmed();
  if (const auto d = parseDateTime(s)) return *d;
  return QDateTime::fromString(s, Qt::ISODateWithMs);
}

// Turns a failed conversion into an empty result, so that a text in a money column prints as it is
// instead of stopping the report.
std::optional<Currency> toCurrency(const QVariant& v) {
  if (Currency::holds(v)) return v.value<Currency>();
  try {
    return Currency::fromVariant(v);
  } catch (const RuntimeError&) {
    return std::nullopt;
  }
}

// The noreturn mark matters: callers such as Renderer::find end on this call with no return of
// their own.
[[noreturn]] void markupError(long number, const QString& reportName, const QString& what) {
  throw ReportError(number, QStringLiteral("Reporte %1: %2").arg(reportName, what));
}

}  // namespace

QString formatReportValue(const QVariant& value, ColumnKind kind, const QString& format) {
  // Null prints as nothing under whatever format, never as a zero or an empty date.
  if (!value.isValid() || value.isNull()) return QString();
  QString fmt = format;
  if (fmt.isEmpty()) {
    // The column's kind or the value's own type is enough, so a Currency in a column of another
    // kind still prints as money.
    if (kind == ColumnKind::Currency || Currency::holds(value))
      fmt = QStringLiteral("money");
    else if (kind == ColumnKind::Date || value.typeId() == QMetaType::QDate)
      fmt = QStringLiteral("date");
    else if (kind == ColumnKind::DateTime || value.typeId() == QMetaType::QDateTime)
      fmt = QStringLiteral("general");
    else
      return displayText(value);
  }
  if (fmt == QLatin1String("text")) return displayText(value);
  if (fmt == QLatin1String("upper")) return displayText(value).toUpper();
  if (fmt == QLatin1String("date") || fmt == QLatin1String("datetime") ||
      fmt == QLatin1String("time") || fmt == QLatin1String("general")) {
    const QDateTime d = toDateTime(value);
    // A value that is no date prints as its text, even though the layout asked for a date.
    if (!d.isValid()) return displayText(value);
    if (fmt == QLatin1String("date")) return dateText(d.date());
    if (fmt == QLatin1String("time")) return timeText(d.time());
    if (fmt == QLatin1String("general")) return dateTimeText(d);
    return dateText(d.date()) + QLatin1Char(' ') + timeText(d.time());
  }
  // All three number formats go through Currency, so they share its range and precision.
  const auto amount = toCurrency(value);
  if (!amount) return displayText(value);
  if (fmt == QLatin1String("money")) return formatMoney(*amount);
  if (fmt == QLatin1String("number")) return formatNumber(*amount, u"#,##0.00");
  return formatNumber(*amount, u"#,##0");  // integer
}

ReportMarkup ReportMarkup::compile(const QString& html, const QString& reportName, Part part) {
  // A name may hold Ñ, as the program's own columns do (AÑO_UO).
  static const QRegularExpression tokenRe(
      QStringLiteral("\\{\\{([#/])([a-z]+)(?:[ ]+([^{}]*?))?[ ]*\\}\\}"
                     "|\\{([@%]?)([A-Za-z_\\x{D1}\\x{F1}][A-Za-z0-9_\\x{D1}\\x{F1}]*)"
                     "(?::([A-Za-z]+))?\\}"));
  // Text in braces that is no placeholder would print as it stands, hiding a misspelt field;
  // a style sheet's rules are the only braces a layout may hold.
  static const QRegularExpression strayRe(QStringLiteral("\\{[^{}]*\\}"));
  // Lazy, so it stops at the first closing tag and leaves the text between two style sheets to be
  // checked.
  static const QRegularExpression styleRe(
      QStringLiteral("<style\\b.*?</style\\s*>"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  std::vector<Node> top;
  // An open block and which of its two lists is being filled. The pointer stays good because new
  // nodes go only to the innermost open block, so the list holding an open node does not grow
  // until that node is closed.
  struct Open {
    Node* node;
    bool inElse;
  };
  std::vector<Open> stack;
  // The list that takes the next node: the top level, or the open branch of the innermost block.
  auto current = [&]() -> std::vector<Node>& {
    if (stack.empty()) return top;
    return stack.back().inElse ? stack.back().node->otherwise : stack.back().node->children;
  };
  auto inside = [&](Kind k) {
    for (const auto& o : stack)
      if (o.node->kind == k) return true;
    return false;
  };
  auto addText = [&](const QString& t) {
    if (t.isEmpty()) return;
    // Style sheets are cut from a copy for this test only. A rule such as "{ margin: 0 }" gets
    // here because its spaces keep it from matching a placeholder, while "{NOMBRE CLIENTE}"
    // outside a style sheet is refused.
    if (const auto stray = strayRe.match(QString(t).remove(styleRe)); stray.hasMatch())
      markupError(ReportError::kUnknownPlaceholder, reportName,
                  QStringLiteral("campo desconocido %1").arg(stray.captured(0)));
    auto& v = current();
    if (!v.empty() && v.back().kind == Kind::Text)
      v.back().text += t;
    else
      v.push_back(Node{Kind::Text, t, {}, {}, {}});
  };

  qsizetype pos = 0;
  auto it = tokenRe.globalMatch(html);
  while (it.hasNext()) {
    const auto m = it.next();
    addText(html.mid(pos, m.capturedStart() - pos));
    pos = m.capturedEnd();
    // Only the double-brace half of the pattern fills group 2, so an empty one means a
    // placeholder.
    if (!m.captured(2).isEmpty()) {  // a block mark
      const bool opening = m.captured(1) == QLatin1String("#");
      const QString word = m.captured(2);
      const QString arg = m.captured(3).trimmed();
      // Adds no node: it switches the open If to its second list. A second else in the same If
      // fails on inElse.
      if (opening && word == QLatin1String("else")) {
        if (stack.empty() || stack.back().node->kind != Kind::If || stack.back().inElse)
          markupError(ReportError::kTemplateSyntax, reportName,
                      QStringLiteral("{{#else}} fuera de {{#if}}"));
        stack.back().inElse = true;
        continue;
      }
      Kind kind;
      if (word == QLatin1String("detail"))
        kind = Kind::Detail;
      else if (word == QLatin1String("sub"))
        kind = Kind::Sub;
      else if (word == QLatin1String("if"))
        kind = Kind::If;
      else
        markupError(ReportError::kTemplateSyntax, reportName,
                    QStringLiteral("bloque desconocido: %1").arg(m.captured(0)));
      if (!opening) {
        // A closing mark must match the innermost open block: in "{{#if A}}{{#sub B}}{{/if}}" the
        // sub is still open, so the mark is refused.
        if (stack.empty() || stack.back().node->kind != kind || !arg.isEmpty())
          markupError(ReportError::kTemplateSyntax, reportName,
                      QStringLiteral("cierre sin apertura: %1").arg(m.captured(0)));
        stack.pop_back();
        continue;
      }
      // A detail block walks all the main rows, so inside itself or a subreport it would repeat
      // the whole list for each row.
      if (kind == Kind::Detail && (part != Part::Body || inside(Kind::Detail) || inside(Kind::Sub)))
        markupError(
            ReportError::kTemplateSyntax, reportName,
            QStringLiteral("{{#detail}} va una sola vez en el cuerpo, fuera de otros bloques"));
      if (kind == Kind::Sub && inside(Kind::Sub))
        markupError(ReportError::kTemplateSyntax, reportName,
                    QStringLiteral("un subreporte no va dentro de otro"));
      // Detail takes no argument, the other two need one: "{{#detail X}}" compares true with false
      // and "{{#if}}" false with true, and both fail.
      if ((kind == Kind::Detail) != arg.isEmpty())
        markupError(ReportError::kTemplateSyntax, reportName,
                    QStringLiteral("bloque mal formado: %1").arg(m.captured(0)));
      auto& v = current();
      v.push_back(Node{kind, arg, {}, {}, {}});
      // The address is taken after the push, which may have moved the list's elements.
      stack.push_back({&v.back(), false});
      continue;
    }
    const QString sigil = m.captured(4);
    const QString name = m.captured(5);
    const QString format = m.captured(6);
    Node n;
    n.text = name;
    if (sigil == QLatin1String("@")) {
      n.kind = Kind::Formula;
    } else if (sigil == QLatin1String("%")) {
      n.kind = Kind::Special;
      if (!isKnownSpecial(name))
        markupError(ReportError::kUnknownPlaceholder, reportName,
                    QStringLiteral("campo especial desconocido: %1").arg(m.captured(0)));
      // Only the header and footer have their page tokens replaced at painting; in the body the
      // token would print as it stands.
      if (isPageSpecial(name) && part != Part::PageFrame)
        markupError(
            ReportError::kUnknownPlaceholder, reportName,
            QStringLiteral("%1 va solo en el encabezado o el pie de página").arg(m.captured(0)));
    } else {
      n.kind = Kind::Field;
    }
    // Only plain fields take a format: "{FECHA:date}" passes, "{@TITULO:upper}" does not, as a
    // formula's value is already text.
    if (!format.isEmpty() && (n.kind != Kind::Field || !knownFormats().contains(format)))
      markupError(ReportError::kUnknownPlaceholder, reportName,
                  QStringLiteral("formato desconocido: %1").arg(m.captured(0)));
    n.format = format;
    current().push_back(std::move(n));
  }
  addText(html.mid(pos));
  // Names the innermost block still open. A detail block has no argument to show, so its word is
  // used.
  if (!stack.empty())
    markupError(ReportError::kTemplateSyntax, reportName,
                QStringLiteral("bloque sin cerrar: %1")
                    .arg(stack.back().node->text.isEmpty() ? QStringLiteral("detail")
                                                           : stack.back().node->text));

  ReportMarkup markup;
  markup.reportName_ = reportName;
  // Copies of the markup share this tree, which is constant from here on.
  markup.nodes_ = std::make_shared<const std::vector<Node>>(std::move(top));
  return markup;
}

namespace {

// One level of name lookup. Scopes point at rows they do not own and live on the stack of the walk
// that made them, so none may be kept.
struct Scope {
  const ReportRows* rows;
  int row;  // -1: no row (values are empty)
  const Scope* parent;
};

// The state of a single render call. It holds references to the data and the report name, so it
// must not outlive that call.
struct Renderer {
  const ReportData& data;
  const QString& reportName;
  QString out;

  const ReportTemplate::Subreport& subreport(const QString& name) const {
    const auto* s = data.report->subreport(name);
    if (!s)
      markupError(ReportError::kMissingSubreport, reportName,
                  QStringLiteral("no existe el subreporte %1").arg(name));
    return *s;
  }

  // The scope and column of a field; throws when no scope has it.
  std::pair<const Scope*, int> find(const QString& name, const Scope* scope) const {
    // The innermost scope comes first, so a subreport's column hides a main column of the same
    // name.
    for (const Scope* s = scope; s; s = s->parent) {
      const int i = s->rows->indexOf(name);
      if (i >= 0) return {s, i};
    }
    markupError(ReportError::kUnknownPlaceholder, reportName,
                QStringLiteral("campo desconocido {%1}").arg(name));
  }

  QVariant value(const QString& name, const Scope* scope) const {
    const auto [s, i] = find(name, scope);
    if (s->row < 0) return QVariant();
    return s->rows->rows[static_cast<size_t>(s->row)].value(i);
  }

  QString formula(const QString& name) const {
    const auto* f = data.report->formula(name);
    if (!f)
      markupError(ReportError::kUnknownPlaceholder, reportName,
                  QStringLiteral("fórmula desconocida {@%1}").arg(name));
    return f->value;
  }

  const ReportRows& subRows(const ReportTemplate::Subreport& sub, const Scope* scope) const {
    // The link may carry a table prefix: "D.ID_FACTURA" is looked up in the outer row as
    // "ID_FACTURA".
    const QString linkField = sub.link.section(QLatin1Char('.'), -1);
    const QVariant link = value(linkField, scope);
    // Nulls that still carry a type become one invalid value, the only form the engine's callback
    // treats as Null.
    return data.subreport(sub, link.isNull() ? QVariant() : link);
  }

  // An operand is "@" and a formula, "sub:" and a subreport, or a field. Formulas and fields pass
  // when not blank, so an integer 0 counts as content; a subreport passes when it has rows for the
  // current link value.
  bool test(const QString& operand, const Scope* scope) const {
    if (operand.startsWith(QLatin1Char('@'))) return !formula(operand.mid(1)).trimmed().isEmpty();
    if (operand.startsWith(QStringLiteral("sub:")))
      return !subRows(subreport(operand.mid(4)), scope).rows.empty();
    const QVariant v = value(operand, scope);
    return v.isValid() && !v.isNull() && !v.toString().trimmed().isEmpty();
  }

  // Every placeholder against the columns in scope, on every branch.
  void check(const std::vector<Node>& nodes, const Scope* scope) const {
    for (const Node& n : nodes) {
      switch (n.kind) {
        case Kind::Text:
        case Kind::Special:
          break;
        case Kind::Field:
          find(n.text, scope);
          break;
        case Kind::Formula:
          formula(n.text);
          break;
        case Kind::Detail:
          // The scope passes unchanged because detail rows have the same columns as the top scope.
          check(n.children, scope);
          break;
        case Kind::Sub: {
          const auto& sub = subreport(n.text);
          find(sub.link.section(QLatin1Char('.'), -1), scope);
          // Asked with a Null link just to learn the columns, so a misspelt field in a subreport
          // is found even when no main row would reach it.
          const ReportRows& cols = data.subreport(sub, QVariant());
          const Scope inner{&cols, -1, scope};
          check(n.children, &inner);
          break;
        }
        case Kind::If:
          if (n.text.startsWith(QLatin1Char('@')))
            formula(n.text.mid(1));
          else if (n.text.startsWith(QStringLiteral("sub:")))
            subreport(n.text.mid(4));
          else
            find(n.text, scope);
          check(n.children, scope);
          check(n.otherwise, scope);
          break;
      }
    }
  }

  void render(const std::vector<Node>& nodes, const Scope* scope) {
    for (const Node& n : nodes) {
      switch (n.kind) {
        case Kind::Text:
          out += n.text;
          break;
        case Kind::Field: {
          // Looks up the column itself instead of calling value(), because the format also depends
          // on the column's kind.
          const auto [s, i] = find(n.text, scope);
          const QVariant v =
              s->row < 0 ? QVariant() : s->rows->rows[static_cast<size_t>(s->row)].value(i);
          // A column with no recorded kind counts as text, though a Currency or date value is
          // still recognised by its own type.
          const ColumnKind kind = i < static_cast<int>(s->rows->kinds.size())
                                      ? s->rows->kinds[static_cast<size_t>(i)]
                                      : ColumnKind::Text;
          out += htmlText(formatReportValue(v, kind, n.format));
          break;
        }
        case Kind::Formula:
          out += htmlText(formula(n.text));
          break;
        case Kind::Special:
          // Page tokens go out unescaped, since ReportPages must find them literally in the
          // frame's HTML.
          if (n.text == QLatin1String("PageNumber"))
            out += ReportMarkup::pageNumberToken();
          else if (n.text == QLatin1String("TotalPageCount"))
            out += ReportMarkup::pageCountToken();
          else if (n.text == QLatin1String("PrintDate"))
            out += data.printed.toString(QStringLiteral("dd/MM/yyyy"));
          else if (n.text == QLatin1String("PrintTime"))
            out += data.printed.toString(QStringLiteral("HH:mm:ss"));
          else if (n.text == QLatin1String("ReportTitle"))
            out += htmlText(data.report->title);
          else if (n.text == QLatin1String("RecordCount"))
            out += QString::number(data.main->rows.size());
          break;
        case Kind::Detail:
          for (size_t r = 0; r < data.main->rows.size(); ++r) {
            // No parent is needed: this row has the columns the outer scope offers. With no main
            // rows the block prints nothing.
            const Scope row{data.main, static_cast<int>(r), nullptr};
            render(n.children, &row);
          }
          break;
        case Kind::Sub: {
          // The reference is held while the children render, and a "sub:" test among them may run
          // further queries, so the callback must return rows that stay in place.
          const ReportRows& rows = subRows(subreport(n.text), scope);
          for (size_t r = 0; r < rows.rows.size(); ++r) {
            // The outer row is the parent, so a subreport's lines can also show main fields.
            const Scope row{&rows, static_cast<int>(r), scope};
            render(n.children, &row);
          }
          break;
        }
        case Kind::If:
          // With no else part the second list is empty and nothing is written.
          render(test(n.text, scope) ? n.children : n.otherwise, scope);
          break;
      }
    }
  }
};

}  // namespace

QString ReportMarkup::render(const ReportData& data) const {
  Renderer r{data, reportName_, {}};
  // Outside the detail block, fields read the first main row. With no rows the index is -1, so
  // names are still checked but values come out empty.
  const Scope top{data.main, data.main->rows.empty() ? -1 : 0, nullptr};
  // Checking comes before writing, so a wrong name fails whatever the data and whichever branch is
  // taken.
  r.check(*nodes_, &top);
  r.render(*nodes_, &top);
  return r.out;
}

}  // namespace q7305
