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
    file(WRITE ${stub} "// ${folder} has no sources yet\n")
    set(sources ${stub})
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${QUILLORA_WARNINGS})
  target_compile_definitions(${target} PUBLIC QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER
    QUILLORA_VERSION="${PROJECT_VERSION}")
  target_link_libraries(${target} PUBLIC ${ARGN})
endfunction()
