# Shared build rules for the area libraries, their tests and benchmarks.

set(QV_PCH_HEADERS
  <QtCore/QObject>
  <QtCore/QString>
  <QtCore/QStringList>
  <QtCore/QVariant>
  <QtCore/QDateTime>
  <QtCore/QHash>
  <QtCore/QList>
  <QtCore/QFile>
  <QtCore/QDir>
  <QtGui/QColor>
  <QtGui/QImage>
  <QtGui/QPainter>
  <QtGui/QPainterPath>
  <nlohmann/json.hpp>
  <vector>
  <string>
  <optional>
  <functional>
  <memory>
  <algorithm>
)

function(qv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# qv_area(<area> [DEPS targets...])
# Builds every .cpp below src/<area>/ into the static library qv_<area>.
function(qv_area area)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(qv_${area} STATIC ${sources})
  set_target_properties(qv_${area} PROPERTIES AUTOMOC ON AUTORCC ON)
  target_include_directories(qv_${area} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(qv_${area} PUBLIC Qt6::Core Qt6::Gui nlohmann_json::nlohmann_json ${ARG_DEPS})
  target_precompile_headers(qv_${area} PRIVATE ${QV_PCH_HEADERS})
  qv_warnings(qv_${area})
endfunction()

# qv_area_tests(<area> [DEPS targets...])
# Builds every .cpp below tests/<area>/ into one GoogleTest program test_<area>.
function(qv_area_tests area)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(test_${area} ${sources})
  set_target_properties(test_${area} PROPERTIES AUTOMOC ON AUTORCC ON)
  target_link_libraries(test_${area} PRIVATE qv_test_main qv_${area} ${ARG_DEPS} GTest::gtest GTest::gmock)
  target_precompile_headers(test_${area} PRIVATE ${QV_PCH_HEADERS} <gtest/gtest.h>)
  qv_warnings(test_${area})
  gtest_discover_tests(test_${area}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QVX_SILENT=1"
    DISCOVERY_TIMEOUT 60)
endfunction()

# qv_bench(<name> SOURCES ... DEPS ...)
function(qv_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  set_target_properties(bench_${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  qv_warnings(bench_${name})
endfunction()
