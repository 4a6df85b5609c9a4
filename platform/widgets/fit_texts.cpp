// Growing fixed-place controls and their containers to their texts.
#include "platform/widgets/fit_texts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QTabBar>
#include <QWidget>
#include <algorithm>

namespace korvida {

namespace {

// A widget placed by hand, not by a layout of its parent.
bool placed_by_hand(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    return parent && (!parent->layout() || parent->layout()->indexOf(const_cast<QWidget*>(w)) < 0);
}

// The width the widget's text asks for, or 0 for none.
int width_for_text(QWidget* w)
{
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty())
            return 0;
        if (!l->wordWrap())
            return l->sizeHint().width();
        // A wrapped text that doesn't fit its height: as wide as its widest
        // word, or on one line when even that doesn't do.
        if (l->heightForWidth(l->width()) <= l->height())
            return 0;
        const QFontMetrics fm(l->font());
        int widest_word = 0;
        for (const QString& word : l->text().split(QRegularExpression(QStringLiteral("\\s+"))))
            widest_word = std::max(widest_word, fm.horizontalAdvance(word));
        const int margins = l->width() - l->contentsRect().width() + 2 * l->margin();
        const int wide = std::max(l->width(), widest_word + margins + 1);
        return l->heightForWidth(wide) <= l->height() ? wide : fm.horizontalAdvance(l->text()) + margins + 1;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text().isEmpty() ? 0 : b->sizeHint().width();
    if (auto* t = qobject_cast<QTabBar*>(w)) {
        t->setUsesScrollButtons(false); // all tabs shown: the strip takes their width
        return t->sizeHint().width();
    }
    return 0;
}

} // namespace

void grow_to_texts(QWidget* window)
{
    QList<QWidget*> all = window->findChildren<QWidget*>();
    for (QWidget* w : all)
        if (placed_by_hand(w))
            if (const int want = width_for_text(w); want > w->width())
                w->resize(want, w->height());
    // Deepest first, so that a grown container is seen by its own parent.
    auto depth = [window](const QWidget* w) {
        int d = 0;
        for (; w && w != window; w = w->parentWidget())
            ++d;
        return d;
    };
    std::stable_sort(all.begin(), all.end(), [&](QWidget* a, QWidget* b) { return depth(a) > depth(b); });
    all.push_back(window);
    for (QWidget* container : all) {
        if (container != window && !placed_by_hand(container))
            continue;
        int right = 0;
        for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (placed_by_hand(child) && !child->isWindow())
                right = std::max(right, child->geometry().right() + 1);
        if (right == 0)
            continue;
        // Keep the margin the old layout left on the right of its contents.
        const int wanted = right + 4;
        if (wanted <= container->width())
            continue;
        if (container == window && window->minimumWidth() == window->maximumWidth())
            window->setFixedWidth(wanted);
        else
            container->resize(wanted, container->height());
    }
}

int title_width(const QWidget* window)
{
    const QString title = window->windowTitle();
    if (title.isEmpty())
        return 0;
    QFont f = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    f.setBold(true);
    const QFontMetrics fm(f);
    // The icon on the left, up to three buttons on the right and the bar's
    // margins: six lines of the title's font.
    return fm.horizontalAdvance(title) + 6 * fm.height();
}

namespace {

class TitleFit : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && !(w->windowFlags() & Qt::FramelessWindowHint) && w->windowType() != Qt::Popup &&
                w->windowType() != Qt::ToolTip)
                widen_to_title(w);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void widen_to_title(QWidget* w)
    {
        const int need = title_width(w);
        if (need <= w->width())
            return;
        if (QLayout* l = w->layout(); l && l->sizeConstraint() == QLayout::SetFixedSize) {
            // The layout fixes the size anew on each change: it gets a
            // strut as wide as the title asks.
            if (auto* box = qobject_cast<QBoxLayout*>(l)) {
                const QMargins m = l->contentsMargins();
                const bool across =
                    box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft;
                box->addSpacerItem(new QSpacerItem(across ? need - w->width() : need - m.left() - m.right(), 0,
                                                   QSizePolicy::Fixed, QSizePolicy::Minimum));
                l->activate();
            }
            return;
        }
        if (w->minimumWidth() == w->maximumWidth())
            w->setFixedWidth(need);
        else if (need <= w->maximumWidth())
            w->resize(need, w->height());
    }
};

} // namespace

void fit_windows_to_titles()
{
    static TitleFit* fit = nullptr;
    if (fit || !qApp)
        return;
    fit = new TitleFit(qApp);
    qApp->installEventFilter(fit);
}

} // namespace korvida
