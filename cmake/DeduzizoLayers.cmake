# The layers, bottom to top: the engine core (src/platform/ without desktop/), then the desktop
# backends (src/platform/desktop/) and the game (its modules) side by side, then the front
# ends (src/app/). A layer's include path is a staging folder in the build tree holding links
# to only the folders it may see, so an upward include does not even resolve; the layering
# test (tests/layering/) checks the real dependencies, which catches relative paths.
set(DEDUZIZO_STAGING_DIR ${CMAKE_BINARY_DIR}/include)

# The game modules, bottom to top (DEDUZIZO_GAME_MODULES), read from their one table,
# game_modules.txt, which holds "module NAME" lines, comments and blank lines only.
set(DEDUZIZO_MODULE_TABLE ${CMAKE_CURRENT_LIST_DIR}/game_modules.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${DEDUZIZO_MODULE_TABLE})
file(STRINGS ${DEDUZIZO_MODULE_TABLE} table_lines REGEX "^[^#]")
set(DEDUZIZO_GAME_MODULES)
foreach(line ${table_lines})
  if(line MATCHES "^module +([a-z_]+) *$")
    list(APPEND DEDUZIZO_GAME_MODULES ${CMAKE_MATCH_1})
  elseif(NOT line MATCHES "^ *$")
    message(FATAL_ERROR "${DEDUZIZO_MODULE_TABLE}: cannot read the line '${line}'")
  endif()
endforeach()

# The modules a module's sources may include: itself and those below it.
function(deduzizo_module_sees out module)
  list(FIND DEDUZIZO_GAME_MODULES ${module} rank)
  list(SUBLIST DEDUZIZO_GAME_MODULES 0 ${rank} seen)
  list(APPEND seen ${module})
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The folders directly under `parent`, as absolute paths, without those named in EXCEPT.
# The listing is checked again at every build, so a new folder re-runs the configuration.
function(deduzizo_subfolders out parent)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "EXCEPT")
  file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${parent}/*)
  set(folders)
  foreach(entry ${entries})
    get_filename_component(name ${entry} NAME)
    if(IS_DIRECTORY ${entry} AND NOT name IN_LIST arg_EXCEPT)
      list(APPEND folders ${entry})
    endif()
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# Makes the staging folder <build>/include/<stage> afresh: for every folder given, a link
# <stage>/<prefix>/<folder's name> to it (prefix "." for none). Sets <out> to its path.
function(deduzizo_stage out stage prefix)
  set(root ${DEDUZIZO_STAGING_DIR}/${stage})
  file(REMOVE_RECURSE ${root})  # removes the links, never what they point at
  file(MAKE_DIRECTORY ${root}/${prefix})
  foreach(folder ${ARGN})
    get_filename_component(name ${folder} NAME)
    file(CREATE_LINK ${folder} ${root}/${prefix}/${name} SYMBOLIC)
  endforeach()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# The folders of one tree (src/ or tests/) that belong to each layer, as lists named
# <var>_CORE, <var>_DESKTOP, <var>_GAME and <var>_APP; folders that do not exist are left out.
function(deduzizo_layer_folders var tree)
  deduzizo_subfolders(core ${tree}/platform EXCEPT desktop)
  set(desktop)
  if(IS_DIRECTORY ${tree}/platform/desktop)
    set(desktop ${tree}/platform/desktop)
  endif()
  set(game)
  foreach(name ${DEDUZIZO_GAME_MODULES})
    if(IS_DIRECTORY ${tree}/${name})
      list(APPEND game ${tree}/${name})
    endif()
  endforeach()
  set(app)
  if(IS_DIRECTORY ${tree}/app)
    set(app ${tree}/app)
  endif()
  set(${var}_CORE ${core} PARENT_SCOPE)
  set(${var}_DESKTOP ${desktop} PARENT_SCOPE)
  set(${var}_GAME ${game} PARENT_SCOPE)
  set(${var}_APP ${app} PARENT_SCOPE)
endfunction()
