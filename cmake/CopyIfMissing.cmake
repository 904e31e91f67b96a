# cmake -DSRC=template -DDST=target -P CopyIfMissing.cmake
if(EXISTS "${DST}")
  return()
endif()
get_filename_component(_dir "${DST}" DIRECTORY)
file(MAKE_DIRECTORY "${_dir}")
file(COPY_FILE "${SRC}" "${DST}")
message(STATUS "Prepared local database: ${DST}")
