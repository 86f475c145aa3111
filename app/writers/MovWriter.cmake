# QuickTime writer: target strobix_movwriter, with the client layer that
# loads the movie engine module at run time (the program links the layer,
# never the module; the module target only has to be built beside it).
add_library(strobix_movwriter STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MovWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuickTimeClient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuickTimeLibrary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuickTimeLocator.cpp)
target_include_directories(strobix_movwriter PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(strobix_movwriter
  PUBLIC platform_movieengine_api platform_bitmap
  PRIVATE platform_ui platform_files platform_registry ${CMAKE_DL_LIBS})
add_dependencies(strobix_movwriter movieengine)

# A module named like the engine but lacking its table, for the search tests.
add_library(movieengine_incomplete MODULE ${CMAKE_CURRENT_LIST_DIR}/tests/IncompleteEngine.cpp)
target_link_libraries(movieengine_incomplete PRIVATE platform_movieengine_api)
set_target_properties(movieengine_incomplete PROPERTIES
  PREFIX "" OUTPUT_NAME "QuickTime" SUFFIX ".qts"
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testdata/movieengine-incomplete)

strobix_add_test(strobix_movwriter_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/EngineHooks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/MovTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/MovWriterTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/QuickTimeClientTest.cpp
  LIBS strobix_movwriter strobix_movieprobe platform_ui platform_files platform_registry ${CMAKE_DL_LIBS})
target_compile_definitions(strobix_movwriter_test PRIVATE
  STROBIX_INCOMPLETE_ENGINE_DIR="${CMAKE_BINARY_DIR}/testdata/movieengine-incomplete/")
add_dependencies(strobix_movwriter_test movieengine_incomplete)
