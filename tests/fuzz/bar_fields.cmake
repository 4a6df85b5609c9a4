korvida_fuzz_target(bar_fields ${CMAKE_CURRENT_SOURCE_DIR}/bar_fields_fuzz.cpp)
