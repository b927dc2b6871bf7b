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
#   kalvenor_add_test(NAME SOURCES ... [LIBS ...] [DB] [MODES] [GALERA] [PRINT] [GUI] [LABEL label])
# DB: needs the private database server of the test run.
# MODES: also needs the second server, whose global sql_mode is unusual.
# GALERA: also needs the three-node Galera cluster.
# PRINT: also needs the private print server (CUPS) and its PDF queue.
# GUI: links the screens and runs with a QApplication (offscreen).
# LABEL: a label of its own instead of unit, db or gui (tests that run other
# programs, such as LibreOffice, and need no sanitizer run).
function(kalvenor_add_test name)
  cmake_parse_arguments(T "DB;MODES;GALERA;PRINT;GUI" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${name} PRIVATE kalvenor_gui kalvenor_test_support_gui)
    # Qt's test library defines QT_TESTCASE_BUILDDIR per folder, and a
    # precompiled header is reused only under the same value: the first window
    # test of each folder compiles the headers, the others reuse them.
    get_directory_property(pch KALVENOR_GUI_TEST_PCH)
    if(pch)
      kalvenor_reuse_precompiled(${name} ${pch})
    else()
      kalvenor_precompile(${name} test_gui)
      set_directory_properties(PROPERTIES KALVENOR_GUI_TEST_PCH ${name})
    endif()
  else()
    target_link_libraries(${name} PRIVATE kalvenor_core kalvenor_test_main)
    kalvenor_reuse_precompiled(${name} kalvenor_test_support)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_LABEL)
    add_dependencies(tests_unit_db_gui ${name})
  endif()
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
    "KALVENOR_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp/${name}"
    "FONTCONFIG_FILE=${PROJECT_SOURCE_DIR}/tests/support/fonts.conf")
  if(T_PRINT)
    # libcups and Qt's print support reach the private server through it.
    list(APPEND env "CUPS_SERVER=${KALVENOR_TEST_CUPS_DIR}/sock"
         "KALVENOR_TEST_PRINT_DIR=${KALVENOR_TEST_CUPS_DIR}/out")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
  if(T_DB AND T_MODES)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "kalvenor_db;kalvenor_db_modes")
  elseif(T_DB AND T_GALERA)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "kalvenor_db;kalvenor_galera")
  elseif(T_DB AND T_PRINT)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "kalvenor_db;kalvenor_cups")
  elseif(T_DB)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED kalvenor_db)
  endif()
endfunction()

# Precompiled headers: the Qt (and GoogleTest) headers are most of every
# translation unit's compile time. One header set per kind of target; test
# executables reuse the one their support library compiled. Code must still
# include what it uses: -DKALVENOR_PCH=OFF builds without them.
option(KALVENOR_PCH "Precompile the Qt and GoogleTest headers" ON)
set(KALVENOR_PCH_CORE
  <QByteArray> <QColor> <QDir> <QFile> <QFont> <QHash> <QImage> <QList> <QObject>
  <QPainter> <QString> <QStringList> <QVariant>
  <functional> <memory> <optional> <vector>)
set(KALVENOR_PCH_GUI ${KALVENOR_PCH_CORE}
  <QApplication> <QBoxLayout> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QHeaderView>
  <QKeyEvent> <QLabel> <QLineEdit> <QPushButton> <QTableView> <QWidget>)
# kalvenor_precompile(target core|gui|test|test_gui): the header set of that kind.
function(kalvenor_precompile target kind)
  if(NOT KALVENOR_PCH)
    return()
  endif()
  if(kind STREQUAL "core")
    target_precompile_headers(${target} PRIVATE ${KALVENOR_PCH_CORE})
  elseif(kind STREQUAL "gui")
    target_precompile_headers(${target} PRIVATE ${KALVENOR_PCH_GUI})
  elseif(kind STREQUAL "test")
    target_precompile_headers(${target} PRIVATE ${KALVENOR_PCH_CORE} <gtest/gtest.h>)
  elseif(kind STREQUAL "test_gui")
    target_precompile_headers(${target} PRIVATE ${KALVENOR_PCH_GUI} <gtest/gtest.h>)
  else()
    message(FATAL_ERROR "kalvenor_precompile: unknown kind ${kind}")
  endif()
endfunction()
# kalvenor_reuse_precompiled(target from): the headers `from` precompiled, for a
# target compiled with the same flags.
function(kalvenor_reuse_precompiled target from)
  if(KALVENOR_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
