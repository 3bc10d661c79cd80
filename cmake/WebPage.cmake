# The web page: the program compiled to WebAssembly, in one self-contained page, and the folder
# that a static host serves: the page as index.html, its manifest, icons and service worker.

# The standard streams wait for the page (src/platform_web.cpp) through Asyncify. The
# module is a function that makes an instance on WebAssembly that the page has compiled once
# (web/program.js); the page makes one for each run and calls its main, which it awaits as main
# waits for input, with a command line put on the module's stack (web/session.js).
target_link_options(tarvelimo PRIVATE
  -sASYNCIFY
  -sMODULARIZE
  -sEXPORT_NAME=tarvelimo_module
  -sENVIRONMENT=web
  -sINVOKE_RUN=0
  -sFILESYSTEM=0
  -sEXPORTED_FUNCTIONS=_main
  -sEXPORTED_RUNTIME_METHODS=ccall,stackAlloc,allocateUTF8OnStack
  -sINCOMING_MODULE_JS_API=instantiateWasm,printErr,tarvelimo_queued,tarvelimo_wait,tarvelimo_take,tarvelimo_write)
# emscripten's JavaScript passes need the node modules of Debian's packages (acorn, terser),
# which a node not from Debian does not look for.
set_target_properties(tarvelimo PROPERTIES
  CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
set(module_wasm ${PROJECT_BINARY_DIR}/tarvelimo.wasm)

find_program(TARVELIMO_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(xterm ${PROJECT_SOURCE_DIR}/node_modules/@xterm/xterm)
if(NOT EXISTS ${xterm}/lib/xterm.mjs)
  message(FATAL_ERROR "The page needs xterm.js: npm ci, in ${PROJECT_SOURCE_DIR}")
endif()

# The icons: 32 pixels inside the page, 192 and 512 for the manifest, in the folder to host, and
# iOS's home-screen icon of 180, square (iOS rounds it), inside the page and in the folder.
set(site ${PROJECT_BINARY_DIR}/site)
set(make_icon ${PROJECT_SOURCE_DIR}/packaging/icon/make_icon.py)
set(page_icon ${PROJECT_BINARY_DIR}/icon-32.png)
set(touch_icon ${site}/apple-touch-icon.png)
set(icons ${page_icon} ${touch_icon})
foreach(size 32 192 512)
  if(size EQUAL 32)
    set(icon ${page_icon})
  else()
    set(icon ${site}/icon-${size}.png)
    list(APPEND icons ${icon})
  endif()
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
    COMMAND ${TARVELIMO_PYTHON} ${make_icon} ${icon} ${size}
    DEPENDS ${make_icon}
    VERBATIM)
endforeach()
add_custom_command(OUTPUT ${touch_icon}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
  COMMAND ${TARVELIMO_PYTHON} ${make_icon} ${touch_icon} 180 square
  DEPENDS ${make_icon}
  VERBATIM)

set(page_modules ${PROJECT_SOURCE_DIR}/web/line_discipline.js ${PROJECT_SOURCE_DIR}/web/session.js
  ${PROJECT_SOURCE_DIR}/web/program.js ${PROJECT_SOURCE_DIR}/web/stored_choice.js
  ${PROJECT_SOURCE_DIR}/web/spoken.js ${PROJECT_SOURCE_DIR}/web/reader_rows.js
  ${PROJECT_SOURCE_DIR}/web/keyboard_edit.js ${PROJECT_SOURCE_DIR}/web/terminal_fit.js
  ${PROJECT_SOURCE_DIR}/web/touch_scroll.js ${PROJECT_SOURCE_DIR}/web/page.js)
# The single page, and the hosted folder's page and the files that it names.
set(site_pages ${site}/index.html ${site}/xterm.js ${site}/tarvelimo.js ${site}/tarvelimo.wasm
  ${site}/page.js)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/tarvelimo.html ${site_pages}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
  COMMAND ${TARVELIMO_PYTHON} ${PROJECT_SOURCE_DIR}/web/build_page.py
    ${PROJECT_SOURCE_DIR}/web/tarvelimo.html.in ${PROJECT_BINARY_DIR}/tarvelimo.html ${site}
    ${xterm}/css/xterm.css ${xterm}/lib/xterm.mjs $<TARGET_FILE:tarvelimo> ${module_wasm}
    ${page_icon} ${touch_icon} ${page_modules}
  DEPENDS tarvelimo ${PROJECT_SOURCE_DIR}/web/build_page.py
    ${PROJECT_SOURCE_DIR}/web/tarvelimo.html.in ${page_modules} ${page_icon} ${touch_icon}
    ${xterm}/css/xterm.css ${xterm}/lib/xterm.mjs
  VERBATIM)

# The service worker keeps every file of the folder; its cache is named after all of them.
set(site_files ${site_pages} ${site}/manifest.webmanifest ${site}/icon-192.png
  ${site}/icon-512.png ${touch_icon})
add_custom_command(OUTPUT ${site}/manifest.webmanifest
  COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/manifest.webmanifest ${site}
  DEPENDS ${PROJECT_SOURCE_DIR}/web/manifest.webmanifest
  VERBATIM)
add_custom_command(OUTPUT ${site}/sw.js
  COMMAND ${CMAKE_COMMAND} "-DFILES=${site_files}"
    -DTEMPLATE=${PROJECT_SOURCE_DIR}/web/sw.js.in -DOUTPUT=${site}/sw.js
    -P ${PROJECT_SOURCE_DIR}/cmake/WebServiceWorker.cmake
  DEPENDS ${site_files} ${PROJECT_SOURCE_DIR}/web/sw.js.in ${PROJECT_SOURCE_DIR}/cmake/WebServiceWorker.cmake
  VERBATIM)

add_custom_target(web_page ALL
  DEPENDS ${PROJECT_BINARY_DIR}/tarvelimo.html ${site}/sw.js ${icons})
