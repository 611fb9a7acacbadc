# The launcher and the AppStream metainfo with their translations merged in:
# gettext's msgfmt --desktop and --xml write Name[de]=... and xml:lang="de"
# elements from the .po files of this folder (the languages in LINGUAS).
# Without msgfmt they are installed as they are, in English.
#
#   vexlo_merge_desktop_translations(KIND desktop|xml INPUT file OUTPUT file)
#
# The target update_desktop_translations extracts the texts to
# vexlo-desktop.pot and merges it into each .po (xgettext, msgmerge).
set(VEXLO_DESKTOP_PO_DIR ${CMAKE_CURRENT_LIST_DIR})
find_program(VEXLO_MSGFMT msgfmt)
find_program(VEXLO_XGETTEXT xgettext)
find_program(VEXLO_MSGMERGE msgmerge)
file(STRINGS ${VEXLO_DESKTOP_PO_DIR}/LINGUAS VEXLO_DESKTOP_LINGUAS REGEX "^[^#]")
set(VEXLO_DESKTOP_PO_FILES)
foreach(language ${VEXLO_DESKTOP_LINGUAS})
  list(APPEND VEXLO_DESKTOP_PO_FILES ${VEXLO_DESKTOP_PO_DIR}/${language}.po)
endforeach()
set_property(GLOBAL PROPERTY VEXLO_DESKTOP_PO_FILES ${VEXLO_DESKTOP_PO_FILES})
if(NOT VEXLO_MSGFMT)
  message(WARNING "msgfmt (Debian: gettext) not found: the launcher and the metainfo are installed untranslated")
endif()

function(vexlo_merge_desktop_translations)
  cmake_parse_arguments(arg "" "KIND;INPUT;OUTPUT" "" ${ARGN})
  if(VEXLO_MSGFMT)
    add_custom_command(OUTPUT ${arg_OUTPUT}
      COMMAND ${VEXLO_MSGFMT} --${arg_KIND} --template=${arg_INPUT} -d ${VEXLO_DESKTOP_PO_DIR} -o ${arg_OUTPUT}
      DEPENDS ${arg_INPUT} ${VEXLO_DESKTOP_PO_FILES} ${VEXLO_DESKTOP_PO_DIR}/LINGUAS
      COMMENT "Merging the translations into ${arg_OUTPUT}"
      VERBATIM)
  else()
    add_custom_command(OUTPUT ${arg_OUTPUT}
      COMMAND ${CMAKE_COMMAND} -E copy ${arg_INPUT} ${arg_OUTPUT}
      DEPENDS ${arg_INPUT}
      VERBATIM)
  endif()
endfunction()

# Run by hand when a text of the launcher or the metainfo changed:
# cmake --build build --target update_desktop_translations
function(vexlo_add_desktop_translation_update DESKTOP METAINFO)
  if(NOT VEXLO_XGETTEXT OR NOT VEXLO_MSGMERGE)
    return()
  endif()
  set(pot ${VEXLO_DESKTOP_PO_DIR}/vexlo-desktop.pot)
  set(merges)
  foreach(po ${VEXLO_DESKTOP_PO_FILES})
    list(APPEND merges COMMAND ${VEXLO_MSGMERGE} --quiet --update --backup=none --no-fuzzy-matching ${po} ${pot})
  endforeach()
  add_custom_target(update_desktop_translations
    COMMAND ${VEXLO_XGETTEXT} --package-name=Vexlo --no-location --omit-header -o ${pot} ${DESKTOP} ${METAINFO}
    ${merges}
    DEPENDS ${DESKTOP} ${METAINFO}
    COMMENT "Extracting the launcher's and the metainfo's texts to ${pot}"
    VERBATIM)
  set_property(GLOBAL PROPERTY VEXLO_DESKTOP_SOURCES ${DESKTOP} ${METAINFO})
endfunction()
