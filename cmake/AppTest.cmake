# add_app_test(<name> SOURCES <files...> LIBS <targets...> [CENTRAL])
#
# Every test runs offscreen under a Brazilian locale, on its own temporary
# copy of the prepared database (see tests/support). CENTRAL tests need the
# throwaway MariaDB server that the central_db fixture starts; they fail, never
# skip, when it is not there. Each makes a schema (and any account) of its own
# with a random name, so they run beside each other on the one server.
function(add_app_test name)
  cmake_parse_arguments(T "CENTRAL" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE test_support Qt6::Test ${T_LIBS})
  add_dependencies(${name} prepared_db)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=pt_BR.UTF-8;LC_ALL=pt_BR.UTF-8;MIRTO_TEMPLATE_DB=${MIRTO_TEMPLATE_DB};MIRTO_CENTRAL_ENV=${CMAKE_BINARY_DIR}/central-db/env;MIRTO_SOURCE_DIR=${CMAKE_SOURCE_DIR};MIRTO_ARTIFACTS=${CMAKE_BINARY_DIR}/artifacts"
    TIMEOUT 600)
  if(T_CENTRAL)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED central_db)
  endif()
endfunction()
