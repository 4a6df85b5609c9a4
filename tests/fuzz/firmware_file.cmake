korvida_fuzz_target(firmware_file ${CMAKE_CURRENT_SOURCE_DIR}/firmware_file_fuzz.cpp)
