// Storing the dialog's controls as texts and putting them back.
#include "params/param_sync.h"

namespace korvida {

namespace {

uint8_t check_byte(const CheckControl& c)
{
    return static_cast<uint8_t>(c.value);
}

// A stored check value as the box takes it: 0, 1 or 2 (greyed).
int check_from_byte(uint8_t v)
{
    return v <= 2 ? v : 1;
}

// A stored polarity (1 "high", 0 "low", 2 none) as the list index.
int polarity_index(uint8_t v)
{
    return v <= 1 ? 1 - v : -1;
}

} // namespace

void update_save_param(const ParamDialogModel& m, const IoPageTexts& io, ParamTexts& p)
{
    for (size_t i = 0; i < 10; ++i) {
        auto& t = p.tool_texts[i];
        t[0] = m.Text1[i].text;
        t[1] = m.Text2[i].text;
        t[2] = m.Text3[i].text;
        t[3] = m.Text4[i].text;
        t[4] = m.Text5[i].text;
        t[5] = m.Text6[i].text;
        t[6] = m.Text7[i].text;
        t[7] = m.Label1[i].caption;
        t[8] = m.Text80[i].text;
        p.tool_active[i] = check_byte(m.Check1[i]);
        p.tool_box_colors[i] = m.Picture1[i];
    }
    for (size_t a = 0; a < 3; ++a) {
        p.speed_texts[0][a] = m.Text11[a].text;
        p.speed_texts[1][a] = m.Text12[a].text;
        p.speed_texts[2][a] = m.Text13[a].text;
        p.speed_texts[3][a] = m.Text20[a].text;
        p.speed_texts[4][a] = m.Text21[a].text;
    }
    for (size_t a = 0; a < 3; ++a) {
        p.axis_texts[0][a] = m.Text8[a].text;
        p.axis_texts[1][a] = m.Text9[a].text;
        p.axis_texts[2][a] = m.Text10[a].text;
        p.axis_texts[3][a] = m.Text24[a].text;
        p.axis_invert[a] = check_byte(m.Check2[a]);
    }
    for (size_t a = 0; a < 3; ++a) {
        p.coord_texts[0][a] = m.Text14[a].text;
        p.coord_texts[1][a] = m.Text15[a].text;
        p.coord_texts[2][a] = m.Text16[a].text;
        p.coord_texts[4][a] = m.Text22[a].text;
        p.coord_texts[5][a] = m.Text23[a].text;
    }
    p.coord_texts[3][0] = m.Text17[0].text;
    p.coord_texts[3][1] = m.Combo1.text();
    p.coord_texts[3][2] = m.Combo2.text();
    p.coord_texts[6][0] = m.Text17[1].text;
    p.coord_texts[6][1] = m.Combo5.text();
    p.coord_texts[6][2] = m.Combo6.text();
    p.com_port_text = fit_fixed_text(m.Combo3.text(), FIXED_PARAM_TEXT);
    for (size_t a = 0; a < 3; ++a) {
        p.ref_switch_flags[0][a] = check_byte(m.Check12[a]);
        p.ref_switch_flags[1][a] = check_byte(m.Check9[a]);
        p.ref_end_texts[a] = m.Combo7[a].text();
    }
    p.ref_order_text = fit_fixed_text(m.Combo10.text(), FIXED_PARAM_TEXT);
    for (size_t i = 0; i < 6; ++i) {
        p.limit_monitor[i] = check_byte(m.Check3[i]);
        p.limit_high[i] = polarity_value(m.Combo4[i]);
    }
    for (size_t i = 0; i < 4; ++i) {
        p.signal_monitor[i] = check_byte(m.Check6[i]);
        p.signal_high[i] = polarity_value(m.Combo9[i]);
    }
    for (size_t i = 0; i < 2; ++i)
        p.signal_names[i] = m.Text35[i].text;
    for (size_t i = 0; i < 6; ++i)
        p.planning_texts[i] = m.Text25[i].text;
    for (size_t port = 0; port < 4; ++port) {
        const auto& e = io[port];
        for (size_t j = 0; j < 8; ++j) {
            p.input_pin_texts[port][j] = {e[j], e[8 + j], e[16 + j]};
            p.output_pin_texts[port][j] = {e[24 + j], e[32 + j], e[40 + j], e[48 + j]};
        }
        for (size_t k = 0; k < 5; ++k)
            p.input_port_texts[port][k] = e[56 + k];
        for (size_t k = 0; k < 6; ++k)
            p.output_port_texts[port][k] = e[61 + k];
    }
}

void update_param(const ParamTexts& p, ParamDialogModel& m, IoPageTexts& io)
{
    for (size_t i = 0; i < 10; ++i) {
        const auto& t = p.tool_texts[i];
        m.write(m.Text1[i], t[0]);
        m.write(m.Text2[i], t[1]);
        m.write(m.Text3[i], t[2]);
        m.write(m.Text4[i], t[3]);
        m.write(m.Text5[i], t[4]);
        m.write(m.Text6[i], t[5]);
        m.write(m.Text7[i], t[6]);
        m.write(m.Text80[i], t[8]);
        // Set after the depth fields, whose checks rewrite it.
        m.Label1[i].caption = t[7];
        m.set_check(m.Check1[i], check_from_byte(p.tool_active[i]));
        m.Picture1[i] = p.tool_box_colors[i];
    }
    for (size_t a = 0; a < 3; ++a) {
        m.write(m.Text11[a], p.speed_texts[0][a]);
        m.write(m.Text12[a], p.speed_texts[1][a]);
        m.write(m.Text13[a], p.speed_texts[2][a]);
        m.write(m.Text20[a], p.speed_texts[3][a]);
        m.write(m.Text21[a], p.speed_texts[4][a]);
        m.write(m.Text8[a], p.axis_texts[0][a]);
        m.write(m.Text9[a], p.axis_texts[1][a]);
        m.write(m.Text10[a], p.axis_texts[2][a]);
        m.write(m.Text24[a], p.axis_texts[3][a]);
        m.set_check(m.Check2[a], check_from_byte(p.axis_invert[a]));
        m.write(m.Text14[a], p.coord_texts[0][a]);
        m.write(m.Text15[a], p.coord_texts[1][a]);
        m.write(m.Text16[a], p.coord_texts[2][a]);
        m.write(m.Text22[a], p.coord_texts[4][a]);
        m.write(m.Text23[a], p.coord_texts[5][a]);
    }
    m.write(m.Text17[0], p.coord_texts[3][0]);
    m.write(m.Text17[1], p.coord_texts[6][0]);
    m.set_list_text(m.Combo1, p.coord_texts[3][1]);
    m.set_list_text(m.Combo2, p.coord_texts[3][2]);
    m.set_list_text(m.Combo5, p.coord_texts[6][1]);
    m.set_list_text(m.Combo6, p.coord_texts[6][2]);
    m.set_list_text(m.Combo3, p.com_port_text);
    for (size_t a = 0; a < 3; ++a) {
        m.set_check(m.Check12[a], check_from_byte(p.ref_switch_flags[0][a]));
        m.set_check(m.Check9[a], check_from_byte(p.ref_switch_flags[1][a]));
        m.set_list_text(m.Combo7[a], p.ref_end_texts[a]);
    }
    QString order = p.ref_order_text;
    while (order.endsWith(QLatin1Char(' ')))
        order.chop(1);
    m.set_list_text(m.Combo10, order);
    for (size_t i = 0; i < 6; ++i) {
        m.set_check(m.Check3[i], check_from_byte(p.limit_monitor[i]));
        m.set_list_index(m.Combo4[i], polarity_index(p.limit_high[i]));
    }
    for (size_t i = 0; i < 4; ++i) {
        m.set_check(m.Check6[i], check_from_byte(p.signal_monitor[i]));
        m.set_list_index(m.Combo9[i], polarity_index(p.signal_high[i]));
    }
    for (size_t i = 0; i < 2; ++i)
        m.write(m.Text35[i], p.signal_names[i]);
    for (size_t i = 0; i < 6; ++i)
        m.write(m.Text25[i], p.planning_texts[i]);
    // The shown port from the stored texts, then the staging table of every
    // port rebuilt from them.
    IoPageTexts stored;
    rebuild_io_page_texts(p, stored);
    m.show_io_port(stored);
    io = stored;
}

} // namespace korvida
