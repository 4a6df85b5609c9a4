// The program's windows that commands open, by what they are. The command
// layer asks the main window to open one; the main window knows the widgets.
#pragma once

#include <cstdint>

namespace korvida {

enum class ProgramWindow : uint8_t {
    Parameters,          // frmParam, "Parameter"
    Ramp,                // frmRampe, "Rampe"
    Options,             // frmOption, "Optionen"
    Optimize,            // frmOptimize, "Optimierung"
    MotorTest,           // frmMotortest, "Motortest"
    MoveToPoint,         // frmFahrePkt, "Koordinaten anfahren"
    WorkpieceAdjustment, // frmJustage, "Werkstückjustage"
    Probing,             // frmAntasten, "Antasten"
    About,               // frmAbout
    Help,                // the help file
    Milling,             // Fraes, "Fräsen"
    View3D,              // Form3D, the 3-D view
    Simulation,          // FrmSimulationSetup, "Simulation Setup"
    HeightGrid,          // frm3DSimulation, "3D Simulation"
};

} // namespace korvida
