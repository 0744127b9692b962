# Drives the four builds from one configure, build and test: each is an ordinary build of this source tree
# with its own preset and build folder (build/linux, build/win32, build/win64, and build/sanitize, the core
# and its tests under the sanitizers), so a developer can also work in any one of them alone.
include(ExternalProject)

foreach(platform linux win32 win64 sanitize)
    ExternalProject_Add(${platform}
        SOURCE_DIR ${CMAKE_SOURCE_DIR}
        BINARY_DIR ${CMAKE_SOURCE_DIR}/build/${platform}
        CONFIGURE_COMMAND ${CMAKE_COMMAND} --preset ${platform} -S ${CMAKE_SOURCE_DIR}
        BUILD_COMMAND ${CMAKE_COMMAND} --build ${CMAKE_SOURCE_DIR}/build/${platform}
        INSTALL_COMMAND ""
        BUILD_ALWAYS TRUE
        USES_TERMINAL_CONFIGURE TRUE
        USES_TERMINAL_BUILD TRUE)
endforeach()

enable_testing()
foreach(platform linux win32 win64 sanitize)
    add_test(NAME ${platform}
        COMMAND ${CMAKE_CTEST_COMMAND} --preset ${platform}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
endforeach()
