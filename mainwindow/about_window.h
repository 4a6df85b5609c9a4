// The about window `frmAbout`: the program's name, version and date over a
// picture. No code of its own runs.
#pragma once

#include <QDialog>

class QLabel;

namespace korvida {

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* owner);

    // The window's controls: member, old control id, caption.
    QLabel* picture; // Picture1
    QLabel* Version;
    QLabel* release_date; // Label1  "21.01.2011"
};

// "Version " with the program's version number and release stage.
QString version_text();

} // namespace korvida
