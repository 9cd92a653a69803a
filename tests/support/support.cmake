# The test library: scripted user, window driver, card fixtures.  Used by
# the tests and by the fuzzer's own build.
file(GLOB support_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(FILTER support_sources EXCLUDE REGEX "test_main\\.cpp$")
add_library(lexmora_test_support STATIC ${support_sources})
target_include_directories(lexmora_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
# The tests look inside the layer: its adapter's headers and Qt.
target_link_libraries(lexmora_test_support PUBLIC lexmora_window lexmora_platform_internals GTest::gtest GTest::gmock
  PRIVATE lexmora_warnings)
