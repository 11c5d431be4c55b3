# Lays out a file that holds passwords and pass phrases (Q7305.INI) readable and writable
# by its owner only: the file is made private before any content is written to it. A file
# already laid out is the user's own (an office installation is made by editing it): it is
# never written over, only kept private.
#   cmake -DSRC=<source> -DDST=<destination> -P private-copy.cmake
if(EXISTS "${DST}")
  file(CHMOD "${DST}" PERMISSIONS OWNER_READ OWNER_WRITE)
else()
  file(TOUCH "${DST}")
  file(CHMOD "${DST}" PERMISSIONS OWNER_READ OWNER_WRITE)
  file(READ "${SRC}" content)
  file(WRITE "${DST}" "${content}")
endif()
