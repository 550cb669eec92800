# Turns text files (SQL scripts) into a C++ source that defines one
# `const char* const NAME` per file, so that the libraries need no resource
# system and no files beside them at run time.
function(erp_embed_text_files output namespace)
  set(body "// Generated from the files beside this library's sources; edit those.\nnamespace ${namespace} {\n")
  foreach(file IN LISTS ARGN)
    get_filename_component(stem "${file}" NAME_WE)
    file(READ "${file}" content)
    set(body "${body}extern const char* const k${stem}Sql;\nconst char* const k${stem}Sql = R\"erpsql(${content})erpsql\";\n")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
  endforeach()
  set(body "${body}}\n")
  file(CONFIGURE OUTPUT "${output}" CONTENT "${body}" @ONLY)
endfunction()
