// The input bars' frames and the building of their controls.
#include "bars/bar_host.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <vector>

namespace korvida {

namespace {

// Makes one hidden frame for each bar in kInputBars except the reference points, and builds
// labels, fields, lists, boxes and buttons into those frames on grids created on first use. Bars
// register a make function through BarWidget during static initialisation; make_bar_widgets later
// calls them in bar order with the host inside the wiring. Numeric fields are also mapped by old
// id, so that a new beep reaches those already built. Placing and showing go over all the frames,
// while the size functions measure only bars that have a grid.
constexpr int kFieldWidth = 60;

struct BarWidgetRow {
    InputBar bar;
    BarWidget::Make make;
};

// Function-local, so the vector is constructed on the first registration. Registrations come from
// file-scope values in several files, whose order of initialisation the language leaves open.
std::vector<BarWidgetRow>& bar_widget_rows()
{
    static std::vector<BarWidgetRow> rows;
    return rows;
}

} // namespace

BarHost::BarHost(QWidget* parent) : parent_(parent)
{
    for (const InputBarEntry& e : kInputBars) {
        if (e.bar == InputBar::ReferencePoints)
            continue; // made with the CAM toolbar
        auto* f = new QFrame(parent);
        f->setObjectName(QString::fromLatin1(e.old_id));
        f->setFrameShape(QFrame::StyledPanel);
        f->setAutoFillBackground(true);
        f->hide();
        // frame() reads this map with at(), so asking for a bar skipped above throws
        // std::out_of_range.
        frames_[e.bar] = f;
    }
}

QGridLayout* BarHost::grid(InputBar bar)
{
    auto it = grids_.find(bar);
    if (it != grids_.end())
        return it->second;
    // Constructing the grid on the frame also installs it as the frame's layout, which is how the
    // corner bar gets at it through layout().
    auto* g = new QGridLayout(frame(bar));
    g->setContentsMargins(4, 1, 4, 1);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(1);
    // The controls keep to the left; the last column takes the rest.
    g->setColumnStretch(40, 1);
    grids_[bar] = g;
    return g;
}

// Bar, caption and unit come from the field's table row; an id without a row builds nothing and
// gives nullptr. A field at column 4 has its caption in 4, the edit in 5 and its unit in 6, so the
// next free column is 7.
NumberField* BarHost::add_field(const char* old_id, int row, int column)
{
    const BarFieldRow* r = bar_field_row(old_id);
    if (!r)
        return nullptr;
    if (*r->caption)
        add_label(r->bar, QString::fromUtf8(r->caption), row, column);
    auto* f = new NumberField(*r, frame(r->bar));
    f->setFixedWidth(kFieldWidth);
    if (beep_)
        f->set_beep(beep_);
    grid(r->bar)->addWidget(f, row, column + 1);
    if (*r->unit)
        add_label(r->bar, QString::fromUtf8(r->unit), row, column + 2);
    // Old ids must be unique: a second field under the same id would replace the first here, and
    // later set_beep calls would miss the first.
    fields_[old_id] = f;
    return f;
}

QLabel* BarHost::add_label(InputBar bar, const QString& text, int row, int column)
{
    auto* l = new QLabel(text, frame(bar));
    grid(bar)->addWidget(l, row, column);
    return l;
}

QComboBox* BarHost::add_combo(InputBar bar, const char* old_id, const QStringList& entries, int row, int column)
{
    auto* c = new QComboBox(frame(bar));
    c->setObjectName(QString::fromLatin1(old_id));
    c->setEditable(false);
    c->addItems(entries);
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    grid(bar)->addWidget(c, row, column);
    return c;
}

QCheckBox* BarHost::add_check(InputBar bar, const char* old_id, const QString& text, int row, int column, int columns)
{
    auto* c = new QCheckBox(text, frame(bar));
    c->setObjectName(QString::fromLatin1(old_id));
    grid(bar)->addWidget(c, row, column, 1, columns);
    return c;
}

QRadioButton* BarHost::add_radio(InputBar bar, const char* old_id, const QString& text, int row, int column)
{
    auto* r = new QRadioButton(text, frame(bar));
    r->setObjectName(QString::fromLatin1(old_id));
    grid(bar)->addWidget(r, row, column);
    return r;
}

QPushButton* BarHost::add_button(InputBar bar, const char* old_id, const QString& text, int row, int column)
{
    auto* b = new QPushButton(text, frame(bar));
    b->setObjectName(QString::fromLatin1(old_id));
    b->setAutoDefault(false);
    grid(bar)->addWidget(b, row, column);
    return b;
}

NumberField* BarHost::field(const char* old_id) const
{
    const auto it = fields_.find(old_id);
    return it == fields_.end() ? nullptr : it->second;
}

void BarHost::set_beep(std::function<void()> beep)
{
    beep_ = std::move(beep);
    // Passes on the member, since the parameter has been moved from.
    for (auto& [id, f] : fields_)
        f->set_beep(beep_);
}

void BarHost::beep() const
{
    if (beep_)
        beep_();
    else
        QApplication::beep();
}

void BarHost::place(const QRect& r)
{
    for (auto& [bar, f] : frames_)
        f->setGeometry(r);
}

void BarHost::show_frames(const CommandState& state)
{
    for (auto& [bar, f] : frames_) {
        const bool shown = state.frame_shown(bar);
        // Asks whether the frame would show if the parent did. isVisible() would be false for
        // every frame until the window is up.
        if (f->isVisibleTo(parent_) != shown) {
            f->setVisible(shown);
            // The frames share one rectangle, so a newly shown one must come to the top.
            if (shown)
                f->raise();
        }
    }
}

int BarHost::bar_height() const
{
    int h = 0;
    for (const auto& [bar, g] : grids_)
        h = std::max(h, frames_.at(bar)->sizeHint().height()); // the grid within the frame's border
    // 32 is the least height: a tallest hint of 28 gives 32, one of 41 gives 41.
    return std::max(h, 32);
}

int BarHost::bar_width() const
{
    int w = 0;
    for (const auto& [bar, g] : grids_)
        w = std::max(w, frames_.at(bar)->sizeHint().width());
    return w;
}

// Only records the pair. This runs before main, when no widget may be created yet.
BarWidget::BarWidget(InputBar bar, Make make)
{
    bar_widget_rows().push_back({bar, make});
}

void make_bar_widgets(const BarWiring& wiring)
{
    std::vector<BarWidgetRow> rows = bar_widget_rows();
    // Sorts a copy by the value of InputBar; entries for the same bar keep their order of
    // registration.
    std::ranges::stable_sort(rows, {}, &BarWidgetRow::bar);
    for (const BarWidgetRow& r : rows)
        r.make(wiring);
}

} // namespace korvida
