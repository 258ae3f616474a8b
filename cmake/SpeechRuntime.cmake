# The on-device speech model's runtime: sherpa-onnx's prebuilt C API and onnxruntime, fetched by
# scripts/setup into .deps/. The recognizer process loads the C API at run time from the path the
# engine gives it (the library finds onnxruntime beside itself), so nothing links against them;
# both are installed, with the recognizer program, in lib/kavelworklog.

set(KAVEL_SPEECH_RUNTIME_DIR ${PROJECT_SOURCE_DIR}/.deps/sherpa-onnx-1.13.8)
if(NOT EXISTS ${KAVEL_SPEECH_RUNTIME_DIR}/.complete)
    message(FATAL_ERROR "The on-device speech model's runtime is missing from ${KAVEL_SPEECH_RUNTIME_DIR}: "
        "run scripts/setup")
endif()
set(KAVEL_SPEECH_RUNTIME_LIB ${KAVEL_SPEECH_RUNTIME_DIR}/lib)
set(KAVEL_SPEECH_RUNTIME_INSTALL_DIR lib/kavelworklog)
set(kavel_speech_runtime_files ${KAVEL_SPEECH_RUNTIME_LIB}/libsherpa-onnx-c-api.so ${KAVEL_SPEECH_RUNTIME_LIB}/libonnxruntime.so)
install(FILES ${kavel_speech_runtime_files} DESTINATION ${KAVEL_SPEECH_RUNTIME_INSTALL_DIR})
kavel_module_folder_links(${kavel_speech_runtime_files})
include(GNUInstallDirs)
install(FILES ${KAVEL_SPEECH_RUNTIME_DIR}/package.json DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kavelworklog
    RENAME sherpa-onnx.package.json)
# The packages carry no licence texts of their own: ours travel with the libraries instead
# (sherpa-onnx: Apache-2.0, as its package.json says; onnxruntime: MIT).
install(FILES ${PROJECT_SOURCE_DIR}/resources/licenses/sherpa-onnx.LICENSE
    ${PROJECT_SOURCE_DIR}/resources/licenses/onnxruntime.LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kavelworklog)
