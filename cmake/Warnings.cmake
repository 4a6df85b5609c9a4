# Warnings are on for every target of ours and must stay clean.
function(korvida_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()
