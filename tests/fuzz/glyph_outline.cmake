korvida_fuzz_target(glyph_outline ${CMAKE_CURRENT_SOURCE_DIR}/glyph_outline_fuzz.cpp)
