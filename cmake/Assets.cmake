# Assets.cmake — the plug-in's resource folder, bin/Pelagor: 23 pictures and the head model, made at build
# time by tools/assetgen. The generator is a native program built with the host's own compiler as a project
# of its own, because the Windows builds cross-compile and cannot run what they compile; its configure step
# clears the compiler and toolchain variables of the environment so that nothing of the cross build leaks in.
# Its build step runs on every build (a no-op when nothing changed) and the pictures are made again only when
# the generator itself was rebuilt, that is when its sources changed. Every build makes the same bytes.
include(ExternalProject)

set(TANNIX_ASSET_DIR ${CMAKE_BINARY_DIR}/bin/Pelagor)
set(TANNIX_ASSET_MANIFEST ${CMAKE_BINARY_DIR}/assetgen/face-manifest.txt)
set(TANNIX_ASSETGEN ${CMAKE_BINARY_DIR}/assetgen/build/assetgen)

ExternalProject_Add(assetgen_native
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools/assetgen
    PREFIX ${CMAKE_BINARY_DIR}/assetgen
    BINARY_DIR ${CMAKE_BINARY_DIR}/assetgen/build
    CONFIGURE_COMMAND ${CMAKE_COMMAND} -E env --unset=CC --unset=CXX --unset=CFLAGS --unset=CXXFLAGS
        --unset=LDFLAGS --unset=CMAKE_TOOLCHAIN_FILE
        ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR> -G ${CMAKE_GENERATOR} -DCMAKE_BUILD_TYPE=Release
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR>
    BUILD_ALWAYS TRUE
    BUILD_BYPRODUCTS ${TANNIX_ASSETGEN}
    INSTALL_COMMAND "")

set(tannix_asset_files ${TANNIX_ASSET_DIR}/face.3ds)
foreach(number RANGE 1 23)
    list(APPEND tannix_asset_files ${TANNIX_ASSET_DIR}/Pelagor${number}.jpg)
endforeach()

add_custom_command(
    OUTPUT ${tannix_asset_files} ${TANNIX_ASSET_MANIFEST}
    COMMAND ${TANNIX_ASSETGEN} ${TANNIX_ASSET_DIR} ${TANNIX_ASSET_MANIFEST}
    DEPENDS ${TANNIX_ASSETGEN} assetgen_native
    COMMENT "Generating the Pelagor pictures and face.3ds"
    VERBATIM)
add_custom_target(tannix_assets ALL DEPENDS ${tannix_asset_files} ${TANNIX_ASSET_MANIFEST})

# Every program that reads the folder at run time brings it along, so that building one target alone in a
# fresh build folder gives a program that starts.
function(tannix_reads_assets)
    foreach(target ${ARGN})
        add_dependencies(${target} tannix_assets)
    endforeach()
endfunction()
