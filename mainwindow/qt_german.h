// Qt's own dialogs and buttons (the file dialog, standard buttons, input
// fields' menus) in German like the rest of the program, from the German
// catalogue of the system's Qt translations.
#pragma once

class QCoreApplication;
class QTranslator;

namespace korvida {

// The name of Qt's German catalogue in the system's translations folder.
inline constexpr const char* kQtGermanCatalogue = "qtbase_de";

// Installs Qt's German catalogue into `app`, which owns it; returns it, or
// null when the system has none (the dialogs then stay in English).
QTranslator* install_qt_german(QCoreApplication& app);

} // namespace korvida
