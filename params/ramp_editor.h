// The ramp editor's plain model: the working ramp, the texts of its fields and
// the chosen diagram, with the editor's operations and the texts and points
// its window draws. The window frmRampe only shows this model.
#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>
#include <vector>

#include "params/ramp.h"

namespace korvida {

// Size of the acceleration diagram (pixels) and the ramp diagram's own scale.
inline constexpr int kAccelDiagramWidth = 600;
inline constexpr int kAccelDiagramHeight = 200;
inline constexpr double kRampDiagramWidth = 32000.0; // steps across
inline constexpr double kRampDiagramHeight = 4000.0; // 0 = 40 kHz, 4000 = 0 Hz

struct FrequencyLabel {
    int index;    // fixed point e
    QString text; // kHz
    double x;     // centre in the acceleration diagram's strip, pixels
};

struct RampEditorModel {
    RampDefinition ramp = design_ramp();
    QString text_fixpunkte = QStringLiteral("5"); // "Fixpunkte"
    QString text_a_max = QStringLiteral("100");   // "a max:"
    QString text_a_min = QStringLiteral("10");    // "a min:"
    bool time_diagram = true;                     // "f - t - Diagramm", else "f - s - Diagramm "

    // "Setze Diagramm": takes the number of fixed points and the accelerations
    // from the texts; every fixed point gets the value of fixed point 0. The
    // table is not recomputed. Returns a German message and changes nothing
    // when the texts are not numbers or give a ramp that cannot be computed.
    QString set_diagram();

    // "Berechne Rampe". False only for settings that cannot be computed.
    bool compute() { return compute_ramp(ramp); }

    // A scroll bar moved: only its fixed point changes.
    void set_fixpoint(int index, int value);

    // After a successful load: the texts follow the loaded ramp and the table
    // is computed again from its fixed points.
    void take_loaded(const RampDefinition& loaded);

    // Points of the fixed-point curve in the acceleration diagram (pixels).
    std::vector<QPointF> fixpoint_curve() const;

    // The ten acceleration labels, bottom (a min) to top (a max), kHz/s^2.
    QStringList accel_labels() const;
    // Labels under the acceleration diagram; every second from 25 intervals
    // on, every fourth from 35 on. The window leaves out those that would
    // start at 605 pixels or further right.
    std::vector<FrequencyLabel> frequency_labels() const;
    // The eleven labels under the ramp diagram (ms or steps) stand under the
    // vertical grid lines, ramp_x_grid_step() apart in diagram coordinates.
    QStringList ramp_x_labels() const;
    double ramp_x_grid_step() const { return time_diagram ? 3200.0 : 3000.0; }
    // The ramp as a polyline in the diagram's coordinates (0..32000, 0..4000).
    std::vector<QPointF> ramp_curve() const;
};

} // namespace korvida
