// The pages of the window "Parameter", each a grid of captions and controls
// bound to the model, laid out from the page tables: the tool page as a row
// per tool, the axis pages as a row per value, the I/O, limit switch and
// reference switch pages as frames of grids placed by their tables.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "params/param_pages.h"
#include "params/windows/param_window.h"
#include "params/windows/param_binding.h"

namespace korvida {

namespace {

// The text is read as UTF-8, so umlauts in the literals come out right. The label has no parent
// yet; the widget whose layout it ends up in takes ownership.
QLabel* caption(const char* text)
{
    return new QLabel(QString::fromUtf8(text));
}

// Setting the layout gives the group box the grid and every widget already placed in it, so
// returning the box hands over the whole page.
QGroupBox* frame(const char* title, QLayout* layout)
{
    auto* g = new QGroupBox(QString::fromUtf8(title));
    g->setLayout(layout);
    return g;
}

// The port list: opening it stores the shown port first.
class PortCombo : public QComboBox {
public:
    std::function<void()> before_popup;
    void showPopup() override
    {
        // An empty std::function throws when called, so a list without a hook just opens.
        if (before_popup)
            before_popup();
        // Opened only after the hook, so that the model has dealt with the port still shown before
        // another one can be picked.
        QComboBox::showPopup();
    }
};

} // namespace

// The table is turned on its side here: each table row becomes a column and each tool a grid row.
// Row 0 holds the heads, rows 1 to 10 the tools, column 0 the tool numbers. Element k of a group
// belongs to tool k + 1, so a group that is not empty needs ten elements.
QWidget* ParamWindow::page_tools()
{
    ParamDialogModel& m = dialog_.model;
    const ParamPageTable& page = param_page_table(PAGE_WERKZEUGE);
    auto* grid = new QGridLayout;
    grid->addWidget(caption(""), 0, 0);
    int col = 1;
    // Heads and controls walk the same table in the same order, which keeps each head over its own
    // column.
    for (const ParamControl& row : page.controls)
        grid->addWidget(caption(row.caption), 0, col++);
    for (int i = 0; i < 10; ++i) {
        const auto k = static_cast<size_t>(i);
        const int r = i + 1;
        grid->addWidget(new QLabel(QString::number(i + 1)), r, 0);
        col = 1;
        for (const ParamControl& row : page.controls) {
            const ControlGroup g = row.controls(m);
            // The kind of control shows in which list of the group is filled; the first filled one
            // decides.
            if (!g.texts.empty())
                grid->addWidget(field(g.texts[k]), r, col);
            else if (!g.checks.empty())
                grid->addWidget(binder_->bind(new QCheckBox, g.checks[k]), r, col);
            else if (!g.labels.empty())
                grid->addWidget(binder_->bind(new QLabel, g.labels[k]), r, col);
            else if (!g.colours.empty())
                grid->addWidget(colour_box(i), r, col);
            // Counted up even when the group gave no widget; otherwise the later columns would
            // slip under the wrong heads.
            ++col;
        }
    }
    return frame(page.title, grid);
}

// The index i counts from 0. Unlike the other controls, the box does not go through the binder
// here; it is kept in colour_boxes_ under its tool's index.
QPushButton* ParamWindow::colour_box(int i)
{
    auto* box = new QPushButton;
    box->setFixedSize(24, 18);
    // Without focus the box stays out of the tab order, and a click on it does not pull the focus
    // out of a field being edited.
    box->setFocusPolicy(Qt::NoFocus);
    colour_boxes_[static_cast<size_t>(i)] = box;
    connect(box, &QPushButton::clicked, this, [this, i] {
        const int32_t old = dialog_.model.tool_colours[static_cast<size_t>(i)];
        // A cancelled colour dialog returns the old colour, so this then sets the tool to the
        // colour it already had.
        dialog_.set_tool_colour(i, choose_colour(old));
        refresh();
    });
    return box;
}

// A page of rows under the heads "X", "Y", "Z": a caption, the row's
// controls (one per axis, or a single one), and its unit. A read-out without
// a caption goes beside the single field before it.
int ParamWindow::axis_rows(QGridLayout* grid, const ParamPageTable& page)
{
    ParamDialogModel& m = dialog_.model;
    grid->addWidget(caption("X"), 0, 1);
    grid->addWidget(caption("Y"), 0, 2);
    grid->addWidget(caption("Z"), 0, 3);
    int r = 1;
    for (const ParamControl& row : page.controls) {
        const ControlGroup g = row.controls(m);
        if (!g.labels.empty()) {
            // A read-out takes no row of its own. r already points past the row of the field
            // before it, hence r - 1, and it is not counted up. Such a row therefore cannot come
            // first in the table: it would land among the heads in row 0.
            grid->addWidget(binder_->bind(new QLabel, g.labels[0]), r - 1, 2, 1, 3);
            continue;
        }
        grid->addWidget(caption(row.caption), r, 0);
        // Three controls fill columns 1 to 3 and push the unit to column 4; a single one leaves
        // column 2 free for it.
        const int unit_col = g.size() == 3 ? 4 : 2;
        for (size_t a = 0; a < g.size(); ++a) {
            const int col = static_cast<int>(a) + 1;
            if (!g.texts.empty())
                grid->addWidget(field(g.texts[a]), r, col);
            else if (!g.checks.empty())
                grid->addWidget(binder_->bind(new QCheckBox, g.checks[a]), r, col);
            else if (!g.lists.empty())
                grid->addWidget(binder_->bind(new QComboBox, g.lists[a]), r, col, 1, 2);
        }
        if (row.unit)
            grid->addWidget(caption(row.unit), r, unit_col);
        ++r;
    }
    // The first free row: the heads plus four table rows without read-outs return 5. Callers use
    // it as the row that stretches.
    return r;
}

QWidget* ParamWindow::page_machine()
{
    const ParamPageTable& page = param_page_table(PAGE_MASCHINE);
    auto* grid = new QGridLayout;
    // The empty row below the last one takes all spare height, which keeps the rows together at
    // the top.
    grid->setRowStretch(axis_rows(grid, page), 1);
    return frame(page.title, grid);
}

QWidget* ParamWindow::page_speeds()
{
    const ParamPageTable& page = param_page_table(PAGE_GESCHWINDIGKEIT);
    auto* grid = new QGridLayout;
    grid->setRowStretch(axis_rows(grid, page), 1);
    return frame(page.title, grid);
}

QWidget* ParamWindow::page_coordinates()
{
    const ParamPageTable& page = param_page_table(PAGE_KOORDINATEN);
    auto* grid = new QGridLayout;
    // The returned row is not used: no row gets a stretch here, so the rows share the spare
    // height.
    axis_rows(grid, page);
    return frame(page.title, grid);
}

QWidget* ParamWindow::page_interface()
{
    const ParamPageTable& page = param_page_table(PAGE_SCHNITTSTELLE);
    // Only the first row of the table and its first list are used, so both must exist.
    const ParamControl& port = page.controls.front();
    auto* grid = new QGridLayout;
    grid->addWidget(caption(port.caption), 0, 0);
    grid->addWidget(binder_->bind(new QComboBox, port.controls(dialog_.model).lists[0]), 0, 1);
    // Row 1 and column 2 are empty; giving them the stretch holds caption and list in the top left
    // corner.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(2, 1);
    return frame(page.title, grid);
}

// A page laid out from its table as frames of grids: the frames, the fixed
// texts, then each row's controls with their heads.
QWidget* ParamWindow::grid_page(const ParamPageTable& page)
{
    ParamDialogModel& m = dialog_.model;
    // Holds one grid per table frame at the same index, since parents, texts and rows name their
    // frame by number. The first frame is the root, and a frame's parent must stand before it in
    // the table because its grid is looked up at once.
    std::vector<QGridLayout*> grids;
    QWidget* root = nullptr;
    for (const PageFrame& f : page.frames) {
        auto* grid = new QGridLayout;
        // A frame without a title is a plain widget with no border; the cast gives both branches
        // one type.
        QWidget* box = f.title ? static_cast<QWidget*>(new QGroupBox(QString::fromUtf8(f.title))) : new QWidget;
        box->setLayout(grid);
        if (grids.empty())
            root = box;
        else
            grids[f.parent]->addWidget(box, f.row, f.column, 1, f.column_span);
        grids.push_back(grid);
    }
    auto label = [this, &m](const QString& text, LabelControl ParamDialogModel::*follows) {
        // When a state to follow is named, the binder ties the label to that member of the model;
        // a null member pointer leaves a fixed text.
        auto* l = new QLabel(text);
        if (follows)
            binder_->bind_state(l, m.*follows);
        return l;
    };
    for (const PageText& t : page.texts) {
        // The parts between the bars go to successive rows, and the last part repeats when count
        // is larger: "A|B" with count 4 gives A, B, B, B.
        const QStringList texts = QString::fromUtf8(t.text).split(QLatin1Char('|'));
        for (int k = 0; k < t.count; ++k) {
            QString text = texts[std::min<qsizetype>(k, texts.size() - 1)];
            // Numbering starts at 0, so "%1" with count 3 gives 0, 1, 2. The test is needed
            // because arg() warns about a text without a marker.
            if (text.contains(QLatin1String("%1")))
                text = text.arg(k);
            grids[t.frame]->addWidget(label(text, t.follows), t.row + k, t.column);
        }
    }
    for (const ParamControl& row : page.controls) {
        const GridPlace& at = row.place;
        // A negative frame marks a row that has no place in the grids.
        if (at.frame < 0)
            continue;
        const ControlGroup g = row.controls(m);
        const QString caption = row.caption ? QString::fromUtf8(row.caption) : QString();
        for (size_t e = 0; e < g.size(); ++e) {
            // Elements either spread over frames or run on within one. With frame 2 and three
            // elements, frame_per_element uses the same cell of frames 2, 3 and 4; otherwise all
            // three stay in frame 2, in successive columns if across is set, else in successive
            // rows.
            const int step = at.frame_per_element ? 0 : static_cast<int>(e);
            QGridLayout* grid = grids[static_cast<size_t>(at.frame) + (at.frame_per_element ? e : 0)];
            const int r = at.row + (at.across ? 0 : step);
            const int c = at.column + (at.across ? step : 0);
            grid->addWidget(control_widget(row, g, e), r, c, 1, at.span);
            // Only step 0 gets a head: one for a whole run, but one in every frame when each
            // element has its own, as step then stays 0.
            if (step != 0)
                continue;
            // Without a fixed head_row the head goes directly over the control, which then cannot
            // be in row 0.
            if (at.head == HeadAt::Above)
                grid->addWidget(label(caption, at.head_follows), at.head_row >= 0 ? at.head_row : r - 1, c);
            if (at.head == HeadAt::Left) {
                QLabel* l = label(caption, at.head_follows);
                if (at.emphasised) {
                    QFont big = l->font();
                    big.setBold(true);
                    big.setPointSize(big.pointSize() + 4);
                    l->setFont(big);
                }
                grid->addWidget(l, r, c - 1);
            }
        }
    }
    // The window's button that belongs to this page, under its frames.
    for (const WindowButton& b : window_buttons())
        if (b.page == page.page)
            grids[0]->addWidget(this->*b.button, grids[0]->rowCount(), 0, Qt::AlignLeft);
    if (page.stretch_row >= 0)
        grids[0]->setRowStretch(page.stretch_row, 1);
    // The first frame's box; the other frames hang below it, so the caller gets the whole page in
    // one widget.
    return root;
}

// The widget of element e of a row laid out from its table, bound to it.
QWidget* ParamWindow::control_widget(const ParamControl& row, const ControlGroup& g, size_t e)
{
    // Only a caption placed inside goes into the widget, as the text of a check box; the other
    // placings are drawn by grid_page.
    const bool inside = row.place.head == HeadAt::Inside;
    const QString caption = inside && row.caption ? QString::fromUtf8(row.caption) : QString();
    if (!g.texts.empty())
        return field(g.texts[e]);
    if (!g.checks.empty()) {
        if (row.place.shown == ShownAs::Button)
            return binder_->bind(new QPushButton, g.checks[e]);
        return binder_->bind(new QCheckBox(caption), g.checks[e]);
    }
    if (!g.lists.empty()) {
        // An ordinary list needs the binder alone; the port list below also has to change what the
        // rest of the page shows.
        if (row.place.shown != ShownAs::PortList)
            return binder_->bind(new QComboBox, g.lists[e]);
        auto* ports = new PortCombo;
        // The texts are looked up in the store each time the list opens, not copied when the page
        // is built.
        ports->before_popup = [this] { dialog_.model.open_port_list(dialog_.store.io_page_texts); };
        // This must stay before the connect below: Qt runs slots in the order they were connected,
        // so the binder stores the choice before pick_port and refresh run.
        binder_->bind(ports, g.lists[e]);
        // Picking a port shows it (the binder has already taken the choice).
        connect(ports, &QComboBox::activated, this, [this](int index) {
            dialog_.model.pick_port(index, dialog_.store.io_page_texts);
            refresh();
        });
        io_port = ports;
        return ports;
    }
    // Labels are all that is left. Colours have no branch here, so a row of colours must not be
    // placed through the frames.
    return binder_->bind(new QLabel, g.labels[e]);
}

QWidget* ParamWindow::page_planning()
{
    ParamDialogModel& m = dialog_.model;
    const ParamPageTable& page = param_page_table(PAGE_BAHNPLANUNG);
    auto* grid = new QGridLayout;
    int r = 0;
    for (const ParamControl& row : page.controls) {
        grid->addWidget(caption(row.caption), r, 0);
        QLineEdit* w = field(row.controls(m).texts[0]);
        // Marks the values for experienced users in the same red as the square of the legend below
        // the rows; the two colours have to match.
        if (row.expert)
            w->setStyleSheet(QStringLiteral("background-color: rgb(255,128,128)"));
        grid->addWidget(w, r, 1);
        grid->addWidget(caption(row.unit ? row.unit : ""), r, 2);
        ++r;
    }
    // The legend: r now stands at the first row after the fields, and the row after the legend
    // takes the spare height.
    auto* square = new QLabel;
    square->setFixedSize(12, 12);
    square->setStyleSheet(QStringLiteral("background-color: rgb(255,128,128)"));
    grid->addWidget(square, r, 0, Qt::AlignRight);
    grid->addWidget(caption("Änderung der Werte nur für erfahrene Benutzer zu empfehlen"), r, 1, 1, 2);
    grid->setRowStretch(r + 1, 1);
    return frame(page.title, grid);
}

} // namespace korvida
