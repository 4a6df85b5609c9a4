# The DXF reader on arbitrary bytes: no crash, hang or sanitizer report, and
# every drawing it accepts keeps the model's invariants.
korvida_fuzz_target(dxf_reader ${CMAKE_CURRENT_SOURCE_DIR}/dxf_reader_fuzz.cpp)
