# The on-device language model's runtime: llama.cpp's prebuilt libraries and headers, fetched by
# scripts/setup into .deps/. Declares kavel::llama (with ggml) and installs the libraries beside
# the program, in lib/kavelworklog; the build tree has them in its module folder, as installed.

set(KAVEL_TEXT_RUNTIME_DIR ${PROJECT_SOURCE_DIR}/.deps/llama-3.22.3)
if(NOT EXISTS ${KAVEL_TEXT_RUNTIME_DIR}/.complete)
    message(FATAL_ERROR "The on-device language model's runtime is missing from ${KAVEL_TEXT_RUNTIME_DIR}: "
        "run scripts/setup")
endif()
# The prebuilt libraries carry the run path "$ORIGIN:", whose empty entry the loader reads as the
# current folder. The build tree's module folder holds copies of them with "$ORIGIN" alone; the
# program links those, and the installation installs them.
set(KAVEL_TEXT_RUNTIME_LIB ${KAVEL_MODULE_BUILD_DIR})
file(MAKE_DIRECTORY ${KAVEL_TEXT_RUNTIME_LIB})
file(GLOB kavel_text_runtime_sources ${KAVEL_TEXT_RUNTIME_DIR}/lib/*.so)
set(kavel_text_runtime_files)
foreach(source IN LISTS kavel_text_runtime_sources)
    get_filename_component(name ${source} NAME)
    set(copy ${KAVEL_TEXT_RUNTIME_LIB}/${name})
    # A copy newer than the fetched file is already the one with the run path set; an earlier
    # build tree had a link here.
    if(IS_SYMLINK ${copy} OR NOT EXISTS ${copy} OR ${source} IS_NEWER_THAN ${copy})
        file(REMOVE ${copy})
        file(COPY_FILE ${source} ${copy})
        file(RPATH_SET FILE ${copy} NEW_RPATH "$ORIGIN")
    endif()
    list(APPEND kavel_text_runtime_files ${copy})
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KAVEL_TEXT_RUNTIME_DIR}/.complete)
# The vocabulary-only model and its tokenisation pairs that the tests read.
set(KAVEL_TEXT_RUNTIME_MODELS ${KAVEL_TEXT_RUNTIME_DIR}/source/models)

function(kavel_text_runtime_library target file)
    add_library(${target} SHARED IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES
        IMPORTED_LOCATION ${KAVEL_TEXT_RUNTIME_LIB}/${file}
        IMPORTED_SONAME ${file})
endfunction()

kavel_text_runtime_library(kavel::ggml_base libggml-base.so)
kavel_text_runtime_library(kavel::ggml libggml.v0.9.0.so)
kavel_text_runtime_library(kavel::llama libllama.v0.9.0.so)
# The headers are the library's own; -isystem keeps our warnings off them.
set_target_properties(kavel::llama PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${KAVEL_TEXT_RUNTIME_DIR}/source/include;${KAVEL_TEXT_RUNTIME_DIR}/source/ggml/include"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${KAVEL_TEXT_RUNTIME_DIR}/source/include;${KAVEL_TEXT_RUNTIME_DIR}/source/ggml/include"
    INTERFACE_LINK_LIBRARIES "kavel::ggml;kavel::ggml_base")

# Where an installed program finds them, relative to its own folder.
set(KAVEL_TEXT_RUNTIME_INSTALL_DIR lib/kavelworklog)
set(KAVEL_TEXT_RUNTIME_RPATH "$ORIGIN/../${KAVEL_TEXT_RUNTIME_INSTALL_DIR}")
install(FILES ${kavel_text_runtime_files} DESTINATION ${KAVEL_TEXT_RUNTIME_INSTALL_DIR})
# Its licence travels with the libraries.
include(GNUInstallDirs)
install(FILES ${KAVEL_TEXT_RUNTIME_DIR}/source/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kavelworklog
    RENAME llama.cpp.LICENSE)
