# Sources of a library: every .cpp below the given folders, so adding a file needs no CMake edit.
function(emberfall_glob_sources out)
    set(all)
    foreach(dir ${ARGN})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
        list(APPEND all ${found})
    endforeach()
    set(${out} ${all} PARENT_SCOPE)
endfunction()

# One GoogleTest program per test folder: emberfall_add_test(name SOURCES_DIR dir LIBS ...)
function(emberfall_add_test name)
    cmake_parse_arguments(T "" "DIR" "LIBS;ENVIRONMENT" ${ARGN})
    if(NOT T_DIR)
        set(T_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    file(GLOB srcs CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
    if(NOT srcs)
        message(STATUS "test ${name}: no sources yet")
        return()
    endif()
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE ${T_LIBS} emberfall_testsupport GTest::gtest GTest::gmock)
    target_compile_definitions(${name} PRIVATE
        EMBERFALL_RESOURCES_DIR="${EMBERFALL_RESOURCES_DIR}"
        EMBERFALL_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
    # ENVIRONMENT: VAR=value entries for this program's tests only (e.g. sanitizer options it needs).
    if(T_ENVIRONMENT)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ENVIRONMENT "${T_ENVIRONMENT}")
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
    endif()
    # Each case above runs in a process of its own; the whole program once more in one process, so that state
    # one case leaves behind for the next fails too.
    add_test(NAME ${name}_pass_in_one_process COMMAND ${name})
    set_tests_properties(${name}_pass_in_one_process PROPERTIES TIMEOUT 1800 LABELS whole_program)
    if(T_ENVIRONMENT)
        set_tests_properties(${name}_pass_in_one_process PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
    endif()
endfunction()

# Every sub-folder with a CMakeLists.txt is added, so parallel work never edits a shared list.
function(emberfall_add_subdirs)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child ${children})
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()

# A test program that starts the real JVM in-process (one VM per process) with the Java host classes on its
# class path. Without a JDK's libjvm or without javac its tests skip themselves. LeakSanitizer's final scan
# faults on the JVM's reserved memory, so callers turn leak detection off for these programs only.
function(emberfall_jvm_test target)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/platform/host/jvm/InProcessJvm.cpp)
    target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
    set(jar "")
    if(TARGET emberfall_host_jar)
        get_target_property(jar emberfall_host_jar JAR_FILE)
        add_dependencies(${target} emberfall_host_jar)
    endif()
    set(jvm "")
    if(JAVA_JVM_LIBRARY)
        set(jvm ${JAVA_JVM_LIBRARY})
    endif()
    target_compile_definitions(${target} PRIVATE EMBERFALL_HOST_JAR="${jar}" EMBERFALL_JVM_LIBRARY="${jvm}")
endfunction()
