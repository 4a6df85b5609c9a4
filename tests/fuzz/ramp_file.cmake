korvida_fuzz_target(ramp_file ${CMAKE_CURRENT_SOURCE_DIR}/ramp_file_fuzz.cpp)
