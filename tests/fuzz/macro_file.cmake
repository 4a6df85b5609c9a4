korvida_fuzz_target(macro_file ${CMAKE_CURRENT_SOURCE_DIR}/macro_file_fuzz.cpp)
