# Puts the page together in SITE (cmake -P, after each build of the program): the program's
# files from BUILT, the page's own from PAGE, the service worker that names them all with their
# SHA-256 (its version is the digest of that list, so any change is a new version), and beside
# each file its precompressed twins (.gz, and .br where brotli is installed) for a server to
# send to a browser that takes them.
set(program tiltway.js tiltway.wasm tiltway.data)
set(page index.html app.js manifest.webmanifest icon-192.png icon-512.png)
file(REMOVE_RECURSE "${SITE}")
file(MAKE_DIRECTORY "${SITE}")
foreach(name ${program})
  file(COPY "${BUILT}/${name}" DESTINATION "${SITE}")
endforeach()
foreach(name ${page})
  file(COPY "${PAGE}/${name}" DESTINATION "${SITE}")
endforeach()
set(list "")
foreach(name ${page} ${program})
  file(SHA256 "${SITE}/${name}" digest)
  string(APPEND list "[\"${name}\", \"${digest}\"], ")
endforeach()
string(REGEX REPLACE ", $" "" list "${list}")
set(TILTWAY_FILES "[${list}]")
string(SHA256 version "${TILTWAY_FILES}")
string(SUBSTRING "${version}" 0 16 TILTWAY_VERSION)
configure_file("${PAGE}/sw.js.in" "${SITE}/sw.js" @ONLY)
file(WRITE "${SITE}/version" "${TILTWAY_VERSION}\n")

find_program(gzip gzip REQUIRED)
find_program(brotli brotli)
foreach(name ${page} ${program} sw.js)
  if(name MATCHES "\\.png$")
    continue()  # pictures come compressed already
  endif()
  execute_process(COMMAND "${gzip}" -9 -n -k "${SITE}/${name}" COMMAND_ERROR_IS_FATAL ANY)
  if(brotli)
    execute_process(COMMAND "${brotli}" -q 11 -k "${SITE}/${name}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
