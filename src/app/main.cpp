#include <QApplication>
#include <QLabel>

#include "common/Session.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel placeholder(QStringLiteral("Q7305: instalación de contribuyente"));
  placeholder.setObjectName(QStringLiteral("wPlaceholder"));
  placeholder.setMinimumSize(420, 120);
  placeholder.setAlignment(Qt::AlignCenter);
  placeholder.show();
  return app.exec();
}
