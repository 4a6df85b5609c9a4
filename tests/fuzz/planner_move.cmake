korvida_fuzz_target(planner_move ${CMAKE_CURRENT_SOURCE_DIR}/planner_move_fuzz.cpp)
