# Loading a drawing file: container, raw stream, checks, and applying it.
korvida_fuzz_target(drawing_file ${CMAKE_CURRENT_SOURCE_DIR}/drawing_file_fuzz.cpp)
