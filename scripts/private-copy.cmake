# Lays out a file that holds passwords and pass phrases (Q7305.INI) readable and writable
# by its owner only: the file is made private before any content is written to it.
#   cmake -DSRC=<source> -DDST=<destination> -P private-copy.cmake
if(NOT EXISTS "${DST}")
  file(TOUCH "${DST}")
endif()
file(CHMOD "${DST}" PERMISSIONS OWNER_READ OWNER_WRITE)
file(READ "${SRC}" content)
file(READ "${DST}" current)
if(NOT content STREQUAL current)
  file(WRITE "${DST}" "${content}")
endif()
