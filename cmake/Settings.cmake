# Build-time settings. The profile keys sign every stored profile entry: they were chosen once and must
# never change, or every existing profile reads back as defaults.
set(ZORBLAST_PROFILE_PRIVATE_KEY "q7Rm2VxK9cTfW4bLp8Zn" CACHE STRING "20-character profile private key")
set(ZORBLAST_PROFILE_KEY_TABLE "hT3kWq9B;Lm4xZr7P;v2NcY8sD;Jf6pQe1R;u5GaK0wM" CACHE STRING
  "Five 8-character profile table keys, separated by semicolons")

string(LENGTH "${ZORBLAST_PROFILE_PRIVATE_KEY}" _pk_len)
if(NOT _pk_len EQUAL 20)
  message(FATAL_ERROR "ZORBLAST_PROFILE_PRIVATE_KEY must be 20 characters")
endif()
string(REPLACE ";" "\", \"" ZORBLAST_PROFILE_KEY_TABLE_INIT "${ZORBLAST_PROFILE_KEY_TABLE}")
list(LENGTH ZORBLAST_PROFILE_KEY_TABLE _kt_len)
if(NOT _kt_len EQUAL 5)
  message(FATAL_ERROR "ZORBLAST_PROFILE_KEY_TABLE must hold five keys")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in ${CMAKE_BINARY_DIR}/generated/BuildSettings.h @ONLY)
