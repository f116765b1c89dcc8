# The libraries of the web build: compiled with emscripten from Debian's source packages by
# scripts/web into TILTWAY_WEB_LIBS (lib/ and include/), under the same target names as the
# desktop's packages, so the modules link the same way on both.
if(NOT TILTWAY_WEB_LIBS)
  message(FATAL_ERROR "the web build needs -DTILTWAY_WEB_LIBS=<folder>: run scripts/web")
endif()
set(web_include ${TILTWAY_WEB_LIBS}/include)
set(web_lib ${TILTWAY_WEB_LIBS}/lib)

function(tiltway_web_library name)
  cmake_parse_arguments(W "" "" "INCLUDE;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(W_INCLUDE)
    set_property(TARGET ${name} PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${W_INCLUDE})
    set_property(TARGET ${name} PROPERTY INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${W_INCLUDE})
  endif()
  set(libs)
  foreach(l ${W_LIBS})
    list(APPEND libs ${web_lib}/lib${l}.a)
  endforeach()
  set_property(TARGET ${name} PROPERTY INTERFACE_LINK_LIBRARIES ${libs} ${W_OPTIONS})
endfunction()

tiltway_web_library(PkgConfig::SQLITE3 INCLUDE ${web_include} LIBS sqlite3)
tiltway_web_library(PkgConfig::SDL2 INCLUDE ${web_include}/SDL2 LIBS SDL2)
tiltway_web_library(PkgConfig::BULLET INCLUDE ${web_include}/bullet LIBS BulletDynamics BulletCollision LinearMath)
tiltway_web_library(PkgConfig::IMGUI INCLUDE ${web_include}/imgui LIBS imgui)
tiltway_web_library(imgui_backends INCLUDE ${web_include}/imgui LIBS imgui)
tiltway_web_library(PkgConfig::STB INCLUDE ${web_include}/stb LIBS stb)
# WebGL 2 through emscripten's GLES 3 headers; HTTP through the page's fetch.
tiltway_web_library(PkgConfig::EPOXY OPTIONS -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2)
tiltway_web_library(PkgConfig::CURL OPTIONS -sFETCH=1)
tiltway_web_library(glm::glm INCLUDE ${web_include})
tiltway_web_library(nlohmann_json::nlohmann_json INCLUDE ${web_include})
tiltway_web_library(Threads::Threads)

# emscripten's clang reads coroutines through std::experimental (engine/core/coroutine.h) and
# warns that it will stop doing so; the desktop compilers never take that path.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The game reports bad files and failed starts with exceptions: the web build catches them as
# the desktop does (emscripten leaves catching off unless asked).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
