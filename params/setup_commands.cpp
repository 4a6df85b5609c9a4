// Payloads of the set-up commands.
#include "params/setup_commands.h"

#include "params/machine_state.h"
#include "platform/number_text.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

// Keeps the low eight bits of each value, so callers check ranges first: 300 would become 44. Zero
// bytes are kept as ordinary characters of the string.
std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(static_cast<uint8_t>(v)));
    return s;
}

// Indexed like the per-axis arrays of the machine state; used to name the axis in a refusal.
const char* const AXIS[3] = {"X", "Y", "Z"};

} // namespace

SetupMessage direction_message(const MachineState& m)
{
    // Flags true, false, true give 1 + 4 = 5.
    const int bits =
        (m.direction_flags[0] ? 1 : 0) + 2 * (m.direction_flags[1] ? 1 : 0) + 4 * (m.direction_flags[2] ? 1 : 0);
    return {kCmdDirections, bytes({bits})};
}

// Switches 0 and 2 plus the emergency stop give 1 + 4 + 64 = 69. The largest mask is 127, so the
// cast loses nothing.
uint8_t arming_mask(const MachineState& m)
{
    int mask = 0;
    for (int i = 0; i < 6; ++i)
        if (m.limit_switch_config.monitored[static_cast<size_t>(i)])
            mask |= 1 << i;
    if (m.signal_config.monitored[0])
        mask |= 64;
    return static_cast<uint8_t>(mask);
}

std::vector<SetupMessage> trigger_messages(const MachineState& m)
{
    std::vector<SetupMessage> out;
    // Disarming goes first: for trigger 0 the mask sent afterwards must be the last one, or it
    // would end with mask 0.
    for (int t = 0; t < 4; ++t)
        out.push_back({kCmdArmTrigger, bytes({t, 0})});
    out.push_back({kCmdArmTrigger, bytes({0, arming_mask(m)})});
    for (int t = 0; t < 4; ++t)
        out.push_back({kCmdRearmTrigger, bytes({t})});
    out.push_back({kCmdLimitMonitor, bytes({1})});
    return out;
}

void queue_switch_setup(ControllerQueue& queue, const MachineState& m)
{
    queue.queue_message(direction_message(m));
    for (const SetupMessage& message : trigger_messages(m))
        queue.queue_message(message);
}

// Blocks are collected in order 0 to 5 and each value is checked before it is packed. The result
// holds either all six blocks and no error, or an error and no blocks.
AutarkBlocks autark_blocks(const MachineState& m, const QString& acceleration_text)
{
    AutarkBlocks r;
    // Clears the blocks gathered so far, so a bad value in a late block cannot leave a partial set
    // behind.
    auto refuse = [&](const QString& field, const char* range) {
        r.messages.clear();
        r.error = QStringLiteral("\"%1\": Wert nicht im Bereich %2 - nichts gesendet!")
                      .arg(field, QString::fromLatin1(range));
        return r;
    };

    const auto acceleration = parse_whole_number(acceleration_text, 32);
    if (!acceleration || *acceleration < 0 || *acceleration > 255)
        return refuse(QStringLiteral("Beschleunigung AUTARK"), "0 - 255");
    r.messages.push_back({kCmdAutarkBlock, bytes({0, *acceleration})});

    // Blocks 1 to 4: one 16-bit value per axis. Millimetres per revolution go
    // in tenths, rounded (2,5 mm is 25); speeds in 0.1 mm/s.
    struct Block {
        const char* field;
        double scale;
    };
    // The index b selects the row here, the source in the chain below and, as b + 1, the block
    // number; the three must stay in step.
    const Block blocks[4] = {{"Weg pro Umdrehung", 10.0},
                             {"Achsauflösung", 1.0},
                             {"Manuell schnell", 1.0 / 4000.0},
                             {"Manuell langsam", 1.0 / 4000.0}};
    for (int b = 0; b < 4; ++b) {
        std::string payload(1, static_cast<char>(b + 1));
        for (size_t a = 0; a < 3; ++a) {
            const double source = b == 0 ? m.mm_per_revolution[a]
                : b == 1                 ? m.steps_per_revolution[a]
                : b == 2                 ? m.manual_speed[0][a]
                                         : m.manual_speed[1][a];
            // 2.5 mm becomes 25, and a manual speed of 40000 becomes 10.
            const double v = round_half_even(source * blocks[b].scale);
            // The negated form also refuses NaN. It has to stand before the cast, because
            // converting a double outside the range of int is undefined.
            if (!(v >= 0 && v <= 65535))
                return refuse(QString::fromUtf8(blocks[b].field) + QLatin1Char(' ') + QLatin1String(AXIS[a]),
                              "0 - 65535");
            const int w = static_cast<int>(v);
            // Low byte first: 400 goes out as 144, 1.
            payload += bytes({w & 255, w / 256});
        }
        r.messages.push_back({kCmdAutarkBlock, payload});
    }

    int monitored = 0, low = 0;
    for (int i = 0; i < 6; ++i) {
        const auto k = static_cast<size_t>(i);
        if (m.limit_switch_config.monitored[k])
            monitored |= 1 << i;
        // A set bit means active low, the reverse of the stored flag, and it is set whether or not
        // the switch is monitored.
        if (!m.limit_switch_config.active_high[k])
            low |= 1 << i;
    }
    r.messages.push_back({kCmdAutarkBlock, bytes({5, monitored, low})});
    return r;
}

} // namespace korvida
