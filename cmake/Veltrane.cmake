# Helpers shared by every folder's CMakeLists.txt.

# veltrane_library(NAME [SHARED] DIR dir LIBS ...)
# A library made of every .cpp/.h/.ui/.qrc in DIR (not recursive); its headers are found by
# including "<file>.h" from DIR.
function(veltrane_library name)
  cmake_parse_arguments(A "SHARED" "DIR" "LIBS" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS
    ${A_DIR}/*.cpp ${A_DIR}/*.c ${A_DIR}/*.h ${A_DIR}/*.ui ${A_DIR}/*.qrc)
  if(A_SHARED)
    add_library(${name} SHARED ${srcs})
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
    ENVIRONMENT "QT_QPA_PLATFORM=${platform};VELTRANE_TEST_SOURCE=${CMAKE_SOURCE_DIR};VELTRANE_BIN=${CMAKE_BINARY_DIR}/bin;VELTRANE_SCREENSHOTS=${CMAKE_BINARY_DIR}/screenshots")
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
