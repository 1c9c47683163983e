# Resources compiled into a library as byte arrays, found by name.
#
#   snapvine_embed_resources(TARGET <library> FOLDER <folder> FUNCTION <name>)
#       Adds to <library> a generated source holding every file below
#       <folder> and the exported C function
#           const unsigned char* <name>(const char* resource, size_t* size);
#       which returns the bytes of the file whose path relative to <folder>
#       ('/'-separated) equals `resource` ignoring ASCII case, with *size set,
#       or null. The source is regenerated when a file changes; a file added
#       or removed is seen at the next configure.

set(SNAPVINE_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_resources.cmake)

function(snapvine_embed_resources)
  cmake_parse_arguments(R "" "TARGET;FOLDER;FUNCTION" "" ${ARGN})
  if(NOT R_TARGET OR NOT R_FOLDER OR NOT R_FUNCTION)
    message(FATAL_ERROR "snapvine_embed_resources needs TARGET, FOLDER and FUNCTION")
  endif()
  get_filename_component(folder ${R_FOLDER} ABSOLUTE)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false ${folder}/*)
  list(SORT files)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${R_TARGET}_${R_FUNCTION}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DFUNCTION=${R_FUNCTION} -DOUTPUT=${output}
            -P ${SNAPVINE_EMBED_SCRIPT}
    DEPENDS ${files} ${SNAPVINE_EMBED_SCRIPT}
    COMMENT "Embedding the resources of ${R_FOLDER} in ${R_TARGET}"
    VERBATIM)
  target_sources(${R_TARGET} PRIVATE ${output})
endfunction()
