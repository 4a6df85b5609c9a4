// Construction of the ramp tables from the active ramp, and their checked
// readers.
#include "controller/ramp_tables.h"

#include <algorithm>
#include <cstdlib>

#include "platform/numeric.h"

namespace korvida {

namespace {

// Turns a list of step frequencies into lookup tables, so that speeds, ramp steps, times and
// corner limits are found by index instead of by a search. The list is checked first and then
// shifted into ramp_speeds, from which the other tables are derived. The corner table also reads
// the speed-to-step table and has to be built after it. The readers clamp their index to the
// table, so they need tables that are already filled.
constexpr int32_t kFirstPasses = 31997; // passes 1..31997 read ramp_speeds up to 31998
constexpr int32_t kSpeedCap = 39999;    // highest speed the speed-keyed tables hold

template <typename T>
const T& clamped(const std::vector<T>& v, int64_t i)
{
    return v[static_cast<size_t>(std::clamp<int64_t>(i, 0, static_cast<int64_t>(v.size()) - 1))];
}

QString check_entries(const std::vector<int32_t>& f)
{
    if (f.size() < static_cast<size_t>(kRampSpeedsLast))
        return QStringLiteral("Die Rampe hat nur %1 Stufen, benötigt werden 32000.").arg(f.size());
    for (int32_t i = 1; i <= kRampTopStep; ++i) {
        const int32_t v = f[static_cast<size_t>(i)];
        if (v <= 0)
            return QStringLiteral("Die Rampe ist ungültig: Stufe %1 hat die Frequenz %2.").arg(i).arg(v);
        if (v > kStepClock)
            return QStringLiteral(
                       "Die Rampe ist ungültig: Stufe %1 liegt mit %2 Hz über dem Schritttakt von 2303750 Hz.")
                .arg(i)
                .arg(v);
        // These entries become array positions in build_speed_tables, where 39999 is the last
        // speed with a slot. The two entries above them are not used that way and may be faster.
        if (i <= kFirstPasses && v > kSpeedCap)
            return QStringLiteral("Die Rampe ist ungültig: Stufe %1 liegt mit %2 Hz über 39999 Hz.").arg(i).arg(v);
    }
    return {};
}

// Speed tables: ramp step and accumulated time of every signed speed.
void build_speed_tables(RampTables& t)
{
    const auto& sp = t.ramp_speeds;
    auto& idx = t.ramp_index_of_speed;
    auto& time = t.ramp_time_ms;
    idx[kSpeedOffset] = 0;
    const double first_period = 1000.0 / (double(kStepClock) / reload_of_speed(sp[1]));
    double acc = first_period;
    // Negative speeds get the negated step and time. Here j fills the index of speed j + 1, but
    // the time of speed j.
    auto write = [&](int32_t j, int32_t step) {
        idx[static_cast<size_t>(j + 40001)] = step;
        idx[static_cast<size_t>(39999 - j)] = -step;
        time[static_cast<size_t>(j + 40002)] = acc;
        time[static_cast<size_t>(40001 - j)] = -acc;
    };
    // On a rising ramp a speed gets the lowest step that is at least as fast. With sp[2] = 100 and
    // sp[3] = 150, pass 1 gives speeds 2..101 step 2, then pass 2 gives 101..151 step 3, so 100
    // reads 2 and 101 reads 3. The passes must run upwards, as the later one has to win at the
    // shared border.
    for (int32_t i = 1; i <= kFirstPasses; ++i) {
        acc += 1000.0 / sp[static_cast<size_t>(i + 1)];
        for (int32_t j = sp[static_cast<size_t>(i)]; j <= sp[static_cast<size_t>(i + 1)]; ++j)
            write(j, i + 1);
    }
    for (int32_t j = sp[static_cast<size_t>(kFirstPasses + 1)]; j <= kSpeedCap; ++j)
        write(j, kRampTopStep);
    const double period_cap = 1000.0 / (double(kStepClock) / 65535.0);
    // The passes have already written some of these slots around speed 0, so the fixed values must
    // come after them.
    time[40003] = first_period;
    time[40002] = 0;
    time[40001] = period_cap;
    time[40000] = 0;
    time[39999] = -period_cap;
}

// Point table: the ramp position of every speed up to the ramp's top.
void build_point_table(RampTables& t)
{
    auto& pts = t.ramp_point_of_speed;
    for (int32_t v = 0; v <= t.effective_frequency(0); ++v)
        pts[static_cast<size_t>(v)].ramp_index = 1;
    int32_t p = 0;
    int32_t tail_from = 0;
    // Each round takes one run of steps with the effective frequency c; j is the first step of the
    // next run. If that one runs at 1010 Hz after 1000 Hz, speed 1000 gets {j, 0} and 1001..1010
    // get {j, -1}; the next round then overwrites 1010 with its own {j, 0}.
    while (p < kRampTopStep) {
        const int32_t c = t.effective_frequency(p);
        int32_t j = p;
        while (t.effective_frequency(j) == c && j < kRampTopStep)
            ++j;
        const int32_t top = std::min(t.effective_frequency(j), kRampPointLast);
        for (int32_t v = c; v <= top; ++v)
            pts[static_cast<size_t>(v)] = {j, static_cast<int16_t>(v > c ? -1 : 0)};
        tail_from = top >= c ? top + 1 : c;
        p = j;
    }
    for (int32_t v = tail_from; v <= kSpeedCap; ++v)
        pts[static_cast<size_t>(v)] = {kRampTopStep, 0};
}

// Corner table: the highest speed at which a relative change of k/1000 still stays
// within 10 ramp steps. v only goes down, so the search is incremental.
void build_corner_table(RampTables& t)
{
    auto& lim = t.corner_speed_limits;
    lim[0] = kSpeedCap;
    int32_t v = kSpeedCap;
    for (int32_t k = 1; k <= kCornerLast; ++k) {
        // A larger k lowers w and widens the distance, so a speed refused once stays refused. At k
        // = 2000, a full reversal, w is -v and v itself may lie at most 5 steps up. The loop ends
        // at v = 0 at the latest, where both indexes are equal.
        for (;;) {
            const auto w = static_cast<int32_t>(round_half_even((1.0 - k / 1000.0) * v));
            if (t.index_of_speed(v) - t.index_of_speed(w) <= 10)
                break;
            --v;
        }
        lim[static_cast<size_t>(k)] = v + 1;
    }
}

} // namespace

// Speeds up to 35 share the largest reload, because 2303750 / 35 = 65821 exceeds it.
int32_t reload_of_speed(int32_t speed)
{
    if (speed <= 0)
        return kMaxReload;
    return std::clamp(kStepClock / speed, 1, kMaxReload);
}

int32_t RampTables::speed_at(int64_t step) const
{
    return clamped(ramp_speeds, step);
}

int32_t RampTables::index_of_speed(int64_t speed) const
{
    return clamped(ramp_index_of_speed, speed + kSpeedOffset);
}

double RampTables::time_at(int64_t index) const
{
    return clamped(ramp_time_ms, index);
}

RampPoint RampTables::point_of_speed(int64_t speed) const
{
    return clamped(ramp_point_of_speed, speed);
}

// Whole reloads make neighbouring speeds equal: 39100 and 39500 both have reload 58 and so run at
// 39719.
int32_t RampTables::effective_frequency(int64_t step) const
{
    return kStepClock / reload_of_speed(speed_at(step));
}

int32_t RampTables::last_step_of_reload(int64_t step, int32_t reload) const
{
    const auto last = static_cast<int32_t>(std::clamp<int64_t>(step, 0, kRampTopStep));
    if (reload_of_speed(speed_at(last)) != reload || reload_run_end.empty())
        return last;
    return reload_run_end[static_cast<size_t>(last)];
}

static void build_reload_runs(RampTables& t)
{
    t.reload_run_end.assign(kRampTopStep + 1, kRampTopStep);
    // Runs from the top down, so that each step can copy the run end already found for the step
    // above it.
    for (int32_t i = kRampTopStep - 1; i >= 0; --i) {
        const bool same = reload_of_speed(t.speed_at(i + 1)) == reload_of_speed(t.speed_at(i));
        t.reload_run_end[static_cast<size_t>(i)] = same ? t.reload_run_end[static_cast<size_t>(i) + 1] : i;
    }
}

bool build_ramp_tables(const std::vector<int32_t>& step_frequencies, RampTables& tables, QString& error)
{
    error = check_entries(step_frequencies);
    if (!error.isEmpty())
        return false;
    // Filled aside and moved over only when complete, which leaves the caller's tables intact on a
    // refusal.
    RampTables t;
    t.ramp_speeds.assign(kRampSpeedsLast + 1, 0);
    // Entry i - 1 becomes step i, because steps 0 and 1 are both the standstill speed 1; entry 0
    // is not used.
    for (int32_t i = 2; i <= kRampSpeedsLast; ++i)
        t.ramp_speeds[static_cast<size_t>(i)] = step_frequencies[static_cast<size_t>(i - 1)];
    t.ramp_speeds[0] = 1;
    t.ramp_speeds[1] = 1;
    t.ramp_index_of_speed.assign(2 * kSpeedOffset + 1, 0);
    t.ramp_time_ms.assign(2 * kSpeedOffset + 2, 0.0);
    t.ramp_point_of_speed.assign(kRampPointLast + 1, RampPoint {});
    t.corner_speed_limits.assign(kCornerLast + 1, 0);
    build_speed_tables(t);
    build_point_table(t);
    build_corner_table(t);
    build_reload_runs(t);
    tables = std::move(t);
    return true;
}

int32_t ramp_steps_between(const RampTables& tables, int32_t a, int32_t b)
{
    // Widened before abs, since the lowest int32_t has no positive counterpart.
    if (std::abs(int64_t {a}) > kSpeedOffset || std::abs(int64_t {b}) > kSpeedOffset)
        return 0;
    return std::abs(tables.index_of_speed(a) - tables.index_of_speed(b)) + 1;
}

// Counts the step of v as the first one, matching ramp_steps_between: from index 5, s = 3 reads
// step 7. Results below the ramp give 0, those above it the top speed.
int32_t Endgeschwindigkeit(const RampTables& tables, int32_t v, int32_t s)
{
    const int64_t k = int64_t {s} + tables.index_of_speed(v);
    if (k < 1)
        return 0;
    if (k > kRampTopStep)
        return tables.speed_at(kRampSpeedsLast);
    return tables.speed_at(k - 1);
}

} // namespace korvida
