// The copy bars' controls and their wiring to the bars' actions.
#include "bars/copy_bars_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "editor/copy_bars.h"

namespace korvida {

namespace {

// Builds the grid, circle and guide copy bars in one object over one shared CopyBarsState. Each
// numeric field is paired with a text in that state: typing writes the text, and a Commands change
// writes it back into the field. Enter, leaving a field or a button calls an action that takes its
// input from the command context, and a false result sounds the host's beep. The build functions
// must run before the text connections are made, because they fill the list of pairs. The helper
// here links the given widgets pairwise into a tab order; an empty or single-entry list links
// nothing.
void tab_chain(std::initializer_list<QWidget*> order)
{
    QWidget* before = nullptr;
    for (QWidget* w : order) {
        if (before)
            QWidget::setTabOrder(before, w);
        before = w;
    }
}

} // namespace

CopyBars::CopyBars(BarHost& host, CommandContext& commands, ChangeHub& changes, QObject* parent)
    : QObject(parent), host_(host), c_(commands)
{
    setObjectName(QStringLiteral("copy_bars"));
    build_grid_bar();
    build_circle_bar();
    build_guide_bar();
    // Reads the field again instead of using the signal's argument. The field's change test is
    // connected first and may already have replaced the text, in which case the outer signal still
    // carries the old one and would put it back into the state.
    for (const auto& [f, text] : texts_)
        connect(f, &QLineEdit::textChanged, this, [f = f, target = text] { *target = f->text(); });
    subscriptions_.push_back(changes.subscribe(Change::Commands, [this] { show_state(); }));
    show_state();
}

// Keeps the address of the text, so it must be a member of the lasting bar state, never a local or
// a temporary.
NumberField* CopyBars::field(const char* old_id, int row, int column, QString& text)
{
    NumberField* f = host_.add_field(old_id, row, column);
    texts_.emplace_back(f, &text);
    return f;
}

void CopyBars::build_grid_bar()
{
    constexpr InputBar kBar = InputBar::GridCopy;
    // The pairs made below point into this object, so it must not move while the bars live.
    CopyBarsState& s = c_.form.bar<CopyBarsState>();
    host_.frame(kBar)->setToolTip(QStringLiteral("Nutzen XY"));
    NumberField* columns = field("Text9", 0, 0, s.columns);
    NumberField* rows = field("Text7", 1, 0, s.rows);
    // Sits in column 3, just after the unit column of the counts; the pitches therefore start at 4
    // and the centres at 7.
    grid_total_ = host_.add_label(kBar, s.grid_total, 0, 3);
    grid_total_->setObjectName(QStringLiteral("Label54"));
    NumberField* pitch_x = field("Text33", 0, 4, s.pitch_x);
    NumberField* pitch_y = field("Text32", 1, 4, s.pitch_y);
    NumberField* centre_x = field("Text42", 0, 7, s.grid_centre_x);
    NumberField* centre_y = field("Text41", 1, 7, s.grid_centre_y);
    QPushButton* ok = host_.add_button(kBar, "Command25", QStringLiteral("OK"), 0, 10);
    QPushButton* cancel = host_.add_button(kBar, "Command28", QStringLiteral("X"), 1, 10);
    tab_chain({columns, rows, pitch_x, pitch_y, centre_x, centre_y});

    // The flag tells limit_grid_counts which count was just edited: false for the columns, true
    // for the rows. Both signals are connected because the field's table row decides whether
    // leaving it emits entered, left or neither.
    for (auto [f, rows_field] : {std::pair {columns, false}, std::pair {rows, true}}) {
        const auto limit = [this, rows_field = rows_field] { acted(limit_grid_counts(c_, rows_field)); };
        connect(f, &NumberField::entered, this, limit);
        connect(f, &NumberField::left, this, limit);
    }
    // No text is collected first: the textChanged slots have kept the state up to date with each
    // keystroke.
    connect(ok, &QPushButton::clicked, this, [this] { acted(grid_copy_ok(c_)); });
    connect(cancel, &QPushButton::clicked, this, [this] { close_copy_bar(c_, InputBar::GridCopy); });
}

void CopyBars::build_circle_bar()
{
    constexpr InputBar kBar = InputBar::CircleCopy;
    CopyBarsState& s = c_.form.bar<CopyBarsState>();
    host_.frame(kBar)->setToolTip(QStringLiteral("Anordnung Kreis"));
    NumberField* count = field("Text35", 0, 0, s.circle_count);
    divide_angle_ = host_.add_check(kBar, "Check6", QStringLiteral("aufteilen"), 0, 3);
    angle_step_ = field("Text31", 0, 4, s.angle_step);
    NumberField* centre_x = field("Text37", 0, 7, s.circle_centre_x);
    NumberField* radius = field("Text40", 0, 10, s.radius);
    NumberField* start = field("Text34", 1, 0, s.start_angle);
    NumberField* end = field("Text30", 1, 4, s.end_angle);
    NumberField* centre_y = field("Text36", 1, 7, s.circle_centre_y);
    clockwise_ = host_.add_check(kBar, "Check8", QStringLiteral("UZS"), 1, 10);
    QPushButton* ok = host_.add_button(kBar, "Command4", QStringLiteral("OK"), 0, 14);
    QPushButton* cancel = host_.add_button(kBar, "Command8", QStringLiteral("X"), 1, 14);
    // Differs from the order of creation: the tab key goes from centre X down to centre Y before
    // it returns to the radius in the upper row.
    tab_chain({count, angle_step_, centre_x, centre_y, radius, start, end});

    // Committing the count, the start or the end angle updates the step. The step field has no
    // such connection, so committing it does not start the update.
    for (NumberField* f : {count, start, end}) {
        connect(f, &NumberField::entered, this, [this] { acted(update_angle_step(c_)); });
        connect(f, &NumberField::left, this, [this] { acted(update_angle_step(c_)); });
    }
    // The flag is stored first because update_angle_step receives only the context. show_state
    // then locks or frees the step field at once, without waiting for a change notice.
    connect(divide_angle_, &QCheckBox::clicked, this, [this](bool on) {
        c_.form.bar<CopyBarsState>().divide_angle = on;
        acted(update_angle_step(c_));
        show_state();
    });
    // Only stores the flag; no other control of the bar depends on it.
    connect(clockwise_, &QCheckBox::clicked, this, [this](bool on) { c_.form.bar<CopyBarsState>().clockwise = on; });
    connect(ok, &QPushButton::clicked, this, [this] { acted(circle_copy_ok(c_)); });
    connect(cancel, &QPushButton::clicked, this, [this] { close_copy_bar(c_, InputBar::CircleCopy); });
}

void CopyBars::build_guide_bar()
{
    constexpr InputBar kBar = InputBar::ContourCopy;
    CopyBarsState& s = c_.form.bar<CopyBarsState>();
    host_.frame(kBar)->setToolTip(QStringLiteral("auf Kontur"));
    host_.add_label(kBar, QStringLiteral("anordnen entlang Objekt:"), 0, 0);
    // Starts empty; show_state fills it with the state's guide entries.
    guide_ = host_.add_combo(kBar, "Combo2", {}, 0, 1);
    NumberField* count = field("Text39", 0, 3, s.guide_count);
    divide_guide_ = host_.add_check(kBar, "Check7", QStringLiteral("aufteilen"), 1, 1);
    guide_spacing_ = field("Text38", 1, 3, s.guide_spacing);
    QPushButton* ok = host_.add_button(kBar, "Command23", QStringLiteral("OK"), 0, 8);
    QPushButton* cancel = host_.add_button(kBar, "Command7", QStringLiteral("X"), 1, 8);
    tab_chain({count, guide_spacing_});

    // Leaving "Anzahl" runs its Enter action.
    connect(count, &NumberField::entered, this, [this] { acted(update_guide_spacing(c_)); });
    // Same order as for the circle's box: store the flag, update the spacing, then refresh the
    // controls.
    connect(divide_guide_, &QCheckBox::clicked, this, [this](bool on) {
        c_.form.bar<CopyBarsState>().divide_guide = on;
        acted(update_guide_spacing(c_));
        show_state();
    });
    // The entry goes through choose_guide instead of being written into the state here, and its
    // result does not lead to a beep.
    connect(guide_, &QComboBox::activated, this, [this](int i) { choose_guide(c_, i); });
    connect(ok, &QPushButton::clicked, this, [this] { acted(guide_copy_ok(c_)); });
    connect(cancel, &QPushButton::clicked, this, [this] { close_copy_bar(c_, InputBar::ContourCopy); });
}

void CopyBars::acted(bool applied)
{
    if (!applied)
        host_.beep();
}

// Refreshes all three bars, hidden ones included, since they share one state. Setting a text runs
// the field's change test, and the constructor's slot stores the outcome, so field and state agree
// even when the test alters the text. Equal texts are skipped to leave the caret alone.
void CopyBars::show_state()
{
    const CopyBarsState& s = c_.form.bar<CopyBarsState>();
    for (const auto& [field, text] : texts_)
        if (field->text() != *text)
            field->setText(*text);
    grid_total_->setText(s.grid_total);
    divide_angle_->setChecked(s.divide_angle);
    // The step can be typed only while the box is off; the guide spacing below follows the same
    // rule.
    angle_step_->setEnabled(!s.divide_angle);
    clockwise_->setChecked(s.clockwise);
    divide_guide_->setChecked(s.divide_guide);
    guide_spacing_->setEnabled(!s.divide_guide);
    QStringList shown;
    for (int i = 0; i < guide_->count(); ++i)
        shown << guide_->itemText(i);
    // Rebuilt only when the entries differ, so that an unrelated command change does not reset the
    // list.
    if (shown != s.guide_entries) {
        guide_->clear();
        guide_->addItems(s.guide_entries);
    }
    // Must come after the rebuild: filling an empty combo box makes its first entry current,
    // whatever the state says.
    if (guide_->currentIndex() != s.guide_entry)
        guide_->setCurrentIndex(s.guide_entry);
}

namespace {

// The three copy bars in one widget.
const BarWidget kWidget {InputBar::GridCopy,
                         [](const BarWiring& w) { new CopyBars(w.host, w.commands, w.changes, w.owner); }};

} // namespace

} // namespace korvida
