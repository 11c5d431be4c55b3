/*
 * Registers a window opener under a name, then checks that lookup and opening ignore case, that
 * the opener runs once, and that an unknown name is refused.
 */
#include <gtest/gtest.h>

#include "annexes/framework/AnnexRegistry.h"

using namespace q7305;

TEST(AnnexRegistry, OpensARegisteredWindowByNameInAnyCase) {
  int opened = 0;
  // A non-null marker, never dereferenced: only the opener's call can turn it into nullptr.
  QWidget* seen = reinterpret_cast<QWidget*>(0x1);
  registrarAnexo(QStringLiteral("wAnexoPrueba"), [&](QWidget* parent) {
    ++opened;
    seen = parent;
    return 0;
  });
  EXPECT_TRUE(anexoRegistrado(QStringLiteral("WANEXOPRUEBA")));
  EXPECT_TRUE(abrirAnexo(QStringLiteral("wanexoprueba"), nullptr));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(seen, nullptr);
  EXPECT_TRUE(anexosRegistrados().contains(QStringLiteral("wAnexoPrueba")));
  EXPECT_FALSE(abrirAnexo(QStringLiteral("wAnexoNoExiste"), nullptr));
  EXPECT_FALSE(anexoRegistrado(QStringLiteral("wAnexoNoExiste")));
}
