// The annex folders the build registers: every folder of src/annexes but the framework,
// each registering windows of its own through its registrar.

#include <gtest/gtest.h>

#include <QDir>

#include "annexes/framework/AnnexRegistry.h"
#include "register/AnnexFolders.h"

using namespace q7305;

namespace {

TEST(AnnexFolders, EveryFolderOfTheSourceTreeRegistersWindows) {
  QStringList inTree = QDir(QStringLiteral(Q7305_SOURCE_DIR "/src/annexes"))
                           .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  inTree.removeAll(QStringLiteral("framework"));
  QStringList built;
  for (const AnnexFolder& f : carpetasDeAnexos()) built << QString::fromLatin1(f.name);
  inTree.sort();
  EXPECT_EQ(built.join(u' ').toStdString(), inTree.join(u' ').toStdString());
  ASSERT_FALSE(built.isEmpty());

  for (const AnnexFolder& f : carpetasDeAnexos()) {
    // Blank every opener registered so far, so that only this folder's windows count.
    for (const QString& name : anexosRegistrados()) registrarAnexo(name, {});
    f.registrar();
    int opened = 0;
    for (const QString& name : anexosRegistrados()) opened += anexoRegistrado(name);
    EXPECT_GT(opened, 0) << f.name << " registers no window";
  }
  // The register's call reaches every folder: each of their windows opens again.
  for (const QString& name : anexosRegistrados()) registrarAnexo(name, {});
  registrarTodosLosAnexos();
  for (const QString& name : anexosRegistrados())
    EXPECT_TRUE(anexoRegistrado(name)) << name.toStdString();
}

}  // namespace
