// Receive framer: cuts whole frames off the received bytes and dispatches
// each. A header or length that no controller message has is noise: one byte
// is skipped and the next one tried as a header, until the stream is in step.
#include <algorithm>

#include "controller/command_catalogue.h"
#include "controller/controller_link.h"

namespace korvida {

// Keys a garbled stream may not press: only stop and the jog releases (which
// end motion) are taken from the first frame after skipped noise.
static bool key_is_safe(uint8_t code)
{
    return code == 136 || code == 147 || code == 159 || (code >= 152 && code <= 155);
}

void ControllerLink::receive_bytes(std::string_view chunk)
{
    std::string& buf = link_state.rx_buffer;
    // A chunk that arrives while a dispatched handler pumps events is kept;
    // the running loop frames it in order.
    buf.append(chunk);
    if (link_state.framer_busy.is_set())
        return;
    link_state.framer_busy = Flag16::yes();

    size_t pos = 0;
    const auto skip = [&] {
        ++pos;
        ++bytes_skipped_;
        in_step_ = false;
    };
    while (pos < buf.size()) {
        const auto length = static_cast<size_t>(static_cast<uint8_t>(buf[pos]) >> 4);
        link_state.expected_length = static_cast<uint8_t>(length);
        if (length < 2) {
            skip();
            continue;
        }
        if (buf.size() - pos < 2)
            break; // the code decides whether the header is plausible
        const auto code = static_cast<uint8_t>(buf[pos + 1]);
        if (!controller_frame_plausible(code, static_cast<int>(length))) {
            skip();
            continue;
        }
        if (buf.size() - pos < length)
            break; // the frame is not complete yet
        const bool trusted = in_step_;
        in_step_ = true;
        LinkMessage m{code, buf.substr(pos + 2, length - 2)};
        pos += length;
        if (!trusted && is_hand_terminal_key(code) && !key_is_safe(code)) {
            ++keys_refused_;
            continue;
        }
        rx_ring.push(m);
        process_messages();
    }
    buf.erase(0, pos);
    if (buf.size() > rx_buffer_limit) {
        bytes_skipped_ += static_cast<int64_t>(buf.size() - rx_buffer_limit);
        buf.erase(0, buf.size() - rx_buffer_limit);
        in_step_ = false;
    }
    link_state.expected_length = buf.empty() ? 0 : static_cast<uint8_t>(static_cast<uint8_t>(buf[0]) >> 4);
    link_state.framer_busy = Flag16::no();
}

} // namespace korvida
