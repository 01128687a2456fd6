# Zips res/skin and links it into every program as resource "ZIPRES" 138.
# Info-ZIP writes an archive that strict readers accept too (CMake's own zip writer does not).
find_program(QM_ZIP zip REQUIRED)
file(GLOB_RECURSE QM_SKIN_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/skin/*)
set(QM_SKIN_ZIP ${CMAKE_BINARY_DIR}/generated/skin.zip)
set(QM_SKIN_ASM ${CMAKE_BINARY_DIR}/generated/skin_resource.S)
set(QM_SKIN_REL "")
foreach(f ${QM_SKIN_FILES})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/res/skin ${f})
  list(APPEND QM_SKIN_REL ${rel})
endforeach()
add_custom_command(
  OUTPUT ${QM_SKIN_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${QM_SKIN_ZIP}
  COMMAND ${QM_ZIP} -q -X -9 ${QM_SKIN_ZIP} ${QM_SKIN_REL}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/res/skin
  DEPENDS ${QM_SKIN_FILES}
  COMMENT "Packing the skin")
if(WIN32)
  # A real resource, together with the version: res/version.rc.in.
  set(QM_VERSION_RC ${CMAKE_BINARY_DIR}/generated/version.rc)
  configure_file(${CMAKE_SOURCE_DIR}/res/version.rc.in ${QM_VERSION_RC} @ONLY)
  set_source_files_properties(${QM_VERSION_RC} PROPERTIES OBJECT_DEPENDS ${QM_SKIN_ZIP})
  add_library(qm_skin_resource OBJECT ${QM_VERSION_RC})
else()
  configure_file(${CMAKE_SOURCE_DIR}/cmake/skin_resource.S.in ${QM_SKIN_ASM} @ONLY)
  set_source_files_properties(${QM_SKIN_ASM} PROPERTIES OBJECT_DEPENDS ${QM_SKIN_ZIP})
  add_library(qm_skin_resource OBJECT ${QM_SKIN_ASM})
endif()

# Windows programs get a manifest resource; elsewhere this does nothing.
function(qm_program_manifest target manifest)
  if(WIN32)
    set(QM_MANIFEST ${manifest})
    set(rc ${CMAKE_BINARY_DIR}/generated/${target}_manifest.rc)
    configure_file(${CMAKE_SOURCE_DIR}/res/program.rc.in ${rc} @ONLY)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${manifest})
    target_sources(${target} PRIVATE ${rc})
  endif()
endfunction()
