# opx_add_module(<name> [PUBLIC <libraries>] [PRIVATE <libraries>] [EXCLUDE <regex>])
#
# A static library of every source under src/ that EXCLUDE does not match. Its users see inc/ only.
function(opx_add_module name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXCLUDE" "PUBLIC;PRIVATE")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} src/*.cpp)
    if(arg_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX ${arg_EXCLUDE})
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC inc PRIVATE src)
    target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
endfunction()

# opx_add_tests(<program> <folder> <libraries>...)
#
# A GoogleTest program of the sources directly in <folder>. It may include the module's private headers.
function(opx_add_tests program folder)
    if(NOT OPX_TESTS)
        return()
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    add_executable(${program} ${sources})
    target_include_directories(${program} PRIVATE src)
    target_link_libraries(${program} PRIVATE ${ARGN} TestSupport GTest::gmock GTest::gtest_main)
    # Code that decodes JPEG XR looks for its helper program beside the binary that it is linked into.
    add_dependencies(${program} jxr-decoder)
    add_custom_command(TARGET ${program} POST_BUILD
                       COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:jxr-decoder>
                               $<TARGET_FILE_DIR:${program}>/$<TARGET_FILE_NAME:jxr-decoder>)
    gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                         PROPERTIES LABELS ${program})
endfunction()

# opx_add_program(<name> SOURCES <files> LIBRARIES <libraries>)
#
# A program that is put at the top of the build folder, where the scripts look for it.
function(opx_add_program name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES")
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
endfunction()
