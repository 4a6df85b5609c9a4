// What reading a parameter block runs afterwards: the dialog takes the stored
// texts, the conversion rebuilds the machine state, the macros are compiled and
// the workpiece zero follows the stored offset. The parameter dialog does
// these; a reader without one (tools, tests) only stores the block.
#pragma once

namespace korvida {

class ParamFollowUp {
public:
    virtual void update_param() = 0;      // stored texts to the dialog's controls
    virtual void process_param() = 0;     // controls to the machine state
    virtual void verarbeite_makro() = 0;  // compile the macro texts
    virtual void berechne_param_np() = 0; // workpiece zero from offset and zero point
    // The park-position fields from the stored texts (the milling window
    // stored the machine's position there).
    virtual void show_park_position() { }

protected:
    ~ParamFollowUp() = default;
};

} // namespace korvida
