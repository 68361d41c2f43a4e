# Writes a language table as the game packs it: the table of assets/text as it stands, then one entry
# per costume of the catalogue (assets/tables/CostumeInfo.csv) under the costume's name_key, with the
# name in column name_<CODE> of the art table (assets/art/costumes.csv). A costume's name is written
# only there, beside the look it names, so the two cannot drift apart; a language table that names a
# costume itself is refused.
#
#   cmake -DCODE=ko -DTABLE=lang_ko.csv -DLOOKS=costumes.csv -DCATALOGUE=CostumeInfo.csv -DOUTPUT=out.csv
#         -P CostumeNames.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/CsvColumns.cmake)

foreach(var CODE TABLE LOOKS CATALOGUE OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CostumeNames.cmake: -D${var}=... is missing")
  endif()
endforeach()

file(STRINGS ${LOOKS} look_lines ENCODING UTF-8)
list(POP_FRONT look_lines look_header)
string(REPLACE "," ";" look_columns "${look_header}")
list(FIND look_columns name_${CODE} name_column)
if(name_column EQUAL -1)
  message(FATAL_ERROR "${LOOKS} has no column name_${CODE} for the language table ${TABLE}")
endif()
csv_columns("${look_header}" ${LOOKS} id)
set(look_id_column ${id_column})
foreach(line IN LISTS look_lines)
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  string(REPLACE "," ";" fields "${line}")
  list(GET fields ${look_id_column} id)
  list(GET fields ${name_column} name)
  string(STRIP "${name}" name)
  if(name STREQUAL "")
    message(FATAL_ERROR "${LOOKS}: costume ${id} has no name in column name_${CODE}")
  endif()
  set(name_${id} "${name}")
endforeach()

file(READ ${TABLE} table)
string(REGEX REPLACE "[\r\n]+$" "" table "${table}")
set(entries "")
file(STRINGS ${CATALOGUE} catalogue_lines)
list(POP_FRONT catalogue_lines catalogue_header)
csv_columns("${catalogue_header}" ${CATALOGUE} id name_key)
foreach(line IN LISTS catalogue_lines)
  string(REPLACE "," ";" fields "${line}")
  list(GET fields ${id_column} id)
  list(GET fields ${name_key_column} key)
  if(NOT DEFINED name_${id})
    message(FATAL_ERROR "${LOOKS} has no row for costume ${id} of ${CATALOGUE}")
  endif()
  if(table MATCHES "(^|\n)${key},")
    message(FATAL_ERROR "${TABLE} names costume ${id} (${key}); a costume's name belongs in column name_${CODE} of ${LOOKS}")
  endif()
  string(APPEND entries "${key},${name_${id}}\n")
endforeach()

file(WRITE ${OUTPUT} "${table}\n${entries}")
