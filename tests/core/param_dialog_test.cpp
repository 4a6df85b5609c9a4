// The parameter dialog without a window: start-up with and without a default
// parameter file, stored texts and "Abbrechen", the I/O page's ports, the
// zero point and "SET AUTARK".
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "params/param_sync.h"
#include "params/zero_point.h"
#include "tests/support/param_rig.h"

using namespace korvida;
using korvida::test::bytes;
using korvida::test::ParamRig;

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so the caller must
// check for an empty result before comparing contents.
QByteArray file_bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each rig lives in its own scope, so the file at `path` is the only thing that carries the edits
// from the first dialog to the second.
TEST(ParamDialog, DefaultFileIsMissingThenWrittenThenRead)
{
    QTemporaryDir dir;
    const QString path = default_param_path(dir.path());
    std::string first_stream;
    {
        ParamRig rig;
        rig.start(path);
        ASSERT_EQ(rig.user.messages.size(), 1u);
        EXPECT_EQ(rig.user.messages[0].text, QStringLiteral("Keine Default Datei vorhanden!"));
        EXPECT_EQ(rig.user.messages[0].caption2, QString());
        // The dialog's initial values became the stored texts.
        const ParamTexts& p = rig.store.param_texts;
        EXPECT_EQ(p.tool_texts[0][0], QStringLiteral("Werkzeug 1"));
        EXPECT_EQ(p.tool_texts[2][3], QStringLiteral("5,00"));
        EXPECT_EQ(p.axis_texts[0][0], QStringLiteral("1600"));
        EXPECT_EQ(p.coord_texts[5][1], QStringLiteral("600,00"));
        EXPECT_EQ(p.coord_texts[3][1], QStringLiteral("1/40mm")); // the unit in effect
        EXPECT_EQ(p.limit_high, (std::array<uint8_t, 7> {1, 1, 1, 1, 1, 1, 0}));
        EXPECT_EQ(p.signal_high, (std::array<uint8_t, 4> {1, 1, 1, 1}));
        EXPECT_TRUE(p.input_pin_texts[0][0][0].isEmpty()); // no port page was stored
        // Lengths are held at 40000 units per millimetre, so 200000 stands for 5 mm.
        EXPECT_DOUBLE_EQ(rig.machine.tool_table[0].retract_speed, 200000);

        // Both edits differ from the start values; otherwise the second rig could pass on built-in
        // values without having read the file. The umlaut also takes a non-ASCII character through
        // the file.
        rig.dialog.model.write(rig.dialog.model.travel_per_revolution[1], QStringLiteral("4,000"));
        rig.dialog.model.write(rig.dialog.model.input_names[2], QStringLiteral("Kühlung"));
        ASSERT_TRUE(rig.dialog.press_save_as_default(path));
        // 1600 steps per 4 mm is 1600 / (4 * 40000) = 0.01 steps per unit. The untouched 3 mm
        // would give 1600 / 120000, about 0.0133.
        EXPECT_DOUBLE_EQ(rig.machine.steps_per_unit[1], 0.01); // applied as by "OK"
    }
    const QByteArray saved = file_bytes(path);
    ASSERT_FALSE(saved.isEmpty());
    {
        ParamRig rig;
        rig.start(path);
        EXPECT_TRUE(rig.user.messages.empty());
        EXPECT_EQ(rig.dialog.model.travel_per_revolution[1].text, QStringLiteral("4,000"));
        EXPECT_EQ(rig.dialog.model.input_names[2].text, QStringLiteral("Kühlung"));
        EXPECT_DOUBLE_EQ(rig.machine.steps_per_unit[1], 0.01);
        // The machine's copy of a pin name is filled with blanks to 15 characters, here 7 letters
        // and 8 blanks, while the dialog's box shows it without them.
        EXPECT_EQ(rig.machine.port_config[0].input_names[2], QStringLiteral("Kühlung        "));
        const QString again = dir.filePath(QStringLiteral("again.par"));
        ASSERT_TRUE(rig.dialog.press_save_as_default(again));
        // Loading and saving again must give the same bytes, so a value that is dropped or
        // reformatted on the way in shows up here even if no expectation above names it.
        EXPECT_TRUE(file_bytes(again) == saved);
    }
}

// With the built-in values every list box shows the entry the program acts
// on, not an empty box; showing it changes nothing of what is in effect.
TEST(ParamDialog, ListBoxesStartOnTheEntryInEffect)
{
    QTemporaryDir dir;
    ParamRig rig;
    rig.start(default_param_path(dir.path())); // no default file: the built-in values
    ParamDialogModel& m = rig.dialog.model;
    const std::pair<const ListControl*, const char*> shown[] = {
        {&m.file_unit, "1/40mm"},
        {&m.file_zero_point, "User defined"},
        {&m.position_after_job, "stehen bleiben"},
        {&m.tool_change, "nein"},
        {&m.io_port, "Port 0"},
        {&m.reference_end[0], "+ Ende"},
        {&m.reference_end[1], "+ Ende"},
        {&m.reference_end[2], "+ Ende"},
        {&m.reference_order, "XYZ"},
        {&m.limit_polarity[0], "high"},
        {&m.signal_polarity[0], "high"},
    };
    for (const auto& [list, text] : shown)
        EXPECT_EQ(list->text(), QString::fromUtf8(text));
    // The values behind the boxes: factor 1 goes with "1/40mm", axis order 0 with "XYZ" and a set
    // flag with "+ Ende".
    EXPECT_EQ(rig.machine.file_unit_factor, 1.0);
    EXPECT_EQ(rig.machine.ref_switch_config.axis_order, 0);
    for (size_t a = 0; a < 3; ++a)
        EXPECT_TRUE(rig.machine.ref_switch_config.at_plus_end[a]);
}

TEST(ParamDialog, BrokenDefaultFileCountsAsMissing)
{
    QTemporaryDir dir;
    const QString path = default_param_path(dir.path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kaputt");
    f.close();
    ParamRig rig;
    rig.start(path);
    ASSERT_EQ(rig.user.messages.size(), 1u);
    EXPECT_EQ(rig.user.messages[0].text, QStringLiteral("Keine Default Datei vorhanden!"));
    // The built-in 1600 steps per 3 mm are in effect: 3 * 40000 = 120000 units per revolution.
    EXPECT_DOUBLE_EQ(rig.machine.steps_per_unit[0], 1600.0 / 120000.0);

    // A default file that cannot be written is reported; the values still
    // apply and the old file stays.
    rig.user.messages.clear();
    rig.dialog.model.write(rig.dialog.model.travel_per_revolution[0], QStringLiteral("4,000"));
    // The folder "fehlt" does not exist in the temporary directory, so the file cannot be created
    // there.
    EXPECT_FALSE(rig.dialog.press_save_as_default(dir.filePath(QStringLiteral("fehlt/fraes_default.par"))));
    ASSERT_EQ(rig.user.messages.size(), 1u);
    EXPECT_TRUE(rig.user.messages[0].text.contains(QStringLiteral("konnte nicht geschrieben werden")));
    // The 4 mm written above gives 1600 / 160000 = 0.01, which shows that the edit was applied
    // although the save returned false.
    EXPECT_DOUBLE_EQ(rig.machine.steps_per_unit[0], 0.01);
    EXPECT_EQ(file_bytes(path), QByteArray("kaputt"));
}

// update_save_param carries the boxes into the stored texts and press_cancel carries the stored
// texts back. Between the two the test changes the store directly, so what the boxes show
// afterwards can be traced to it.
TEST(ParamDialog, StoredTextsComeBackAsTheBoxesTakeThem)
{
    ParamRig rig;
    auto& m = rig.dialog.model;
    m.set_list_text(m.com_port, QStringLiteral("COM3"));
    m.set_list_text(m.reference_order, QStringLiteral("ZYX"));
    m.set_list_index(m.limit_polarity[3], -1);
    m.write(m.first_depths[1], QStringLiteral("2"));
    rig.dialog.update_save_param();
    ParamTexts& p = rig.store.param_texts;
    // Both list texts are stored filled up to 10 characters. On the way back the port box keeps
    // the blanks, while the reference order shows its entry "ZYX" without them.
    EXPECT_EQ(p.com_port_text, QStringLiteral("COM3      "));
    EXPECT_EQ(p.ref_order_text, QStringLiteral("ZYX       "));
    // A box with nothing selected needs a value of its own besides the 1 for "high": index -1 is
    // stored as 2 and becomes -1 again after "Abbrechen".
    EXPECT_EQ(p.limit_high[3], 2);
    // Slot 7 of a tool's row is its total depth, the text that total_depths[1] shows below.
    // Writing a first depth of 2 was enough to bring it to "2,00mm".
    EXPECT_EQ(p.tool_texts[1][7], QStringLiteral("2,00mm"));

    p.coord_texts[6][2] = QStringLiteral("ja");
    p.coord_texts[3][1] = QStringLiteral("1/17mm"); // not an entry of the list
    p.tool_texts[1][7] = QStringLiteral("  9,99mm");
    rig.dialog.press_cancel();
    EXPECT_EQ(m.com_port.text(), QStringLiteral("COM3      "));
    EXPECT_EQ(m.reference_order.text(), QStringLiteral("ZYX"));
    EXPECT_EQ(m.limit_polarity[3].index, -1);
    EXPECT_EQ(m.tool_change.text(), QStringLiteral("nein"));
    // A stored text that matches no entry leaves the box without a selection; the entry shown
    // before does not stay.
    EXPECT_EQ(m.file_unit.index, -1);
    // The caption takes the stored text as it is, leading blanks included; it is not worked out
    // again from the first depth of 2.
    EXPECT_EQ(m.total_depths[1].caption, QStringLiteral("  9,99mm"));
}

TEST(ParamDialog, PresetButtonWritesTheStoredSwitchValues)
{
    ParamRig rig;
    auto& m = rig.dialog.model;
    m.write(m.rapid_speeds[0], QStringLiteral("44,00")); // an unsaved change elsewhere
    rig.dialog.press_switch_preset();
    EXPECT_EQ(m.limit_monitored[4].value, 0);
    EXPECT_EQ(m.limit_monitored[5].value, 1);
    EXPECT_EQ(m.signal_monitored[0].value, 0);
    EXPECT_EQ(m.signal_monitored[1].value, 1);
    EXPECT_EQ(m.limit_polarity[0].text(), QStringLiteral("high"));
    // The preset fills the whole dialog again, not just the switch boxes, so an unsaved edit on
    // another page is lost.
    EXPECT_NE(m.rapid_speeds[0].text, QStringLiteral("44,00"));
    rig.dialog.press_cancel();
    // The preset values survive "Abbrechen", so they are in the stored texts and not just in the
    // boxes.
    EXPECT_EQ(m.limit_monitored[4].value, 0);
}

// Each of the four ports keeps its pins across page switches; "Abbrechen"
// puts every port back as stored.
TEST(ParamDialog, IoPageKeepsEachPortAndCancelRestoresAll)
{
    ParamRig rig;
    auto& m = rig.dialog.model;
    auto& io = rig.store.io_page_texts;
    for (int p = 0; p < 4; ++p) {
        m.open_port_list(io);
        m.pick_port(p, io);
        // Text, pin and scale all depend on the port, so a mix-up between ports cannot pass
        // unnoticed: port 1 gets "Ein 1" on input 1, "Aus 1" on output 6 and the scale "1,5".
        m.write(m.input_names[p], QStringLiteral("Ein %1").arg(p));
        m.write(m.output_names[7 - p], QStringLiteral("Aus %1").arg(p));
        m.set_check(m.input_logic[p], 1);
        m.set_check(m.input_whole_port, p == 2 ? 1 : 0);
        m.write(m.input_scale, QStringLiteral("%1,5").arg(p));
    }
    // Port 3 was edited last and no page switch has followed, so the list is opened once more
    // before "OK".
    m.open_port_list(io);
    ASSERT_TRUE(rig.dialog.press_ok());
    // The order differs from the one used for writing, and it must end on port 2: the edit to
    // "weg" further down goes to whichever port is showing.
    for (int p : {1, 3, 0, 2}) {
        m.open_port_list(io);
        m.pick_port(p, io);
        EXPECT_EQ(m.input_names[p].text, QStringLiteral("Ein %1").arg(p));
        EXPECT_EQ(m.output_names[7 - p].text, QStringLiteral("Aus %1").arg(p));
        EXPECT_EQ(m.input_logic[p].caption, QStringLiteral("LOW = EIN"));
        EXPECT_EQ(m.input_scale.text, QStringLiteral("%1,5").arg(p));
        // Only port 2 was set to be read as a whole, which turns its single pin fields off and its
        // scale fields on.
        EXPECT_EQ(m.input_names[0].enabled, p != 2);
        EXPECT_EQ(m.input_scale_name.enabled, p == 2);
        EXPECT_TRUE(m.input_pin_heads.enabled == (p != 2));
    }
    EXPECT_EQ(rig.machine.port_config[3].input_names[3], QStringLiteral("Ein 3          "));
    EXPECT_DOUBLE_EQ(rig.machine.port_config[1].input_scale_factor, 1.5);
    EXPECT_EQ(rig.machine.port_config[2].input_whole_port, true);

    // Unsaved edits on two ports, then "Abbrechen".
    m.write(m.input_names[2], QStringLiteral("weg"));
    m.open_port_list(io);
    m.pick_port(0, io);
    m.write(m.input_names[0], QStringLiteral("auch weg"));
    // At this point port 0 is showing and port 2 holds its edit out of sight. Port 0 is checked at
    // once, port 2 after switching back to it.
    rig.dialog.press_cancel();
    EXPECT_EQ(m.input_names[0].text, QStringLiteral("Ein 0"));
    m.open_port_list(io);
    m.pick_port(2, io);
    EXPECT_EQ(m.input_names[2].text, QStringLiteral("Ein 2"));
}

// versatz_auf_param_np works out the drawing offset from the workpiece zero. berechne_param_np
// goes the other way and also refreshes the dialog's boxes and the stored texts.
TEST(ParamDialog, ZeroPointAndDrawingOffsetStayTied)
{
    ParamRig rig;
    MachineState& s = rig.machine;
    // At 40000 units per millimetre these are 10, 20 and -5 mm. With the zero point at 0 the
    // offset is simply the negated value.
    s.workpiece_zero = {400000, 800000, -200000};
    versatz_auf_param_np(s);
    EXPECT_EQ(s.drawing_offset, (Axis3 {-400000, -800000, 200000}));
    berechne_param_np(s, rig.dialog.model, rig.store.param_texts);
    EXPECT_EQ(s.workpiece_zero, (Axis3 {400000, 800000, -200000}));
    EXPECT_EQ(rig.dialog.model.workpiece_zero[0].text, QStringLiteral("10,00"));
    EXPECT_EQ(rig.store.param_texts.coord_texts[0][0], QStringLiteral("10,00"));
    EXPECT_EQ(rig.store.param_texts.coord_texts[0][2], QStringLiteral("-5,00"));

    s.file_unit_factor = 4;
    s.axis_scale = {2, 1, 1};
    s.zero_point = {1000, 0, 0};
    s.workpiece_zero = {0, 0, -1};
    versatz_auf_param_np(s);
    // The zero point is scaled by axis and file unit before the workpiece zero is taken off: 1000
    // * 2 * 4 - 0 = 8000.
    EXPECT_DOUBLE_EQ(s.drawing_offset[0], 8000);
    berechne_param_np(s, rig.dialog.model, rig.store.param_texts);
    // One unit below zero is -0.000025 mm; it rounds to zero and must show without a minus sign.
    EXPECT_EQ(rig.dialog.model.workpiece_zero[2].text, QStringLiteral("0,00"));
}

TEST(ParamDialog, SetAutarkSendsSixBlocksFromTheConfirmedState)
{
    QTemporaryDir dir;
    ParamRig rig;
    rig.start(dir.filePath(QStringLiteral("none.par")));
    rig.queue.messages.clear();
    auto& m = rig.dialog.model;
    m.write(m.travel_per_revolution[1], QStringLiteral("2,5"));
    ASSERT_TRUE(rig.dialog.press_ok());
    // Messages queued up to and including "OK" are dropped, so the comparison covers just what the
    // button sends.
    rig.queue.messages.clear();
    m.write(m.travel_per_revolution[0], QStringLiteral("7")); // not confirmed: not sent
    rig.dialog.press_set_autark();
    // The first byte of each block is its number, and 16-bit values follow low byte first: 64 + 6
    // * 256 = 1600 steps per revolution. Travel goes out in tenths of a millimetre, so 3 mm is 30
    // and the confirmed 2,5 is 25; the unconfirmed 7 would have appeared as 70.
    const std::vector<SetupMessage> expected = {
        {41, bytes({0, 20})},
        {41, bytes({1, 30, 0, 25, 0, 30, 0})},
        {41, bytes({2, 64, 6, 64, 6, 64, 6})},
        {41, bytes({3, 250, 0, 250, 0, 250, 0})},
        {41, bytes({4, 100, 0, 100, 0, 100, 0})},
        {41, bytes({5, 31, 0})},
    };
    EXPECT_EQ(rig.queue.messages, expected);

    // A value that does not fit: nothing is sent and the field is named.
    struct Case {
        TextControl* field;
        const char* text;
        const char* named;
    };
    // The acceleration has a single byte, so 300 is too large, and "schnell" is no number. Speeds
    // are sent in tenths in two bytes: 7000 becomes 70000, above 65535.
    const Case cases[] = {{&m.autark_acceleration, "300", "Beschleunigung AUTARK"},
                          {&m.autark_acceleration, "schnell", "Beschleunigung AUTARK"},
                          {&m.manual_fast_speeds[2], "7000", "Manuell schnell Z"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        m.write(m.travel_per_revolution[0], QStringLiteral("3,000"));
        m.write(*c.field, QString::fromUtf8(c.text));
        // "OK" accepts these values; the refusal comes only when the blocks are built for sending.
        ASSERT_TRUE(rig.dialog.press_ok());
        rig.queue.messages.clear();
        rig.user.messages.clear();
        rig.dialog.press_set_autark();
        EXPECT_TRUE(rig.queue.messages.empty());
        ASSERT_EQ(rig.user.messages.size(), 1u);
        EXPECT_TRUE(rig.user.messages[0].text.contains(QString::fromUtf8(c.named)));
        // Both fields are put back so that the next case has exactly one bad value and the single
        // message names the right field.
        m.write(m.autark_acceleration, QStringLiteral("20"));
        m.write(m.manual_fast_speeds[2], QStringLiteral("25,00"));
    }

    // Without a controller the button does nothing.
    rig.queue.connected = false;
    rig.dialog.Form_Activate();
    EXPECT_EQ(m.autark_button.caption, QStringLiteral("OFFLINE"));
    EXPECT_FALSE(m.autark_button.enabled);
    rig.dialog.press_set_autark();
    // The last case's message was not cleared and may still be in the list, so the limit is one
    // and not zero.
    EXPECT_TRUE(rig.user.messages.size() <= 1u);
}

TEST(ParamDialog, ActivationListsPortsAndShowsThePortInUse)
{
    ParamRig rig;
    rig.machine.com_port_number = 7;
    rig.dialog.Form_Activate();
    auto& m = rig.dialog.model;
    EXPECT_EQ(m.com_port.entries, (QStringList {QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0")}));
    // With no port name set, the number makes the text "COM7", although the list has no such
    // entry. Once a name is set below, it takes precedence over the number.
    EXPECT_EQ(m.com_port.text(), QStringLiteral("COM7"));
    EXPECT_EQ(m.autark_button.caption, QStringLiteral("SET AUTARK"));
    rig.machine.com_port_name = QStringLiteral("ttyUSB0");
    rig.dialog.Form_Activate();
    EXPECT_EQ(m.com_port.index, 1);

    // With a drawing open, rows of unused tools are off but for the diameter.
    rig.document.document_open = true;
    rig.layers.tool_used[2] = true;
    rig.dialog.Form_Activate();
    // tool_used counts tools from 1 and the dialog's rows from 0, so the used tool 2 is row 1 and
    // row 0 belongs to an unused tool.
    EXPECT_TRUE(m.feed_speeds[1].enabled);
    EXPECT_FALSE(m.feed_speeds[0].enabled);
    EXPECT_FALSE(m.tool_active[0].enabled);
    EXPECT_TRUE(m.tool_diameters[0].enabled);
}
