# The on-device language model's runtime: llama.cpp's prebuilt libraries and headers, fetched by
# scripts/setup into .deps/. Declares kavel::llama (with ggml) and installs the libraries beside
# the program, in lib/kavelworklog.

set(KAVEL_TEXT_RUNTIME_DIR ${PROJECT_SOURCE_DIR}/.deps/llama-3.22.3)
if(NOT EXISTS ${KAVEL_TEXT_RUNTIME_DIR}/.complete)
    message(FATAL_ERROR "The on-device language model's runtime is missing from ${KAVEL_TEXT_RUNTIME_DIR}: "
        "run scripts/setup")
endif()
set(KAVEL_TEXT_RUNTIME_LIB ${KAVEL_TEXT_RUNTIME_DIR}/lib)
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
file(GLOB kavel_text_runtime_files ${KAVEL_TEXT_RUNTIME_LIB}/*.so)
install(FILES ${kavel_text_runtime_files} DESTINATION ${KAVEL_TEXT_RUNTIME_INSTALL_DIR})
kavel_module_folder_links(${kavel_text_runtime_files})
# Its licence travels with the libraries.
include(GNUInstallDirs)
install(FILES ${KAVEL_TEXT_RUNTIME_DIR}/source/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kavelworklog
    RENAME llama.cpp.LICENSE)
