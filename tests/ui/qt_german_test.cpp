// Qt's own dialogs speak German after start-up: the program installs Qt's
// German catalogue where the system has it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

#include "mainwindow/qt_german.h"

using namespace korvida;

TEST(QtGerman, QtsOwnTextsAreGermanAfterStartUp)
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(QDir(dir).filePath(QString::fromLatin1(kQtGermanCatalogue) + QStringLiteral(".qm"))))
        GTEST_SKIP() << "Qt's German catalogue is not installed";
    QTranslator* t = install_qt_german(*QCoreApplication::instance());
    ASSERT_NE(t, nullptr);
    // The file dialog and the standard buttons.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Suchen in:"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    // The other tests see Qt as it was.
    QCoreApplication::removeTranslator(t);
    delete t;
}
