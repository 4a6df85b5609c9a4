// The jog test display's tick: the smoothed change of the input position
// becomes a move from the running speed.
#include "controller/jog_test_display.h"

#include <cmath>

#include "controller/machine_session.h"
#include "model/units.h"
#include "platform/number_text.h"

namespace korvida {

namespace {

constexpr int32_t kRing = 11;

} // namespace

std::optional<QString> JogTestDisplay::tick(const QString& jog_width, double time_of_day)
{
    const QString w = jog_width.trimmed();
    if (w == QLatin1String("endlos") || w == QLatin1String("10 mm")) {
        streckenfaktor = -1;
        return std::nullopt;
    }
    if (w == QLatin1String("0,01 mm"))
        streckenfaktor = 1;
    else if (w == QLatin1String("0,1 mm"))
        streckenfaktor = 10;
    else if (w == QLatin1String("1 mm"))
        streckenfaktor = 100;
    // Any other width (such as "User") keeps the factor of the tick before;
    // before any width was known there is none to scale by, and a factor of
    // 0 or -1 would divide by zero or run the moves backwards.
    if (streckenfaktor <= 0)
        return std::nullopt;

    hdist = Xpos - Xpos_last;
    hdist_sum = hdist_sum + hdist - hdist_last;
    hdist_last = hdist;
    const auto at = [this](int32_t i) -> double& { return hdist_history_[static_cast<size_t>(i)]; };
    at(h_pointer) = hdist;
    h_strecke_sum = h_strecke_sum + at(h_pointer) - at((h_pointer + 1) % kRing);
    h_pointer = (h_pointer + 1) % kRing;
    a_max = 20000;
    Xpos_last = Xpos;
    sollpos = h_strecke_sum / 10;

    const double factor = streckenfaktor;
    const double speed = std::min(std::fabs(sollpos) * kModelUnitsPerMm * factor, kMaxSpeed);
    strecke = speed / (factor * kModelUnitsPerMm);
    if (sollpos <= 0)
        strecke = -strecke;

    std::optional<QString> line;
    // A move outside the manual rules would run beside a job or through an
    // alarm.
    const bool refused = !machine_may_start(link_).allowed();
    if (std::fabs(strecke) > 0 && !refused) {
        v_ist = planner_.vector_fahren3(0, 0, 0, strecke * 10 * factor * 40, 0, 0, v_ist, speed, f_time);
        line = number_qtext(round_decimals(speed / kModelUnitsPerMm, 1)) + QStringLiteral("  ") +
            number_qtext(round_decimals(strecke, 2)) + QStringLiteral("  ") + number_qtext(round_decimals(sollpos, 2));
        istpos += strecke;
    }
    tentime = time_of_day;
    v_ist = speed;
    return line;
}

void JogTestDisplay::reset()
{
    Xpos = 240;
    timepos = 0;
    tentime = 0;
    lastx1 = 0;
    lasty1 = 240;
    lastx2 = 0;
    lasty2 = 240;
    istpos = 240;
    sollpos = 240;
}

} // namespace korvida
