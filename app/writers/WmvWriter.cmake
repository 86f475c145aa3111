# Windows Media writer: target strobix_wmvwriter
add_library(strobix_wmvwriter STATIC ${CMAKE_CURRENT_LIST_DIR}/WmvWriter.cpp)
target_include_directories(strobix_wmvwriter PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(strobix_wmvwriter PUBLIC platform_mediawriter platform_bitmap PRIVATE platform_ui)

strobix_add_test(strobix_wmvwriter_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/WmvWriterTest.cpp
  LIBS strobix_wmvwriter strobix_movieprobe platform_ui)
