# Warnings are on for every target of ours and must stay clean.
function(korvida_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  # GCC 12 warns -Wrestrict inside libstdc++'s own std::string code once it
  # inlines an append or an insert at -O2 and above, about copies of more
  # than 2^63 bytes on paths that cannot run: an alarm of that compiler, not
  # of the code that calls the string. Other compilers keep it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()
