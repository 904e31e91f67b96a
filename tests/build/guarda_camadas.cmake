cmake_minimum_required(VERSION 3.25)
# Drives the layer guard on small throwaway projects and checks that it stops
# the configure or the build with a message naming the layer:
#   1. a layer that reaches a widget library through another library
#      (named with other letter cases) fails the configure;
#   2. a layer source that includes <QtWidgets/QWidget> fails the build;
#   3. the same project without the fault configures and builds.
# Run with: cmake -DSOURCE_DIR=<repo> -DWORK_DIR=<scratch> -DGENERATOR=<gen> -P guarda_camadas.cmake

set(_failures "")

function(write_project dir link_widgets include_widgets)
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}/src/sync" "${dir}/src/ui")
  file(WRITE "${dir}/src/ui/Tela.h" "#pragma once\n")
  set(_inc "")
  if(include_widgets)
    set(_inc "#include <QtWidgets/QWidget>\n")
  endif()
  file(WRITE "${dir}/src/sync/Sinc.cpp" "${_inc}int sinc() { return 1; }\n")
  set(_link "")
  if(link_widgets)
    set(_link "target_link_libraries(Meio INTERFACE Minhas_WIDGETS)\n")
  endif()
  file(WRITE "${dir}/CMakeLists.txt"
"cmake_minimum_required(VERSION 3.25)
project(guarda LANGUAGES CXX)
include(${SOURCE_DIR}/cmake/LayerGuard.cmake)
add_library(Minhas_WIDGETS INTERFACE)
add_library(Meio INTERFACE)
${_link}add_library(sync STATIC src/sync/Sinc.cpp)
target_link_libraries(sync PUBLIC Meio)
mirto_guard_layers(LAYERS sync FORBIDDEN ui HEADER_DIRS /usr/include/x86_64-linux-gnu/qt6/QtWidgets \${CMAKE_SOURCE_DIR}/src/ui)
")
endfunction()

function(run_case name link_widgets include_widgets expect_configure expect_build expect_text)
  set(dir "${WORK_DIR}/${name}")
  write_project("${dir}" ${link_widgets} ${include_widgets})
  execute_process(COMMAND ${CMAKE_COMMAND} -S "${dir}" -B "${dir}/build" -G "${GENERATOR}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(text "${out}${err}")
  if(rc EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build "${dir}/build"
                    RESULT_VARIABLE brc OUTPUT_VARIABLE bout ERROR_VARIABLE berr)
    string(APPEND text "${bout}${berr}")
  else()
    set(brc 1)
  endif()
  set(configured FALSE)
  if(rc EQUAL 0)
    set(configured TRUE)
  endif()
  set(built FALSE)
  if(brc EQUAL 0)
    set(built TRUE)
  endif()
  if(NOT configured STREQUAL expect_configure OR NOT built STREQUAL expect_build)
    list(APPEND _failures "${name}: configured=${configured} built=${built}, expected ${expect_configure}/${expect_build}\n${text}")
  elseif(NOT expect_text STREQUAL "" AND NOT text MATCHES "${expect_text}")
    list(APPEND _failures "${name}: message without \"${expect_text}\":\n${text}")
  else()
    message(STATUS "ok: ${name}")
  endif()
  set(_failures "${_failures}" PARENT_SCOPE)
endfunction()

run_case(link_transitivo TRUE FALSE FALSE FALSE "Layer guard: the sync layer .*sync -> Meio -> Minhas_WIDGETS")
run_case(include_widget FALSE TRUE TRUE FALSE "Layer guard: the sync layer .*#include QtWidgets/QWidget")
run_case(sem_falha FALSE FALSE TRUE TRUE "")

if(_failures)
  list(JOIN _failures "\n----\n" msg)
  message(FATAL_ERROR "${msg}")
endif()
