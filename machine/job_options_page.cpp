// The milling window's tab strip and pages, and the job options written to the
// options file as they are clicked.
#include "machine/job_options_page.h"

#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QTabBar>

#include "controller/milling_connection.h"

namespace korvida {

JobOptionsPages::JobOptionsPages(QWidget* parent, const QRect& area, QFrame* options_page,
                                 const std::array<QCheckBox*, 3>& option_checks, QString settings_file)
    : checks(option_checks), settings_file_(std::move(settings_file))
{
    tabs = new QTabBar(parent);
    tabs->setObjectName(QStringLiteral("page_tabs"));
    for (const char16_t* text : {u"Job-Optionen", u"Simulieren", u"Referenz", u"Test"})
        tabs->addTab(QString::fromUtf16(text));
    tabs->setDrawBase(false);
    tabs->setExpanding(false);
    // The four tabs side by side within the page's width: with the style's
    // wide tab margins the last one went behind scroll arrows.
    tabs->setUsesScrollButtons(false);
    tabs->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 6px; margin-right: 1px; border: 1px solid "
                                       "palette(mid); border-bottom: none; background: palette(button); }"
                                       "QTabBar::tab:selected { background: palette(base); }"
                                       "QTabBar::tab:!selected { margin-top: 2px; }"));
    const int strip = 24;
    tabs->setGeometry(area.x(), area.y(), area.width(), strip);
    const QRect page_area(area.x(), area.y() + strip, area.width(), area.height() - strip);
    pages[0] = options_page;
    const char* names[4] = {"job_options_page", "simulation_page", "reference_page", "test_page"};
    for (size_t i = 0; i < 4; ++i) {
        if (!pages[i]) {
            pages[i] = new QFrame(parent);
            pages[i]->setObjectName(QString::fromLatin1(names[i]));
        }
        pages[i]->setFrameShape(QFrame::StyledPanel);
        pages[i]->setGeometry(page_area);
    }
    for (size_t i = 0; i < 3; ++i)
        checks[i]->setGeometry(8, 3 + static_cast<int>(i) * 22, page_area.width() - 16, 22);
    estimate_button = new QPushButton(QStringLiteral("Fräszeit berechnen"), pages[1]);
    estimate_button->setObjectName(QStringLiteral("estimate_button"));
    estimate_button->setGeometry(8, 8, 160, 28);

    // The box's own state, whatever the others show; a file that cannot be
    // written leaves the boxes as they are.
    for (size_t i = 0; i < 3; ++i)
        QObject::connect(checks[i], &QCheckBox::clicked, checks[i],
                         [this, i](bool checked) { write_job_option(settings_file_, i, checked); });
    QObject::connect(tabs, &QTabBar::currentChanged, tabs, [this](int tab) { show_page(tab); });
    show_page(0);
}

void JobOptionsPages::show_page(int tab)
{
    if (tab < 0 || tab > 3)
        return;
    for (size_t i = 0; i < 4; ++i)
        pages[i]->setVisible(static_cast<int>(i) == tab);
}

void JobOptionsPages::hide_all()
{
    tabs->hide();
    for (QFrame* p : pages)
        p->hide();
}

void JobOptionsPages::show_selected()
{
    tabs->show();
    show_page(tabs->currentIndex());
}

} // namespace korvida
