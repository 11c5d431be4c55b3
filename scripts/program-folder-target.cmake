# The program folder is laid out by a target of its own that every build runs, whatever it
# relinks: a change of a template or of the user's guide relinks nothing, and the folder must
# not keep the old ones (program-folder.cmake says what it lays out). The tools named after the
# folder are built first and laid out beside the program.
#   include(program-folder-target.cmake)  q7305_program_folder(<program folder> [<tool>...])
get_filename_component(q7305_project_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
function(q7305_program_folder folder)
  set(tools)
  foreach(tool IN LISTS ARGN)
    list(APPEND tools "$<TARGET_FILE:${tool}>")
  endforeach()
  list(JOIN tools "|" tools)
  add_custom_target(q7305_program_folder ALL
    COMMAND ${CMAKE_COMMAND} -DROOT=${q7305_project_root} -DDIR=${folder} -DTOOLS=${tools}
            -P ${q7305_project_root}/scripts/program-folder.cmake
    VERBATIM)
  if(ARGN)
    add_dependencies(q7305_program_folder ${ARGN})
  endif()
endfunction()
