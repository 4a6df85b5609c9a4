// Keys of the controller's hand terminal: each becomes the action of the
// milling window's own buttons. A mode key (set mode on or off) arms exactly
// one point key.
#include "controller/controller_link.h"
#include "controller/machine_session.h"

namespace korvida {

namespace {

enum class Key { SetModeOn, SetModeOff, Point, Distance, Fast, Slow, JogPress, JogRelease, Stop, Start };

struct KeyAction {
    uint8_t code;
    Key key;
    int index;
    MillingWindowHooks::Point point = MillingWindowHooks::Point::Zero;
};

using P = MillingWindowHooks::Point;
const KeyAction key_table[] = {
    {123, Key::SetModeOn, 0},
    {143, Key::SetModeOff, 0},
    {124, Key::Point, 0, P::Zero},
    {111, Key::Point, 1, P::Zero},
    {114, Key::Point, 2, P::Zero},
    {112, Key::Point, 3, P::Zero},
    {113, Key::Point, 4, P::Zero},
    {115, Key::Point, 0, P::Park},
    {128, Key::Point, 0, P::Reference},
    {129, Key::Point, 1, P::Reference},
    {130, Key::Point, 2, P::Reference},
    {131, Key::Point, 3, P::Reference},
    {116, Key::Distance, 0},
    {117, Key::Distance, 1},
    {118, Key::Distance, 2},
    {119, Key::Distance, 3},
    {120, Key::Distance, 4},
    {121, Key::Fast, 0},
    {138, Key::Slow, 0},
    {132, Key::JogPress, 0},
    {135, Key::JogPress, 1},
    {134, Key::JogPress, 2},
    {133, Key::JogPress, 3},
    {139, Key::JogPress, 4},
    {127, Key::JogPress, 5},
    {152, Key::JogRelease, 0},
    {153, Key::JogRelease, 0},
    {154, Key::JogRelease, 0},
    {155, Key::JogRelease, 0},
    {159, Key::JogRelease, 4},
    {147, Key::JogRelease, 5},
    {136, Key::Stop, 0},
    {142, Key::Start, 0},
};

} // namespace

void ControllerLink::on_hand_terminal_key(uint8_t code)
{
    const KeyAction* action = nullptr;
    for (const KeyAction& a : key_table)
        if (a.code == code)
            action = &a;
    if (!action)
        return;
    LinkState& s = link_state;
    switch (action->key) {
    case Key::SetModeOn:
    case Key::SetModeOff:
        s.set_mode = action->key == Key::SetModeOn;
        s.key_armed = true;
        break;
    case Key::Point:
        if (!s.key_armed)
            break;
        if (s.set_mode)
            hooks->set_point(action->point, action->index);
        else
            hooks->approach_point(action->point, action->index);
        s.key_armed = false;
        break;
    case Key::Distance:
        hooks->select_jog_distance(action->index);
        break;
    case Key::Fast:
        hooks->set_speed_caption(true);
        break;
    case Key::Slow:
        hooks->set_speed_caption(false);
        break;
    case Key::JogPress:
        hooks->jog_button(action->index, true);
        break;
    case Key::JogRelease:
        hooks->jog_button(action->index, false);
        break;
    case Key::Stop:
        // The red Stop's own stop, at once: a job is aborted here, not by a
        // timer after the dispatcher (that waited up to a tick more).
        stop_machine_now(*this, StopCause::Operator);
        break;
    case Key::Start:
        if (!hooks->document_open())
            break;
        if (!hooks->job_button_aborts() && hooks->job_button_enabled())
            fraes.tastatur_press_start_flag = true;
        fraes.warte_OK = true;
        break;
    }
}

} // namespace korvida
