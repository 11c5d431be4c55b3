# The program folder is laid out by a target of its own that every build runs, whatever it
# relinks: a change of a template or of the user's guide relinks nothing, and the folder must
# not keep the old ones (program-folder.cmake says what it lays out).
#   include(program-folder-target.cmake)  q7305_program_folder(<program folder>)
get_filename_component(q7305_project_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
function(q7305_program_folder folder)
  add_custom_target(q7305_program_folder ALL
    COMMAND ${CMAKE_COMMAND} -DROOT=${q7305_project_root} -DDIR=${folder}
            -P ${q7305_project_root}/scripts/program-folder.cmake
    VERBATIM)
endfunction()
