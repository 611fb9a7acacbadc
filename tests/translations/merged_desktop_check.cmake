# The launcher and the metainfo as installed carry every language of
# LINGUAS: Comment[xx]= and a <summary xml:lang="xx">.
#   cmake -DLINGUAS=... -DDESKTOP=... -DMETAINFO=... -P merged_desktop_check.cmake
file(STRINGS ${LINGUAS} languages REGEX "^[^#]")
file(READ ${DESKTOP} desktop)
file(READ ${METAINFO} metainfo)
foreach(language ${languages})
  string(FIND "${desktop}" "\nComment[${language}]=" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${DESKTOP} has no Comment[${language}]")
  endif()
  string(FIND "${metainfo}" "<summary xml:lang=\"${language}\">" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${METAINFO} has no summary in ${language}")
  endif()
endforeach()
message(STATUS "the launcher and the metainfo speak: ${languages}")
