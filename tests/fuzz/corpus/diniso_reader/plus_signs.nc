(a square pocket edge as an open-source controller's examples write it)
G21 G90
G0 X+0 Y+0
G1 X+10.5 Y+0 F+300
G1 X+10.5 Y+5
G1 X+0 Y+5
G0 Z+5
M2
