# The HPGL reader on arbitrary bytes: no crash, hang or sanitizer report, and
# every drawing it makes keeps the model's invariants.
korvida_fuzz_target(hpgl_reader ${CMAKE_CURRENT_SOURCE_DIR}/hpgl_reader_fuzz.cpp)
