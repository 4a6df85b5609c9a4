// A controller link on its own state with a hand-driven clock and window
// hooks that record what the link asked the window to do.
#pragma once

#include <string>
#include <vector>

#include "controller/command_catalogue.h"
#include "controller/controller_link.h"

namespace korvida::test {

struct RecordingHooks : MillingWindowHooks {
    int aborts = 0, stops = 0;
    std::vector<std::string> actions;
    bool document = true, job_aborts = false, job_enabled = true;

    void abort_job(ControllerLink& link) override
    {
        ++aborts;
        MillingWindowHooks::abort_job(link);
    }
    void stop_button(ControllerLink& link) override
    {
        ++stops;
        MillingWindowHooks::stop_button(link);
    }
    void approach_point(Point p, int i) override { actions.push_back("approach " + name(p) + std::to_string(i)); }
    void set_point(Point p, int i) override { actions.push_back("set " + name(p) + std::to_string(i)); }
    void select_jog_distance(int i) override { actions.push_back("distance " + std::to_string(i)); }
    void set_speed_caption(bool fast) override { actions.push_back(fast ? "Schnell" : "Langsam"); }
    void jog_button(int i, bool pressed) override
    {
        actions.push_back((pressed ? "jog down " : "jog up ") + std::to_string(i));
    }
    bool job_button_aborts() const override { return job_aborts; }
    bool job_button_enabled() const override { return job_enabled; }
    bool document_open() const override { return document; }

    static std::string name(Point p) { return p == Point::Zero ? "zero" : p == Point::Park ? "park" : "R"; }
};

struct LinkFixture {
    MillingState fraes;
    MachineState machine;
    RecordingHooks hooks;
    ControllerLink link {fraes, machine};
    double now = 1000.0;

    LinkFixture()
    {
        link.clock = [this] { return now; };
        link.hooks = &hooks;
        // A wait's pump: the controller takes everything queued.
        link.pump = [this] {
            link.command_queue.clear();
            link.data_queue.clear();
        };
        link.last_keepalive_sent = now;
        fraes.controller_aktive = true;
    }

    // A controller message as it arrives on the line.
    void receive(uint8_t code, const std::string& payload = {}) { link.receive_bytes(frame_bytes(code, payload)); }
    // Takes what the transmit steps produced.
    std::string sent()
    {
        std::string s;
        s.swap(fraes.bytes_to_send);
        return s;
    }
    // Commands waiting in the command queue, by code.
    std::vector<uint8_t> queued_codes() const
    {
        std::vector<uint8_t> codes;
        const MessageRing& q = link.command_queue;
        for (int32_t i = 0; i < q.count; ++i)
            codes.push_back(q.entries[static_cast<size_t>((q.read_index + i) % MessageRing::kCapacity)].code);
        return codes;
    }
};

inline std::string bytes(std::initializer_list<int> v)
{
    std::string s;
    for (int b : v)
        s.push_back(static_cast<char>(b));
    return s;
}

inline LinkMessage record13()
{
    return LinkMessage {0, bytes({0x31, 0xFF, 0xFF, 0, 0, 0, 0, 10, 0, 0, 0, 100, 0})};
}

} // namespace korvida::test
