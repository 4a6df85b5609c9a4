// Qt's own dialogs in German: loading Qt's German catalogue.
#include "mainwindow/qt_german.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace korvida {

QTranslator* install_qt_german(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(QString::fromLatin1(kQtGermanCatalogue),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace korvida
