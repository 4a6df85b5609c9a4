// Receive framer: cuts whole frames off the received bytes and dispatches
// each. A header or length that no controller message has is noise: one byte
// is skipped and the next one tried as a header, until the stream is in step.
// Noise never presses a key of the hand terminal: keys that start or move
// anything are refused until the stream has proven itself in step again.
//
// Bytes that arrive while a dispatched handler waits (and pumps events) are
// framed at once: answers that only set state (credits, alive, positions,
// acknowledgements) take effect immediately, since the waiting handler may
// be waiting for exactly them; messages with handlers wait in the receive
// ring and are dispatched in order when the running handler returns.
#include <algorithm>

#include "controller/command_catalogue.h"
#include "controller/controller_link.h"

namespace korvida {

namespace {

// Keys taken even while the stream is not proven in step: stop and the jog
// releases, which only end motion.
bool key_is_safe(uint8_t code)
{
    return code == 136 || code == 147 || code == 159 || (code >= 152 && code <= 155);
}

// After skipped noise the stream counts as in step again after this many
// plausible frames of fixed layout in a row, or after a frame whose payload
// is one of the controller's fixed answers.
constexpr int kFramesToStep = 3;

bool fixed_answer(const LinkMessage& m)
{
    return (m.code == 92 && m.payload == guard_bytes(kPresenceAnswer)) ||
        (m.code == 93 && m.payload == guard_bytes(kAliveAnswer));
}

// Messages whose handling runs no handler of the window and queues nothing.
bool sets_state_only(uint8_t code)
{
    return code != 30 && !(code >= 60 && code <= 63) && !is_hand_terminal_key(code);
}

} // namespace

// Cuts the next frame off the buffer; false when no whole frame is there.
bool ControllerLink::cut_frame(LinkMessage* m)
{
    std::string& buf = link_state.rx_buffer;
    while (rx_pos_ < buf.size()) {
        const auto length = static_cast<size_t>(static_cast<uint8_t>(buf[rx_pos_]) >> 4);
        link_state.expected_length = static_cast<uint8_t>(length);
        bool plausible = length >= 2;
        if (plausible) {
            if (buf.size() - rx_pos_ < 2)
                return false; // the code decides whether the header is plausible
            plausible = controller_frame_plausible(static_cast<uint8_t>(buf[rx_pos_ + 1]), static_cast<int>(length));
        }
        if (!plausible) {
            ++rx_pos_;
            ++bytes_skipped_;
            frames_in_step_ = 0;
            continue;
        }
        if (buf.size() - rx_pos_ < length)
            return false; // the frame is not complete yet
        m->code = static_cast<uint8_t>(buf[rx_pos_ + 1]);
        m->payload = buf.substr(rx_pos_ + 2, length - 2);
        rx_pos_ += length;
        return true;
    }
    return false;
}

void ControllerLink::receive_bytes(std::string_view chunk)
{
    std::string& buf = link_state.rx_buffer;
    buf.append(chunk);
    const bool nested = link_state.framer_busy;
    link_state.framer_busy = true;

    LinkMessage m;
    while (cut_frame(&m)) {
        const bool in_step = frames_in_step_ >= kFramesToStep;
        int layout = 0;
        controller_message_length(m.code, &layout);
        if (fixed_answer(m) || in_step)
            frames_in_step_ = kFramesToStep;
        else if (layout != any_length)
            ++frames_in_step_; // a frame of any length proves nothing about the step
        if (!in_step && is_hand_terminal_key(m.code) && !key_is_safe(m.code)) {
            ++keys_refused_;
            continue;
        }
        if (nested && sets_state_only(m.code)) {
            dispatch(m);
            continue;
        }
        if (rx_ring.count >= MessageRing::kCapacity) {
            ++messages_dropped_; // a handler waits very long; newer reports follow
            continue;
        }
        rx_ring.push(m);
        if (!nested)
            process_messages();
    }
    if (nested)
        return; // the running call tidies up
    buf.erase(0, rx_pos_);
    rx_pos_ = 0;
    if (buf.size() > rx_buffer_limit) {
        bytes_skipped_ += static_cast<int64_t>(buf.size() - rx_buffer_limit);
        buf.erase(0, buf.size() - rx_buffer_limit);
        frames_in_step_ = 0;
    }
    link_state.expected_length = buf.empty() ? 0 : static_cast<uint8_t>(static_cast<uint8_t>(buf[0]) >> 4);
    link_state.framer_busy = false;
}

} // namespace korvida
