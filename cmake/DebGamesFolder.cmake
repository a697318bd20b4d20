# Run by CPack after the install into its staging folder: moves the program from
# usr/bin to usr/games, where Debian keeps games.
file(GLOB_RECURSE mr_programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/usr/bin/marble-race"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/marble-race")
foreach(program IN LISTS mr_programs)
  get_filename_component(bin "${program}" DIRECTORY)
  get_filename_component(usr "${bin}" DIRECTORY)
  file(MAKE_DIRECTORY "${usr}/games")
  file(RENAME "${program}" "${usr}/games/marble-race")
  file(GLOB left "${bin}/*")
  if(NOT left)
    file(REMOVE_RECURSE "${bin}")
  endif()
endforeach()
if(NOT mr_programs)
  message(FATAL_ERROR "the staging folder holds no usr/bin/marble-race to move to usr/games")
endif()
