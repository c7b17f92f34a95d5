# Shared build rules.

set(QUILLORA_WARNINGS -Wall -Wextra -Wpedantic)

# quillora_folder_library(<target> <folder> <link libs...>)
# A static library of every .cpp below <folder>; headers are found from the source root ("core/Foo.h").
function(quillora_folder_library target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  # core/async is a library of its own, below platform/.
  if(NOT folder STREQUAL "core/async")
    list(FILTER sources EXCLUDE REGEX "/core/async/")
  endif()
  # platform/tesseract is the code of the text-recognition module, a library of its own.
  if(NOT folder STREQUAL "platform/tesseract")
    list(FILTER sources EXCLUDE REGEX "/platform/tesseract/")
  endif()
  if(NOT sources)
    set(stub ${CMAKE_BINARY_DIR}/stubs/${target}_empty.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "// ${folder} has no sources yet\n")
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
    file(REMOVE ${CMAKE_BINARY_DIR}/${target}_autogen/timestamp)
    file(WRITE ${listing_file} "${listing}")
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${QUILLORA_WARNINGS})
  target_compile_definitions(${target} PUBLIC QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER
    QUILLORA_VERSION="${PROJECT_VERSION}")
  target_link_libraries(${target} PUBLIC ${ARGN})
endfunction()
