# Lays out the program folder from the project, at every build whatever it relinked: the
# report templates, the user's guide and the tools built beside the program are refreshed (a
# template the project no longer has stays), the folders the program opens are made, and
# Q7305.INI is laid out only where the folder has none (private-copy.cmake).
#   cmake -DROOT=<project> -DDIR=<program folder> [-DTOOLS=<tool file>|...] -P program-folder.cmake
file(MAKE_DIRECTORY "${DIR}/Reportes" "${DIR}/SOLICITUDES")
file(GLOB templates LIST_DIRECTORIES false "${ROOT}/reports/*")
list(FILTER templates EXCLUDE REGEX "/README\\.md$")
foreach(template IN LISTS templates)
  get_filename_component(name "${template}" NAME)
  file(COPY_FILE "${template}" "${DIR}/Reportes/${name}" ONLY_IF_DIFFERENT)
endforeach()
file(COPY_FILE "${ROOT}/config/Q7305.html" "${DIR}/Q7305.html" ONLY_IF_DIFFERENT)
string(REPLACE "|" ";" tools "${TOOLS}")
foreach(tool IN LISTS tools)
  get_filename_component(name "${tool}" NAME)
  file(COPY_FILE "${tool}" "${DIR}/${name}" ONLY_IF_DIFFERENT)
endforeach()
set(SRC "${ROOT}/config/Q7305.INI")
set(DST "${DIR}/Q7305.INI")
include("${CMAKE_CURRENT_LIST_DIR}/private-copy.cmake")
