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

    QLabel* Picture1;
    QLabel* Version;
    QLabel* Label1;
};

// "Version " with the program's version number and release stage.
QString version_text();

} // namespace korvida
