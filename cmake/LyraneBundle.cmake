# Building a Linux VST3 bundle:
#   <OUTPUT_DIR>/<NAME>.vst3/Contents/<arch>-linux/<NAME>.so
#   <OUTPUT_DIR>/<NAME>.vst3/Contents/Resources/
# Only the module's entry points (and ostra* C functions) are exported.

set(LYRANE_VST3_INSTALL_DIR "$ENV{HOME}/.vst3" CACHE STRING
  "Where the install step copies the bundle (a relative path is taken under CMAKE_INSTALL_PREFIX)")
set(LYRANE_BUNDLE_ARCH "${CMAKE_SYSTEM_PROCESSOR}-linux" CACHE INTERNAL "")
set(LYRANE_DEFAULT_EXPORT_MAP ${CMAKE_CURRENT_LIST_DIR}/../vst3/exports.map CACHE INTERNAL "")

# lyrane_vst3_bundle(target NAME name [OUTPUT_DIR dir] [EXPORT_MAP file] [INSTALL]
#                    SOURCES src... [LIBS lib...])
function(lyrane_vst3_bundle target)
  cmake_parse_arguments(B "INSTALL" "NAME;OUTPUT_DIR;EXPORT_MAP" "SOURCES;LIBS" ${ARGN})
  if(NOT B_NAME)
    message(FATAL_ERROR "lyrane_vst3_bundle(${target}): NAME is required")
  endif()
  if(NOT B_OUTPUT_DIR)
    set(B_OUTPUT_DIR ${CMAKE_BINARY_DIR})
  endif()
  if(NOT B_EXPORT_MAP)
    set(B_EXPORT_MAP ${LYRANE_DEFAULT_EXPORT_MAP})
  endif()
  set(bundle ${B_OUTPUT_DIR}/${B_NAME}.vst3)

  add_library(${target} MODULE ${B_SOURCES})
  target_link_libraries(${target} PRIVATE lyrane_vst3_entry lyrane_vst3 ${B_LIBS})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${B_NAME}
    SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${bundle}/Contents/${LYRANE_BUNDLE_ARCH}
    LINK_DEPENDS ${B_EXPORT_MAP}
    LYRANE_BUNDLE_DIR ${bundle})
  target_link_options(${target} PRIVATE -Wl,--version-script=${B_EXPORT_MAP})
  if(NOT LYRANE_SANITIZE)
    # a missing symbol is a build error, not a failed dlopen in some host
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  lyrane_warnings(${target})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle}/Contents/Resources)

  if(B_INSTALL)
    install(DIRECTORY ${bundle} DESTINATION ${LYRANE_VST3_INSTALL_DIR}
      USE_SOURCE_PERMISSIONS COMPONENT vst3)
  endif()
endfunction()

# lyrane_bundle_resources(target SOURCE_DIR DEST_SUBDIR): copies a folder into
# Contents/Resources/<DEST_SUBDIR> whenever the module is built.
function(lyrane_bundle_resources target source_dir dest_subdir)
  get_target_property(bundle ${target} LYRANE_BUNDLE_DIR)
  string(MAKE_C_IDENTIFIER "${target}_resources_${dest_subdir}" copy_target)
  add_custom_target(${copy_target}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${source_dir} ${bundle}/Contents/Resources/${dest_subdir}
    COMMENT "Copying ${dest_subdir} into ${bundle}")
  add_dependencies(${target} ${copy_target})
endfunction()

# lyrane_bundle_helper(target exe_target): builds an executable beside the module.
function(lyrane_bundle_helper target exe_target)
  get_target_property(bundle ${target} LYRANE_BUNDLE_DIR)
  set_target_properties(${exe_target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${bundle}/Contents/${LYRANE_BUNDLE_ARCH})
  add_dependencies(${target} ${exe_target})
endfunction()
