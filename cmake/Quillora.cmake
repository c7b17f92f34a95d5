# Shared build rules.

set(QUILLORA_WARNINGS -Wall -Wextra -Wpedantic)

# quillora_folder_library(<target> <link libs...>)
# A static library of every .cpp and .h below the calling folder, except in subfolders that are libraries of their
# own (they have a CMakeLists.txt). Headers are included from the source root ("core/pipeline/Foo.h").
function(quillora_folder_library target)
  set(folder ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${folder}/*/CMakeLists.txt)
  foreach(list IN LISTS own_lists)
    get_filename_component(subfolder ${list} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${subfolder}/")
  endforeach()
  if(NOT sources)
    file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${folder})
    set(stub ${CMAKE_BINARY_DIR}/stubs/${target}_empty.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "// ${name} has no sources yet\n")
    endif()
    set(sources ${stub})
  endif()
  add_library(${target} STATIC ${sources})
  # A file that appears later is found by the glob on the next build, but the moc step of an existing build
  # folder would not look at it (it only watches the headers it scanned before): when the list of files changes,
  # drop the moc step's stamp so that it scans the folder again.
  string(SHA256 listing "${sources}")
  set(listing_file ${CMAKE_BINARY_DIR}/CMakeFiles/${target}.sources.sha256)
  if(EXISTS ${listing_file})
    file(READ ${listing_file} previous)
  else()
    set(previous "")
  endif()
  if(NOT previous STREQUAL listing)
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    file(WRITE ${listing_file} "${listing}")
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${QUILLORA_WARNINGS})
  target_compile_definitions(${target} PUBLIC QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER
    QUILLORA_VERSION="${PROJECT_VERSION}")
  target_link_libraries(${target} PUBLIC ${ARGN})
endfunction()
