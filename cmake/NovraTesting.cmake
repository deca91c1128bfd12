# novra_add_test(<name> SOURCES ... LIBS ... [TIMEOUT s] [LABELS ...])
# One GoogleTest executable registered as one ctest test. Every test has a
# timeout so that a modal window left open fails instead of hanging.
function(novra_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock Qt6::Test)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    LABELS "${T_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;NOVRA_SOURCE_DIR=${PROJECT_SOURCE_DIR};NOVRA_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()
