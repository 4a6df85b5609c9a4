korvida_fuzz_target(link_receive ${CMAKE_CURRENT_SOURCE_DIR}/link_receive_fuzz.cpp)
