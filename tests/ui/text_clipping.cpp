// Measuring controls' texts against the room they have.
#include "tests/ui/text_clipping.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QToolButton>

namespace korvida::test {

namespace {

// Pixels a tab's caption keeps from either edge of its tab.
constexpr int kTabCaptionGap = 4;

// A button's text as drawn: "&&" is an ampersand, a single '&' marks the key.
QString shown_text(QString t)
{
    // The pairs are parked under a control character first, or the next line would strip them too:
    // "A&&B &C" becomes "A&B C".
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return t;
}

// Lines are split only at '\n', and empty text gives 0.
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
    // Each step adds the widget's position to offset and moves the parent's rectangle back by it,
    // into w's coordinates. A widget 80 px wide at x 50 in a parent 100 px wide keeps 50 px. The
    // walk ends at the window, and siblings lying on top are not considered. With no overlap the
    // result is empty, so its width is 0.
    QRect r = w->rect();
    QPoint offset;
    for (const QWidget* p = w; p->parentWidget() && !p->isWindow(); p = p->parentWidget()) {
        offset += p->pos();
        r &= p->parentWidget()->rect().translated(-offset);
    }
    return r;
}

} // namespace

// What of the widget's text is cut off, or empty when all of it shows.
std::string clipped(QWidget* w)
{
    const QFontMetrics fm(w->font());
    QStyle* st = w->style();
    // Room is taken from the visible part, so a control cut by its parent is reported even if its
    // own size would do.
    const int shown_width = visible_rect(w).width();
    const int shown_height = visible_rect(w).height();
    // Falls back to the class name for a control without an object name.
    auto report = [w](const QString& text, int need, int have) {
        return QStringLiteral("%1 \"%2\": needs %3 px, has %4")
            .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(), text)
            .arg(need)
            .arg(have)
            .toStdString();
    };
    if (auto* l = qobject_cast<QLabel*>(w)) {
        // Font metrics measure characters as they stand, so the tags of rich text would count as
        // width.
        if (l->text().isEmpty() || l->textFormat() == Qt::RichText)
            return {};
        const QRect cr = l->contentsRect().intersected(visible_rect(l));
        // The margin counts on both sides, the indent once. An unset indent is -1 in Qt and must
        // not add a pixel of room.
        const int inner = cr.width() - 2 * l->margin() - std::max(l->indent(), 0);
        if (l->wordWrap()) {
            // The text wraps at the label's own width, so the height is computed from that and
            // then compared with the height that shows.
            const int need = l->heightForWidth(l->width());
            return need > cr.height() ? report(l->text(), need, cr.height()) : std::string();
        }
        const int need = widest_line(fm, l->text());
        if (need > inner)
            return report(l->text(), need, inner);
        const int lines = static_cast<int>(l->text().count(QLatin1Char('\n'))) + 1;
        const int high = lines * fm.height() - fm.leading();
        // Up to 2 px too little height is let pass: text 30 px high is accepted in 28 px and
        // reported in 27.
        return high > cr.height() + 2 ? report(l->text(), high, cr.height()) : std::string();
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        // The title needs 12 px beyond its text, so one of 80 px needs 92.
        const int need = fm.horizontalAdvance(shown_text(g->title())) + 12;
        return !g->title().isEmpty() && need > shown_width ? report(g->title(), need, shown_width) : std::string();
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        const QString text = shown_text(b->text());
        if (text.isEmpty())
            return {};
        // Such a button may carry a text but does not draw it.
        if (auto* t = qobject_cast<QToolButton*>(w); t && t->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return {};
        int need = widest_line(fm, text);
        if (!b->icon().isNull())
            need += b->iconSize().width() + 4;
        // Check boxes and radio buttons need room for the indicator and its gap, other buttons for
        // margin and frame. There 2 * margin / 2 is just the margin: text of 50 px with margin 6
        // and frame 2 needs 60 px.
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
        // The style places the edit field according to these options, so they must match the real
        // box before the rectangle is asked for.
        opt.editable = c->isEditable();
        opt.frame = c->hasFrame();
        const QRect field = st->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        // With the field at x 3 and 100 px wide but only 90 px showing, the room is min(100, 87) -
        // 2 = 85 px. Every entry is held against it, not just the current one, as each can be
        // chosen.
        const int have = std::min(field.width(), shown_width - field.left()) - 2;
        for (int i = 0; i < c->count(); ++i)
            if (fm.horizontalAdvance(c->itemText(i)) > have)
                return report(c->itemText(i), fm.horizontalAdvance(c->itemText(i)), have);
        return {};
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        const QMargins m = e->textMargins();
        const int frame = e->hasFrame() ? st->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w) : 0;
        // A framed field 100 px wide with a 2 px frame and no text margins has 100 - 4 - 4 = 92
        // px.
        const int have = shown_width - 2 * frame - 4 - m.left() - m.right(); // 2 px each side, as Qt draws
        const int need = fm.horizontalAdvance(e->text());
        return need > have ? report(e->text(), need, have) : std::string();
    }
    if (auto* t = qobject_cast<QTabBar*>(w)) {
        // Arrows appear when the tabs do not fit the bar. The 1 and 0 in the report are no
        // measurements, only a need greater than the room.
        for (auto* arrow : t->findChildren<QToolButton*>())
            if (arrow->isVisibleTo(t))
                return report(QStringLiteral("scroll arrows"), 1, 0);
        for (int i = 0; i < t->count(); ++i) {
            const QRect r = t->tabRect(i);
            // right() is the last pixel inside the tab, so a tab from 0 to 99 still fits in 100
            // px.
            if (r.right() >= shown_width + visible_rect(t).left())
                return report(t->tabText(i), r.right() + 1, shown_width);
            // The caption, centred in the room the style lays it out in,
            // keeps clear of the tab's edges: the tab's frame line takes up
            // to two pixels there, and a last letter against it reads as cut
            // ("Auswah|").
            QStyleOptionTab opt;
            opt.initFrom(t);
            opt.rect = r;
            opt.text = t->tabText(i);
            opt.shape = t->shape();
            opt.documentMode = t->documentMode();
            const QRect room = st->subElementRect(QStyle::SE_TabBarTabText, &opt, t);
            const int advance = fm.horizontalAdvance(shown_text(t->tabText(i)));
            // Negative when the caption is wider than its room. In a tab from 0 to 99 with room
            // from 10 to 89, a caption of 94 px gives spare -14 and gaps of 3 on both sides, below
            // the limit of 4, so it is reported as needing 102 of 100 px. Subtracting spare / 2
            // for the right side gives it the odd pixel.
            const int spare = room.width() - advance;
            const int left_gap = room.left() - r.left() + spare / 2;
            const int right_gap = r.right() - room.right() + spare - spare / 2;
            if (std::min(left_gap, right_gap) < kTabCaptionGap)
                return report(t->tabText(i), advance + 2 * kTabCaptionGap, r.width());
        }
        return {};
    }
    if (auto* s = qobject_cast<QScrollArea*>(w)) {
        // A visible scroll bar means the content is larger than the area, so part of it is out of
        // sight.
        if (s->horizontalScrollBar()->isVisible() || s->verticalScrollBar()->isVisible())
            return report(QStringLiteral("scroll bars"), 1, 0);
    }
    return {};
}

// Every text of the window's shown controls that is cut off.
std::vector<std::string> clipped_texts(QWidget* window)
{
    // Lets pending layout and resize events run first; otherwise old sizes would be measured.
    QCoreApplication::processEvents();
    std::vector<std::string> out;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisibleTo(window) && w->window() == window)
            if (std::string c = clipped(w); !c.empty())
                out.push_back(c);
    return out;
}

} // namespace korvida::test
