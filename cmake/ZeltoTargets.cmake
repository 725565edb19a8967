# Shared compile settings for every zelto target.
function(zelto_target_settings target)
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII
        QT_NO_CAST_TO_ASCII
        QT_NO_CAST_FROM_BYTEARRAY
        QT_NO_URL_CAST_FROM_STRING
        QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
        QT_NO_KEYWORDS
        QT_NO_FOREACH
        QT_STRICT_ITERATORS
        QT_USE_QSTRINGBUILDER)
    # A result that is dropped (an error nobody sees) does not build.
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers
        -Werror=unused-result)
endfunction()

# zelto_expose_folders(<target> <folder>...): makes the given folders of src/ (and nothing else
# of src/) includable by the target and by whatever links it, under their paths from src/
# ("platform/youtube/youtube_client.h"). Each target gets an include root of its own in the
# build tree holding links to just its folders, so a header of a target that is not linked
# is not found: an include that points the wrong way fails to build.
function(zelto_expose_folders target)
    set(root ${PROJECT_BINARY_DIR}/include_roots/${target})
    # Made anew at each configure, so a folder a target stopped exposing is out of reach at once
    # (removing the root removes the links, never what they point at).
    file(REMOVE_RECURSE ${root})
    foreach(folder IN LISTS ARGN)
        if(NOT EXISTS ${PROJECT_SOURCE_DIR}/src/${folder})
            message(FATAL_ERROR "${target} exposes src/${folder}, which does not exist")
        endif()
        get_filename_component(parent ${root}/${folder} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    endforeach()
    target_include_directories(${target} PUBLIC ${root})
endfunction()

# The folder of src/ that the calling CMakeLists.txt builds.
function(zelto_current_folder out)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    set(${out} ${folder} PARENT_SCOPE)
endfunction()

# zelto_add_library(<name> SOURCES ... LIBS ... [EXPOSE <subfolder>...]): a static library of
# the app's logic. It exposes its own folder, or only the listed subfolders of it when a
# nested folder belongs to another library.
function(zelto_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;EXPOSE" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    zelto_current_folder(folder)
    if(ARG_EXPOSE)
        list(TRANSFORM ARG_EXPOSE PREPEND ${folder}/)
        zelto_expose_folders(${name} ${ARG_EXPOSE})
    else()
        zelto_expose_folders(${name} ${folder})
    endif()
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    zelto_target_settings(${name})
    # The app's QML module declares some of these types as its own (QML_FOREIGN).
    qt_extract_metatypes(${name})
endfunction()

# zelto_add_test(<name> SOURCES ... LIBS ... [LABELS ...]): a QTest executable registered with CTest.
function(zelto_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test zelto_test_support ${ARG_LIBS})
    zelto_target_settings(${name})
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${ARG_LABELS}"
        ENVIRONMENT "ZELTO_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR};ZELTO_TEST_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()
