// Every text the program shows is readable at a window's default size: each
// label, button, check box, list entry, field, frame title and tab of the main
// window, each parameter page, the option window and the message boxes fits
// its control with the font the control uses, and no tab strip or page needs
// scroll arrows. The suite runs this at 96 dpi and again at 120 dpi
// (QT_SCALE_FACTOR 1.25), where texts are hinted at other sizes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <functional>

#include "mainwindow/main_window.h"
#include "mainwindow/option_dialog.h"
#include "params/param_conversion.h"
#include "params/windows/frm_param.h"
#include "platform/widgets/msgbox2.h"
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
};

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
        over_owner = owner->window()->frameGeometry().intersects(box->frameGeometry());
        box->OKButton->click();
    });
    if (c.buttons.size() == 3)
        MsgBox3(c.text, QStringLiteral("Korvida"), c.buttons[0], c.buttons[1], c.buttons[2], owner);
    else
        MsgBox2(c.text, QStringLiteral("Korvida"), c.buttons[0], c.buttons.value(1), owner);
    if (!over_owner)
        found.push_back("the box is not over the window that asked");
    return found;
}

std::string joined(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& t : v)
        s += "\n  " + t;
    return s;
}

using TextsFit = test::ProgramTest;

} // namespace

TEST_F(TextsFit, EveryWindowShowsItsTextsWhole)
{
    ASSERT_TRUE(test::write_builtin_default_params(settings().default_params_path));
    MainWindow main(program, settings());
    main.show();
    // Qt turns a screen of more than 96 dpi into a device pixel ratio, so
    // the dpi the user sees is the product.
    const int dpi = qRound(main.logicalDpiX() * main.devicePixelRatioF());

    struct Window {
        std::string name;
        std::function<QWidget*()> show; // shows the window at its default size
    };
    std::vector<Window> windows;
    windows.push_back({"main window", [&] { return static_cast<QWidget*>(&main); }});
    for (int page = 1; page <= 10; ++page)
        windows.push_back({"parameter page " + std::to_string(page), [&main, page] {
                               main.frmParam->show();
                               main.frmParam->select_page(page);
                               return static_cast<QWidget*>(main.frmParam);
                           }});
    for (int tab = 0; tab < 4; ++tab)
        windows.push_back({"option page " + std::to_string(tab + 1), [&main, tab] {
                               main.frmOption->show();
                               main.frmOption->page_tabs->setCurrentIndex(tab);
                               return static_cast<QWidget*>(main.frmOption);
                           }});
    for (const Window& w : windows) {
        QWidget* shown = w.show();
        const std::vector<std::string> cut = clipped_texts(shown);
        EXPECT_TRUE(cut.empty()) << w.name << " at " << dpi << " dpi:" << joined(cut);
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
    };
    for (const BoxCase& c : boxes) {
        const std::vector<std::string> cut = clipped_in_box(&main, c);
        EXPECT_TRUE(cut.empty()) << c.what << " at " << dpi << " dpi:" << joined(cut);
    }
}
