# The layers below the screens (platform core, data, sync) never reach the
# widget toolkit: not by linking it, directly or through another library, and
# not by including one of its headers. Screens show and collect; everything
# under them must build and run without widgets (the command-line tools and
# the worker threads rely on it).
#
#   mirto_guard_layers(LAYERS <targets...> FORBIDDEN <targets...> HEADER_DIRS <dirs...>)
#
# LAYERS     the libraries below the screens
# FORBIDDEN  targets none of them may reach (besides anything named *widgets*)
# HEADER_DIRS folders whose headers they may not include (QtWidgets and the
#            project's own screen folders)
#
# Links are checked when configuring; includes are checked before each layer
# is compiled (cmake/LayerGuardScan.cmake), so a new include fails the build.

set(_MIRTO_LAYER_GUARD_SCAN ${CMAKE_CURRENT_LIST_DIR}/LayerGuardScan.cmake)

function(_mirto_layer_deps target out_var)
  set(_todo ${target})
  set(_seen "")
  set(_edges "")   # "from>to" pairs, to name the path in the message
  while(_todo)
    list(POP_FRONT _todo _t)
    if(NOT TARGET ${_t})
      continue()
    endif()
    get_target_property(_type ${_t} TYPE)
    set(_deps "")
    get_target_property(_iface ${_t} INTERFACE_LINK_LIBRARIES)
    if(_iface)
      list(APPEND _deps ${_iface})
    endif()
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_direct ${_t} LINK_LIBRARIES)
      if(_direct)
        list(APPEND _deps ${_direct})
      endif()
    endif()
    foreach(_d IN LISTS _deps)
      # $<LINK_ONLY:X> and similar wrappers name X.
      string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" _d "${_d}")
      if(_d STREQUAL "" OR _d MATCHES "^\\$<")
        continue()
      endif()
      if(NOT _d IN_LIST _seen)
        list(APPEND _seen ${_d})
        list(APPEND _edges "${_t}>${_d}")
        list(APPEND _todo ${_d})
      endif()
    endforeach()
  endwhile()
  set(${out_var} "${_seen}" PARENT_SCOPE)
  set(${out_var}_EDGES "${_edges}" PARENT_SCOPE)
endfunction()

function(mirto_guard_layers)
  cmake_parse_arguments(G "" "" "LAYERS;FORBIDDEN;HEADER_DIRS" ${ARGN})
  string(TOLOWER "${G_FORBIDDEN}" _forbidden)
  foreach(_lib IN LISTS G_LAYERS)
    _mirto_layer_deps(${_lib} _deps)
    foreach(_d IN LISTS _deps)
      string(TOLOWER "${_d}" _low)
      if(_low MATCHES "widgets" OR _low IN_LIST _forbidden)
        # Walk back along the edges to show how the layer got there.
        set(_path ${_d})
        set(_cur ${_d})
        foreach(_i RANGE 20)
          set(_prev "")
          foreach(_e IN LISTS _deps_EDGES)
            if(_e MATCHES "^(.+)>${_cur}$")
              set(_prev ${CMAKE_MATCH_1})
              break()
            endif()
          endforeach()
          if(_prev STREQUAL "" OR _prev STREQUAL _lib)
            break()
          endif()
          list(PREPEND _path ${_prev})
          set(_cur ${_prev})
        endforeach()
        list(JOIN _path " -> " _via)
        message(FATAL_ERROR "Layer guard: the ${_lib} layer (below the screens) must not reach the widget "
                            "toolkit, but it links ${_lib} -> ${_via}")
      endif()
    endforeach()

    # The include check runs before the layer's sources are compiled.
    get_target_property(_type ${_lib} TYPE)
    if(_type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(_srcs ${_lib} SOURCES)
    get_target_property(_srcdir ${_lib} SOURCE_DIR)
    set(_files "")
    foreach(_s IN LISTS _srcs)
      if(NOT IS_ABSOLUTE "${_s}")
        set(_s "${_srcdir}/${_s}")
      endif()
      if(_s MATCHES "\\.(h|hpp|cpp|cc)$")
        list(APPEND _files "${_s}")
      endif()
    endforeach()
    set(_stamp ${CMAKE_BINARY_DIR}/layer-guard/${_lib}.ok)
    list(JOIN _files "|" _files_arg)
    list(JOIN G_HEADER_DIRS "|" _dirs_arg)
    add_custom_command(
      OUTPUT ${_stamp}
      COMMAND ${CMAKE_COMMAND} -DLAYER=${_lib} "-DFILES=${_files_arg}" "-DHEADER_DIRS=${_dirs_arg}"
              -DSTAMP=${_stamp} -P ${_MIRTO_LAYER_GUARD_SCAN}
      DEPENDS ${_files} ${_MIRTO_LAYER_GUARD_SCAN}
      COMMENT "Layer guard: includes of ${_lib}"
      VERBATIM)
    add_custom_target(${_lib}_layer_guard DEPENDS ${_stamp})
    add_dependencies(${_lib} ${_lib}_layer_guard)
  endforeach()
endfunction()
