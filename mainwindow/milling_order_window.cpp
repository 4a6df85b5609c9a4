// The milling-order window: layout, the exchange with the program's
// milling-order state, and its opener on the main window.
#include "mainwindow/milling_order_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "mainwindow/developer_lines.h"
#include "mainwindow/main_window.h"
#include "program/program.h"

namespace korvida {

namespace {

// Changes a copy of the label's own font and puts it back, so family and size stay those of the
// parent's style and only the weight differs.
QLabel* bold_label(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The object name given here is also what the "where NAME" developer line looks up. Extended
// selection lets several rows be marked at once, which is why each row carries its own selected
// flag.
QListWidget* order_list(const char* name, QWidget* parent)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return l;
}

// Auto-default is switched off because a QDialog otherwise makes its push buttons candidates for
// the Enter key, and Enter in a list would then click one of them.
QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// Rows that name the same objects keep their items (and the list its
// scrolling); only their selection follows.
void fill_list(QListWidget* list, const std::vector<MillingOrderRow>& rows)
{
    // The count is compared first, so every index used in the loop below exists in rows. Keys are
    // compared position by position: a list holding A, B against rows B, A has the same count,
    // differs at 0 and is rebuilt.
    bool same = list->count() == static_cast<int>(rows.size());
    for (int i = 0; same && i < list->count(); ++i)
        same = list->item(i)->data(Qt::UserRole).toString() == milling_order_row_key(rows[static_cast<size_t>(i)].slot);
    if (same) {
        // Each setSelected that changes something emits itemSelectionChanged at once, so callers
        // must hold showing_ while they fill a list.
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(rows[static_cast<size_t>(i)].selected);
        return;
    }
    list->clear();
    for (const MillingOrderRow& r : rows) {
        auto* item = new QListWidgetItem(milling_order_row_text(r.slot), list);
        // The key is what the next call compares against to decide whether the items can stay.
        item->setData(Qt::UserRole, milling_order_row_key(r.slot));
        // Selecting works only for an item that is already in a list; the constructor above has
        // inserted it by taking the list as its parent.
        item->setSelected(r.selected);
    }
}

} // namespace

// Builds the widgets, then wires them in two directions. Clicks run an operation on the program's
// milling-order state through run(), and Change::MillingOrder brings the state back to the widgets
// through show_state(). The handlers do not write result texts themselves, so a new control needs
// both halves.
MillingOrderWindow::MillingOrderWindow(Program& program, QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      program_(program)
{
    setObjectName(QStringLiteral("milling_order_window"));
    setWindowTitle(QStringLiteral("Optimieren"));
    setModal(false);

    current_order_list = order_list("current_order_list", this);
    new_order_list = order_list("new_order_list", this);
    move_right_button = button(QStringLiteral("-->"), "order_move_right_button", this);
    move_left_button = button(QStringLiteral("<--"), "order_move_left_button", this);
    auto* lists = new QGridLayout;
    lists->addWidget(bold_label(QStringLiteral("aktuelle Fräsreihenfolge"), this), 0, 0);
    lists->addWidget(bold_label(QStringLiteral("neue Fräsreihenfolge"), this), 0, 2);
    lists->addWidget(current_order_list, 1, 0);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(move_right_button);
    middle->addWidget(move_left_button);
    middle->addStretch();
    lists->addLayout(middle, 1, 1);
    lists->addWidget(new_order_list, 1, 2);

    // One widget holds the whole lower part, so that show_state() can swap it for the sort frame
    // with a single call.
    lower_part_ = new QWidget(this);
    tool_choice = new QComboBox(lower_part_);
    tool_choice->setObjectName(QStringLiteral("order_tool_choice"));
    tool_choice->setEditable(false);
    sort_button = button(QStringLiteral("automstisch sortieren"), "order_sort_button", lower_part_);
    old_length_label = new QLabel(QStringLiteral("Leerfahrtweg alt in mm:"), lower_part_);
    old_length_label->setObjectName(QStringLiteral("order_old_length_label"));
    reduction_label = new QLabel(QStringLiteral("0 %"), lower_part_);
    reduction_label->setObjectName(QStringLiteral("order_reduction_label"));
    new_length_label = new QLabel(QStringLiteral("0"), lower_part_);
    new_length_label->setObjectName(QStringLiteral("order_new_length_label"));
    apply_button = button(QStringLiteral("Übernehmen"), "order_apply_button", lower_part_);
    reset_button = button(QStringLiteral("Reset"), "order_reset_button", lower_part_);
    finish_button = button(QStringLiteral("Beenden"), "order_finish_button", lower_part_);
    auto* lower = new QGridLayout(lower_part_);
    lower->setContentsMargins(0, 0, 0, 0);
    lower->addWidget(tool_choice, 0, 0, 1, 2);
    lower->addWidget(sort_button, 0, 2);
    lower->addWidget(new QLabel(QStringLiteral("Leerfahrtweg alt in mm:"), lower_part_), 1, 0);
    lower->addWidget(old_length_label, 1, 1);
    lower->addWidget(new QLabel(QStringLiteral("Reduz.:"), lower_part_), 1, 2);
    lower->addWidget(reduction_label, 1, 3);
    lower->addWidget(new QLabel(QStringLiteral("Leerfahrtweg neu in mm:"), lower_part_), 2, 0);
    lower->addWidget(new_length_label, 2, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(apply_button);
    bottom->addStretch();
    bottom->addWidget(reset_button);
    bottom->addStretch();
    bottom->addWidget(finish_button);
    lower->addLayout(bottom, 3, 0, 1, 4);

    sort_frame = new QGroupBox(QStringLiteral("Automatische Sortierung"), this);
    sort_frame->setObjectName(QStringLiteral("order_sort_frame"));
    sort_tool_label = bold_label(QStringLiteral("Label9"), sort_frame);
    sort_tool_label->setObjectName(QStringLiteral("order_sort_tool_label"));
    sort_progress = new QProgressBar(sort_frame);
    sort_progress->setObjectName(QStringLiteral("order_sort_progress"));
    sort_progress->setRange(0, 100);
    sort_progress->hide();
    sort_start_button = button(QStringLiteral("Start"), "order_sort_start_button", sort_frame);
    sort_cancel_button = button(QStringLiteral("Abbrechen"), "order_sort_cancel_button", sort_frame);
    auto* frame = new QVBoxLayout(sort_frame);
    frame->addWidget(sort_tool_label);
    frame->addWidget(sort_progress);
    auto* frame_buttons = new QHBoxLayout;
    frame_buttons->addWidget(sort_start_button);
    frame_buttons->addWidget(sort_cancel_button);
    frame->addLayout(frame_buttons);
    // Hidden until the state's sort_frame_shown asks for it in show_state().
    sort_frame->hide();

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(lists, 1);
    outer->addWidget(lower_part_);
    outer->addWidget(sort_frame);

    apply_button->setEnabled(false);

    // The focus follows the arrow to the list it points at, so that the up and down keys work
    // there without another click.
    connect(move_right_button, &QPushButton::clicked, this, [this] {
        run(move_to_new_order);
        new_order_list->setFocus();
    });
    connect(move_left_button, &QPushButton::clicked, this, [this] {
        run(move_to_current_order);
        current_order_list->setFocus();
    });
    // Only the user's choice: the program's own changes of the combo call
    // the tool selection themselves.
    connect(tool_choice, &QComboBox::activated, this, [this](int index) {
        run([index](MillingOrderEnv& e) {
            e.state.tool_index = index;
            select_optimize_tool(e, index);
        });
    });
    connect(apply_button, &QPushButton::clicked, this, [this] { run(apply_new_order); });
    connect(reset_button, &QPushButton::clicked, this, [this] { run(reset_milling_order); });
    connect(finish_button, &QPushButton::clicked, this, [this] { run(close_milling_order); });
    connect(sort_button, &QPushButton::clicked, this, [this] { run(show_sort_frame); });
    connect(sort_cancel_button, &QPushButton::clicked, this, [this] { run(hide_sort_frame); });
    connect(sort_start_button, &QPushButton::clicked, this, [this] { run(run_automatic_sort); });
    for (QListWidget* l : {current_order_list, new_order_list}) {
        connect(l, &QListWidget::itemSelectionChanged, this, [this] { take_row_selection(); });
        // Mouse events of a list arrive at its viewport and key events at the list itself, so
        // eventFilter() has to be installed on both.
        l->viewport()->installEventFilter(this);
        l->installEventFilter(this);
    }

    ChangeHub& hub = program_.changes;
    subscriptions_.push_back(hub.subscribe(Change::MillingOrder, [this] { show_state(); }));
    // These subscriptions are made once here and not on showing, so the callbacks also run while
    // the window is hidden.
    for (Change c : {Change::Objects, Change::ToolsInUse})
        subscriptions_.push_back(
            hub.subscribe(c, [this] { run([](MillingOrderEnv& e) { keep_milling_order_in_step(e, false); }); }));
    subscriptions_.push_back(hub.subscribe(
        Change::Document, [this] { run([](MillingOrderEnv& e) { keep_milling_order_in_step(e, true); }); }));
    subscriptions_.push_back(hub.subscribe(Change::Selection, [this] { run(sync_optimize_selection); }));
    // Paired with the unregister call in the destructor; the window must not stay registered after
    // it is gone.
    register_blocked_window(this);
}

// The visible flag is cleared here as well because hideEvent() of this class is no longer reached
// once the base class destructors run. The program must outlive the window, since its state is
// written here.
MillingOrderWindow::~MillingOrderWindow()
{
    unregister_blocked_window(this);
    program_.milling_order.visible = false;
}

// Puts the program and this window's port together for one operation; the port is how an operation
// reaches the progress bar.
MillingOrderEnv MillingOrderWindow::env()
{
    return milling_order_env(program_, port_);
}

// Takes a plain function such as apply_new_order as well as a lambda with captures. The
// environment is a local made afresh for each call, so an operation must not keep a reference to
// it.
template <typename Operation>
void MillingOrderWindow::run(Operation operation)
{
    MillingOrderEnv e = env();
    operation(e);
}

// The window is shown before the lists are filled: show() delivers showEvent(), which sets the
// visible flag. Filled first, a state still marked as not visible could make show_state() hide a
// window that is already on screen.
void MillingOrderWindow::open_from_menu()
{
    show();
    raise();
    activateWindow();
    run(fill_optimize_lists);
}

// Setting the flag here keeps it in step with the window whichever way it is shown; show_state()
// relies on that.
void MillingOrderWindow::showEvent(QShowEvent* event)
{
    program_.milling_order.visible = true;
    QDialog::showEvent(event);
}

void MillingOrderWindow::hideEvent(QHideEvent* event)
{
    // Closed by its title bar: hidden with the objects' marks as they are.
    program_.milling_order.visible = false;
    QDialog::hideEvent(event);
}

// A released mouse button over a list, or arrow up or down in it, makes the
// list's selected rows the drawing's selection.
bool MillingOrderWindow::eventFilter(QObject* watched, QEvent* event)
{
    for (QListWidget* l : {current_order_list, new_order_list}) {
        const bool released = (watched == l->viewport() && event->type() == QEvent::MouseButtonRelease) ||
            (watched == l && event->type() == QEvent::KeyRelease &&
             (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Up ||
              static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down));
        if (released) {
            // After the list itself has taken the release: a click on a
            // selected row changes the selection only then.
            const bool new_list = l == new_order_list;
            // The window is the call's context object, so a call still queued when the window is
            // destroyed is dropped. Only the flag is copied, not the loop's pointer.
            QMetaObject::invokeMethod(
                this,
                [this, new_list] {
                    // The rows' flags are brought up to date first, so the operation that follows
                    // finds the marks as the user sees them.
                    take_row_selection();
                    run([new_list](MillingOrderEnv& e) { select_from_list(e, new_list); });
                },
                Qt::QueuedConnection);
        }
    }
    // The release is only observed: it goes on to the list in either case.
    return QDialog::eventFilter(watched, event);
}

// The counterpart of fill_list(): copies the marks of both lists into the selected flags of the
// program's rows.
void MillingOrderWindow::take_row_selection()
{
    // While show_state() fills a list, every changed item signals. With three rows all flagged as
    // selected and no item marked yet, marking item 0 would come here and write false to rows 1
    // and 2, and fill_list(), which reads those same rows, would then lose them.
    if (showing_)
        return;
    MillingOrderState& s = program_.milling_order;
    const auto take = [](QListWidget* list, std::vector<MillingOrderRow>& rows) {
        // Both bounds are needed because the state may have changed before the list was redrawn:
        // with 5 items and 3 rows only 0 to 2 are copied.
        for (int i = 0; i < list->count() && static_cast<size_t>(i) < rows.size(); ++i)
            rows[static_cast<size_t>(i)].selected = list->item(i)->isSelected();
    };
    take(current_order_list, s.current_rows);
    take(new_order_list, s.new_rows);
}

// Copies the milling-order state to the widgets, the lists under showing_ so that nothing flows
// back into the state being read.
void MillingOrderWindow::show_state()
{
    const MillingOrderState& s = program_.milling_order;
    showing_ = true;
    fill_list(current_order_list, s.current_rows);
    fill_list(new_order_list, s.new_rows);
    {
        const QSignalBlocker block(tool_choice);
        // The entries are compared one by one only if the counts agree, which keeps the index
        // valid for both sides. An unchanged combo is not rebuilt.
        if (tool_choice->count() != s.tool_entries.size() || [&] {
                for (int i = 0; i < tool_choice->count(); ++i)
                    if (tool_choice->itemText(i) != s.tool_entries[i])
                        return true;
                return false;
            }()) {
            tool_choice->clear();
            tool_choice->addItems(s.tool_entries);
        }
        // An index past the end leaves the combo without a choice: with 2 entries, index 1 is
        // taken and index 2 becomes -1.
        tool_choice->setCurrentIndex(s.tool_index < tool_choice->count() ? s.tool_index : -1);
    }
    old_length_label->setText(s.old_length_text);
    new_length_label->setText(s.new_length_text);
    reduction_label->setText(s.reduction_text);
    apply_button->setEnabled(s.apply_enabled);
    sort_tool_label->setText(s.sort_tool_name);
    sort_frame->setVisible(s.sort_frame_shown);
    lower_part_->setVisible(!s.sort_frame_shown);
    showing_ = false;
    // Clearing the state's visible flag is enough to close the window: the next redraw hides it.
    // The reverse does not happen here; showing goes through open_from_menu().
    if (!s.visible && isVisible())
        hide();
}

// The maximum only decides whether the bar is seen, so 0 hides it. The value is passed on unscaled
// to a bar whose range is 0 to 100, and QProgressBar ignores a value outside its range.
void MillingOrderWindow::Port::progress(int value, int maximum)
{
    QProgressBar* bar = window_->sort_progress;
    bar->setVisible(maximum > 0);
    bar->setValue(value);
}

// The window is created once, hidden, and belongs to the main window as its child. The opener
// shows that same window each time, so its state subscriptions last between openings.
void install_milling_order_window(MainWindow& main)
{
    auto* window = new MillingOrderWindow(main.program(), &main);
    main.window_openers[ProgramWindow::Optimize] = [window] { window->open_from_menu(); };
}

namespace {

// "order" -> "order S0 S1 ...": the drawing order's slots
bool order_line(MainWindow& main, const std::string&)
{
    const DrawingModel& m = main.program().drawing;
    std::string text = "order";
    // The last index is inclusive: at 2, with slots 4, 0 and 7, the answer is "order 4 0 7", and
    // at -1 it is the bare word "order".
    for (int32_t p = 0; p <= m.last_object_index; ++p)
        text += " " + std::to_string(m.slot_at(p));
    std::printf("%s\n", text.c_str());
    return true;
}

// "orderstate" -> "orderstate visible V pending U apply A current S.. new S..":
// the milling-order window's flags and lists
bool orderstate_line(MainWindow& main, const std::string&)
{
    const MillingOrderState& s = main.program().milling_order;
    // Each slot brings its own leading space, so the format has none after "current" and "new".
    // Rows 3 and 5 against an empty new list end the line with "current 3 5 new".
    const auto slots_text = [](const std::vector<MillingOrderRow>& rows) {
        std::string text;
        for (const MillingOrderRow& r : rows)
            text += " " + std::to_string(r.slot);
        return text;
    };
    std::printf("orderstate visible %d pending %d apply %d current%s new%s\n", s.visible ? 1 : 0, s.uebernommen,
                s.apply_enabled ? 1 : 0, slots_text(s.current_rows).c_str(), slots_text(s.new_rows).c_str());
    return true;
}

const DeveloperLines kMillingOrderLines {
    {"order", LineWords::alone, order_line},
    {"orderstate", LineWords::alone, orderstate_line},
};

} // namespace

} // namespace korvida
