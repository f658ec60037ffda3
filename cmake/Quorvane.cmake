# Shared build rules for the area libraries, their tests and benchmarks.
#
# Cost of a clean build is kept down by:
# - one precompiled header per set of compile flags, made once and shared with
#   REUSE_FROM: one for the libraries (-O2), one for the test programs (-O1);
# - unity builds: each library and test program compiles its files in batches;
# - a faster linker (mold, else lld) where one is installed.

# What most files of the libraries include. Headers used by a few files only
# (the JSON library above all) stay out: every file pays to load the header.
set(QV_PCH_HEADERS
  <QtCore/QObject>
  <QtCore/QString>
  <QtCore/QStringList>
  <QtCore/QList>
  <QtCore/QHash>
  <QtCore/QVariant>
  <QtCore/QRectF>
  <QtGui/QColor>
  <vector>
  <string>
  <optional>
  <functional>
  <memory>
  <algorithm>
  <cmath>
)
set(QV_TEST_PCH_HEADERS ${QV_PCH_HEADERS} <gtest/gtest.h>)

# Files per unity batch: large enough to share the headers' parsing, small
# enough that both cores stay busy and an edit recompiles little.
set(QV_UNITY_BATCH 8)

# __FILE__ (in GoogleTest's assertions, among others) relative to the checkout:
# a unity batch includes its files by absolute path, which would otherwise end
# up in the compiled code and keep one clone's compiler cache from serving another.
add_compile_options(-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)

include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=mold QV_LINKER_MOLD)
if(QV_LINKER_MOLD)
  add_link_options(-fuse-ld=mold)
else()
  check_linker_flag(CXX -fuse-ld=lld QV_LINKER_LLD)
  if(QV_LINKER_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# The code the idle desktop runs, packed: every function is a section of its
# own, and the program is linked with the functions listed in
# src/app/hot-code-starter.txt, hot-code-stacks.txt and hot-code.txt (written
# by bench/hot-code.sh from a minute of the starter, of a stack's turns and of
# the busy desktop) side by side at the front of its text, in that order.
# Spread over the whole text, the 1.6 MB the busy desktop's take kept 12 MB
# of its pages resident; packed, under 5; the starter's 0.43 MB among them
# kept all 1.6. Only lld takes an order of functions (mold 1.10 does not);
# names the program no longer has are passed over.
add_compile_options(-ffunction-sections)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/app/hot-code-starter.txt ${CMAKE_SOURCE_DIR}/src/app/hot-code-stacks.txt
  ${CMAKE_SOURCE_DIR}/src/app/hot-code.txt)
file(STRINGS ${CMAKE_SOURCE_DIR}/src/app/hot-code-starter.txt qv_hot_starter)
file(STRINGS ${CMAKE_SOURCE_DIR}/src/app/hot-code-stacks.txt qv_hot_stacks)
file(STRINGS ${CMAKE_SOURCE_DIR}/src/app/hot-code.txt qv_hot_busy)
set(qv_hot_order ${qv_hot_starter} ${qv_hot_stacks} ${qv_hot_busy})
list(REMOVE_DUPLICATES qv_hot_order)
list(JOIN qv_hot_order "\n" qv_hot_order)
set(QV_HOT_CODE_FILE ${CMAKE_BINARY_DIR}/hot-code-order.txt)
file(CONFIGURE OUTPUT ${QV_HOT_CODE_FILE} CONTENT "${qv_hot_order}\n")
set(QV_HOT_CODE_LINK_OPTIONS -fuse-ld=lld LINKER:--symbol-ordering-file=${QV_HOT_CODE_FILE}
                             LINKER:--no-warn-symbol-ordering)
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_LINK_OPTIONS ${QV_HOT_CODE_LINK_OPTIONS})
check_cxx_source_compiles("int main() { return 0; }" QV_LINKER_HOT_CODE)
unset(CMAKE_REQUIRED_LINK_OPTIONS)

# qv_hot_code(<target>): links the program with its idle code packed, where lld is installed.
function(qv_hot_code target)
  if(QV_LINKER_HOT_CODE)
    target_link_options(${target} PRIVATE ${QV_HOT_CODE_LINK_OPTIONS})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${QV_HOT_CODE_FILE})
  endif()
endfunction()

function(qv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# Batches the target's files into unity sources.
function(qv_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QV_UNITY_BATCH})
  # A batch includes its files as headers, and for a header GCC warns about a
  # fixture in an anonymous namespace that a source file alone may have.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()

# The moc file of a target without Q_OBJECT, Q_GADGET or Q_NAMESPACE is empty:
# loading the precompiled header would cost far more than compiling it.
function(qv_skip_pch_on_empty_moc target sources)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} meta REGEX "Q_(OBJECT|GADGET|NAMESPACE)" LIMIT_COUNT 1)
    if(meta)
      return()
    endif()
  endforeach()
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# The libraries' precompiled header, built once; every area library reuses it.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/qv_pch.cpp CONTENT "// Only here to make the precompiled header.\n")
add_library(qv_pch OBJECT ${CMAKE_BINARY_DIR}/qv_pch.cpp)
target_link_libraries(qv_pch PRIVATE Qt6::Core Qt6::Gui)
target_precompile_headers(qv_pch PRIVATE ${QV_PCH_HEADERS})
qv_warnings(qv_pch)

# qv_area(<area> [DEPS targets...] [EXCLUDE subfolders...])
# Builds every .cpp below src/<area>/ into the static library qv_<area>,
# leaving out the named subfolders (areas of their own).
function(qv_area area)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  foreach(sub IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
  endforeach()
  add_library(qv_${area} STATIC ${sources})
  set_target_properties(qv_${area} PROPERTIES AUTOMOC ON AUTORCC ON)
  target_include_directories(qv_${area} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(qv_${area} PUBLIC Qt6::Core Qt6::Gui nlohmann_json::nlohmann_json ${ARG_DEPS})
  target_precompile_headers(qv_${area} REUSE_FROM qv_pch)
  qv_skip_pch_on_empty_moc(qv_${area} "${sources}")
  qv_unity(qv_${area})
  qv_warnings(qv_${area})
endfunction()

# Test programs build at -Og: half the compile time of -O2 (and less than -O1)
# with the same results; the libraries they test stay at -O2. They compile as
# position-independent code like the libraries, so that one precompiled header
# serves them all: GCC refuses a header made with -fPIE for -fPIC, and one made
# at another -O level can crash it.
set(QV_TEST_OPTIONS -Og -fPIC)

# qv_area_tests(<area> [DEPS targets...])
# Builds every .cpp below tests/<area>/ into one GoogleTest program test_<area>
# and registers it as one test: Qt starts once per program, not once per test,
# and on failure GoogleTest's closing lines name the failing tests.
function(qv_area_tests area)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(test_${area} ${sources})
  set_target_properties(test_${area} PROPERTIES AUTOMOC ON AUTORCC ON)
  target_link_libraries(test_${area} PRIVATE qv_test_main qv_${area} ${ARG_DEPS} GTest::gtest GTest::gmock)
  target_compile_options(test_${area} PRIVATE ${QV_TEST_OPTIONS})
  target_precompile_headers(test_${area} REUSE_FROM qv_test_main)
  qv_skip_pch_on_empty_moc(test_${area} "${sources}")
  qv_unity(test_${area})
  qv_warnings(test_${area})
  add_test(NAME test_${area} COMMAND test_${area} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(test_${area} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QVX_SILENT=1")
endfunction()

# qv_bench(<name> SOURCES ... DEPS ...)
# Benchmarks build with the libraries' flags (-O2) and reuse their precompiled
# header; their common main is the library qv_bench_main.
function(qv_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  set_target_properties(bench_${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(bench_${name} PRIVATE qv_bench_main ${ARG_DEPS} benchmark::benchmark)
  target_compile_options(bench_${name} PRIVATE -fPIC)
  target_precompile_headers(bench_${name} REUSE_FROM qv_pch)
  qv_skip_pch_on_empty_moc(bench_${name} "${ARG_SOURCES}")
  qv_warnings(bench_${name})
endfunction()

# Modules: features whose libraries are large live in shared libraries loaded
# on first use (src/platform/Modules.h), all in one folder of the build.
set(QV_MODULE_DIR ${CMAKE_BINARY_DIR}/modules)

# qv_module(<name> SOURCES ... DEPS ...)
# Builds libqv_<name>.so (target qv_<name>_module) into QV_MODULE_DIR. It links
# Qt and the named libraries only: what it needs of the program it is handed.
function(qv_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(qv_${name}_module MODULE ${ARG_SOURCES})
  set_target_properties(qv_${name}_module PROPERTIES
    OUTPUT_NAME qv_${name} PREFIX lib AUTOMOC ON
    LIBRARY_OUTPUT_DIRECTORY ${QV_MODULE_DIR})
  target_include_directories(qv_${name}_module PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(qv_${name}_module PRIVATE Qt6::Core Qt6::Gui ${ARG_DEPS})
  # Nothing of the program is left to resolve when it loads.
  target_link_options(qv_${name}_module PRIVATE LINKER:--no-undefined)
  qv_warnings(qv_${name}_module)
endfunction()
