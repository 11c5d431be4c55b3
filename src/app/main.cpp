#include <QApplication>
#include <QLocale>

#include "base/UiServices.h"
#include "shell/Program.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Spanish everywhere: standard buttons read "Sí"/"No", and Qt's own widgets follow
  // the program's regional settings rather than the machine's.
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
  q7305::installSpanishTranslations();
  q7305::startProgram();
  return app.exec();
}
