(inch program, units chosen by the program)
G20
G90
G0 X0.5 Y0.5 Z0.25
G1 Z-0.05 F10
G1 X2.5
G3 X3.0 Y1.0 I0 J0.5
G1 Y2.0
G3 X2.5 Y2.5 R0.5
G1 X0.5
G1 Y0.5
G0 Z0.25
G21
G0 X10 Y10
M2
