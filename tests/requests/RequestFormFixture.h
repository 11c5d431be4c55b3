#pragma once
// What the request form fixtures share: a form window of type Form on a fresh database,
// opened as a register would open it, and the helpers that fill its fields as a user does.

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <memory>

#include "controls/CatalogCombo.h"
#include "session/Session.h"
#include "support/DbFixture.h"

namespace q7305::test {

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

  std::unique_ptr<Form> form;
};

}  // namespace q7305::test
