# Configures the project with one wrong link added to it and expects the layer guard to refuse
# it, naming the chain of links that reaches Qt. Run as
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DCASE=direct|passed|test [-DCXX=...] -P layer_guard_test.cmake
# The link is injected from outside (CMAKE_PROJECT_Vellum_INCLUDE), after the targets exist.
set(inject "${WORK_DIR}/${CASE}.cmake")
if(CASE STREQUAL "direct")
  # The core links Qt itself.
  file(WRITE "${inject}" "cmake_language(DEFER CALL target_link_libraries vellum_core PRIVATE Qt6::Core)\n")
  set(chain "vellum_core -> Qt6::Core")
elseif(CASE STREQUAL "passed")
  # The headless backend links a library that passes Qt on, only for linking.
  file(WRITE "${inject}" "add_library(probe_passes_qt INTERFACE)
target_link_libraries(probe_passes_qt INTERFACE $<LINK_ONLY:Qt6::Gui>)
cmake_language(DEFER CALL target_link_libraries vellum_headless PUBLIC probe_passes_qt)\n")
  set(chain "vellum_headless -> probe_passes_qt -> Qt6::Gui")
elseif(CASE STREQUAL "test")
  # A core test that links the Qt runtime library.
  file(WRITE "${inject}" "cmake_language(DEFER CALL add_executable probe_core_test tests/core/classes_test.cpp)
cmake_language(DEFER CALL target_link_libraries probe_core_test PRIVATE Quire5)\n")
  set(chain "probe_core_test -> Quire5 -> Qt6::")
else()
  message(FATAL_ERROR "unknown CASE ${CASE}")
endif()

set(build "${WORK_DIR}/${CASE}")
file(REMOVE_RECURSE "${build}")
set(compiler "")
if(CXX)
  set(compiler "-DCMAKE_CXX_COMPILER=${CXX}")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${build}" ${compiler}
    -DVELLUM_TESTS=OFF -DVELLUM_BENCH=OFF -DVELLUM_FUZZ=OFF -DVELLUM_DESIGNER=OFF
    "-DCMAKE_PROJECT_Vellum_INCLUDE=${inject}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE "${build}")
if(status EQUAL 0)
  message(FATAL_ERROR "the configure accepted a core that links Qt (${CASE}):\n${out}${err}")
endif()
string(FIND "${err}" "The core must not link Qt" said)
string(FIND "${err}" "${chain}" named)
if(said EQUAL -1 OR named EQUAL -1)
  message(FATAL_ERROR "the configure failed, but not by naming the chain '${chain}':\n${err}")
endif()
message(STATUS "refused as it should be: ${chain}")
