# Include paths by layer, from cmake/layers.txt. lexora_layer(FOLDER) gives
# the targets of the calling folder an include path that holds only the
# folders FOLDER may include from: a tree of links under the build folder
# (layers/FOLDER/engine -> <source>/engine, ...).
file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/layers.txt _lexora_layer_lines
     REGEX "^[a-z_/]+:")
foreach(_line IN LISTS _lexora_layer_lines)
  string(REGEX MATCH "^([a-z_/]+):(.*)$" _ignored "${_line}")
  string(STRIP "${CMAKE_MATCH_2}" _below)
  string(REPLACE " " ";" _below "${_below}")
  string(REPLACE "/" "_" _key "${CMAKE_MATCH_1}")
  set(LEXORA_LAYER_${_key} ${_below})
endforeach()

function(lexora_layer folder)
  string(REPLACE "/" "_" key "${folder}")
  if(NOT DEFINED LEXORA_LAYER_${key})
    message(FATAL_ERROR "cmake/layers.txt has no line for ${folder}")
  endif()
  set(root ${CMAKE_BINARY_DIR}/layers/${key})
  file(REMOVE_RECURSE ${root})
  foreach(allowed IN LISTS LEXORA_LAYER_${key})
    get_filename_component(parent ${root}/${allowed} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${allowed} ${root}/${allowed} SYMBOLIC)
  endforeach()
  include_directories(${root})
endfunction()
