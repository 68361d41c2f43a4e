# Writes the configuration document the server serves: the members of the template
# (assets/server/config.template.json) after "wave_version" and "wave_pattern", where the pattern is
# the game's packed one (assets/waveInfo.json) word for word, so the two cannot drift apart.
#
# The version is taken from the pattern's bytes (the first 31 bits of their SHA-256, never 0, the
# version of a game that has none stored): a game holding another version receives the pattern, and
# a rebuild of the same pattern keeps the version, so games that have it are not sent it again.
#
#   cmake -DTEMPLATE=config.template.json -DPATTERN=waveInfo.json -DOUTPUT=config.json -P ServerConfig.cmake
cmake_minimum_required(VERSION 3.25)

foreach(var TEMPLATE PATTERN OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "ServerConfig.cmake: -D${var}=... is missing")
  endif()
endforeach()

file(READ ${TEMPLATE} template)
file(READ ${PATTERN} pattern)

string(JSON template_type ERROR_VARIABLE fault TYPE "${template}")
if(fault OR NOT template_type STREQUAL "OBJECT")
  message(FATAL_ERROR "${TEMPLATE}: not a JSON object ${fault}")
endif()
foreach(key wave_pattern wave_version)
  string(JSON ignored ERROR_VARIABLE absent GET "${template}" ${key})
  if(NOT absent)
    message(FATAL_ERROR "${TEMPLATE}: \"${key}\" comes from ${PATTERN}; remove it from the template")
  endif()
endforeach()
string(JSON pattern_type ERROR_VARIABLE fault TYPE "${pattern}")
if(fault OR NOT pattern_type STREQUAL "ARRAY")
  message(FATAL_ERROR "${PATTERN}: not a JSON array of levels ${fault}")
endif()

string(SHA256 digest "${pattern}")
string(SUBSTRING "${digest}" 0 8 head)
math(EXPR version "0x${head} & 0x7fffffff")
if(version EQUAL 0)
  set(version 1)
endif()

string(STRIP "${pattern}" pattern)
string(REPLACE "\n" "\n  " pattern "${pattern}")
string(JSON members LENGTH "${template}")
string(FIND "${template}" "{" open)
math(EXPR rest "${open} + 1")
string(SUBSTRING "${template}" ${rest} -1 tail)
set(separator "")
if(members GREATER 0)
  set(separator ",")
endif()
file(WRITE ${OUTPUT}.part "{\n  \"wave_version\": ${version},\n  \"wave_pattern\": ${pattern}${separator}${tail}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
