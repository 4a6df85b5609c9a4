# The DIN/ISO reader on arbitrary bytes: no crash, hang or sanitizer report,
# and every drawing it makes keeps the model's invariants.
korvida_fuzz_target(diniso_reader ${CMAKE_CURRENT_SOURCE_DIR}/diniso_reader_fuzz.cpp)
