// The pages of the window "Parameter", each a grid of captions and controls
// bound to the model.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "params/param_pages.h"
#include "params/windows/frm_param.h"
#include "params/windows/param_binding.h"

namespace korvida {

namespace {

QLabel* caption(const char* text)
{
    return new QLabel(QString::fromUtf8(text));
}

// The widgets in the layout are made without a parent; setLayout() hands them and the layout to
// the group box, which deletes them along with itself.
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
        if (before_popup)
            before_popup();
        QComboBox::showPopup();
    }
};

} // namespace

// Laid out from the page table: one grid column for each ParamControl, one row for each of the ten
// tools. Row 0 holds the captions and column 0 the tool numbers, so index i stands in row i + 1.
QWidget* FrmParam::page_tools()
{
    ParamDialogModel& m = dialog_.model;
    const ParamPageTable& page = param_page_table(PAGE_WERKZEUGE);
    auto* grid = new QGridLayout;
    grid->addWidget(caption(""), 0, 0);
    int col = 1;
    for (const ParamControl& row : page.controls)
        grid->addWidget(caption(row.caption), 0, col++);
    for (int i = 0; i < 10; ++i) {
        const auto k = static_cast<size_t>(i);
        const int r = i + 1;
        grid->addWidget(new QLabel(QString::number(i + 1)), r, 0);
        col = 1;
        for (const ParamControl& row : page.controls) {
            // The group has one control per tool, and k picks this tool's. The first list that is
            // not empty decides the kind of widget; a colour gets a box from colour_box() instead
            // of a bound widget.
            const ControlGroup g = row.controls(m);
            if (!g.texts.empty())
                grid->addWidget(field(g.texts[k]), r, col);
            else if (!g.checks.empty())
                grid->addWidget(binder_->bind(new QCheckBox, g.checks[k]), r, col);
            else if (!g.labels.empty())
                grid->addWidget(binder_->bind(new QLabel, g.labels[k]), r, col);
            else if (!g.colours.empty())
                grid->addWidget(colour_box(i), r, col);
            // Counted up even when no widget was made, so the following controls stay under their
            // captions.
            ++col;
        }
    }
    return frame(page.title, grid);
}

// Registers the button in colour_boxes_, where refresh() finds it to set its colour. Row i of the
// tool table and entry i of the array belong together.
QPushButton* FrmParam::colour_box(int i)
{
    auto* box = new QPushButton;
    box->setFixedSize(24, 18);
    box->setFocusPolicy(Qt::NoFocus);
    colour_boxes_[static_cast<size_t>(i)] = box;
    connect(box, &QPushButton::clicked, this, [this, i] {
        const int32_t old = dialog_.model.tool_colours[static_cast<size_t>(i)];
        dialog_.set_tool_colour(i, choose_colour ? choose_colour(old) : old);
        refresh();
    });
    return box;
}

// A page of rows under the heads "X", "Y", "Z": a caption, the row's
// controls (one per axis, or a single one), and its unit. A read-out without
// a caption goes beside the single field before it.
int FrmParam::axis_rows(QGridLayout* grid, const ParamPageTable& page)
{
    ParamDialogModel& m = dialog_.model;
    grid->addWidget(caption("X"), 0, 1);
    grid->addWidget(caption("Y"), 0, 2);
    grid->addWidget(caption("Z"), 0, 3);
    int r = 1;
    for (const ParamControl& row : page.controls) {
        const ControlGroup g = row.controls(m);
        // A read-out goes into the row just filled, r - 1, from column 2 over three columns, and r
        // is not moved on. It needs a row with a field ahead of it in the table; as the first
        // entry it would land among the heads in row 0.
        if (!g.labels.empty()) {
            grid->addWidget(binder_->bind(new QLabel, g.labels[0]), r - 1, 2, 1, 3);
            continue;
        }
        grid->addWidget(caption(row.caption), r, 0);
        // Three axis controls take columns 1 to 3, so the unit goes to column 4; a single one sits
        // in column 1 with its unit in column 2.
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
    // The first free row, for the caller to stretch. With four captioned rows and one read-out it
    // is 5.
    return r;
}

QWidget* FrmParam::page_machine()
{
    const ParamPageTable& page = param_page_table(PAGE_MASCHINE);
    auto* grid = new QGridLayout;
    // The empty row after the last control takes the spare height, which keeps the rows together
    // at the top.
    grid->setRowStretch(axis_rows(grid, page), 1);
    return frame(page.title, grid);
}

QWidget* FrmParam::page_speeds()
{
    const ParamPageTable& page = param_page_table(PAGE_GESCHWINDIGKEIT);
    auto* grid = new QGridLayout;
    grid->setRowStretch(axis_rows(grid, page), 1);
    return frame(page.title, grid);
}

QWidget* FrmParam::page_coordinates()
{
    const ParamPageTable& page = param_page_table(PAGE_KOORDINATEN);
    auto* grid = new QGridLayout;
    axis_rows(grid, page);
    return frame(page.title, grid);
}

QWidget* FrmParam::page_interface()
{
    const ParamPageTable& page = param_page_table(PAGE_SCHNITTSTELLE);
    const ParamControl& port = page.controls.front();
    auto* grid = new QGridLayout;
    grid->addWidget(caption(port.caption), 0, 0);
    grid->addWidget(binder_->bind(new QComboBox, port.controls(dialog_.model).lists[0]), 0, 1);
    // Empty row 1 and empty column 2 take the spare space and hold caption and list in the upper
    // left corner.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(2, 1);
    return frame(page.title, grid);
}

// Built by hand, not from the page table: the port list above, inputs on the left, outputs on the
// right. One set of widgets serves whichever port is picked; pick_port() changes the model and
// refresh() brings that to the widgets.
QWidget* FrmParam::page_io()
{
    ParamDialogModel& m = dialog_.model;
    // Captions are looked up by the address of the model control. For a row of controls the
    // address of the whole array is the key, so one caption heads the eight pins.
    auto text = [&m](const void* control) { return caption_of(m, control); };
    auto* page = new QWidget;
    auto* outer = new QGridLayout(page);
    auto* port_label = new QLabel(text(&m.io_port));
    QFont big = port_label->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    port_label->setFont(big);
    outer->addWidget(port_label, 0, 0);
    auto* ports = new PortCombo;
    ports->before_popup = [this] { dialog_.model.open_port_list(dialog_.store.io_page_texts); };
    // Bound before the connect below: Qt runs slots in the order they were connected, so the
    // binder has taken the new index when pick_port() is called.
    binder_->bind(ports, m.io_port);
    // Picking a port shows it (the binder has already taken the choice).
    connect(ports, &QComboBox::activated, this, [this](int index) {
        dialog_.model.pick_port(index, dialog_.store.io_page_texts);
        refresh();
    });
    io_port = ports;
    outer->addWidget(ports, 0, 1);

    auto* in = new QGridLayout;
    auto* out = new QGridLayout;
    // With follows set, the head is tied to that label control through bind_state(); with null it
    // stays as made here.
    auto head = [&](QGridLayout* g, int col, const QString& head_text, LabelControl* follows) {
        auto* l = new QLabel(head_text);
        if (follows)
            binder_->bind_state(l, *follows);
        g->addWidget(l, 0, col);
    };
    const QString pin = QStringLiteral("PIN");
    head(in, 0, pin, &m.input_pin_heads);
    head(in, 1, text(&m.input_names), &m.input_pin_heads);
    head(in, 2, text(&m.input_logic), nullptr);
    head(in, 3, text(&m.input_shown), nullptr);
    head(out, 0, pin, &m.output_pin_heads);
    head(out, 1, text(&m.output_names), &m.output_pin_heads);
    head(out, 2, text(&m.output_logic), &m.output_pin_heads);
    head(out, 3, text(&m.output_manual), nullptr);
    head(out, 4, text(&m.output_shown), nullptr);
    // Pin j stands in row j + 1, so the pins fill rows 1 to 8. The whole-port box in row 9, the
    // scale captions in row 10 and the scale fields in row 11 have fixed numbers; another number
    // of pins must move them too.
    for (size_t j = 0; j < 8; ++j) {
        const int r = static_cast<int>(j) + 1;
        QLabel* pin_in = new QLabel(QString::number(j));
        binder_->bind_state(pin_in, m.input_pin_heads);
        in->addWidget(pin_in, r, 0);
        in->addWidget(field(m.input_names[j]), r, 1);
        in->addWidget(binder_->bind(new QPushButton, m.input_logic[j]), r, 2);
        in->addWidget(binder_->bind(new QCheckBox, m.input_shown[j]), r, 3);
        QLabel* pin_out = new QLabel(QString::number(j));
        binder_->bind_state(pin_out, m.output_pin_heads);
        out->addWidget(pin_out, r, 0);
        out->addWidget(field(m.output_names[j]), r, 1);
        out->addWidget(binder_->bind(new QPushButton, m.output_logic[j]), r, 2);
        out->addWidget(binder_->bind(new QCheckBox, m.output_manual[j]), r, 3);
        out->addWidget(binder_->bind(new QCheckBox, m.output_shown[j]), r, 4);
    }
    auto* whole_in = binder_->bind(new QCheckBox(text(&m.input_whole_port)), m.input_whole_port);
    in->addWidget(whole_in, 9, 0, 1, 4);
    const TextControl* input_scale_row[3] = {&m.input_scale_name, &m.input_scale, &m.input_scale_unit};
    for (int c = 0; c < 3; ++c) {
        auto* l = new QLabel(text(input_scale_row[c]));
        binder_->bind_state(l, m.input_scale_heads);
        in->addWidget(l, 10, c + 1);
    }
    in->addWidget(field(m.input_scale_name), 11, 1);
    in->addWidget(field(m.input_scale), 11, 2);
    in->addWidget(field(m.input_scale_unit), 11, 3);
    in->addWidget(binder_->bind(new QCheckBox, m.input_scale_shown), 11, 4);

    auto* whole_out = binder_->bind(new QCheckBox(text(&m.output_whole_port)), m.output_whole_port);
    out->addWidget(whole_out, 9, 0, 1, 5);
    const TextControl* output_scale_row[3] = {&m.output_scale_name, &m.output_scale, &m.output_scale_unit};
    // The output scale starts in column 0, so its two check boxes in columns 3 and 4 stand under
    // output_manual and output_shown of the pins.
    for (int c = 0; c < 3; ++c) {
        auto* l = new QLabel(text(output_scale_row[c]));
        binder_->bind_state(l, m.output_scale_heads);
        out->addWidget(l, 10, c);
    }
    out->addWidget(field(m.output_scale_name), 11, 0);
    out->addWidget(field(m.output_scale), 11, 1);
    out->addWidget(field(m.output_scale_unit), 11, 2);
    out->addWidget(binder_->bind(new QCheckBox, m.output_scale_manual), 11, 3);
    out->addWidget(binder_->bind(new QCheckBox, m.output_scale_shown), 11, 4);

    // The input frame spans the two columns of the port label and the port list above it; the
    // outputs take column 2.
    outer->addWidget(frame("Eingänge", in), 1, 0, 1, 2);
    outer->addWidget(frame("Ausgänge", out), 1, 2);
    auto* g = new QVBoxLayout;
    g->addWidget(page);
    return frame(param_page_table(PAGE_EIN_AUSGAENGE).title, g);
}

// Two frames under each other, one for the six limit switches and one for four further signals.
// The page is returned without a frame around it, unlike those of the other page functions here.
QWidget* FrmParam::page_limit_switches()
{
    ParamDialogModel& m = dialog_.model;
    auto text = [&m](const void* control) { return caption_of(m, control); };
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);

    const QString connected = QStringLiteral("angeschlossen an");
    auto* limits = new QGridLayout;
    const QString heads[] = {QStringLiteral("Position"), connected, text(&m.limit_polarity), text(&m.limit_monitored)};
    for (int c = 0; c < 4; ++c)
        limits->addWidget(new QLabel(heads[c]), 0, c);
    const char* positions[6] = {"X-Achse links (-Ende)",  "X-Achse rechts (+Ende)", "Y-Achse vorn (-Ende)",
                                "Y-Achse hinten (+Ende)", "Z-Achse unten (-Ende)",  "Z-Achse oben (+Ende)"};
    // Row order and pin number are tied: switch i is on PIN i of PORT0, the negative end of an
    // axis before the positive one. For i = 3 that is the rear end of Y on PORT0 PIN3. The model's
    // arrays use the same index.
    for (size_t i = 0; i < 6; ++i) {
        const int r = static_cast<int>(i) + 1;
        limits->addWidget(caption(positions[i]), r, 0);
        limits->addWidget(new QLabel(QStringLiteral("PORT0 PIN%1").arg(i)), r, 1);
        limits->addWidget(binder_->bind(new QComboBox, m.limit_polarity[i]), r, 2);
        limits->addWidget(binder_->bind(new QCheckBox, m.limit_monitored[i]), r, 3);
    }
    layout->addWidget(frame(param_page_table(PAGE_ENDSCHALTER).title, limits));

    auto* signals_grid = new QGridLayout;
    const QString sheads[] = {text(&m.signal_names), connected, text(&m.signal_polarity), text(&m.signal_monitored)};
    for (int c = 0; c < 4; ++c)
        signals_grid->addWidget(new QLabel(sheads[c]), 0, c);
    const char* pins[4] = {"PORT0 PIN6", "PORT0 PIN7", "PORT1 PIN6", "PORT1 PIN7"};
    for (size_t i = 0; i < 4; ++i) {
        const int r = static_cast<int>(i) + 1;
        // The first two signals have fixed names. The other two have an editable name, and the
        // name array counts from 0 for them: i = 2 edits signal_names[0], i = 3 signal_names[1].
        if (i < 2) {
            signals_grid->addWidget(caption(i == 0 ? "NOT- AUS" : "Spindelsignal"), r, 0);
            signals_grid->addWidget(caption(pins[i]), r, 1);
        } else {
            signals_grid->addWidget(field(m.signal_names[i - 2]), r, 0);
        }
        signals_grid->addWidget(binder_->bind(new QComboBox, m.signal_polarity[i]), r, 2);
        signals_grid->addWidget(binder_->bind(new QCheckBox, m.signal_monitored[i]), r, 3);
    }
    layout->addWidget(frame("NOT- AUS und Überwachung", signals_grid));
    connect(preset_button, &QPushButton::clicked, this, [this] {
        dialog_.press_switch_preset();
        refresh();
    });
    layout->addWidget(preset_button, 0, Qt::AlignLeft);
    return page;
}

// One column per axis, with the axis frame in row 0 and use_reference below it in row 1.
// reference_order is a single control, not one per axis, so it has row 2 to itself.
QWidget* FrmParam::page_reference_switches()
{
    ParamDialogModel& m = dialog_.model;
    auto text = [&m](const void* control) { return caption_of(m, control); };
    auto* grid = new QGridLayout;
    const char* axes[3] = {"X", "Y", "Z"};
    for (size_t a = 0; a < 3; ++a) {
        auto* g = new QVBoxLayout;
        g->addWidget(binder_->bind(new QCheckBox(text(&m.limit_is_reference)), m.limit_is_reference[a]));
        g->addWidget(new QLabel(text(&m.reference_end)));
        g->addWidget(binder_->bind(new QComboBox, m.reference_end[a]));
        const int col = static_cast<int>(a);
        grid->addWidget(frame(axes[a], g), 0, col);
        grid->addWidget(binder_->bind(new QCheckBox(text(&m.use_reference)), m.use_reference[a]), 1, col);
    }
    grid->addWidget(new QLabel(text(&m.reference_order)), 2, 0);
    grid->addWidget(binder_->bind(new QComboBox, m.reference_order), 2, 1);
    grid->setRowStretch(3, 1);
    return frame(param_page_table(PAGE_REFERENZSCHALTER).title, grid);
}

// One row per table entry: caption, field, unit. Entries marked expert get a coloured background,
// and the legend after the last row tells what the colour means.
QWidget* FrmParam::page_planning()
{
    ParamDialogModel& m = dialog_.model;
    const ParamPageTable& page = param_page_table(PAGE_BAHNPLANUNG);
    auto* grid = new QGridLayout;
    int r = 0;
    for (const ParamControl& row : page.controls) {
        grid->addWidget(caption(row.caption), r, 0);
        QLineEdit* w = field(row.controls(m).texts[0]);
        if (row.expert)
            w->setStyleSheet(QStringLiteral("background-color: rgb(255,128,128)"));
        grid->addWidget(w, r, 1);
        grid->addWidget(caption(row.unit ? row.unit : ""), r, 2);
        ++r;
    }
    // r is now the first free row: with four entries in rows 0 to 3, the legend goes into row 4
    // and the stretch into row 5. The square repeats the colour of the expert fields, so both
    // style sheets must change together.
    auto* square = new QLabel;
    square->setFixedSize(12, 12);
    square->setStyleSheet(QStringLiteral("background-color: rgb(255,128,128)"));
    grid->addWidget(square, r, 0, Qt::AlignRight);
    grid->addWidget(caption("Änderung der Werte nur für erfahrene Benutzer zu empfehlen"), r, 1, 1, 2);
    grid->setRowStretch(r + 1, 1);
    return frame(page.title, grid);
}

} // namespace korvida
