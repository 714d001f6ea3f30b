# The browser build (emscripten): the libraries under the desktop build's target names, so
# the rest of the build is the same. SDL2 and Bullet come from build/web-deps (scripts/web-deps);
# the header-only libraries come through a folder of links, so that no host header in
# /usr/include ever reaches an emscripten compile.

set(TARMAC_WEB_DEPS ${CMAKE_SOURCE_DIR}/build/web-deps CACHE PATH
  "SDL2 and Bullet built for WebAssembly (scripts/web-deps)")
foreach(lib sdl2/lib/libSDL2.a bullet/lib/libBulletDynamics.a)
  if(NOT EXISTS ${TARMAC_WEB_DEPS}/${lib})
    message(FATAL_ERROR "${TARMAC_WEB_DEPS}/${lib} is missing: run scripts/web-deps")
  endif()
endforeach()

# Exceptions carry the engine's configuration errors: they must be caught in the browser too.
add_compile_options(-fexceptions)
# clang 14 takes <experimental/coroutine> in C++20 and says so on every use; compat.hpp chose it.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

set(links ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${links})
foreach(dir nlohmann glm stb)
  if(NOT IS_DIRECTORY /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${links}/${dir} SYMBOLIC)
endforeach()
if(NOT EXISTS /usr/include/tiny_gltf.h)
  message(FATAL_ERROR "/usr/include/tiny_gltf.h is missing: run scripts/setup")
endif()
file(CREATE_LINK /usr/include/tiny_gltf.h ${links}/tiny_gltf.h SYMBOLIC)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${links})
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${links})
target_compile_definitions(glm::glm INTERFACE GLM_FORCE_PURE)

# No threads in the browser build: they need a cross-origin isolated page.
add_library(Threads::Threads INTERFACE IMPORTED)

add_library(tarmac_stb_code STATIC ${CMAKE_SOURCE_DIR}/cmake/web/stb_impl.c)
target_include_directories(tarmac_stb_code SYSTEM PUBLIC ${links}/stb)
add_library(PkgConfig::STB ALIAS tarmac_stb_code)

add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 INTERFACE ${TARMAC_WEB_DEPS}/sdl2/include/SDL2)
target_link_libraries(SDL2::SDL2 INTERFACE ${TARMAC_WEB_DEPS}/sdl2/lib/libSDL2.a)

set(BULLET_INCLUDE_DIRS ${TARMAC_WEB_DEPS}/bullet/include)
add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(PkgConfig::BULLET INTERFACE
  ${TARMAC_WEB_DEPS}/bullet/lib/libBulletDynamics.a
  ${TARMAC_WEB_DEPS}/bullet/lib/libBulletCollision.a
  ${TARMAC_WEB_DEPS}/bullet/lib/libLinearMath.a)

# WebGL 2 is OpenGL ES 3.0; emscripten's own headers and library serve it.
add_library(PkgConfig::GLES INTERFACE IMPORTED)

# tarmac_site(DIR TARGET TESTING): the page, tarmac.js, tarmac.wasm and the data package in
# build/web/DIR. Only a TESTING site has the page's test hooks (web/test_hooks.js and the
# exported tarmac_test_command); the players' site never carries them.
function(tarmac_site dir target testing)
  set(out ${CMAKE_BINARY_DIR}/${dir})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${out} OUTPUT_NAME tarmac SUFFIX .js)
  set(exported _main,_tarmac_set_away)
  set(hooks "")
  if(testing)
    set(exported ${exported},_tarmac_test_command)
    set(hooks "<script src=\"test_hooks.js\"></script>")
    configure_file(${CMAKE_SOURCE_DIR}/web/test_hooks.js ${out}/test_hooks.js COPYONLY)
  endif()
  file(GLOB_RECURSE data_files CONFIGURE_DEPENDS ${TARMAC_DATA_DIR}/*)
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    # Enough for a level from the start; growth for whatever a bigger one needs.
    -sINITIAL_MEMORY=64MB -sALLOW_MEMORY_GROWTH=1
    -sEXPORTED_FUNCTIONS=${exported} -sEXPORTED_RUNTIME_METHODS=ccall
    # What SDL's own audio code calls from its JavaScript (emscripten's port would add them).
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web/library_funcs.json
    "SHELL:--preload-file ${TARMAC_DATA_DIR}@/data"
    "SHELL:--preload-file ${CMAKE_BINARY_DIR}/fonts/DejaVuSans.ttf@/fonts/DejaVuSans.ttf")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${data_files})
  set(TARMAC_TEST_HOOKS ${hooks})
  configure_file(${CMAKE_SOURCE_DIR}/web/index.html ${out}/index.html @ONLY)
  foreach(file page.js page.css)
    configure_file(${CMAKE_SOURCE_DIR}/web/${file} ${out}/${file} COPYONLY)
  endforeach()
endfunction()
