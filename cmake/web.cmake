# The web build (emscripten): the game as a page, build-web/index.html with its .js, .wasm
# and .data files. Configured by the "web" preset (CMakePresets.json) with the libraries
# that tools/web/deps.sh built into MIRABU_WEB_DEPS; ./web.sh does all of it.

set(MIRABU_WEB_DEPS "" CACHE PATH "the prefix of the web libraries (tools/web/deps.sh prints it)")
if(NOT MIRABU_WEB_DEPS OR NOT EXISTS "${MIRABU_WEB_DEPS}/.complete")
  message(FATAL_ERROR "MIRABU_WEB_DEPS must name the prefix that tools/web/deps.sh built")
endif()
# A build folder configured over other web libraries (a new Debian version, a changed
# recipe) would keep linking those: what CMake found there is forgotten.
if(MIRABU_WEB_DEPS_USED AND NOT MIRABU_WEB_DEPS_USED STREQUAL MIRABU_WEB_DEPS)
  get_cmake_property(cached CACHE_VARIABLES)
  foreach(var ${cached})
    string(FIND "${${var}}" "${MIRABU_WEB_DEPS_USED}" at)
    if(at EQUAL 0)
      unset(${var} CACHE)
    endif()
  endforeach()
endif()
set(MIRABU_WEB_DEPS_USED "${MIRABU_WEB_DEPS}" CACHE INTERNAL "the web libraries this folder was configured over")
list(APPEND CMAKE_PREFIX_PATH "${MIRABU_WEB_DEPS}")
list(APPEND CMAKE_FIND_ROOT_PATH "${MIRABU_WEB_DEPS}")

# SDL2_image's installed configuration asks for libpng even though stb decodes PNG here:
# an empty target of that name satisfies it.
add_library(PNG::PNG INTERFACE IMPORTED)
# Ours only: emscripten's own SDL2 configuration (its downloading ports) is never taken.
foreach(pkg SDL2 SDL2_image SDL2_ttf SDL2_mixer)
  if(pkg STREQUAL "SDL2_ttf")
    find_package(Freetype REQUIRED)
  endif()
  find_package(${pkg} REQUIRED CONFIG PATHS "${MIRABU_WEB_DEPS}/lib/cmake/${pkg}" NO_DEFAULT_PATH)
endforeach()

# nlohmann/json is headers only: the system's copy is staged on its own, since the system's
# include folder as a whole must not be seen by the emscripten compiler.
find_path(MIRABU_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY "${MIRABU_JSON_INCLUDE}/nlohmann" DESTINATION "${CMAKE_BINARY_DIR}/json-include")
add_library(mirabu_json INTERFACE)
target_include_directories(mirabu_json SYSTEM INTERFACE "${CMAKE_BINARY_DIR}/json-include")

# The game throws and catches (template errors, faults the driver reports), with
# WebAssembly's own exceptions: emscripten's older JavaScript-based ones send every call
# that could unwind through a JavaScript trampoline, which doubled the time of the first
# frame. Every browser of the last few years has them (Chrome and Firefox since 2021,
# Safari since 15.2).
add_compile_options(-fwasm-exceptions -Wno-unknown-warning-option -Wno-deprecated-experimental-coroutine
  -Wno-dollar-in-identifier-extension -Wno-potentially-evaluated-expression)
# <coroutine>, which this emscripten's library has only as <experimental/coroutine>.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/src/platform/web/compat)
add_link_options(-fwasm-exceptions)

set(web_dirs engine core server shell levels gameplay player daily boosters ads menus ranking analytics
    platform/common platform/files platform/render platform/web)
set(web_srcs "")
foreach(dir ${web_dirs})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
  list(APPEND web_srcs ${found})
endforeach()
# The driver's commands, shared with the headless host, the desktop's sound (the page links
# the mixer rather than loading it) and the window's event pump.
list(APPEND web_srcs ${CMAKE_SOURCE_DIR}/src/platform/headless/driver.cpp
     ${CMAKE_SOURCE_DIR}/src/platform/sdl/sdl_audio.cpp ${CMAKE_SOURCE_DIR}/src/platform/sdl/sdl_events.cpp)

set(sdl_libs SDL2::SDL2-static SDL2_image::SDL2_image-static SDL2_ttf::SDL2_ttf-static
    SDL2_mixer::SDL2_mixer-static)

# SDL2 built outside emscripten's ports needs these of emscripten's library; a `$` does not
# survive CMake's command lines, so they come from a response file.
set(web_funcs "${CMAKE_BINARY_DIR}/library-funcs.rsp")
file(WRITE ${web_funcs} "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
# The smaller allocator: a phone downloads every byte of the code before the menu shows.
set(web_link
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMALLOC=emmalloc
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sENVIRONMENT=web -sMINIFY_HTML=0
  "@${web_funcs}"
  --shell-file ${CMAKE_SOURCE_DIR}/src/platform/web/shell.html)

add_executable(mirabu ${web_srcs})
add_dependencies(mirabu web_fonts)
set_target_properties(mirabu PROPERTIES OUTPUT_NAME index SUFFIX ".html")
target_include_directories(mirabu PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(mirabu PRIVATE mirabu_json ${sdl_libs} idbfs.js)
# The content folder the page is made of: the repository's, or an edition's (./web.sh
# --content DIR, see docs/editions.md).
set(MIRABU_WEB_CONTENT "${CMAKE_SOURCE_DIR}/content" CACHE PATH "the content folder the page is built of")
get_filename_component(web_content "${MIRABU_WEB_CONTENT}" ABSOLUTE)
if(NOT IS_DIRECTORY "${web_content}")
  message(FATAL_ERROR "MIRABU_WEB_CONTENT: no content folder at ${web_content}")
endif()
# The content the main menu needs comes in the page's data file; the level pictures stay
# files beside the page, fetched when a level shows them, and so do the sounds (more than
# half of the data file), fetched right after the first frame: a browser plays nothing
# before the player's first touch anyway.
file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${web_content}/*)
# The page's fonts: the Latin part of the game's fonts, unhinted (tools/web/subset_font.py),
# less than a third of their bytes.
find_program(MIRABU_NODE node REQUIRED)
find_program(MIRABU_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
file(GLOB font_files CONFIGURE_DEPENDS ${web_content}/fonts/*)
set(web_fonts "")
foreach(font ${font_files})
  get_filename_component(font_name ${font} NAME)
  set(out ${CMAKE_BINARY_DIR}/web-fonts/${font_name})
  if(font_name MATCHES "\\.ttf$")
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/web-fonts
      COMMAND ${MIRABU_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/web/subset_font.py ${font} ${out}
      DEPENDS ${font} ${CMAKE_SOURCE_DIR}/tools/web/subset_font.py VERBATIM)
  else()
    add_custom_command(OUTPUT ${out} COMMAND ${CMAKE_COMMAND} -E copy ${font} ${out} DEPENDS ${font} VERBATIM)
  endif()
  list(APPEND web_fonts ${out})
endforeach()
# The rest of what the data file packs, its JSON without the whitespace (tools/web/stage.mjs).
set(web_data_stamp ${CMAKE_BINARY_DIR}/web-data.stamp)
add_custom_command(OUTPUT ${web_data_stamp}
  COMMAND ${MIRABU_NODE} ${CMAKE_SOURCE_DIR}/tools/web/stage.mjs ${web_content} ${CMAKE_BINARY_DIR}/web-data
  COMMAND ${CMAKE_COMMAND} -E touch ${web_data_stamp}
  DEPENDS ${content_files} ${CMAKE_SOURCE_DIR}/tools/web/stage.mjs VERBATIM)
add_custom_target(web_fonts DEPENDS ${web_fonts} ${web_data_stamp})
file(GLOB late_files RELATIVE ${web_content} CONFIGURE_DEPENDS
     ${web_content}/Pictures/*.svg ${web_content}/Pictures/*.png
     ${web_content}/sounds/*.wav)
list(JOIN late_files "\n" late_list)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/late-content.txt CONTENT "${late_list}\n" @ONLY)
# The renderer needs nothing beyond WebGL 2 itself; turning every extension the browser
# offers on, as the GL layer otherwise does when the context is made, is tens of
# milliseconds of the first frame.
target_link_options(mirabu PRIVATE ${web_link} -sFETCH=1 -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  -sEXPORTED_FUNCTIONS=_main,_mirabu_drive,_mirabu_store_synced
  --pre-js ${CMAKE_SOURCE_DIR}/src/platform/web/pre.js
  -sEXPORTED_RUNTIME_METHODS=ccall
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/web-data@/content"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/late-content.txt@/late-content.txt"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/web-fonts@/content/fonts")
file(GLOB page_art CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/art/*)
set_target_properties(mirabu PROPERTIES LINK_DEPENDS
  "${CMAKE_SOURCE_DIR}/src/platform/web/shell.html;${CMAKE_SOURCE_DIR}/src/platform/web/pre.js;${content_files};${CMAKE_BINARY_DIR}/late-content.txt;${CMAKE_SOURCE_DIR}/src/platform/web/sw.js;${CMAKE_SOURCE_DIR}/tools/web/package.mjs;${page_art};${web_fonts};${web_data_stamp}")
add_custom_command(TARGET mirabu POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/content
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/content
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${web_content}/Pictures ${CMAKE_BINARY_DIR}/content/Pictures
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${web_content}/sounds ${CMAKE_BINARY_DIR}/content/sounds
  COMMAND ${MIRABU_NODE} ${CMAKE_SOURCE_DIR}/tools/web/package.mjs ${CMAKE_BINARY_DIR} ${web_content}
          ${CMAKE_SOURCE_DIR}/src/platform/web
  VERBATIM)

# The yardstick of the first frame, in the same shell.
add_executable(bare_sdl ${CMAKE_SOURCE_DIR}/tools/web/bare_sdl.cpp)
set_target_properties(bare_sdl PROPERTIES SUFFIX ".html")
target_link_libraries(bare_sdl PRIVATE SDL2::SDL2-static)
target_link_options(bare_sdl PRIVATE ${web_link} -sEXPORTED_RUNTIME_METHODS=ccall)
set_target_properties(bare_sdl PROPERTIES LINK_DEPENDS "${CMAKE_SOURCE_DIR}/src/platform/web/shell.html")
add_custom_command(TARGET bare_sdl POST_BUILD
  COMMAND ${MIRABU_NODE} ${CMAKE_SOURCE_DIR}/tools/web/package.mjs --bare ${CMAKE_BINARY_DIR} ${web_content}
          ${CMAKE_SOURCE_DIR}/src/platform/web bare_sdl
  VERBATIM)
