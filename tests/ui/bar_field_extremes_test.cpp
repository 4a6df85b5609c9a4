// Every numeric field of every input bar, given extreme values as a paste
// gives them and applied as the user applies them (Enter, then the bar's OK):
// 20 digits either way, 1E-20, 0 and the field's bound one above and one
// below. Each answer comes at once, the drawing stays sound (no object lost,
// no other object touched), and a value no field can carry is answered: a
// message, the beep, or the field showing what was made of it (its test
// holding it to its bound, the transform's angle turned within a turn).
// And ordinary values typed as users type them: each gives the shape typed,
// or is refused in words with the field showing the value in force again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <vector>

#include "bars/transform_bar_widget.h"
#include "editor/command_modes.h"
#include "editor/enable_state.h"
#include "editor/menu_commands.h"
#include "model/drawing.h"
#include "platform/number_text.h"
#include "tests/support/program_rig.h"

using namespace korvida;

namespace {

constexpr int32_t kMm = 40000;
// The model's range in millimetres either way (32-bit units).
constexpr double kModelMm = 53687.09;

// A field's bound beside which its extremes are tried; and the bar's OK.
struct FieldBound {
    const char* old_id;
    double bound;
};
constexpr FieldBound kBounds[] = {
    {"Text27", kModelMm},    {"Text10", kModelMm},     {"Text1", kModelMm},      {"Text2", kModelMm},
    {"Text3", 2 * kModelMm}, {"Text4", 2 * kModelMm},  {"Text5", 360},           {"Text8", kModelMm},
    {"Text6", kModelMm},     {"Text26", 2 * kModelMm}, {"Text11", 2 * kModelMm}, {"Text13", 1e8},
    {"Text12", 1e8},         {"Text16", kModelMm},     {"Text17", kModelMm},     {"Text18", kModelMm},
    {"Text19", kModelMm},    {"Text14", kModelMm},     {"Text15", 1e8},          {"Text22", kModelMm},
    {"Text23", kModelMm},    {"Text20", 2 * kModelMm}, {"Text21", 2 * kModelMm}, {"Text29", kModelMm},
    {"Text28", kModelMm},    {"Text9", 1000},          {"Text7", 1000},          {"Text33", kModelMm},
    {"Text32", kModelMm},    {"Text42", kModelMm},     {"Text41", kModelMm},     {"Text35", 1000},
    {"Text31", 1e6},         {"Text37", kModelMm},     {"Text36", kModelMm},     {"Text40", kModelMm},
    {"Text34", 1e6},         {"Text30", 1e6},          {"Text39", 1000},         {"Text38", kModelMm},
    {"Text44", kModelMm},    {"Text43", kModelMm},     {"Text45", 180},          {"Text48", 1000},
    {"Text47", kModelMm},    {"Text25", kModelMm},     {"Text24", kModelMm},
};

const std::map<InputBar, const char*> kOkButtons {
    {InputBar::Transform, "Command2"},    {InputBar::GridCopy, "Command25"}, {InputBar::CircleCopy, "Command4"},
    {InputBar::ContourCopy, "Command23"}, {InputBar::Corner, "Command29"},   {InputBar::ContourOffset, "Command35"},
    {InputBar::Spiral, "Command31"},
};

// One field and one value typed into it.
struct FieldCase {
    const BarFieldRow* row;
    QString value;
};

// The case as test listings show it.
void PrintTo(const FieldCase& c, std::ostream* os)
{
    *os << c.row->old_id << " = " << c.value.toStdString();
}

std::vector<FieldCase> field_cases()
{
    std::vector<FieldCase> out;
    for (const BarFieldRow& row : bar_field_rows()) {
        const auto b = std::find_if(std::begin(kBounds), std::end(kBounds),
                                    [&](const FieldBound& f) { return std::strcmp(f.old_id, row.old_id) == 0; });
        // A field without its bound here is a case of its own that fails.
        const double bound = b == std::end(kBounds) ? std::nan("") : b->bound;
        for (const char* v : {"99999999999999999999", "-99999999999999999999", "1E-20", "0"})
            out.push_back({&row, QString::fromLatin1(v)});
        for (const double v : {bound + 1, bound - 1, -bound - 1, -bound + 1})
            out.push_back({&row, std::isnan(bound) ? QStringLiteral("kein Wert") : number_qtext(v)});
    }
    return out;
}

// The main window with one object for each shape bar and a square for the
// command bars, and the bars opened as the user opens them.
struct BarRig : test::ProgramTest {
    std::unique_ptr<MainWindow> w;
    int beeps = 0;
    int32_t circle = -1, line = -1, rect = -1, drill = -1, square = -1;

    void TearDown() override { w.reset(); }
    void make_window()
    {
        w = std::make_unique<MainWindow>(program, settings());
        w->resize(1100, 800);
        w->new_drawing();
        w->show();
        w->bar_host->set_beep([this] { ++beeps; });
        if (auto* t = w->findChild<TransformBar*>())
            t->beep = [this] { ++beeps; };
        EditorState& e = program.editor;
        e.construct_ellipse = CircleShape {};
        e.construct_ellipse.centre = {10 * kMm, 0};
        e.construct_ellipse.radius_a = e.construct_ellipse.radius_b = 5 * kMm;
        e.construct_ellipse.end_angle = 360;
        e.construct_ellipse.tool = 1;
        circle = commit(ShapeKind::Circle);
        e.edit_points = {{0, 20 * kMm}, {10 * kMm, 20 * kMm}};
        e.edit_points_last = 1;
        e.construct_line_tool = 1;
        line = commit(ShapeKind::Line);
        e.construct_rect = {{30 * kMm, 10 * kMm}, {40 * kMm, 0}, 1, {}};
        rect = commit(ShapeKind::Rect);
        e.construct_point = {50 * kMm, 5 * kMm, 1};
        drill = commit(ShapeKind::Drill);
        e.edit_points = {{60 * kMm, 0}, {80 * kMm, 0}, {80 * kMm, 20 * kMm}, {60 * kMm, 20 * kMm}, {60 * kMm, 0}};
        e.edit_points_last = 4;
        square = commit(ShapeKind::Polyline);
        program.command_state.rect_reference_corner = 0; // "Mittelpunkt"
    }
    int32_t commit(ShapeKind kind)
    {
        program.editor.edited_shape.reset();
        program.construct.commit_construct(kind, false);
        return program.drawing.slot_at(program.drawing.last_object_index);
    }
    void select_only(int32_t slot)
    {
        for (int32_t p = 0; p <= program.drawing.last_object_index; ++p)
            program.drawing.object_at(p).selected = ByteFlag::no();
        program.drawing.object_table[static_cast<size_t>(slot)].selected = ByteFlag::yes();
        program.drawing.current_object = slot;
        update_edit_commands(w->commands());
    }
    // The object the bar works on, selected, and the bar opened as the
    // user opens it.
    int32_t open_bar(const BarFieldRow& row)
    {
        switch (row.bar) {
        case InputBar::Circle:
        case InputBar::Line:
        case InputBar::Rectangle:
        case InputBar::Drill: {
            const std::map<InputBar, int32_t> objects {{InputBar::Circle, circle},
                                                       {InputBar::Line, line},
                                                       {InputBar::Rectangle, rect},
                                                       {InputBar::Drill, drill}};
            select_only(objects.at(row.bar));
            w->commands().canvas().open_property_bar();
            return objects.at(row.bar);
        }
        case InputBar::Spiral:
            select_only(circle);
            w->commands().canvas().open_property_bar();
            update_edit_commands(w->commands());
            w->menu(MenuItem::EditSpiral)->trigger();
            return circle;
        case InputBar::Transform:
            select_only(square);
            w->cad_toolbar->action(5)->trigger();
            return square;
        case InputBar::GridCopy:
            select_only(square);
            w->menu(MenuItem::EditMultiCopyGrid)->trigger();
            return square;
        case InputBar::CircleCopy:
            select_only(square);
            w->menu(MenuItem::EditMultiCopyCircle)->trigger();
            return square;
        case InputBar::ContourCopy:
            select_only(square);
            w->menu(MenuItem::EditMultiCopyContour)->trigger();
            return square;
        case InputBar::ContourOffset:
            select_only(square);
            w->cad_toolbar->action(11)->trigger();
            return square;
        case InputBar::Corner:
            w->menu(MenuItem::EditRadiusOrChamfer)->trigger();
            if (!row.starts_enabled)
                w->bars.at(InputBar::Corner)->findChild<QRadioButton*>(QStringLiteral("Option1(1)"))->click();
            // The corner at (80 mm, 0), as a pick on the canvas leaves it.
            program.drawing.current_object = square;
            program.editor.current_node = 2;
            return square;
        default:
            return -1;
        }
    }
    std::vector<std::vector<PathVector>> chains()
    {
        std::vector<std::vector<PathVector>> out;
        for (int32_t p = 0; p <= program.drawing.last_object_index; ++p)
            out.push_back(read_object_chain(program.pool, program.drawing.object_at(p)));
        return out;
    }
};

struct BarFieldExtremes : BarRig, ::testing::WithParamInterface<FieldCase> { };

} // namespace

TEST_P(BarFieldExtremes, IsAnsweredAtOnceAndLeavesTheDrawingSound)
{
    const BarFieldRow& row = *GetParam().row;
    const QString& value = GetParam().value;
    ASSERT_NE(value, QStringLiteral("kein Wert")) << row.old_id << " has no bound in this test";
    make_window();
    const int32_t target = open_bar(row);
    ASSERT_TRUE(w->bars.at(row.bar)->isVisibleTo(w->client));
    const std::vector<std::vector<PathVector>> before = chains();
    const int beeps_before = beeps;
    const size_t messages = user.messages.size();

    NumberField* f = w->bar_host->field(row.old_id);
    ASSERT_NE(f, nullptr);
    f->setFocus();
    f->setText(value);
    bool held = f->text() != value;
    QTest::keyClick(f, Qt::Key_Return);
    // The transform bar's angle turns by any angle and shows where it went.
    held = held || f->text() != value;
    if (const auto ok = kOkButtons.find(row.bar); ok != kOkButtons.end()) {
        auto* button = w->bars.at(row.bar)->findChild<QPushButton*>(QString::fromLatin1(ok->second));
        if (button->isVisible() && button->isEnabled())
            button->click();
    }

    // Sound: nothing lost, nothing but the bar's own object changed, and
    // every object's chain as long as it says.
    const std::vector<std::vector<PathVector>> after = chains();
    ASSERT_GE(after.size(), before.size());
    for (size_t p = 0; p < before.size(); ++p) {
        if (program.drawing.slot_at(static_cast<int32_t>(p)) != target) {
            EXPECT_EQ(after[p], before[p]) << "object " << p;
        }
    }
    for (int32_t p = 0; p <= program.drawing.last_object_index; ++p) {
        const DrawObject& o = program.drawing.object_at(p);
        EXPECT_EQ(static_cast<int32_t>(after[static_cast<size_t>(p)].size()), o.vector_count) << p;
        EXPECT_LE(o.min_x, o.max_x) << p;
        EXPECT_LE(o.min_y, o.max_y) << p;
    }
    if (value.size() >= 20) {
        const bool told = user.messages.size() > messages || beeps > beeps_before;
        EXPECT_TRUE(told || held) << "a value no field can carry went by without a word";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryField, BarFieldExtremes, ::testing::ValuesIn(field_cases()),
                         [](const ::testing::TestParamInfo<FieldCase>& i) {
                             return std::string(i.param.row->old_id) + "_" + std::to_string(i.index % 8);
                         });

namespace {

// How a value reaches a field: typed key by key, or pasted as the field's
// context menu pastes it (past the key filter).
enum class Entry { Keys, Paste };

struct TypedStep {
    const char* text;
    Entry entry;
    const char* shows; // the field's text after Enter
    bool told;         // a message came
};

struct TypedCase {
    const char* what;
    const char* old_id;
    std::vector<TypedStep> steps;
    // What the drawing holds after the steps (and the bar's OK where pressed).
    std::function<void(const Program&, int32_t target)> check;
    // The bar's OK pressed after the steps, and the start of the message it
    // gives (none: no message).
    bool ok = false;
    const char* ok_says = nullptr;
};

double width_mm(const Program& p, int32_t slot)
{
    const DrawObject& o = p.drawing.object_table[static_cast<size_t>(slot)];
    return (static_cast<double>(o.max_x) - o.min_x) / kMm;
}
double height_mm(const Program& p, int32_t slot)
{
    const DrawObject& o = p.drawing.object_table[static_cast<size_t>(slot)];
    return (static_cast<double>(o.max_y) - o.min_y) / kMm;
}
void nothing_copied(const Program& p, int32_t)
{
    EXPECT_EQ(p.drawing.last_object_index, 4);
}

constexpr const char* kTwenty = "99999999999999999999";
constexpr const char* kOutOfRange = "Das Ergebnis läge außerhalb";

} // namespace

TEST_F(BarRig, TypedValuesGiveTheShapeTypedOrAreRefusedInWords)
{
    const TypedCase cases[] = {
        {"transform width -50 refused, then 60 is 60",
         "Text3",
         {{"-50", Entry::Keys, "20", true}, {"60", Entry::Keys, "60", false}},
         [](const Program& p, int32_t t) { EXPECT_DOUBLE_EQ(width_mm(p, t), 60.0); },
         true},
        {"transform height -50 refused, then 60 is 60",
         "Text4",
         {{"-50", Entry::Keys, "20", true}, {"60", Entry::Keys, "60", false}},
         [](const Program& p, int32_t t) { EXPECT_DOUBLE_EQ(height_mm(p, t), 60.0); },
         true},
        {"transform width 0 refused",
         "Text3",
         {{"0", Entry::Keys, "20", true}},
         [](const Program& p, int32_t t) { EXPECT_DOUBLE_EQ(width_mm(p, t), 20.0); },
         true},
        {"a typed point is the comma",
         "Text20",
         {{"12.5", Entry::Keys, "12,5", false}},
         [](const Program& p, int32_t t) { EXPECT_DOUBLE_EQ(width_mm(p, t), 12.5); }},
        {"a pasted point is the comma",
         "Text26",
         {{"1.5", Entry::Paste, "1,5", false}},
         [](const Program& p, int32_t) { EXPECT_EQ(p.editor.construct_ellipse.radius_a, 30000); }},
        {"diameter 0 refused, the circle stays",
         "Text26",
         {{"0", Entry::Keys, "10", true}},
         [](const Program& p, int32_t) { EXPECT_EQ(p.editor.construct_ellipse.radius_a, 5 * kMm); }},
        {"diameter -1308 is taken as its size, a whole circle stays whole",
         "Text26",
         {{"-1308", Entry::Keys, "1308", false}, {"0", Entry::Keys, "1308", true}},
         [](const Program& p, int32_t) {
             const CircleShape& c = p.editor.construct_ellipse;
             EXPECT_EQ(c.radius_a, 654 * kMm);
             EXPECT_EQ(c.start_angle, 0.0);
             EXPECT_EQ(c.end_angle, 360.0);
         }},
        {"a count given a fraction refuses it", "Text9", {{"1,5", Entry::Keys, "1", true}}, nothing_copied},
        {"a pasted count with a point refuses it", "Text35", {{"1.5", Entry::Paste, "1", true}}, nothing_copied},
        {"20 digits as a count are cut in words", "Text7", {{kTwenty, Entry::Keys, "1000", true}}, nothing_copied},
        {"a grid pitch beyond the model is refused at OK in words",
         "Text33",
         {{kTwenty, Entry::Keys, kTwenty, false}},
         nothing_copied,
         true,
         kOutOfRange},
        {"a copy radius beyond the model is refused at OK in words",
         "Text40",
         {{kTwenty, Entry::Keys, kTwenty, false}},
         nothing_copied,
         true,
         kOutOfRange},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.what);
        make_window();
        const BarFieldRow& row = *bar_field_row(c.old_id);
        const int32_t target = open_bar(row);
        NumberField* f = w->bar_host->field(row.old_id);
        ASSERT_NE(f, nullptr);
        for (const TypedStep& s : c.steps) {
            const size_t messages = user.messages.size();
            f->setFocus();
            f->selectAll();
            if (s.entry == Entry::Keys) {
                QTest::keyClicks(f, QString::fromUtf8(s.text));
            } else {
                QApplication::clipboard()->setText(QString::fromUtf8(s.text));
                f->paste();
            }
            QTest::keyClick(f, Qt::Key_Return);
            EXPECT_EQ(f->text().toStdString(), s.shows) << s.text;
            EXPECT_EQ(user.messages.size() > messages, s.told) << s.text;
        }
        if (c.ok) {
            const size_t messages = user.messages.size();
            w->bars.at(row.bar)->findChild<QPushButton*>(QString::fromLatin1(kOkButtons.at(row.bar)))->click();
            if (c.ok_says) {
                ASSERT_EQ(user.messages.size(), messages + 1);
                EXPECT_TRUE(user.messages.back().text.startsWith(QString::fromUtf8(c.ok_says)))
                    << user.messages.back().text.toStdString();
            } else {
                EXPECT_EQ(user.messages.size(), messages);
            }
        }
        c.check(program, target);
        w.reset();
    }
}
