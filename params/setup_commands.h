// The controller's set-up commands that follow from the machine parameters:
// the axis directions, the input triggers and the limit-switch monitoring of
// every conversion, and the six blocks of stand-alone settings.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvida {

struct MachineState;
struct ParamTexts;

// One message for the controller: a code byte and its payload, one byte per
// character. Numbers wider than a byte go least significant byte first.
struct SetupMessage {
    uint8_t code = 0;
    std::string payload;
    friend bool operator==(const SetupMessage&, const SetupMessage&) = default;
};

// Where set-up messages go: the link's command queue, which drops them while
// no controller is connected.
class ControllerQueue {
public:
    virtual ~ControllerQueue() = default;
    virtual void queue_message(const SetupMessage& message) = 0;
    virtual bool controller_aktive() const = 0;
};

// Keeps what was queued; stands for the link where none is wired.
class CapturingQueue : public ControllerQueue {
public:
    bool connected = false; // drops messages while false
    std::vector<SetupMessage> messages;
    void queue_message(const SetupMessage& m) override
    {
        if (connected)
            messages.push_back(m);
    }
    bool controller_aktive() const override { return connected; }
};

// Command codes.
inline constexpr uint8_t kCmdDirections = 4;
inline constexpr uint8_t kCmdArmTrigger = 35;
inline constexpr uint8_t kCmdRearmTrigger = 36;
inline constexpr uint8_t kCmdLimitMonitor = 40;
inline constexpr uint8_t kCmdAutarkBlock = 41;

// Command 4: bit a set for every axis whose direction is not inverted.
SetupMessage direction_message(const MachineState& m);

// The ten trigger messages after command 4: triggers 0..3 disarmed, trigger 0
// armed with the monitored limit switches (bits 0..5) and the emergency stop
// (bit 6), triggers 0..3 re-armed, limit monitoring on.
std::vector<SetupMessage> trigger_messages(const MachineState& m);
uint8_t arming_mask(const MachineState& m);
// Command 4 and the trigger messages, as every conversion queues them and a
// connection without the parameter dialog queues them itself.
void queue_switch_setup(ControllerQueue& queue, const MachineState& m);

// "SET AUTARK": the six blocks, or the German message naming the first value
// that does not fit, in which case nothing is to be sent. The travel and
// steps per revolution and the manual speeds come from the machine state of
// the last conversion, the acceleration from its field.
struct AutarkBlocks {
    std::vector<SetupMessage> messages;
    QString error;
};
AutarkBlocks autark_blocks(const MachineState& m, const QString& acceleration_text);

} // namespace korvida
