// The parameter data holders: the I/O staging table's rebuild and the
// messages list as the dialog starts.
#include "params/param_texts.h"
#include "params/machine_state.h"
#include "params/param_pages.h"

namespace korvida {

void rebuild_io_page_texts(const ParamTexts& texts, IoPageTexts& io)
{
    // Earlier built-in parameter files named every pin and port after its
    // field's old id; such a name is shown and saved as none.
    const auto name = [](const QString& t) { return is_old_field_id(t) ? QString() : t; };
    for (size_t p = 0; p < 4; ++p) {
        auto& e = io[p];
        for (size_t j = 0; j < 8; ++j) {
            e[j] = name(texts.input_pin_texts[p][j][0]);
            e[8 + j] = texts.input_pin_texts[p][j][1];
            e[16 + j] = texts.input_pin_texts[p][j][2];
            e[24 + j] = name(texts.output_pin_texts[p][j][0]);
            e[32 + j] = texts.output_pin_texts[p][j][1];
            e[40 + j] = texts.output_pin_texts[p][j][2];
            e[48 + j] = texts.output_pin_texts[p][j][3];
        }
        for (size_t k = 0; k < 5; ++k)
            e[56 + k] = name(texts.input_port_texts[p][k]);
        for (size_t k = 0; k < 6; ++k)
            e[61 + k] = name(texts.output_port_texts[p][k]);
    }
}

QStringList ParamStore::default_message_list()
{
    return {QStringLiteral("01: warten auf Spindelsignal"), QStringLiteral("02: NOT-AUS aktiv"),
            QStringLiteral("03: Vor EilfahrtX"), QStringLiteral("04: Vor EilfahrtY"),
            QStringLiteral("05: Vor EilfahrtZ")};
}

QString fit_fixed_text(const QString& text, int n)
{
    if (text.size() >= n)
        return text.left(n);
    return text + QString(n - text.size(), QLatin1Char(' '));
}

} // namespace korvida
