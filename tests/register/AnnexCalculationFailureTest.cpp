// Every annex window over calculations that cannot be carried out: a save whose calculation
// overflows stores nothing and says no success; sums past the range of money are told in
// Spanish, never read as 0; and every window opens over a request whose amounts all stand at
// the edge of money, on both engines alike.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QPushButton>
#include <map>

#include "annexes/framework/AnnexRegistry.h"
#include "annexes/framework/AnnexWindow.h"
#include "annexes/iva/wAnexoHTIVA.h"
#include "annexes/iva/wAnexoHTIVAA.h"
#include "base/Currency.h"
#include "base/Runtime.h"
#include "controls/CatalogCombo.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "register/AnnexFolders.h"
#include "register/EveryAnnexRequest.h"
#include "session/Session.h"
#include "support/DbFixture.h"

namespace q7305 {
namespace {

using annex::AnnexWindow;
using annex::FieldKind;

const Currency kBig = Currency::fromUnits(900000000000000LL);  // two of them overflow

class AnnexCalculationFailure : public test::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    gsEjercicioCompensado = QStringLiteral("2009");
    test::storeRequestForEveryAnnex(cn(), QStringLiteral("012009 - 122009"));
  }
  static QStringList texts() {
    QStringList out;
    for (const MessageCall& m : scriptedUi()->messages) out << m.text;
    return out;
  }
  int rowsOf(const QString& table) {
    return cn()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + cn().quoted(table) +
                    QStringLiteral(" WHERE ID_SOLICITUD = ?"),
                {gsIdSolicitud})
        .toInt();
  }
  // ANEXO 7A rows of 9 x 10^14 each: two add up past the range of money.
  void bigRetentions(const QStringList& rfcs = {QStringLiteral("AAA010101AAA"),
                                                QStringLiteral("BBB010101BBB")}) {
    for (const QString& rfc : rfcs)
      cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTIVAA (ID_SOLICITUD, RFC_RET, NOMBRE_RET, "
                                  "IMPORTE_RET, FECHA_RET) VALUES (?, ?, 'RETENEDOR', ?, ?)"),
                   {gsIdSolicitud, rfc, kBig.toVariant(), QDate(2009, 5, 4)});
  }
};

// Every field of a header annex typed with a value its checks take, the amounts entered at
// 9 x 10^14.
void typeEveryInput(AnnexWindow& w) {
  for (const annex::FieldDef& f : w.def().fields) {
    if (f.index < 1 || f.index >= w.miUltimoCampo || f.readOnly) continue;
    switch (f.kind) {
      case FieldKind::Currency:
        // Calculated fields are checked too where the check comes first.
        w.setAmount(f.index, f.calculated ? Currency() : kBig);
        break;
      case FieldKind::Date:
        w.setFieldText(f.index, dateText(QDate(2009, 5, 4)));
        break;
      case FieldKind::List:
        if (auto* c = qobject_cast<CatalogCombo*>(w.field(f.index)); c && c->rows() > 0)
          c->setRow(0);
        break;
      default:
        if (w.fieldText(f.index).isEmpty()) w.setFieldText(f.index, QStringLiteral("1"));
        break;
    }
  }
}

// The windows whose save reaches a calculation over inputs alone: A + B of two such amounts
// cannot be held.
TEST_P(AnnexCalculationFailure, SaveEndsAtTheFailedCalculation) {
  const QStringList windows{
      QStringLiteral("wAnexoHTIVA"),       // ANEXO 7
      QStringLiteral("wAnexoHTRRC1"),      // ANEXO 9
      QStringLiteral("wAnexoHTRADIV"),     // ANEXO 8
      QStringLiteral("wAnexoHIDE16"),      // ANEXO 11
      QStringLiteral("wAnexoHTISR8BIS"),   // ANEXO 8 bis
      QStringLiteral("wAnexoHTISR9BIS"),   // ANEXO 9 bis
      QStringLiteral("wAnexoHTISR10BIS"),  // ANEXO 10 bis
      QStringLiteral("wAnexoHTRAC"),       // ANEXO 10
      QStringLiteral("wAnexoHTIA2BIS"),    // ANEXO 2A BIS
  };
  for (const QString& name : windows) {
    SCOPED_TRACE(name.toStdString());
    scriptedUi()->messages.clear();
    QString table, annexName, saveQuestion, saved, kept;
    ui().modalHandlers.push_back([&](QDialog* d) {
      auto* w = qobject_cast<AnnexWindow*>(d);
      if (!w) return 0;
      table = w->def().table;
      annexName = w->def().designCaption;
      saveQuestion = w->def().texts.saveQuestion.text;
      saved = w->def().texts.saved.text;
      typeEveryInput(*w);
      scriptedUi()->messages.clear();
      scriptedUi()->answers.assign(10, MsgAnswer::Yes);
      w->btnGuardar_Click();
      for (const annex::FieldDef& f : w->def().fields)
        if (f.kind == FieldKind::Currency && !f.calculated && !f.readOnly && f.index >= 1 &&
            f.index < w->miUltimoCampo) {
          kept = w->fieldText(f.index);
          break;
        }
      scriptedUi()->answers.clear();
      return 0;
    });
    ASSERT_TRUE(abrirAnexo(name, nullptr));
    const QStringList shown = texts();
    // One box: the calculation's; no question, no success, nothing stored, the input kept.
    ASSERT_EQ(shown.size(), 1) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Error: 6"))) << shown[0].toStdString();
    // The overflow names the sum's field and the annex, past the top or the bottom.
    const QString of = QStringLiteral(" del ") + annexName;
    const bool above =
        shown[0].contains(of + QStringLiteral(" excede el importe máximo permitido"));
    const bool below =
        shown[0].contains(of + QStringLiteral(" es menor al importe mínimo permitido"));
    EXPECT_TRUE(shown[0].contains(QStringLiteral("La suma del campo ")) && above != below)
        << shown[0].toStdString();
    EXPECT_FALSE(shown.contains(saveQuestion));
    EXPECT_FALSE(shown.contains(saved));
    EXPECT_EQ(rowsOf(table), 0);
    EXPECT_EQ(Currency::parse(kept), kBig);
  }
}

// ANEXO 7 reads what ANEXO 7A withheld: a sum past the range of money is said in Spanish by
// the calculation's own box, once while the user goes from field to field, and nothing is
// stored (no h of 0); a failed read has the same box, not the standard one.
TEST_P(AnnexCalculationFailure, SumPastTheRangeOfMoneyIsToldNotReadAsZero) {
  bigRetentions();
  const QString said = QStringLiteral(
      "La suma del campo IMPORTE RETENIDO del ANEXO 7A excede el importe máximo permitido, por "
      "favor corrija los datos.");
  // ANEXO 7A shows the failure under its total and still opens.
  ui().modalHandlers.push_back([](QDialog* d) {
    auto* w = qobject_cast<AnnexWindow*>(d);
    EXPECT_TRUE(w && w->grid()->grid()->source());
    EXPECT_EQ(w->grid()->rows(), 2);
    EXPECT_TRUE(w->btnImprimir->isEnabled());
    return 0;
  });
  ASSERT_TRUE(abrirAnexo(QStringLiteral("wAnexoHTIVAA"), nullptr));
  ASSERT_EQ(scriptedUi()->messages.size(), 1u);
  EXPECT_EQ(scriptedUi()->messages[0].text, QStringLiteral("Error: 6\r\nQ7305\r\n") + said);
  EXPECT_EQ(scriptedUi()->messages[0].title, QStringLiteral("ps_CamposCalculados......"));

  wAnexoHTIVA w;
  w.load();
  for (int i = 1; i <= 89; ++i) w.setFieldText(i, QStringLiteral("1"));
  scriptedUi()->messages.clear();
  // Going from field to field, typing on the way: one box.
  for (int k = 0; k < 3; ++k) {
    w.setAmount(2 + k, Currency::fromUnits(5));
    EXPECT_FALSE(w.ps_CamposCalculados());
  }
  ASSERT_EQ(texts(), QStringList{QStringLiteral("Error: 6\r\n\r\n") + said});
  EXPECT_EQ(scriptedUi()->messages[0].title, QString());
  EXPECT_EQ(scriptedUi()->messages[0].icon, MsgIcon::None);
  // Guardar shows it again and ends there: no question, nothing stored, no h of 0.
  w.btnGuardar_Click();
  EXPECT_EQ(texts().size(), 2);
  EXPECT_EQ(texts().last(), QStringLiteral("Error: 6\r\n\r\n") + said);
  EXPECT_EQ(rowsOf(QStringLiteral("T_ANEXO_HTIVA")), 0);
  EXPECT_NE(w.fieldText(41), QStringLiteral("0"));
  // Once the sum can be taken the calculation goes through, and a new failure is shown.
  cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTIVAA WHERE RFC_RET = 'BBB010101BBB'"));
  EXPECT_TRUE(w.ps_CamposCalculados());
  EXPECT_EQ(Currency::parse(w.fieldText(41)), kBig);
  bigRetentions({QStringLiteral("BBB010101BBB")});
  EXPECT_FALSE(w.ps_CamposCalculados());
  EXPECT_EQ(texts().size(), 3);

  // A read that fails: the calculation's own box with the data layer's Spanish text.
  scriptedUi()->messages.clear();
  gcnConexion.close();
  EXPECT_FALSE(w.ps_CamposCalculados());
  ASSERT_EQ(scriptedUi()->messages.size(), 1u);
  EXPECT_TRUE(scriptedUi()->messages[0].text.startsWith(QStringLiteral("Error: ")));
  EXPECT_TRUE(scriptedUi()->messages[0].text.contains(
      QStringLiteral("La conexión con la base de datos no está abierta.")));
  EXPECT_EQ(scriptedUi()->messages[0].title, QString());
  EXPECT_EQ(scriptedUi()->messages[0].icon, MsgIcon::None);
  gcnConexion.open(gsConexion);

  // The server holds amounts money cannot (its decimal column is wider): one such row is
  // told the same way, not read as nothing.
  if (engine() == Engine::Postgres) {
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTIVAA WHERE ID_SOLICITUD = ?"),
                 {gsIdSolicitud});
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTIVAA (ID_SOLICITUD, RFC_RET, NOMBRE_RET, "
                                "IMPORTE_RET, FECHA_RET) VALUES (?, 'CCC010101CCC', 'RETENEDOR', "
                                "999999999999999.9999, ?)"),
                 {gsIdSolicitud, QDate(2009, 5, 4)});
    scriptedUi()->messages.clear();
    EXPECT_FALSE(w.ps_CamposCalculados());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Error: 6\r\n\r\n") + said});
  }
}

// ---- Every window over amounts at the edge of money ----

// Every annex table gets rows for the request whose amounts all stand at the edge of money:
// a header row, and per code the grids filter on two detail rows, so that every sum passes
// the range. Rows a table refuses (a code it does not take) are left out.
void fillAtTheEdge(Connection& cn, const QString& id) {
  const QStringList codes{
      QStringLiteral("AD"), QStringLiteral("CD"),         QStringLiteral("CO"),
      QStringLiteral("EA"), QStringLiteral("MB"),         QStringLiteral("ME"),
      QStringLiteral("MN"), QStringLiteral("IA"),         QStringLiteral("IB"),
      QStringLiteral("IC"), QStringLiteral("I"),          QStringLiteral("E"),
      QStringLiteral("N"),  QStringLiteral("CONTROLADA"), QStringLiteral("CONTROLADORA")};
  QStringList headers, details;
  for (const QString& t : cn.tables()) {
    if (!t.startsWith(QStringLiteral("T_ANEXO_"), Qt::CaseInsensitive)) continue;
    const QStringList key = cn.primaryKey(t);
    (key.size() == 1 && key[0].compare(QStringLiteral("ID_SOLICITUD"), Qt::CaseInsensitive) == 0
         ? headers
         : details)
        << t;
  }
  int n = 0;
  auto insert = [&](const QString& table, const QString& code, Currency amount) {
    ++n;
    QStringList names, marks;
    QVariantList values;
    for (const ColumnInfo& c : cn.columns(table)) {
      QVariant v;
      const bool isCode = c.name.startsWith(QStringLiteral("CVE_"));
      if (c.name.compare(QStringLiteral("ID_SOLICITUD"), Qt::CaseInsensitive) == 0) {
        v = id;
      } else {
        switch (c.kind) {
          case ColumnKind::Currency:
            v = amount.toVariant();
            break;
          case ColumnKind::Text: {
            QString t = isCode && !code.isEmpty() ? code : QString::number(n);
            if (c.size > 0 && t.size() > c.size) {
              if (isCode) return;
              t = t.right(c.size);
            }
            v = t;
            break;
          }
          case ColumnKind::Integer:
            v = isCode ? qlonglong(n % 4) : qlonglong(2000 + n % 10);
            break;
          case ColumnKind::Number:
            v = 1.5;
            break;
          case ColumnKind::Date:
            v = QDate(2009, 1, 1).addDays(n % 300);
            break;
          case ColumnKind::DateTime:
            v = QDateTime(QDate(2009, 1, 1), QTime(12, 0)).addSecs(n);
            break;
          case ColumnKind::Boolean:
            v = false;
            break;
        }
      }
      names << cn.quoted(c.name);
      marks << QStringLiteral("?");
      values << v;
    }
    try {
      cn.execute(QStringLiteral("INSERT INTO ") + cn.quoted(table) + QStringLiteral(" (") +
                     names.join(u',') + QStringLiteral(") VALUES (") + marks.join(u',') +
                     QStringLiteral(")"),
                 values);
    } catch (const DbError&) {
      // A code or value the table does not take.
    }
  };
  for (const QString& t : headers) insert(t, QString(), Currency::max());
  for (const QString& t : details)
    for (const QString& code : QStringList{QString()} + codes)
      for (Currency edge : {Currency::max(), Currency::max()}) insert(t, code, edge);
}

TEST_P(AnnexCalculationFailure, EveryWindowOpensOverAmountsAtTheEdge) {
  fillAtTheEdge(cn(), gsIdSolicitud);
  // What each window said on the first engine, to be said alike on the second.
  static std::map<QString, QStringList> firstEngine;
  const QStringList names = anexosRegistrados();
  ASSERT_GE(names.size(), 36);
  int sumsTold = 0;
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    scriptedUi()->messages.clear();
    bool opened = false;
    ui().modalHandlers.push_back([&](QDialog* d) {
      auto* w = qobject_cast<AnnexWindow*>(d);
      if (!w) return 0;
      opened = true;
      // The load went to its end: every grid bound, the commands set.
      for (int i = 0; i < w->gridCount(); ++i)
        EXPECT_TRUE(w->grid(i)->grid()->source()) << "grid " << i;
      EXPECT_TRUE(w->btnCerrar->isEnabled());
      EXPECT_FALSE(w->btnImprimir->isHidden());
      return 0;
    });
    ASSERT_TRUE(abrirAnexo(name, nullptr));
    EXPECT_TRUE(opened);
    QStringList shown;
    for (const MessageCall& m : scriptedUi()->messages) {
      shown << m.title + u'|' + m.text;
      // At most the calculation's box: an overflow said in Spanish and naming its field,
      // nothing of the engine's.
      EXPECT_TRUE(m.text.contains(QStringLiteral("La suma del campo")))
          << m.title.toStdString() << ": " << m.text.toStdString();
      EXPECT_FALSE(m.text.contains(QStringLiteral("overflow"), Qt::CaseInsensitive));
      EXPECT_FALSE(m.title.startsWith(QStringLiteral("ps_Carga"))) << m.title.toStdString();
    }
    if (shown.join(u'\n').contains(QStringLiteral("La suma del campo"))) ++sumsTold;
    if (engine() == Engine::Sqlite)
      firstEngine[name] = shown;
    else if (firstEngine.count(name))
      EXPECT_EQ(shown.join(u'\n').toStdString(), firstEngine[name].join(u'\n').toStdString());
  }
  // The rows reach the sums of most windows.
  EXPECT_GE(sumsTold, 12);
}

// The windows that store their grids' sums in a totals row: Guardar over sums that cannot be
// taken ends at their box, before the question, and the stored totals stay as they were.
TEST_P(AnnexCalculationFailure, TotalsRowGuardarEndsBeforeItsQuestion) {
  fillAtTheEdge(cn(), gsIdSolicitud);
  for (const char* name : {"wAnexoHIDE16A", "wAnexoHIDE17A", "wAnexoHIDE18A"}) {
    SCOPED_TRACE(name);
    QString table;
    QStringList shown;
    ui().modalHandlers.push_back([&](QDialog* d) {
      auto* w = qobject_cast<AnnexWindow*>(d);
      if (!w) return 0;
      table = w->def().table;
      scriptedUi()->messages.clear();
      w->btnGuardar_Click();
      shown = texts();
      return 0;
    });
    ASSERT_TRUE(abrirAnexo(QString::fromLatin1(name), nullptr));
    ASSERT_EQ(shown.size(), 1) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("La suma del campo"))) << shown[0].toStdString();
    Recordset rs;
    rs.open(cn(),
            QStringLiteral("SELECT * FROM ") + cn().quoted(table) +
                QStringLiteral(" WHERE ID_SOLICITUD = ?"),
            {gsIdSolicitud});
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(Currency::fromVariant(rs.field(1)), Currency::max());
  }
}

Q7305_DB_ENGINES(AnnexCalculationFailure);

}  // namespace
}  // namespace q7305
