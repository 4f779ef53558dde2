# Helpers shared by every folder's CMakeLists.txt.

# The sanitizers' settings for every test of a sanitizer build: stop at the first report (so a
# report fails the test), and the suppressions of cmake/sanitizers/ (system libraries only).
set(VELTRANE_SANITIZER_ENV "")
if(VELTRANE_SANITIZE)
  set(supp ${CMAKE_CURRENT_LIST_DIR}/sanitizers)
  set(VELTRANE_SANITIZER_ENV
    "ASAN_OPTIONS=suppressions=${supp}/asan.supp:detect_stack_use_after_return=0:strict_string_checks=0:abort_on_error=0:halt_on_error=1"
    "LSAN_OPTIONS=suppressions=${supp}/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=suppressions=${supp}/ubsan.supp:print_stacktrace=1:halt_on_error=1")
endif()

# veltrane_library(NAME [SHARED|OBJECT] DIR dir LIBS ...)
# A library made of every .cpp/.h/.ui/.qrc in DIR (not recursive); its headers are found by
# including "<file>.h" from DIR. OBJECT: every object goes into each program that links the
# library, also the ones that nothing calls (a library that installs itself as it starts).
function(veltrane_library name)
  cmake_parse_arguments(A "SHARED;OBJECT" "DIR" "LIBS" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS
    ${A_DIR}/*.cpp ${A_DIR}/*.c ${A_DIR}/*.h ${A_DIR}/*.ui ${A_DIR}/*.qrc)
  if(A_SHARED)
    add_library(${name} SHARED ${srcs})
  elseif(A_OBJECT)
    add_library(${name} OBJECT ${srcs})
  else()
    add_library(${name} STATIC ${srcs})
  endif()
  target_include_directories(${name} PUBLIC ${A_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
endfunction()

# veltrane_test(NAME LABEL unit|gui|integration LIBS ... [DIR dir] [TIMEOUT s] [DESKTOP])
# One test program made of every .cpp in DIR (default: the current folder), linked with the
# shared test main (QApplication on the offscreen platform) and registered with ctest.
# DESKTOP: the program runs on a private Xvfb desktop with a window manager (tests/desktop/run),
# where tests give real input through the X server (tests/testmain/RealDesktop.h); it also gets
# the label "desktop".
function(veltrane_test name)
  cmake_parse_arguments(A "DESKTOP" "LABEL;DIR;TIMEOUT" "LIBS" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp ${A_DIR}/*.h ${A_DIR}/*.qrc)
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${A_DIR})
  target_link_libraries(${name} PRIVATE testmain ${A_LIBS})
  set(platform offscreen)
  set(labels ${A_LABEL})
  if(A_DESKTOP)
    add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/tests/desktop/run $<TARGET_FILE:${name}>)
    set(platform xcb)
    list(APPEND labels desktop)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS "${labels}"
    TIMEOUT ${A_TIMEOUT}
    SKIP_RETURN_CODE 77
    ENVIRONMENT "QT_QPA_PLATFORM=${platform};VELTRANE_TEST_SOURCE=${CMAKE_SOURCE_DIR};VELTRANE_BIN=${CMAKE_BINARY_DIR}/bin;VELTRANE_SCREENSHOTS=${CMAKE_BINARY_DIR}/screenshots;${VELTRANE_SANITIZER_ENV}")
endfunction()

# veltrane_bench(NAME LIBS ...): a Google Benchmark program of every .cpp in the current folder.
function(veltrane_bench name)
  cmake_parse_arguments(A "" "DIR" "LIBS" ${ARGN})
  if(NOT TARGET benchmark::benchmark)
    return()
  endif()
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp ${A_DIR}/*.h)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE benchsupport ${A_LIBS})
endfunction()

# veltrane_fuzz(NAME LIBS ...): the fuzz target fuzz/NAME.cpp, which defines
# LLVMFuzzerTestOneInput (and may define LLVMFuzzerInitialize). Its seed corpus is
# fuzz/corpus/NAME/, its dictionary fuzz/dict/NAME.dict, and every input that once failed is kept
# in fuzz/crashes/NAME/.
#  - Every build: fuzz_replay_NAME runs the target over the corpus and the kept failures, as the
#    ctest of the same name (labels unit and fuzz).
#  - With VELTRANE_FUZZ (clang): fuzz_NAME, the libFuzzer program, and the ctest fuzz_smoke_NAME
#    (label fuzzsmoke): a short run from the corpus, new inputs going to the build directory.
#    scripts/fuzz runs the targets for longer.
function(veltrane_fuzz name)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  set(src ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  set(crashes ${CMAKE_CURRENT_SOURCE_DIR}/crashes/${name})
  set(dict ${CMAKE_CURRENT_SOURCE_DIR}/dict/${name}.dict)
  set(env "QT_QPA_PLATFORM=offscreen;${VELTRANE_SANITIZER_ENV}")

  add_executable(fuzz_replay_${name} ${src})
  target_link_libraries(fuzz_replay_${name} PRIVATE fuzzreplay ${A_LIBS})
  add_test(NAME fuzz_replay_${name} COMMAND fuzz_replay_${name} ${corpus} ${crashes})
  set_tests_properties(fuzz_replay_${name} PROPERTIES LABELS "unit;fuzz" TIMEOUT 300 ENVIRONMENT "${env}")

  if(VELTRANE_FUZZ)
    add_executable(fuzz_${name} ${src})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${name} PRIVATE ${A_LIBS})
    set(work ${CMAKE_BINARY_DIR}/fuzz/${name})
    file(MAKE_DIRECTORY ${work}/corpus ${work}/artifacts)
    # Only targets that ever failed have a crashes folder (git keeps no empty folder).
    set(kept)
    if(EXISTS ${crashes})
      set(kept ${crashes})
    endif()
    set(seconds $ENV{VELTRANE_FUZZ_SMOKE_SECONDS})
    if(NOT seconds)
      set(seconds 5)
    endif()
    add_test(NAME fuzz_smoke_${name}
      COMMAND fuzz_${name} -max_total_time=${seconds} -timeout=60 -rss_limit_mb=2048 -print_final_stats=1
              -dict=${dict} -artifact_prefix=${work}/artifacts/ ${work}/corpus ${corpus} ${kept})
    set_tests_properties(fuzz_smoke_${name} PROPERTIES LABELS fuzzsmoke TIMEOUT 300 ENVIRONMENT "${env}")
  endif()
endfunction()
