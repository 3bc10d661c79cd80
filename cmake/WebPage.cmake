# The web page: the program compiled to WebAssembly, in one self-contained page, and the folder
# that a static host serves: the page as index.html, its manifest, icons and service worker.

# The standard streams wait for the page (src/streams/streams_web.cpp) through Asyncify. The
# module is a function that makes an instance, with its WebAssembly inside it; the page makes one
# for each run and calls its main, which it awaits as main waits for input.
target_link_options(tarvelimo PRIVATE
  -sASYNCIFY
  -sMODULARIZE
  -sEXPORT_NAME=tarvelimo_module
  -sSINGLE_FILE
  -sENVIRONMENT=web
  -sINVOKE_RUN=0
  -sEXPORTED_FUNCTIONS=_main
  -sEXPORTED_RUNTIME_METHODS=ccall
  -sINCOMING_MODULE_JS_API=printErr,tarvelimo_queued,tarvelimo_wait,tarvelimo_take,tarvelimo_write)
# emscripten's JavaScript passes need the node modules of Debian's packages (acorn, terser),
# which a node not from Debian does not look for; the web preset sets this too.
set_target_properties(tarvelimo PROPERTIES
  CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")

find_program(TARVELIMO_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(xterm ${PROJECT_SOURCE_DIR}/node_modules/@xterm/xterm)
if(NOT EXISTS ${xterm}/lib/xterm.js)
  message(FATAL_ERROR "The page needs xterm.js: npm ci, in ${PROJECT_SOURCE_DIR}")
endif()

# The icons: 32 pixels inside the page, 192 and 512 for the manifest, in the folder to host.
set(site ${PROJECT_BINARY_DIR}/site)
set(make_icon ${PROJECT_SOURCE_DIR}/packaging/windows/make_icon.py)
set(page_icon ${PROJECT_BINARY_DIR}/icon-32.png)
set(icons ${page_icon})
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

set(page_modules ${PROJECT_SOURCE_DIR}/web/line_discipline.js ${PROJECT_SOURCE_DIR}/web/run.js
  ${PROJECT_SOURCE_DIR}/web/page.js)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/tarvelimo.html
  COMMAND ${TARVELIMO_PYTHON} ${PROJECT_SOURCE_DIR}/web/build_page.py
    ${PROJECT_SOURCE_DIR}/web/tarvelimo.html.in ${PROJECT_BINARY_DIR}/tarvelimo.html
    ${xterm}/css/xterm.css ${xterm}/lib/xterm.js $<TARGET_FILE:tarvelimo> ${page_icon}
    ${page_modules}
  DEPENDS tarvelimo ${PROJECT_SOURCE_DIR}/web/build_page.py
    ${PROJECT_SOURCE_DIR}/web/tarvelimo.html.in ${page_modules} ${page_icon}
    ${xterm}/css/xterm.css ${xterm}/lib/xterm.js
  VERBATIM)

add_custom_command(OUTPUT ${site}/index.html ${site}/manifest.webmanifest ${site}/sw.js
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/tarvelimo.html ${site}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/manifest.webmanifest ${site}
  COMMAND ${CMAKE_COMMAND} -DPAGE=${PROJECT_BINARY_DIR}/tarvelimo.html
    -DTEMPLATE=${PROJECT_SOURCE_DIR}/web/sw.js.in -DOUTPUT=${site}/sw.js
    -P ${PROJECT_SOURCE_DIR}/cmake/WebServiceWorker.cmake
  DEPENDS ${PROJECT_BINARY_DIR}/tarvelimo.html ${PROJECT_SOURCE_DIR}/web/manifest.webmanifest
    ${PROJECT_SOURCE_DIR}/web/sw.js.in ${PROJECT_SOURCE_DIR}/cmake/WebServiceWorker.cmake
  VERBATIM)

add_custom_target(web_page ALL
  DEPENDS ${PROJECT_BINARY_DIR}/tarvelimo.html ${site}/index.html ${icons})
