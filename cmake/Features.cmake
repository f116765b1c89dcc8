# The game's features: each folder of game/ declares its own library and the functions that
# register its component types for scene files, in its own CMakeLists.txt:
#
#   tiltway_feature(tw_game_editor REGISTER registrarEditor HEADERS game/editor/registro_editor.h)
#
# tiltway_write_features() then makes the one source that calls them all (built into tw_game),
# so adding a feature is adding its folder: no shared file lists the features.

function(tiltway_feature library)
  cmake_parse_arguments(F "" "" "REGISTER;HEADERS" ${ARGN})
  if(NOT F_REGISTER OR NOT F_HEADERS)
    message(FATAL_ERROR "tiltway_feature(${library}): name its REGISTER functions and their HEADERS")
  endif()
  foreach(h ${F_HEADERS})
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${h})
      message(FATAL_ERROR "tiltway_feature(${library}): ${h} does not exist")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY TILTWAY_FEATURE_LIBRARIES ${library})
  set_property(GLOBAL APPEND PROPERTY TILTWAY_FEATURE_REGISTRARS ${F_REGISTER})
  set_property(GLOBAL APPEND PROPERTY TILTWAY_FEATURE_HEADERS ${F_HEADERS})
endfunction()

# Writes `out`, a source defining tiltway::registrarFunciones(engine), which calls every
# feature's registration in the order the folders were added, and sets `libraries_var` to the
# features' libraries.
function(tiltway_write_features out libraries_var)
  get_property(libraries GLOBAL PROPERTY TILTWAY_FEATURE_LIBRARIES)
  get_property(registrars GLOBAL PROPERTY TILTWAY_FEATURE_REGISTRARS)
  get_property(headers GLOBAL PROPERTY TILTWAY_FEATURE_HEADERS)
  set(text "// Made by CMake from the tiltway_feature() lines of game/*/CMakeLists.txt: do not edit.\n")
  foreach(h ${headers})
    string(APPEND text "#include \"${h}\"\n")
  endforeach()
  string(APPEND text "\nnamespace tiltway {\n\nvoid registrarFunciones(tw::Engine& engine) {\n")
  foreach(r ${registrars})
    string(APPEND text "  ${r}(engine);\n")
  endforeach()
  string(APPEND text "}\n\n}  // namespace tiltway\n")
  # Written only when it changes, so a configure run does not rebuild the game.
  set(old "")
  if(EXISTS ${out})
    file(READ ${out} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${out} "${text}")
  endif()
  set(${libraries_var} ${libraries} PARENT_SCOPE)
endfunction()
