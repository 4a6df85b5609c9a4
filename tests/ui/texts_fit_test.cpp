// Every text the program shows is readable at a window's default size: each
// label, button, check box, list entry, field, frame title and tab of the main
// window, each parameter page, the option window and the message boxes fits
// its control with the font the control uses, and no tab strip or page needs
// scroll arrows. The suite runs this at 96 dpi and again at 120 dpi
// (QT_SCALE_FACTOR 1.25), where texts are hinted at other sizes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "mainwindow/form1.h"
#include "mainwindow/option_dialog.h"
#include "params/param_conversion.h"
#include "params/windows/frm_param.h"
#include "platform/widgets/msgbox2.h"
#include "tests/support/default_params.h"
#include "tests/support/program_rig.h"

using namespace korvida;

namespace {

// A button's text as drawn: "&&" is an ampersand, a single '&' marks the key.
QString shown_text(QString t)
{
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return t;
}

int widest_line(const QFontMetrics& fm, const QString& text)
{
    int w = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

// The part of the widget its parents let it show, in its own coordinates.
QRect visible_rect(const QWidget* w)
{
    QRect r = w->rect();
    QPoint offset;
    for (const QWidget* p = w; p->parentWidget() && !p->isWindow(); p = p->parentWidget()) {
        offset += p->pos();
        r &= p->parentWidget()->rect().translated(-offset);
    }
    return r;
}

// What of the widget's text is cut off, or empty when all of it shows.
std::string clipped(QWidget* w)
{
    const QFontMetrics fm(w->font());
    QStyle* st = w->style();
    const int shown_width = visible_rect(w).width();
    const int shown_height = visible_rect(w).height();
    auto report = [w](const QString& text, int need, int have) {
        return QStringLiteral("%1 \"%2\": needs %3 px, has %4")
            .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(), text)
            .arg(need)
            .arg(have)
            .toStdString();
    };
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty() || l->textFormat() == Qt::RichText)
            return {};
        const QRect cr = l->contentsRect().intersected(visible_rect(l));
        const int inner = cr.width() - 2 * l->margin() - std::max(l->indent(), 0);
        if (l->wordWrap()) {
            const int need = l->heightForWidth(l->width());
            return need > cr.height() ? report(l->text(), need, cr.height()) : std::string();
        }
        const int need = widest_line(fm, l->text());
        if (need > inner)
            return report(l->text(), need, inner);
        const int lines = static_cast<int>(l->text().count(QLatin1Char('\n'))) + 1;
        const int high = lines * fm.height() - fm.leading();
        return high > cr.height() + 2 ? report(l->text(), high, cr.height()) : std::string();
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        const int need = fm.horizontalAdvance(shown_text(g->title())) + 12;
        return !g->title().isEmpty() && need > shown_width ? report(g->title(), need, shown_width) : std::string();
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        const QString text = shown_text(b->text());
        if (text.isEmpty())
            return {};
        if (auto* t = qobject_cast<QToolButton*>(w); t && t->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return {};
        int need = widest_line(fm, text);
        if (!b->icon().isNull())
            need += b->iconSize().width() + 4;
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
            need += st->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                st->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
        else
            need += 2 * st->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w) / 2 +
                2 * st->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
        if (need > shown_width)
            return report(text, need, shown_width);
        return fm.height() > shown_height ? report(text, fm.height(), shown_height) : std::string();
    }
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        opt.frame = c->hasFrame();
        const QRect field = st->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        const int have = std::min(field.width(), shown_width - field.left()) - 2;
        for (int i = 0; i < c->count(); ++i)
            if (fm.horizontalAdvance(c->itemText(i)) > have)
                return report(c->itemText(i), fm.horizontalAdvance(c->itemText(i)), have);
        return {};
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        const QMargins m = e->textMargins();
        const int frame = e->hasFrame() ? st->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w) : 0;
        const int have = shown_width - 2 * frame - 4 - m.left() - m.right(); // 2 px each side, as Qt draws
        const int need = fm.horizontalAdvance(e->text());
        return need > have ? report(e->text(), need, have) : std::string();
    }
    if (auto* t = qobject_cast<QTabBar*>(w)) {
        for (auto* arrow : t->findChildren<QToolButton*>())
            if (arrow->isVisibleTo(t))
                return report(QStringLiteral("scroll arrows"), 1, 0);
        for (int i = 0; i < t->count(); ++i) {
            const QRect r = t->tabRect(i);
            const int need = fm.horizontalAdvance(shown_text(t->tabText(i)));
            if (r.right() >= shown_width + visible_rect(t).left() || need > r.width())
                return report(t->tabText(i), std::max(need, r.right() + 1), std::min(r.width(), shown_width));
        }
        return {};
    }
    if (auto* s = qobject_cast<QScrollArea*>(w)) {
        if (s->horizontalScrollBar()->isVisible() || s->verticalScrollBar()->isVisible())
            return report(QStringLiteral("scroll bars"), 1, 0);
    }
    return {};
}

// Every text of the window's shown controls that is cut off.
std::vector<std::string> clipped_texts(QWidget* window)
{
    QCoreApplication::processEvents();
    std::vector<std::string> out;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisibleTo(window) && w->window() == window)
            if (std::string c = clipped(w); !c.empty())
                out.push_back(c);
    return out;
}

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
    Form1 main(program, settings());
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
