# Build helpers shared by every folder.
#
#   snapvine_add_subdirectories()
#       Adds every immediate child folder that has a CMakeLists.txt.
#
#   snapvine_library(NAME <target> [LIBS <targets...>] [TEST_LIBS <targets...>])
#       One static library from the folder's *.cpp (tests and benchmarks
#       excluded; nothing while the folder has no sources yet), and, when the
#       folder has *_test.cpp files, one GoogleTest binary <target>_test
#       registered with CTest. Includes are written from
#       the repository root: #include "engine/common/link_info.h".
#
#   snapvine_tests(NAME <binary> SOURCES <files...> LIBS <targets...>)
#       One GoogleTest binary registered with CTest.

function(snapvine_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt
       AND NOT child MATCHES "^(build|\\.)")
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

function(snapvine_tests)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "SNAPVINE_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    TIMEOUT 900)
endfunction()

function(snapvine_library)
  cmake_parse_arguments(L "" "NAME" "LIBS;TEST_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_(test|bench)\\.cpp$")
  if(NOT sources)
    return()
  endif()
  add_library(${L_NAME} STATIC ${sources})
  target_include_directories(${L_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${L_NAME} PUBLIC ${L_LIBS} Threads::Threads)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(tests)
    snapvine_tests(NAME ${L_NAME}_test SOURCES ${tests}
                   LIBS ${L_NAME} snapvine-testing ${L_TEST_LIBS})
  endif()
endfunction()
