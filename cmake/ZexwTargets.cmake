# Helpers shared by every folder's CMakeLists.txt.

# zexw_add_test(<name> SOURCES <files...> [LIBS <targets...>] [TIMEOUT <seconds>] [DISPLAY])
# One test program, run by ctest under Wine. DISPLAY marks programs that show windows: they share one
# virtual display, where activation and focus are global, so they run one at a time.
function(zexw_add_test name)
  if(NOT ZEXW_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "DISPLAY" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE zexw_test_main ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_DISPLAY)
    set_tests_properties(${name} PROPERTIES LABELS display RESOURCE_LOCK display)
  endif()
endfunction()
