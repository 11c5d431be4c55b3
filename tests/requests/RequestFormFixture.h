#pragma once
// What the request form fixtures share: a form window of type Form on a fresh database,
// opened as a register would open it, and the helpers that fill its fields as a user does.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "controls/CatalogCombo.h"
#include "controls/CurrencyEdit.h"
#include "controls/DateCombo.h"
#include "session/Session.h"
#include "support/DbFixture.h"

namespace q7305::test {

// Refusals both forms word alike.
inline const QString kCompanyTypeNotListed = QStringLiteral(
    "El valor del campo TIPO DE SOCIEDAD es incorrecto, por favor seleccione una opción de la "
    "lista.");
inline const QString kImmexRequired = QStringLiteral(
    "El campo REGISTRO IMMEX es requerido, por favor registrelo.\r\n\r\nSi no tiene el dato por "
    "favor registre: NO APLICA");

template <class Form>
class RequestFormTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    gsVersion = QStringLiteral("3.1.7");
    gsPerfil = QStringLiteral("REGISTRO");
  }
  void TearDown() override {
    close();
    if (grsAnexos.isOpen()) grsAnexos.close();
    DbTest::TearDown();
  }

 public:
  Form& open(bool nueva = true, const QString& id = QString()) {
    gbNuevaSolicitud = nueva;
    gsIdSolicitud = id;
    form = std::make_unique<Form>();
    form->load();
    return *form;
  }

  // Opened, shown and active, as the checks' focus needs.
  Form& openActive() {
    Form& f = open();
    f.show();
    QApplication::setActiveWindow(&f);
    return f;
  }

  // Hides a shown window before releasing it, as the register does after the modal run.
  void close() {
    if (form) form->hide();
    form.reset();
  }

  // Chooses the row whose first column is `key`, as a click in the list does.
  void choose(int i, const QString& key) {
    CatalogCombo* c = form->SSDBCatalogos.at(i);
    for (int r = 0; r < c->rows(); ++r)
      if (c->cellText(r, 0) == key) {
        c->setRow(r);
        emit c->chosen();
        return;
      }
    ADD_FAILURE() << "no row " << key.toStdString() << " in combo " << i;
  }
  // Types text key by key (accents included: QTest::keyClicks knows ASCII only).
  static void keys(QWidget* w, const QString& text) {
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(w, &press);
    }
  }
  void type(int i, const QString& text) { form->txtCampos.at(i)->setText(text); }
  void leave(int i) { emit form->txtCampos.at(i)->lostFocus(); }
  void date(int i, const QString& text) { form->SSCalendario.at(i)->setText(text); }

  // A box's key filter: typed text, what the box then shows and how many keys it refused.
  struct KeyCase {
    int box;
    QString typed;
    QString shown;
    int beeps;
  };
  void expectKeyFilter(const std::vector<KeyCase>& cases) {
    for (const auto& c : cases) {
      auto* box = form->txtCampos.at(c.box);
      box->clear();
      ui().beeps = 0;
      keys(box, c.typed);
      QTest::keyClick(box, Qt::Key_Return);
      EXPECT_EQ(box->text(), c.shown) << "box " << c.box << " typed " << c.typed.toStdString();
      EXPECT_EQ(ui().beeps, c.beeps) << "box " << c.box;
    }
  }

  // The checks run with the focus on Cerrar: they stop at one critical "Aviso!!!" saying
  // `message`, page `page` shown and the focus on field `focus` (-1: it stays on Cerrar; a
  // date field focuses its text part).
  void expectRefused(const QString& message, int page, int focus) {
    Form& f = *form;
    f.btnCerrar->setFocus();
    ui().messages.clear();
    EXPECT_FALSE(f.pf_ValidarDatos());
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text.toStdString(), message.toStdString());
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(f.SSTab->tab(), page);
    QWidget* expected = focus < 0 ? f.btnCerrar : f.fieldControl(focus);
    if (auto* d = qobject_cast<DateCombo*>(expected)) expected = d->lineEdit();
    EXPECT_EQ(f.focusWidget(), expected);
  }

  // Clicks `button` with the mouse where the window shows it, as a user does: wholly inside
  // the window and the topmost widget at its centre.
  void clickWhereShown(QAbstractButton* button) {
    QWidget* window = button->window();
    const QRect shown(button->mapTo(window, QPoint(0, 0)), button->size());
    ASSERT_TRUE(window->rect().contains(shown)) << button->objectName().toStdString();
    ASSERT_EQ(window->childAt(shown.center()), button) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  }

  // A stored request shown unchanged: entering and leaving each box open to the user (with
  // what the form runs on both), and writing into any box (the annex marks included) the
  // value it already holds, leave Guardar off; deleting the last character of each box of
  // `edited` (one box of each kind the form has) turns it on.
  void expectOnlyRealEditsMarkAChange(const std::vector<int>& edited) {
    Form& f = *form;
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_FALSE(f.btnGuardar->isEnabled());
    std::set<int> entered;
    for (int i = 0; i <= f.miUltimoCampo; ++i) {
      QWidget* w = f.fieldControl(i);
      if (!w) continue;
      SCOPED_TRACE(w->objectName().toStdString());
      const auto* date = qobject_cast<DateCombo*>(w);
      QWidget* box = date ? date->lineEdit() : w;
      if (box->isEnabled()) {
        f.btnCerrar->setFocus();
        f.focusField(i);
        if (QApplication::focusWidget() == box) {  // not a hidden box
          entered.insert(i);
          f.btnCerrar->setFocus();
        }
      }
      if (auto* e = qobject_cast<CurrencyEdit*>(w)) {
        if (!e->isTooLarge()) e->setAmount(e->amount());
      } else if (auto* d = qobject_cast<DateCombo*>(w)) {
        d->setText(d->text());
      } else if (auto* c = qobject_cast<CatalogCombo*>(w)) {
        c->setText(c->text());
      } else if (auto* t = qobject_cast<QLineEdit*>(w)) {
        t->setText(t->text());
      }
      EXPECT_FALSE(f.btnGuardar->isEnabled());
      EXPECT_FALSE(f.btnRestaurar->isEnabled());
    }
    for (int i : edited) {
      EXPECT_TRUE(entered.count(i)) << i;
      f.focusField(i);
      QWidget* box = QApplication::focusWidget();
      ASSERT_NE(box, nullptr) << i;
      if (auto* c = qobject_cast<CatalogCombo*>(box)) box = c->lineEdit();
      QTest::keyClick(box, Qt::Key_End);
      QTest::keyClick(box, Qt::Key_Backspace);
      EXPECT_TRUE(f.btnGuardar->isEnabled()) << i;
      f.btnGuardar->setEnabled(false);
    }
  }

  // Types into combo `i`'s box a text that is no key of its list.
  void typeNoKey(int i) {
    CatalogCombo* c = form->SSDBCatalogos.at(i);
    c->lineEdit()->clear();
    keys(c->lineEdit(), QStringLiteral("ZZZ"));
    ASSERT_EQ(c->text(), QStringLiteral("ZZZ"));
  }

  // One Tab cycle from Cerrar on each page of the shown window, as the user walks it: Tab
  // reaches the first field of the page after Cerrar, then every enabled control shown there,
  // the fields in the order of their tab positions (each its index, but the refund or
  // compensation type `typeField`, ahead of its additional datum at `typePosition`), and
  // Cerrar again.
  void expectTabCycle(const std::string& where, int typeField, int typePosition) {
    const auto position = [&](int i) { return i == typeField ? typePosition : i; };
    Form& f = *form;
    QApplication::setActiveWindow(&f);
    for (int page = 0; page < f.SSTab->count(); ++page) {
      f.SSTab->setTab(page);
      QApplication::processEvents();
      const std::string at = where + ", page " + std::to_string(page);
      std::vector<QWidget*> walked;
      f.btnCerrar->setFocus();
      for (int k = 0; k < 500; ++k) {
        // A grid keeps Tab for its cells: the walk passes it on from the grid's frame.
        QWidget* from = QApplication::focusWidget();
        if (qobject_cast<QAbstractItemView*>(from)) from = from->parentWidget();
        QTest::keyClick(from, Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (now == f.btnCerrar) break;
        if (walked.empty() || walked.back() != now) walked.push_back(now);
      }
      const auto name = [](const QWidget* w) {
        return (w->objectName().isEmpty() ? w->parentWidget() : w)->objectName().toStdString();
      };
      std::string names;
      for (QWidget* w : walked) names += " " + name(w);
      ASSERT_EQ(QApplication::focusWidget(), f.btnCerrar)
          << at << ": Tab never came back:" << names;
      // What Tab has to reach (the walk may have enabled Guardar): every shown, enabled
      // control that takes the focus by Tab.
      std::vector<QWidget*> reachable;
      for (QWidget* w = f.btnCerrar->nextInFocusChain(); w != f.btnCerrar;
           w = w->nextInFocusChain())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            !w->focusProxy())
          reachable.push_back(w);
      for (QWidget* w : reachable)
        EXPECT_EQ(std::count(walked.begin(), walked.end(), w), 1)
            << at << ": Tab reaches " << name(w) << " other than once:" << names;
      // The fields in the order of their positions, the first of them right after Cerrar.
      std::vector<std::pair<int, QWidget*>> fields;
      for (QWidget* w : walked)
        for (int i = 0; i <= f.miUltimoCampo; ++i) {
          QWidget* c = f.fieldControl(i);
          if (auto* d = qobject_cast<DateCombo*>(c)) c = d->lineEdit();
          if (c == w) fields.emplace_back(i, w);
        }
      ASSERT_FALSE(fields.empty()) << at;
      EXPECT_EQ(walked.front(), fields.front().second) << at << ":" << names;
      for (size_t k = 1; k < fields.size(); ++k)
        EXPECT_LT(position(fields[k - 1].first), position(fields[k].first))
            << at << ": field " << fields[k].first << " after field " << fields[k - 1].first;
    }
    f.SSTab->setTab(0);
  }

  std::unique_ptr<Form> form;
};

}  // namespace q7305::test
