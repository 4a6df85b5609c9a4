korvida_fuzz_target(planner_object ${CMAKE_CURRENT_SOURCE_DIR}/planner_object_fuzz.cpp)
