korvida_fuzz_target(tarvo_offset ${CMAKE_CURRENT_SOURCE_DIR}/tarvo_offset_fuzz.cpp)
