# The prepared local database: a template is built from db/local/schema.sql
# and the IBGE municipality list, then copied beside the executables only
# where no database exists yet, so a rebuild never overwrites a user's data.
set(MIRTO_DB_SCHEMA ${CMAKE_SOURCE_DIR}/db/local/schema.sql)
set(MIRTO_DB_IBGE ${CMAKE_SOURCE_DIR}/db/local/ibge_municipios.tsv)
set(MIRTO_TEMPLATE_DB ${CMAKE_BINARY_DIR}/bd-template/mirto.s3db)

function(mirto_prepared_database)
  add_custom_command(
    OUTPUT ${MIRTO_TEMPLATE_DB}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bd-template
    COMMAND ${CMAKE_COMMAND} -E rm -f ${MIRTO_TEMPLATE_DB} ${MIRTO_TEMPLATE_DB}-wal ${MIRTO_TEMPLATE_DB}-shm
    COMMAND $<TARGET_FILE:preparar_bd> ${MIRTO_DB_SCHEMA} ${MIRTO_DB_IBGE} ${MIRTO_TEMPLATE_DB}
    DEPENDS preparar_bd ${MIRTO_DB_SCHEMA} ${MIRTO_DB_IBGE}
    COMMENT "Preparing the local database template"
    VERBATIM)
  add_custom_target(prepared_db ALL
    COMMAND ${CMAKE_COMMAND} -DSRC=${MIRTO_TEMPLATE_DB} -DDST=${MIRTO_RUNTIME_DIR}/bd/mirto.s3db
            -P ${CMAKE_SOURCE_DIR}/cmake/CopyIfMissing.cmake
    DEPENDS ${MIRTO_TEMPLATE_DB}
    VERBATIM)
  install(CODE "
    set(_dst \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/bd/mirto.s3db\")
    execute_process(COMMAND \${CMAKE_COMMAND} -DSRC=${MIRTO_TEMPLATE_DB} -DDST=\${_dst}
                    -P ${CMAKE_SOURCE_DIR}/cmake/CopyIfMissing.cmake)
  ")
endfunction()
