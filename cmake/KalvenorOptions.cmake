# Compiler settings shared by every target of the project.
add_library(kalvenor_options INTERFACE)
target_compile_features(kalvenor_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_definitions(kalvenor_options INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_URL_CAST_FROM_STRING
  QT_USE_QSTRINGBUILDER
  QT_NO_KEYWORDS
  QT_DISABLE_DEPRECATED_BEFORE=0x060400)
if(MSVC)
  target_compile_options(kalvenor_options INTERFACE /W4 /utf-8)
  if(KALVENOR_WERROR)
    target_compile_options(kalvenor_options INTERFACE /WX)
  endif()
else()
  target_compile_options(kalvenor_options INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough
    -Wno-missing-field-initializers)
  if(KALVENOR_WERROR)
    target_compile_options(kalvenor_options INTERFACE -Werror)
  endif()
  if(KALVENOR_FUZZ)
    target_compile_options(kalvenor_options INTERFACE
      -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    target_link_options(kalvenor_options INTERFACE -fsanitize=address,undefined)
  elseif(KALVENOR_SANITIZE)
    target_compile_options(kalvenor_options INTERFACE
      -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(kalvenor_options INTERFACE -fsanitize=address,undefined)
  endif()
endif()

# Registers one test executable with CTest.
#   kalvenor_add_test(NAME SOURCES ... [LIBS ...] [DB] [MODES] [GALERA] [GUI] [LABEL label])
# DB: needs the private database server of the test run.
# MODES: also needs the second server, whose global sql_mode is unusual.
# GALERA: also needs the three-node Galera cluster.
# GUI: links the screens and runs with a QApplication (offscreen).
# LABEL: a label of its own instead of unit, db or gui (tests that run other
# programs, such as LibreOffice, and need no sanitizer run).
function(kalvenor_add_test name)
  cmake_parse_arguments(T "DB;MODES;GALERA;GUI" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${name} PRIVATE kalvenor_gui kalvenor_test_support_gui)
  else()
    target_link_libraries(${name} PRIVATE kalvenor_core kalvenor_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  if(T_LABEL)
    set_tests_properties(${name} PROPERTIES LABELS ${T_LABEL})
  elseif(T_GUI)
    set_tests_properties(${name} PROPERTIES LABELS gui)
  elseif(T_DB)
    set_tests_properties(${name} PROPERTIES LABELS db)
  else()
    set_tests_properties(${name} PROPERTIES LABELS unit)
  endif()
  kalvenor_report_files(${CMAKE_CURRENT_BINARY_DIR})
  set(env
    "QT_QPA_PLATFORM=offscreen"
    "KALVENOR_TEST_DB_DIR=${KALVENOR_TEST_DB_DIR}"
    "KALVENOR_TEST_MODES_DB_DIR=${KALVENOR_TEST_MODES_DB_DIR}"
    "KALVENOR_TEST_GALERA_DIR=${KALVENOR_TEST_GALERA_DIR}"
    "KALVENOR_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "KALVENOR_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp/${name}")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
  if(T_DB AND T_MODES)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "kalvenor_db;kalvenor_db_modes")
  elseif(T_DB AND T_GALERA)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "kalvenor_db;kalvenor_galera")
  elseif(T_DB)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED kalvenor_db)
  endif()
endfunction()
