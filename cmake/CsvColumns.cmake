# Finds table columns by the names of their header, so a column may stand anywhere in its table.
#
#   csv_columns(<header line> <file, for the message> <name>...)
#
# Sets <name>_column to the position of each named column; stops the build naming the file and the
# column when the header lacks one.
function(csv_columns header file)
  string(REPLACE "," ";" columns "${header}")
  foreach(name IN LISTS ARGN)
    list(FIND columns ${name} at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${file}: the header has no column ${name}")
    endif()
    set(${name}_column ${at} PARENT_SCOPE)
  endforeach()
endfunction()
