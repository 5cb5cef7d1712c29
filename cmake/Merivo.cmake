# Shared build rules: every folder of src/ is one static library whose sources are
# globbed, so adding a file needs no CMake edit; every tests/**/tst_*.cpp is one test.

set(MERIVO_QT_LIBS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::Concurrent)

# One precompiled header shared by every target (REUSE_FROM) keeps a clean build fast.
add_library(merivo_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_dummy.cpp)
target_link_libraries(merivo_pch PUBLIC ${MERIVO_QT_LIBS})
target_precompile_headers(merivo_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/merivo_pch.h)

# The app's pictures, strings and style sheet, compiled once for the app and every tool that
# shows its screens.
add_library(merivo_resources OBJECT ${PROJECT_SOURCE_DIR}/resources/resources.qrc)
set_target_properties(merivo_resources PROPERTIES AUTOMOC OFF)
target_link_libraries(merivo_resources PRIVATE Qt6::Core)

# Tests are compiled without optimisation (optimising test code costs about as much as parsing it
# and buys nothing), so they need a precompiled header of their own; it holds Qt Test too.
add_library(merivo_test_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_dummy.cpp)
target_link_libraries(merivo_test_pch PUBLIC ${MERIVO_QT_LIBS} Qt6::Test)
# Qt Test defines the test's own folders per target; the precompiled header refers to them, so
# they would make it unusable for every test folder but one. Nothing here looks up test data.
set(MERIVO_TEST_OPTIONS -O0 -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
target_compile_options(merivo_test_pch PRIVATE ${MERIVO_TEST_OPTIONS})
target_precompile_headers(merivo_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/merivo_test_pch.h)

function(merivo_use_test_pch target)
  target_compile_options(${target} PRIVATE ${MERIVO_TEST_OPTIONS})
  target_precompile_headers(${target} REUSE_FROM merivo_test_pch)
  merivo_rescan_moc_on_new_sources(${target})
  merivo_light_moc_unit(${target})
endfunction()

function(merivo_use_pch target)
  target_precompile_headers(${target} REUSE_FROM merivo_pch)
  merivo_rescan_moc_on_new_sources(${target})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    merivo_light_moc_unit(${target})
  endif()
endfunction()

# An executable's classes are moc'ed into its own sources (#include "x.moc"), so its moc unit is
# all but empty; loading the large precompiled header for it would cost seconds for nothing.
function(merivo_light_moc_unit target)
  get_target_property(bin_dir ${target} BINARY_DIR)
  set_source_files_properties(${bin_dir}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# With Ninja, AUTOMOC re-scans only when a source it already knows changes, so a file that a
# glob adds later is never moc'ed in an existing build folder (undefined vtable at link time).
# When a target's source list changes, dropping its autogen stamp makes the next build re-scan.
function(merivo_rescan_moc_on_new_sources target)
  get_target_property(srcs ${target} SOURCES)
  get_target_property(bin_dir ${target} BINARY_DIR)
  set(list_file ${bin_dir}/CMakeFiles/${target}_sources.txt)
  string(JOIN "\n" content ${srcs})
  set(old "")
  if(EXISTS ${list_file})
    file(READ ${list_file} old)
  endif()
  if(NOT old STREQUAL content)
    file(WRITE ${list_file} "${content}")
    file(REMOVE ${bin_dir}/${target}_autogen/timestamp)
  endif()
endfunction()

# merivo_library(<name> [DEPS libs...]) from the sources of the current folder
function(merivo_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/pch_dummy.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${MERIVO_QT_LIBS} ${ARG_DEPS})
  merivo_use_pch(${name})
endfunction()

# merivo_tests(LIBS libs...): the tst_*.cpp of this folder link into one executable,
# <folder>_tests (each executable's own moc, autogen and link cost more than its test), and each
# source stays a CTest test of its own, <folder>_tst_x, which runs `<folder>_tests <folder>_tst_x`
# in a process of its own. So the sources share a link (and, in a unity build, a unit): helpers of
# a test go in an anonymous namespace under names no other test of the folder uses.
function(merivo_tests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  if(NOT tests)
    return()
  endif()
  get_filename_component(area ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(exe ${area}_tests)
  add_executable(${exe} ${tests})
  target_link_libraries(${exe} PRIVATE merivo_test_support ${ARG_LIBS} Qt6::Test)
  merivo_use_test_pch(${exe})
  # Instrumented code runs several times slower; the demo back-end's tests, which hash passwords
  # by the hundred, take more than five minutes under the sanitizers.
  set(timeout 300)
  if(MERIVO_SANITIZE)
    set(timeout 900)
  endif()
  foreach(src ${tests})
    get_filename_component(base ${src} NAME_WE)
    set(name ${area}_${base})
    add_test(NAME ${name} COMMAND ${exe} ${name})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;MERIVO_SOURCE_DIR=${PROJECT_SOURCE_DIR};MERIVO_BINARY_DIR=${PROJECT_BINARY_DIR}"
      TIMEOUT ${timeout})
  endforeach()
endfunction()
