# Checks a built libgame.so for the developer menu's symbols and the development address.
#   cmake -DSOURCE=<tree> -DBUILD=<release build dir> -DADDRESS=<admin address> -DEXPECT=absent -P CheckReleaseBuild.cmake
#   cmake -DLIBRARY=<libgame.so> -DADDRESS=<admin address> -DEXPECT=present -P CheckReleaseBuild.cmake
# With BUILD, the library is first built there: configured as a release build when the directory is new, and
# refused when an existing one is not a release build without the menu.
set(kMenuSymbols "KXDebugLayer|UserIDPicker|KXCardViewDebugLayer|KXHeroViewDebugLayer|KXDebugStory")

if(BUILD)
    if(NOT EXISTS ${BUILD}/CMakeCache.txt)
        execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -DCMAKE_BUILD_TYPE=Release
                                -DEMBERFALL_TESTS=OFF -DEMBERFALL_BENCH=OFF -DEMBERFALL_DEVELOPER_MENU=OFF
                        RESULT_VARIABLE configured OUTPUT_QUIET)
        if(NOT configured EQUAL 0)
            message(FATAL_ERROR "configuring the release build in ${BUILD} failed")
        endif()
    endif()
    file(STRINGS ${BUILD}/CMakeCache.txt buildType REGEX "^CMAKE_BUILD_TYPE:")
    file(STRINGS ${BUILD}/CMakeCache.txt menu REGEX "^EMBERFALL_DEVELOPER_MENU:")
    if(NOT buildType MATCHES "=Release$" OR menu MATCHES "=(ON|TRUE|1)$")
        message(FATAL_ERROR "${BUILD} is not a release build without the developer menu")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target game -j 4
                    RESULT_VARIABLE built OUTPUT_QUIET)
    if(NOT built EQUAL 0)
        message(FATAL_ERROR "building the release library in ${BUILD} failed")
    endif()
    file(GLOB_RECURSE LIBRARY ${BUILD}/Classes/libgame.so)
endif()
if(NOT EXISTS "${LIBRARY}")
    message(FATAL_ERROR "no library to check: '${LIBRARY}'")
endif()

find_program(NM nm REQUIRED)
execute_process(COMMAND ${NM} -C -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
    message(FATAL_ERROR "nm could not read ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]*(${kMenuSymbols})[^\n]*" menuSymbols "${symbols}")
list(LENGTH menuSymbols symbolCount)
file(STRINGS ${LIBRARY} addresses REGEX ".*${ADDRESS}.*")
list(LENGTH addresses addressCount)
message(STATUS "${LIBRARY}: ${symbolCount} developer-menu symbols, ${addressCount} strings with the address")

if(EXPECT STREQUAL "absent" AND (symbolCount GREATER 0 OR addressCount GREATER 0))
    list(SUBLIST menuSymbols 0 5 shown)
    message(FATAL_ERROR "the release library holds the developer menu: ${shown} ${addresses}")
elseif(EXPECT STREQUAL "present" AND (symbolCount EQUAL 0 OR addressCount EQUAL 0))
    message(FATAL_ERROR "the check finds no developer menu in a development build: it would miss one")
endif()
