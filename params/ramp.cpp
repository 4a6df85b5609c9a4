// Ramp definition: computation of the step-frequency table and the ramp file.
#include "params/ramp.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cmath>

#include "platform/byte_io.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

// Offsets and shape of the file's frequency table.
constexpr int16_t kTableDimensions = 1;
// The writer emits this value and the reader insists on it, so files from ramp_file_bytes pass the
// shape test in parse_ramp_file.
constexpr int32_t kTableFirstIndex = 0;

} // namespace

// Worked values: every fixed point lies halfway, at (90 / 200 * 100 + 10) * 1000 = 55000 Hz/s^2,
// so the acceleration is constant. The frequency after s steps is sqrt(110000 * s): entry 1 is 332
// and the cap of 39999 is reached at entry 14545.
RampDefinition design_ramp()
{
    RampDefinition ramp;
    ramp.interval_count = 4;
    ramp.fixpoint_values.fill(100);
    ramp.accel_max = 100;
    ramp.accel_min = 10;
    compute_ramp(ramp);
    return ramp;
}

// Linear in the scroll value and falling: with a max 100 and a min 10, value 4 gives 98200 and
// value 197 gives 11350. The factor 1000 turns kHz into Hz. The index is not checked here, so
// callers keep it within 0..interval_count.
double fixpoint_acceleration(const RampDefinition& ramp, int i)
{
    // Held as doubles so that neither the difference nor the division is done in whole numbers.
    const double max = ramp.accel_max;
    const double min = ramp.accel_min;
    return ((max - min) / kRampScrollRange * (kRampScrollRange - ramp.fixpoint_values[i]) + min) * 1000.0;
}

// The tests run in order and the first failure supplies the message. The count comes first because
// the loop below uses it as an array bound.
QString check_ramp_settings(const RampDefinition& ramp)
{
    // The field counts intervals while the message counts fixed points: 1..40 intervals are 2..41
    // points.
    if (ramp.interval_count < 1 || ramp.interval_count >= kRampMaxFixpoints)
        return QStringLiteral("Die Anzahl der Fixpunkte muss zwischen 2 und 41 liegen.");
    if (ramp.accel_min <= 0)
        return QStringLiteral("a min muss größer als 0 sein.");
    // Equal values are allowed and give the same acceleration at every fixed point, whatever the
    // scroll values.
    if (ramp.accel_max < ramp.accel_min)
        return QStringLiteral("a max darf nicht kleiner als a min sein.");
    for (int i = 0; i <= ramp.interval_count; ++i) {
        const int v = ramp.fixpoint_values[i];
        if (v < kRampScrollMin || v > kRampScrollMax)
            return QStringLiteral("Der Wert von Fixpunkt %1 liegt nicht zwischen 4 und 197.").arg(i);
    }
    return {};
}

// Integrates the motion in tenths of a step: f is the frequency reached so far, k the interval of
// the diagram it lies in. Every tenth result is rounded into the table, so 320000 passes fill
// entries 1..32000.
bool compute_ramp(RampDefinition& ramp)
{
    // Has to precede everything else: it keeps n at 1 or more for the divisions, and the ramp
    // untouched on refusal.
    if (!check_ramp_settings(ramp).isEmpty())
        return false;
    const int n = ramp.interval_count;
    std::array<double, kRampMaxFixpoints> a {};
    for (int i = 0; i <= n; ++i)
        a[i] = fixpoint_acceleration(ramp, i);

    if (ramp.step_frequencies.size() != static_cast<size_t>(kRampTableEntries))
        ramp.step_frequencies.resize(kRampTableEntries, 0);
    const double width = kRampFrequencyRange / n; // Hz between two fixed points
    double total = 0.0;
    double f = 0.0;
    int k = 0;
    // From v^2 = v0^2 + 2 * a * s with s = 0.1 comes the 0.2 below. At 55000 Hz/s^2 the first pass
    // gives sqrt(11000), about 104.9 Hz, and the tenth sqrt(110000), about 331.7 Hz.
    for (int m = 0; m < kRampSubSteps; ++m) {
        // Acceleration at f, linear between fixed points k and k + 1.
        const double acc = (a[k + 1] - a[k]) / width * (f - (k * kRampFrequencyRange) / n) + a[k];
        // A tenth of a step at constant acceleration.
        double next = std::sqrt(f * f + 0.2 * acc);
        // The interval follows the frequency. A steep ramp can cross more than
        // one interval in a tenth of a step; stopping after one would take the
        // acceleration from a line extended past its fixed points, which can
        // turn negative and make the frequency NaN.
        while (k < n - 1 && (k + 1) * kRampFrequencyRange / n < next)
            ++k;
        // Applied after the interval search, which stops at k = n - 1 by itself, so k + 1 never
        // passes the last fixed point.
        if (next > kRampFrequencyCap)
            next = kRampFrequencyCap;
        f = next;
        if ((m + 1) % 10 == 0) {
            const int s = (m + 1) / 10;
            // Only the stored entry is rounded; f goes on unrounded, so rounding errors do not
            // build up. The time is summed from the rounded entries, as
            // RampEditorModel::ramp_curve does, which makes its last point meet the right edge.
            const int32_t entry = round_to_int32(f);
            ramp.step_frequencies[s] = entry;
            // The accepted settings give at least 1000 Hz/s^2, so even entry 1 is about 45 and the
            // division never meets 0.
            total += 1000.0 / entry;
        }
    }
    ramp.total_time_ms = total;
    return true;
}

// The order of the fields is the file format and parse_ramp_file reads them in the same order; a
// change here needs the same change there. All 41 scroll values are written, including the unused
// ones.
std::string ramp_file_bytes(const RampDefinition& ramp)
{
    std::string out;
    out.reserve(kRampFileSize);
    put_i16(out, ramp.interval_count);
    for (int16_t v : ramp.fixpoint_values)
        put_i16(out, v);
    put_i32(out, ramp.accel_max);
    put_i32(out, ramp.accel_min);
    put_i16(out, kTableDimensions);
    put_i32(out, kRampTableEntries);
    put_i32(out, kTableFirstIndex);
    // A shorter table is filled up with zeros, so the image keeps its fixed length.
    for (int i = 0; i < kRampTableEntries; ++i)
        put_i32(out, i < static_cast<int>(ramp.step_frequencies.size()) ? ramp.step_frequencies[i] : 0);
    put_f64(out, ramp.total_time_ms);
    return out;
}

namespace {

// Entries the milling window and the editor rely on: 1..32000 whole numbers
// 1..39999 that never decrease, the rest 0.
QString check_ramp_table(const RampDefinition& ramp)
{
    const auto& t = ramp.step_frequencies;
    // Starting at 1 lets the one comparison below refuse both entries under 1 and a falling table:
    // 332 followed by 331 is refused at entry 2.
    int32_t last = 1;
    for (int s = 1; s <= kRampSteps; ++s) {
        if (t[s] < last || t[s] > kRampFrequencyCap)
            return QStringLiteral("Die Rampentabelle der Datei ist ungültig (Eintrag %1).").arg(s);
        last = t[s];
    }
    for (int s = kRampSteps + 1; s < kRampTableEntries; ++s)
        if (t[s] != 0)
            return QStringLiteral("Die Rampentabelle der Datei ist ungültig (Eintrag %1).").arg(s);
    if (t[0] != 0)
        return QStringLiteral("Die Rampentabelle der Datei ist ungültig (Eintrag 0).");
    if (!std::isfinite(ramp.total_time_ms) || ramp.total_time_ms <= 0.0)
        return QStringLiteral("Die Rampenzeit der Datei ist ungültig.");
    return {};
}

} // namespace

// Everything is read into a local record that replaces the caller's only after the last check. The
// table is tested for range and order, not compared with the one its fixed points would give.
bool parse_ramp_file(std::string_view bytes, RampDefinition& ramp, QString& error)
{
    if (bytes.size() < kRampFileSize) {
        error = QStringLiteral("Die Rampendatei ist zu kurz (%1 statt %2 Bytes).").arg(bytes.size()).arg(kRampFileSize);
        return false;
    }
    ByteReader in(bytes);
    RampDefinition r;
    r.interval_count = in.i16();
    for (auto& v : r.fixpoint_values)
        v = in.i16();
    r.accel_max = in.i32();
    r.accel_min = in.i32();
    const int16_t dimensions = in.i16();
    const int32_t entries = in.i32();
    const int32_t first = in.i32();
    // Tested before the table is read, since the loop below assumes exactly this shape.
    if (dimensions != kTableDimensions || entries != kRampTableEntries || first != kTableFirstIndex) {
        error = QStringLiteral("Die Rampendatei enthält keine Rampentabelle mit 33002 Einträgen.");
        return false;
    }
    // The vector already has its 33002 entries from the member's initializer, which sets how many
    // values are read.
    for (auto& e : r.step_frequencies)
        e = in.i32();
    r.total_time_ms = in.f64(); // the size check above keeps every read in range
    QString problem = check_ramp_settings(r);
    if (problem.isEmpty())
        problem = check_ramp_table(r);
    if (!problem.isEmpty()) {
        error = QStringLiteral("Die Rampendatei ist ungültig: %1").arg(problem);
        return false;
    }
    ramp = std::move(r);
    return true;
}

bool load_ramp_file(const QString& path, RampDefinition& ramp, QString& error)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Die Rampendatei %1 kann nicht geöffnet werden.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // Only the record is read: a large file chosen by mistake costs nothing.
    const QByteArray data = file.read(static_cast<qint64>(kRampFileSize));
    return parse_ramp_file(std::string_view(data.constData(), static_cast<size_t>(data.size())), ramp, error);
}

// Works on a copy because compute_ramp writes into its argument and the caller's ramp is const.
bool save_ramp_file(const QString& path, const RampDefinition& ramp, QString& error)
{
    RampDefinition computed = ramp;
    if (!compute_ramp(computed)) {
        // compute_ramp reports only true or false, so the same check is run again for its text.
        error = check_ramp_settings(ramp);
        return false;
    }
    const std::string bytes = ramp_file_bytes(computed);
    QSaveFile file(path);
    // The tests run left to right: commit is reached only after a complete write. Without it
    // QSaveFile discards its temporary file and an existing file stays as it was.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.commit()) {
        error = QStringLiteral("Die Rampendatei %1 kann nicht geschrieben werden.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

QString default_ramp_path(const QString& app_dir)
{
    return QDir(app_dir).filePath(QStringLiteral("default.rmp"));
}

} // namespace korvida
