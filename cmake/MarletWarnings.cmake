# Warnings for every target of the project; -Werror when MARLET_WERROR is on (CI).
function(marlet_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow)
  if(MARLET_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
