#pragma once
// The header checks of the ANEXO 10 windows as case tables: each case edits a header that
// passes, and Guardar refuses it with one critical "Aviso!!!" message, brings its page
// forward (or keeps the page shown) and gives the focus to the field named.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <functional>
#include <vector>

#include "base/UiServices.h"

namespace q7305::test {

struct RefusalCase {
  std::function<void()> edit;
  QString message;
  int page;  // -1: the page shown stays
  int focus;
};

// Empties fields 1..lastField, fills the valid header, applies the case, shows shownPage and
// presses Guardar, for every case in order.
template <class Window, class FillValid>
void expectRefusals(Window& w, const std::vector<RefusalCase>& cases, int lastField, int shownPage,
                    FillValid fillValid) {
  ScriptedUiServices& ui = *scriptedUi();
  for (const RefusalCase& c : cases) {
    for (int i = 1; i <= lastField; ++i) w.setFieldText(i, QString());
    fillValid(w);
    c.edit();
    w.pages()->setCurrentIndex(shownPage);
    ui.reset();
    w.btnGuardar_Click();
    ASSERT_EQ(ui.messages.size(), 1u) << c.message.toStdString();
    EXPECT_EQ(ui.messages[0].text, c.message);
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Aviso!!!"));
    EXPECT_EQ(w.pages()->currentIndex(), c.page < 0 ? shownPage : c.page)
        << c.message.toStdString();
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == w.field(c.focus) || w.field(c.focus)->isAncestorOf(focus))
        << c.message.toStdString();
  }
}

}  // namespace q7305::test
