// The milling window's four pages under one tab strip ("Job-Optionen",
// "Simulieren", "Referenz", "Test"), of which exactly one shows, and the job
// options of the first page: each box writes its own key of the options
// file's section "Joboptionen" the moment it is clicked.
#pragma once

#include <QRect>
#include <QString>
#include <array>

class QCheckBox;
class QFrame;
class QPushButton;
class QTabBar;
class QWidget;

namespace korvida {

class JobOptionsPages {
public:
    // Lays the tab strip and the pages over `area` of `parent`; the job
    // options page is `options_page` with its three boxes, made by the window.
    JobOptionsPages(QWidget* parent, const QRect& area, QFrame* options_page, const std::array<QCheckBox*, 3>& checks,
                    QString settings_file);

    // The window's controls: member, old control id, caption.
    QTabBar* tabs = nullptr;                // TabStrip1
    std::array<QFrame*, 4> pages {};        // Frame13(0..3)
    QPushButton* estimate_button = nullptr; // Command9 "Fräszeit berechnen", page "Simulieren"
    std::array<QCheckBox*, 3> checks {};    // Check1..Check3 on page "Job-Optionen"

    // Shows the page of tab 0..3 and hides the others; other indexes change nothing.
    void show_page(int tab);
    // While a job runs the strip and every page are hidden; afterwards the
    // strip and the selected tab's page come back.
    void hide_all();
    void show_selected();

private:
    QString settings_file_;
};

} // namespace korvida
