// Every text the program shows is readable at a window's default size: each
// label, button, check box, list entry, field, frame title and tab of the main
// window, each parameter page, the option window and the message boxes fits
// its control with the font the control uses, a tab's caption stays clear of
// its tab's edges, and no tab strip or page needs scroll arrows. The suite
// runs this at 96 dpi and again at 120 dpi: a screen of 120 dpi reaches the
// windows as 96 logical dpi at a device pixel ratio of 1.25, so that a twip
// is 1/12 of a screen pixel and controls and texts grow together.
// KORVIDA_TEXTS_DPI names the dpi a run must find itself at;
// KORVIDA_TEXTS_SHOTS a folder that gets a picture of each window checked.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <functional>

#include "canvas/render/canvas_renderer.h"
#include "canvas/tools/canvas_events.h"
#include "machine/alignment_window.h"
#include "machine/job_options_page.h"
#include "machine/machine_dialogs.h"
#include "machine/milling_window.h"
#include "mainwindow/dxf_scale_dialog.h"
#include "mainwindow/main_window.h"
#include "mainwindow/milling_order_window.h"
#include "mainwindow/option_dialog.h"
#include "mainwindow/text_dialog.h"
#include "params/param_conversion.h"
#include "params/windows/param_window.h"
#include "platform/widgets/fit_texts.h"
#include "platform/widgets/msgbox2.h"
#include "simulation/windows/simulation_windows.h"
#include "tests/support/default_params.h"
#include "tests/support/program_rig.h"
#include "tests/ui/text_clipping.h"

using namespace korvida;
using korvida::test::clipped_texts;

namespace {

// The message boxes of a window: the one text with the box that shows it.
struct BoxCase {
    const char* what;
    QString text;
    QStringList buttons;
    QString title = QStringLiteral("Korvida");
};

// What of a window's title its title bar cuts off.
std::vector<std::string> clipped_title(const QWidget* window)
{
    if (window->width() >= title_width(window))
        return {};
    return {QStringLiteral("title \"%1\": needs %2 px, has %3")
                .arg(window->windowTitle())
                .arg(title_width(window))
                .arg(window->width())
                .toStdString()};
}

// Opens the box and returns what is cut off in it; the box is answered.
std::vector<std::string> clipped_in_box(QWidget* owner, const BoxCase& c)
{
    std::vector<std::string> found;
    bool over_owner = false;
    QTimer::singleShot(0, [&] {
        MessageBoxDialog* box = waiting_message_box();
        if (!box)
            return;
        found = clipped_texts(box);
        for (const std::string& t : clipped_title(box))
            found.push_back(t);
        over_owner = owner->window()->frameGeometry().intersects(box->frameGeometry());
        box->OKButton->click();
    });
    if (c.buttons.size() == 3)
        MsgBox3(c.text, c.title, c.buttons[0], c.buttons[1], c.buttons[2], owner);
    else
        MsgBox2(c.text, c.title, c.buttons[0], c.buttons.value(1), owner);
    if (!over_owner)
        found.push_back("the box is not over the window that asked");
    return found;
}

// Whether `a` is drawn over `b`: at their nearest common parent, a's
// branch comes later in the stacking order. Not when one holds the other.
bool drawn_over(QWidget* a, QWidget* b)
{
    QList<QWidget*> up_a, up_b;
    for (QWidget* w = a; w; w = w->parentWidget())
        up_a.prepend(w);
    for (QWidget* w = b; w; w = w->parentWidget())
        up_b.prepend(w);
    qsizetype i = 0;
    while (i < up_a.size() && i < up_b.size() && up_a[i] == up_b[i])
        ++i;
    if (i == 0 || i == up_a.size() || i == up_b.size())
        return false;
    const QObjectList& kids = up_a[i - 1]->children();
    return kids.indexOf(up_a[i]) > kids.indexOf(up_b[i]);
}

// Every shown list of the window that another shown control covers.
std::vector<std::string> covered_lists(QWidget* window)
{
    std::vector<std::string> found;
    const auto shown = [](const QWidget* w) { return w->isVisible() && !w->isWindow() && w->width() > 0; };
    const auto screen_rect = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    for (QAbstractItemView* list : window->findChildren<QAbstractItemView*>()) {
        if (!shown(list))
            continue;
        for (QWidget* w : window->findChildren<QWidget*>())
            if (shown(w) && screen_rect(w).intersects(screen_rect(list)) && drawn_over(w, list))
                found.push_back(
                    QStringLiteral("list \"%1\" under \"%2\" %3")
                        .arg(list->objectName(), w->objectName(), QString::fromLatin1(w->metaObject()->className()))
                        .toStdString());
    }
    return found;
}

std::string joined(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& t : v)
        s += "\n  " + t;
    return s;
}

// The dpi the user sees: Qt turns a screen of more than 96 dpi into a
// device pixel ratio, so it is the product. When the run was started for a
// given dpi, the screen and the font must be at it (9 points: 12 pixels at
// 96 dpi, 15 at 120), or the run checks nothing it claims to.
int checked_dpi(const QWidget& main)
{
    const QScreen* screen = main.screen();
    const double ratio = main.devicePixelRatioF();
    const int dpi = qRound(screen->logicalDotsPerInch() * ratio);
    if (const int asked = qEnvironmentVariableIntValue("KORVIDA_TEXTS_DPI"); asked > 0) {
        EXPECT_EQ(dpi, asked);
        EXPECT_EQ(main.logicalDpiX() * ratio, asked);
        const double points = main.font().pointSizeF();
        EXPECT_EQ(qRound(QFontInfo(main.font()).pixelSize() * ratio), qRound(points * asked / 72))
            << points << " pt at a device pixel ratio of " << ratio;
    }
    return dpi;
}

// A picture of the window as drawn at the run's dpi, for a look by eye.
void picture(QWidget* window, const std::string& name, int dpi)
{
    const QString folder = qEnvironmentVariable("KORVIDA_TEXTS_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QString file = QString::fromStdString(name + "-" + std::to_string(dpi) + ".png");
    file.replace(QLatin1Char(' '), QLatin1Char('_'));
    window->grab().save(QDir(folder).filePath(file));
}

using TextsFit = test::ProgramTest;

} // namespace

TEST_F(TextsFit, EveryWindowShowsItsTextsWhole)
{
    ASSERT_TRUE(test::write_builtin_default_params(settings().default_params_path));
    MainWindow main(program, settings());
    main.show();
    const int dpi = checked_dpi(main);

    struct Window {
        std::string name;
        std::function<QWidget*()> show; // shows the window at its default size
    };
    std::vector<Window> windows;
    windows.push_back({"main window", [&] { return static_cast<QWidget*>(&main); }});
    // The cursor read-outs at the drawing's farthest point in its largest
    // unit (32-bit units of 1/72 inch): every digit and the "mm" show.
    windows.push_back({"status bar", [&] {
                           for (size_t panel : {0, 1})
                               main.status_panels[panel]->setText(coordinate_text(-757554.63, -757554.63));
                           return static_cast<QWidget*>(&main);
                       }});
    for (int page = 1; page <= 10; ++page)
        windows.push_back({"parameter page " + std::to_string(page), [&main, page] {
                               main.param_window->show();
                               main.param_window->select_page(page);
                               return static_cast<QWidget*>(main.param_window);
                           }});
    for (int tab = 0; tab < 4; ++tab)
        windows.push_back({"option page " + std::to_string(tab + 1), [&main, tab] {
                               main.options_window->show();
                               main.options_window->page_tabs->setCurrentIndex(tab);
                               return static_cast<QWidget*>(main.options_window);
                           }});
    for (const Window& w : windows) {
        QWidget* shown = w.show();
        const std::vector<std::string> cut = clipped_texts(shown);
        EXPECT_TRUE(cut.empty()) << w.name << " at " << dpi << " dpi:" << joined(cut);
        picture(shown, w.name, dpi);
        if (shown != &main)
            shown->hide();
    }

    const BoxCase boxes[] = {
        {"close prompt",
         QStringLiteral("Soll die geänderte Datei gespeichert werden?"),
         {QStringLiteral("Speichern"), QStringLiteral("Verwerfen"), QStringLiteral("Abbrechen")}},
        // The longest of the program's fixed messages (the parameters refused
        // while a job runs), and a refused file with a long path.
        {"longest message", job_refused_message(), {QStringLiteral("OK")}},
        {"refused file",
         QStringLiteral("Die Datei \"/home/anwender/Zeichnungen/Fräsaufträge/Gehäusedeckel_Variante_7.plt\" enthält "
                        "nichts, was sich als HPGL lesen lässt.\nDie geöffnete Zeichnung bleibt unverändert."),
         {QStringLiteral("OK")}},
        {"question",
         QStringLiteral("Soll die Datei überschrieben werden?"),
         {QStringLiteral("Ja"), QStringLiteral("Nein")}},
        // Short texts under long titles: the box is as wide as its title.
        {"save prompt of New",
         QStringLiteral("Speichern?"),
         {QStringLiteral("Speichern"), QStringLiteral("Verwerfen"), QStringLiteral("Abbrechen")},
         QStringLiteral("Datei noch nicht gespeichert")},
        {"unit", QStringLiteral("Zoll?"), {QStringLiteral("OK")}, QStringLiteral("Maßeinheit in DXF-Datei")},
        {"move", QStringLiteral("Fehler"), {QStringLiteral("OK")}, QStringLiteral("Koordinate anfahren")},
    };
    for (const BoxCase& c : boxes) {
        const std::vector<std::string> cut = clipped_in_box(&main, c);
        EXPECT_TRUE(cut.empty()) << c.what << " at " << dpi << " dpi:" << joined(cut);
    }
}

// The input bars above the canvas, one at a time, and the program's other
// windows: the text tool's dialog with its font list, the DXF unit dialog,
// the machine dialogs, the milling window on each page, the milling order
// and the simulation windows. Every caption fits its control, every title
// its window's title bar.
TEST_F(TextsFit, BarsDialogsAndMachineWindowsShowTheirTextsAndTitlesWhole)
{
    ASSERT_TRUE(test::write_builtin_default_params(settings().default_params_path));
    MainWindow main(program, settings());
    main.show();
    main.new_drawing();
    const int dpi = checked_dpi(main);

    for (const auto& [bar, frame] : main.bars) {
        frame->show();
        frame->raise();
        const std::vector<std::string> cut = clipped_texts(&main);
        EXPECT_TRUE(cut.empty()) << "input bar " << frame->objectName().toStdString() << " at " << dpi
                                 << " dpi:" << joined(cut);
        frame->hide();
    }

    const QString ini = dir.filePath(QStringLiteral("korvida.ini"));
    const SimulationEnv sim {program, user, ini, ini};
    MillingWindowSettings milling_settings;
    milling_settings.user = &user;
    milling_settings.settings_file = milling_settings.options_write_file = ini;
    struct Window {
        std::string name;
        std::function<QWidget*()> make; // owned by the main window
        std::function<void(QWidget*, int)> page = nullptr;
        int pages = 1;
    };
    const std::vector<Window> windows = {
        {"main window", [&] { return static_cast<QWidget*>(&main); }},
        {"text dialog", [&] { return static_cast<QWidget*>(&text_dialog_of(main)); }},
        {"DXF unit dialog", [&] { return static_cast<QWidget*>(new DXFScale(&main)); }},
        {"Koordinate anfahren", [&] { return static_cast<QWidget*>(new MoveToCoordinateWindow(&main, program)); }},
        {"Werkstück antasten", [&] { return static_cast<QWidget*>(new ProbingWindow(&main, program)); }},
        {"Werkstückjustage", [&] { return static_cast<QWidget*>(new AlignmentWindow(&main, program)); },
         [](QWidget* w, int step) {
             auto* a = static_cast<AlignmentWindow*>(w);
             a->mode = step + 1;
             a->set_frames();
         },
         5},
        {"milling order", [&] { return static_cast<QWidget*>(new MillingOrderWindow(program, &main)); }},
        {"milling window",
         [&] {
             auto* f = new MillingWindow(&main, program, main.canvas_renderer(), milling_settings);
             f->setAttribute(Qt::WA_DeleteOnClose, false);
             return static_cast<QWidget*>(f);
         },
         [](QWidget* w, int tab) { static_cast<MillingWindow*>(w)->job_pages->show_page(tab); }, 4},
        {"simulation setup", [&] { return static_cast<QWidget*>(new SimulationSetupWindow(sim, &main)); }},
        {"simulation", [&] { return static_cast<QWidget*>(new SimulationWindow(sim, &main)); }},
        {"3D simulation", [&] { return static_cast<QWidget*>(new HeightGridWindow(program, user, &main)); }},
    };
    for (const Window& w : windows) {
        QWidget* shown = w.make();
        shown->show();
        for (int page = 0; page < w.pages; ++page) {
            if (w.page)
                w.page(shown, page);
            std::vector<std::string> cut = clipped_texts(shown);
            for (const std::string& t : clipped_title(shown))
                cut.push_back(t);
            for (const std::string& t : covered_lists(shown))
                cut.push_back(t);
            EXPECT_TRUE(cut.empty()) << w.name << " (page " << page + 1 << ") at " << dpi << " dpi:" << joined(cut);
            picture(shown, w.name + " page " + std::to_string(page + 1), dpi);
        }
        if (shown != &main)
            shown->hide();
    }
}
