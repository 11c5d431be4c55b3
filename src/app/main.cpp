#include <QApplication>
#include <QLabel>
#include <QLocale>

#include "common/Session.h"
#include "common/UiServices.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Spanish everywhere: standard buttons read "Sí"/"No", and Qt's own widgets follow
  // the program's regional settings rather than the machine's.
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
  q7305::installSpanishTranslations();
  QLabel placeholder(QStringLiteral("Q7305: instalación de contribuyente"));
  placeholder.setObjectName(QStringLiteral("wPlaceholder"));
  placeholder.setMinimumSize(420, 120);
  placeholder.setAlignment(Qt::AlignCenter);
  placeholder.show();
  return app.exec();
}
