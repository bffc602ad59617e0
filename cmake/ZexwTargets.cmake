# Helpers shared by every folder's CMakeLists.txt.

# A test build compiles and links without debug information: it would cost a quarter of the compile time
# and about a hundred test programs of 20-60 MB each and a client of 100 MB. The symbol tables stay, so a
# crash still names its functions. -DZEXW_TEST_DEBUG_INFO=ON keeps it for a debugging session.
option(ZEXW_TEST_DEBUG_INFO "Build the programs of a test build with full debug information" OFF)
if(ZEXW_TEST_BUILD AND NOT ZEXW_TEST_DEBUG_INFO)
  add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-g0>")   # after the build type's -g: the last one counts
  add_link_options(-Wl,--strip-debug)
  # The test programs are optimised one step less than a release: -O1 compiles a fifth faster than -O2, and
  # what the tests check does not depend on the step. Speed is measured on a release tree (bench/).
  add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-O1>")
  # The test programs' own sources (the cases, their fixtures and doubles) are not optimised at all: they
  # call into the libraries, which carry the -O1 code, and compile a third faster so.
  set(ZEXW_TEST_SOURCE_OPTIONS "$<$<COMPILE_LANGUAGE:C,CXX>:-O0>")
endif()

# zexw_logic_in_place(<list variable>): sorts a folder's globbed sources as if the files of its logic/ folders
# (its windows-free units) lay in the folder itself. A library compiles its sources in batches of eight in the
# list's order (ZEXW_UNITY_BUILD): so a unit keeps its batch when it moves into logic/.
function(zexw_logic_in_place var)
  set(keyed)
  foreach(src ${${var}})
    string(REPLACE "/logic/" "/" key "${src}")
    list(APPEND keyed "${key}|${src}")
  endforeach()
  list(SORT keyed)
  list(TRANSFORM keyed REPLACE "^[^|]*[|]" "")
  set(${var} ${keyed} PARENT_SCOPE)
endfunction()

# zexw_add_test(<name> SOURCES <files...> [LIBS <targets...>] [TIMEOUT <seconds>] [DISPLAY] [SHARDS <n>])
# One test program, run by ctest under Wine. DISPLAY marks programs that show windows. SHARDS runs a long
# program as n tests at once (<name>_shard0..), each running every n-th of its test cases (GoogleTest's
# sharding). Activation, focus
# and the clipboard are global on a display and within a Wine prefix, so each such program takes one of
# ctest's display slots: a virtual display of its own with a Wine prefix (and wineserver) of its own, which
# ./test prepares (tests/harness/display-slot). Programs on different slots run at the same time.
# ctest's time limit of a test is its TIMEOUT (120 s by default) times ZEXW_TEST_TIMEOUT_SCALE, which ./test sets
# with the deadlines of the tests' waits when the machine is loaded.
set(ZEXW_TEST_TIMEOUT_SCALE 1 CACHE STRING "Factor of the tests' time limits (./test sets it with the load)")
function(zexw_add_test name)
  if(NOT ZEXW_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "DISPLAY" "TIMEOUT;SHARDS" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  math(EXPR T_TIMEOUT "${T_TIMEOUT} * ${ZEXW_TEST_TIMEOUT_SCALE}")
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)   # test files repeat helper names
  target_link_libraries(${name} PRIVATE zexw_test_main ${T_LIBS})
  target_compile_options(${name} PRIVATE ${ZEXW_TEST_SOURCE_OPTIONS})   # as zexw_test_main: its header image
  if(ZEXW_TEST_PCH)
    target_precompile_headers(${name} REUSE_FROM zexw_test_main)
  else()
    foreach(header ${ZEXW_TEST_COMMON_HEADERS})
      string(REGEX REPLACE "^<(.*)>$" "\\1" header "${header}")
      target_compile_options(${name} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${header}>")
    endforeach()
  endif()
  # Where the tests find their fixture files (a compiler cache may hand __FILE__ over relative), for the programs
  # whose sources ask for it: the tree's folder in a compile's options keeps a compiler cache from handing the
  # object to another checkout of the tree.
  foreach(src ${T_SOURCES})
    get_filename_component(src ${src} ABSOLUTE)
    if(src MATCHES "\\.cpp$")
      file(STRINGS ${src} asks REGEX "ZEXW_SOURCE_ROOT" LIMIT_COUNT 1)
      if(asks)
        target_compile_definitions(${name} PRIVATE ZEXW_SOURCE_ROOT="${PROJECT_SOURCE_DIR}")
        break()
      endif()
    endif()
  endforeach()
  set(tests ${name})
  if(T_SHARDS)
    math(EXPR last "${T_SHARDS} - 1")
    set(tests)
    foreach(i RANGE ${last})
      list(APPEND tests ${name}_shard${i})
    endforeach()
  endif()
  set(shard 0)
  foreach(test ${tests})
    if(T_DISPLAY)
      add_test(NAME ${test} COMMAND ${PROJECT_SOURCE_DIR}/tests/harness/display-slot
               ${PROJECT_SOURCE_DIR}/tools/wine-run $<TARGET_FILE:${name}>)
      zexw_display_test(${test})
    else()
      add_test(NAME ${test} COMMAND ${PROJECT_SOURCE_DIR}/tests/harness/wine-test $<TARGET_FILE:${name}>)
    endif()
    set_tests_properties(${test} PROPERTIES TIMEOUT ${T_TIMEOUT})
    if(T_SHARDS)
      set_tests_properties(${test} PROPERTIES ENVIRONMENT "GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${shard}")
      math(EXPR shard "${shard} + 1")
    endif()
  endforeach()
endfunction()

# zexw_display_test(<tests...>): tests whose command starts with tests/harness/display-slot, each on one
# display slot.
function(zexw_display_test)
  set_tests_properties(${ARGN} PROPERTIES LABELS display RESOURCE_GROUPS displays:1)
endfunction()
