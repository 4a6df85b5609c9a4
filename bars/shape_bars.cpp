// The shape bars' controls and their binding.
#include "bars/shape_bars.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <tuple>

#include "editor/command_modes.h"

namespace korvida {

namespace {

// Builds the controls of four shape bars and keeps them in step with the shared texts in both
// directions. A text that passes its field's test goes into the texts at once; Enter, a tool
// choice or the direction box then runs an action, whose result goes through after(). A change of
// the commands runs show_values(), which writes the held texts, tool entries, direction and
// reference corner back into the controls. The constructor has to build the bars before it shows
// values, since show_values() uses the controls unchecked.
const BarFieldEntry& entry_of(BarField f)
{
    return kBarFields[static_cast<size_t>(f)];
}

// The rectangle bar's pictures, 15 x 15 pixels: an arrow along X, an arrow
// down to a line, a width and a height dimension.
enum class Picture { AlongX, DownToLine, Width, Height };

// The pixmap is filled transparent first because a new QPixmap has undefined content. Coordinates
// run from 0 to 14, so 7 is the middle and the strokes from 1 to 13 leave a one-pixel margin.
QPixmap picture(Picture which)
{
    QPixmap p(15, 15);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QPen(Qt::black, 1));
    switch (which) {
    case Picture::AlongX:
        // The shaft ends at (13, 7); the two strokes back to (9, 4) and (9, 10) form the arrow
        // head.
        g.drawLine(1, 7, 13, 7);
        g.drawLine(13, 7, 9, 4);
        g.drawLine(13, 7, 9, 10);
        break;
    case Picture::DownToLine:
        g.drawLine(7, 1, 7, 11);
        g.drawLine(7, 11, 4, 7);
        g.drawLine(7, 11, 10, 7);
        g.drawLine(1, 13, 13, 13);
        break;
    case Picture::Width:
        g.drawLine(1, 3, 1, 11);
        g.drawLine(13, 3, 13, 11);
        g.drawLine(1, 7, 13, 7);
        break;
    case Picture::Height:
        g.drawLine(3, 1, 11, 1);
        g.drawLine(3, 13, 11, 13);
        g.drawLine(7, 1, 7, 13);
        break;
    }
    return p;
}

void add_picture(BarHost& host, InputBar bar, Picture which, int row, int column)
{
    QLabel* l = host.add_label(bar, QString(), row, column);
    l->setPixmap(picture(which));
}

} // namespace

ShapeBars::ShapeBars(BarHost& host, CommandContext& commands, ConstructBarTexts& texts, const MachineState& machine,
                     ChangeHub& changes)
    : host_(host), c_(commands), texts_(texts), machine_(machine)
{
    // build_circle_bar() sets clockwise_ and build_rect_bar() sets reference_; both must exist
    // before the first show_values(), which dereferences them without a null check.
    build_circle_bar();
    build_line_bar();
    build_rect_bar();
    build_drill_bar();
    subscription_ = changes.subscribe(Change::Commands, [this] { show_values(); });
    show_values();
}

// The enum value is the index into kBarFields, fields_ and the texts alike, so the three must keep
// the same order. A field that is not bound stays null in fields_ and is skipped by show_values().
NumberField* ShapeBars::bind(BarField field, int row, int column)
{
    NumberField* f = host_.add_field(entry_of(field).old_id, row, column);
    fields_[static_cast<size_t>(field)] = f;
    // What the test let stand is the bar's value; written straight into the
    // texts, so that the program's own writes are the only news.
    connect(f, &NumberField::text_settled, this,
            [this, field](const QString& t) { texts_.texts[static_cast<size_t>(field)] = t; });
    return f;
}

void ShapeBars::bind_entered(BarField field, int row, int column)
{
    connect(bind(field, row, column), &NumberField::entered, this,
            [this, field] { after(apply_bar_field(c_, texts_, field)); });
}

// The label takes the given column and the list the next one: column 9 puts the list into column
// 10. The list is remembered under its shape kind, which is how tool_list(), fill_tool_choice()
// and show_values() find it again.
QComboBox* ShapeBars::add_tool_list(ShapeKind kind, InputBar bar, const char* old_id, int row, int column)
{
    host_.add_label(bar, QStringLiteral("Werkzeug:"), row, column);
    QComboBox* list = host_.add_combo(bar, old_id, {}, row, column + 1);
    fill_names(list);
    tool_lists_.emplace_back(kind, list);
    connect(list, &QComboBox::activated, this,
            [this, kind](int index) { after(set_shape_tool(c_, texts_, kind, index)); });
    return list;
}

// Clearing drops the selection, and the first name added to an empty list becomes the current
// entry. A caller must therefore run show_values() afterwards to bring the held tool entry back.
void ShapeBars::fill_names(QComboBox* list)
{
    list->clear();
    for (int t = 0; t < 10; ++t)
        list->addItem(machine_.tool_table[static_cast<size_t>(t)].name);
}

void ShapeBars::build_circle_bar()
{
    using enum BarField;
    // The element type is deduced from the first entry alone, so that one has to name std::tuple;
    // the plain braces after it are converted to the same type.
    for (const auto& [field, row, column] : {std::tuple {CircleCentreX, 0, 0},
                                             {CircleCentreY, 1, 0},
                                             {CircleDiameterA, 0, 2},
                                             {CircleDiameterB, 1, 2},
                                             {CircleStart, 0, 5},
                                             {CircleEnd, 1, 5}})
        bind_entered(field, row, column);
    clockwise_ = host_.add_check(InputBar::Circle, "Check4", QString(), 0, 8);
    host_.add_label(InputBar::Circle, QStringLiteral("UZS"), 1, 8);
    connect(clockwise_, &QCheckBox::clicked, this, [this](bool checked) {
        // Stored before the action runs, so that a show_values() during the action finds the new
        // direction and does not turn the box back.
        texts_.clockwise_box = checked;
        after(set_circle_direction(c_, checked));
    });
    add_tool_list(ShapeKind::Circle, InputBar::Circle, "Combo3", 0, 9);
}

void ShapeBars::build_line_bar()
{
    using enum BarField;
    for (const auto& [field, row, column] : {std::tuple {LineStartX, 0, 0},
                                             {LineStartY, 1, 0},
                                             {LineEndX, 0, 2},
                                             {LineEndY, 1, 2},
                                             {LineLength, 0, 4},
                                             {LineAngle, 1, 4}})
        bind_entered(field, row, column);
    add_tool_list(ShapeKind::Line, InputBar::Line, "Combo4", 0, 7);
}

void ShapeBars::build_rect_bar()
{
    using enum BarField;
    const InputBar bar = InputBar::Rectangle;
    add_picture(host_, bar, Picture::AlongX, 0, 0);
    add_picture(host_, bar, Picture::DownToLine, 1, 0);
    host_.add_label(bar, QStringLiteral("Bezug:"), 0, 3);
    // The order of the entries is fixed: their indices 0 to 4 are the numbers passed to
    // show_rect_reference() and compared with rect_reference_corner in show_values().
    reference_ =
        host_.add_combo(bar, "Combo7",
                        {QStringLiteral("Mittelpunkt"), QStringLiteral("oben links"), QStringLiteral("oben rechts"),
                         QStringLiteral("unten links"), QStringLiteral("unten rechts")},
                        0, 4);
    connect(reference_, &QComboBox::activated, this, [this](int entry) { show_rect_reference(c_, texts_, entry); });
    add_picture(host_, bar, Picture::Width, 0, 5);
    add_picture(host_, bar, Picture::Height, 1, 5);
    for (const auto& [field, row, column] :
         {std::tuple {RectReferenceX, 0, 0}, {RectReferenceY, 1, 0}, {RectWidth, 0, 5}, {RectHeight, 1, 5}})
        bind_entered(field, row, column);
    add_tool_list(ShapeKind::Rect, bar, "Combo5", 0, 8);
}

void ShapeBars::build_drill_bar()
{
    using enum BarField;
    bind_entered(DrillX, 0, 0);
    bind_entered(DrillY, 1, 0);
    add_tool_list(ShapeKind::Drill, InputBar::Drill, "Combo9", 0, 3);
}

// The two refusals beep and show the held values again; only Applied repaints the canvas. Other
// results pass without effect here.
void ShapeBars::after(BarApply result)
{
    if (result == BarApply::OutOfRange || result == BarApply::NoSize) {
        host_.beep();
        show_values();
    }
    if (result == BarApply::Applied)
        c_.canvas().repaint_canvas();
}

QComboBox* ShapeBars::tool_list(ShapeKind kind) const
{
    for (const auto& [k, list] : tool_lists_)
        if (k == kind)
            return list;
    return nullptr;
}

// Tools count from 1 and list entries from 0: tool 3 selects entry 2, while 0 or 11 gives -1, no
// selection. The names are filled in before show_values() runs, because filling moves the current
// entry.
void ShapeBars::fill_tool_choice(InputBar bar, int tool)
{
    for (const auto& [kind, list] : tool_lists_) {
        if (bar_of_shape(kind) != bar)
            continue;
        fill_names(list);
        // Shown through the texts, as a shape's own tool is.
        texts_.select_tool(kind, tool >= 1 && tool <= 10 ? tool - 1 : -1);
    }
    show_values();
}

// Controls are written only where they differ. Setting an equal text again would still move the
// cursor to the end and drop the selection while the user is typing.
void ShapeBars::show_values()
{
    for (size_t i = 0; i < kBarFieldCount; ++i) {
        NumberField* f = fields_[i];
        // A program write runs the field's test; what it leaves flows back.
        if (f && f->text() != texts_.texts[i])
            f->setText(texts_.texts[i]);
    }
    // Set, not chosen: none of these sends `activated` or `clicked`.
    for (const auto& [kind, list] : tool_lists_) {
        // An index past the end of the list shows no entry: with ten names, 9 is the last one
        // shown and 10 becomes -1.
        const int index = texts_.tool_index.at(object_kind_of(kind));
        if (list->currentIndex() != index)
            list->setCurrentIndex(index < list->count() ? index : -1);
    }
    if (clockwise_->isChecked() != texts_.clockwise_box)
        clockwise_->setChecked(texts_.clockwise_box);
    // The corner comes from the command state, not from the texts; a value outside 0 to 4 shows an
    // empty choice.
    const int reference = c_.form.rect_reference_corner;
    if (reference_->currentIndex() != reference)
        reference_->setCurrentIndex(reference >= 0 && reference <= 4 ? reference : -1);
}

} // namespace korvida
