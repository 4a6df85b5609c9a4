// Fuzz target: random typing and pasting through every change test of the
// bars' numeric fields. The bytes are split into steps: a typed character
// goes in at a caret, a paste replaces the whole text. Whatever arrives, the
// test ends without a crash or a hang in a text the field may hold: "-", or
// a number without "." that the field reads back, and within each test's
// own bounds; the transform bar's angle normalisation of each accepted text
// returns within one turn; and an arc whose start angle is the accepted
// value, taken by the bars or not, is previewed in bounded steps.
#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "canvas/view_state.h"
#include "construct/construct_values.h"
#include "construct/shape.h"
#include "editor/field_rules.h"
#include "editor/transform_bar.h"

using namespace korvida;

namespace {

void check_text(ChangeTest test, const ChangeTestResult& r)
{
    if (r.text.contains(QLatin1Char('.')))
        __builtin_trap();
    if (r.text == QLatin1String("-")) {
        if (test == ChangeTest::NoLoneMinus || test == ChangeTest::Count)
            __builtin_trap();
        return;
    }
    const std::optional<double> v = field_text_to_number(r.text);
    if (!v)
        __builtin_trap();
    // A count keeps a fraction as typed (its bar refuses it when it reads the
    // count), but never stands at a bare 0.
    if (test == ChangeTest::Count && r.text == QLatin1String("0"))
        __builtin_trap();
    if (test == ChangeTest::Angle && (*v < 0.0 || *v > 180.5))
        __builtin_trap();
    // A text the test accepted passes it again unchanged.
    const ChangeTestResult again = change_test(test, r.text, r.last_valid_text);
    if (again.beep || again.text != r.text)
        __builtin_trap();
    (void)number_to_field_text(*v);
    // The transform bar's angle from the same text comes back at once,
    // within one turn, and an angle already within it stays.
    const double a = normalized_angle(*v);
    if (!(a >= 0.0 && a <= 360.0) || (*v >= 0.0 && *v <= 360.0 && a != *v))
        __builtin_trap();
    // The bars take an angle within their bound only; the preview takes
    // whatever a file holds.
    if (typed_angle(*v).has_value() != (std::fabs(*v) <= kMaxTypedAngle))
        __builtin_trap();
    CircleShape c;
    c.radius_a = c.radius_b = 400000;
    c.start_angle = *v;
    c.end_angle = 0.0;
    c.tool = 1;
    EditorState e;
    e.construct_ellipse = c;
    ViewState view;
    view.view_scale = 100.0;
    view.canvas_height = 300.0f;
    (void)shape(ShapeKind::Circle).preview(e, view, nullptr, true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const ChangeTest test : {ChangeTest::Plain, ChangeTest::Count, ChangeTest::NoLoneMinus, ChangeTest::Angle}) {
        QString text = QStringLiteral("0");
        QString last_valid;
        size_t i = 0;
        while (i < size) {
            const uint8_t op = data[i++];
            QString next = text;
            if (op & 0x80) {
                // A paste: the next (op & 0x1f) bytes replace the text.
                const size_t n = std::min<size_t>(op & 0x1f, size - i);
                next = QString::fromLatin1(reinterpret_cast<const char*>(data + i), static_cast<qsizetype>(n));
                i += n;
            } else if (i < size) {
                // A typed character at a caret place.
                const qsizetype at = static_cast<qsizetype>(op) % (text.size() + 1);
                next.insert(at, QChar(data[i++]));
            }
            const ChangeTestResult r = change_test(test, next, last_valid);
            text = r.text;
            last_valid = r.last_valid_text;
            check_text(test, r);
        }
    }
    return 0;
}
