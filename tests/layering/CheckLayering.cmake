cmake_minimum_required(VERSION 3.25)
# Checks that includes point down the layers: Classes/core (services) below Classes/shell (screens and widgets)
# below the game's subsystems (every other folder of Classes/), and platform/ below all of Classes/; then the
# rules inside them (the battle's simulation apart from its screens and views, the camp apart from the battle).
#   cmake -DROOT=<source tree> -P CheckLayering.cmake
# Prints one line per include that points up and fails when there is any. Both the "dir/x.h" and the <dir/x.h>
# forms count, and leading "../" steps are looked through.
if(NOT ROOT)
    message(FATAL_ERROR "CheckLayering: pass -DROOT=<source tree>")
endif()

set(kSourcePatterns *.h *.hpp *.cpp *.c *.inc *.h.in)

# The first folder an include names, after any "../" steps.
function(first_folder include out)
    string(REGEX REPLACE "^(\\./|\\.\\./)+" "" path "${include}")
    string(REGEX MATCH "^[^/]+/" folder "${path}")
    string(REGEX REPLACE "/$" "" folder "${folder}")
    set(${out} "${folder}" PARENT_SCOPE)
endfunction()

function(sources_below dir out)
    set(globs)
    foreach(p ${kSourcePatterns})
        list(APPEND globs ${dir}/${p})
    endforeach()
    file(GLOB_RECURSE found ${globs})
    list(SORT found)
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# The game's subsystems are the folders of Classes/ above the shell.
file(GLOB classesChildren LIST_DIRECTORIES true RELATIVE ${ROOT}/Classes ${ROOT}/Classes/*)
set(subsystems)
foreach(child ${classesChildren})
    if(IS_DIRECTORY ${ROOT}/Classes/${child} AND NOT child STREQUAL "core" AND NOT child STREQUAL "shell")
        list(APPEND subsystems ${child})
    endif()
endforeach()
set(gameFolders core shell ${subsystems})

set(violations 0)

# layer: the name printed; dir: the files checked; forbidden: the folders they may not include.
function(check layer dir forbidden)
    sources_below(${dir} files)
    foreach(file ${files})
        file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
        foreach(line ${lines})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" include "${line}")
            first_folder("${include}" folder)
            set(bad FALSE)
            if(folder AND folder IN_LIST forbidden)
                set(bad TRUE)
            elseif(include MATCHES "(^|/)Classes/" AND "Classes" IN_LIST forbidden)
                set(bad TRUE)
            endif()
            if(bad)
                file(RELATIVE_PATH shown ${ROOT} ${file})
                message("${shown}: ${layer} includes ${include}")
                math(EXPR count "${violations} + 1")
                set(violations ${count} PARENT_SCOPE)
                set(violations ${count})
            endif()
        endforeach()
    endforeach()
endfunction()

check("Classes/core" ${ROOT}/Classes/core "shell;${subsystems}")
check("Classes/shell" ${ROOT}/Classes/shell "${subsystems}")
check("platform" ${ROOT}/platform "Classes;${gameFolders}")

# Rules inside the layers, one line each: name|files|kind|prefixes. Files are globs below ROOT (a folder ending in
# "/" counts with its sub-folders); prefixes are include paths, comma-separated. An "allow" rule lets its files
# include only those of the project's folders; a "deny" rule forbids them. Third-party and standard headers are
# outside every rule.
set(kFolderRules
    "the battle simulation|Classes/Battle/Sim/|allow|Battle/Sim/,core/,engine/base/,engine/notify/"
    "the battle views|Classes/Battle/View/|deny|Battle/Screens/"
    "the camp|Classes/camp/|deny|Battle/"
    "the hero model|Classes/Hero/HeroData*,Classes/Hero/HeroDataManager*,Classes/Hero/HeroUtil*|deny|camp/")
file(GLOB platformFolders LIST_DIRECTORIES true RELATIVE ${ROOT}/platform ${ROOT}/platform/*)
set(projectFolders ${gameFolders} ${platformFolders})

# The include as a path from Classes/ or platform/: "../" steps and a leading Classes/ are looked through.
function(project_path include out)
    string(REGEX REPLACE "^(\\./|\\.\\./)+" "" path "${include}")
    string(REGEX REPLACE "^(.*/)?Classes/" "" path "${path}")
    set(${out} "${path}" PARENT_SCOPE)
endfunction()

function(starts_with_any path prefixes out)
    set(found FALSE)
    foreach(prefix ${prefixes})
        string(FIND "${path}" "${prefix}" at)
        if(at EQUAL 0)
            set(found TRUE)
        endif()
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

foreach(rule ${kFolderRules})
    string(REPLACE "|" ";" fields "${rule}")
    list(GET fields 0 name)
    list(GET fields 1 globs)
    list(GET fields 2 kind)
    list(GET fields 3 prefixes)
    string(REPLACE "," ";" globs "${globs}")
    string(REPLACE "," ";" prefixes "${prefixes}")
    set(files)
    foreach(glob ${globs})
        if(glob MATCHES "/$")
            sources_below(${ROOT}/${glob} found)
        else()
            file(GLOB found ${ROOT}/${glob})
        endif()
        list(APPEND files ${found})
    endforeach()
    list(REMOVE_DUPLICATES files)
    foreach(file ${files})
        file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
        foreach(line ${lines})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" include "${line}")
            project_path("${include}" path)
            first_folder("${path}" folder)
            starts_with_any("${path}" "${prefixes}" listed)
            set(bad FALSE)
            if(kind STREQUAL "allow" AND folder AND folder IN_LIST projectFolders AND NOT listed)
                set(bad TRUE)
            elseif(kind STREQUAL "deny" AND listed)
                set(bad TRUE)
            endif()
            if(bad)
                file(RELATIVE_PATH shown ${ROOT} ${file})
                message("${shown}: ${name} includes ${include}")
                math(EXPR violations "${violations} + 1")
            endif()
        endforeach()
    endforeach()
endforeach()

if(violations GREATER 0)
    message(FATAL_ERROR "${violations} include(s) point up the layers")
endif()
message("includes point down the layers")
