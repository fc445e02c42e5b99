cmake_minimum_required(VERSION 3.25)
# Checks that includes point down the layers: Classes/core (services) below Classes/shell (screens and widgets)
# below the game's subsystems (every other folder and file of Classes/), platform/ below all of Classes/, and
# nothing of the game or the platform reaching into the tools, tests, benchmarks or fuzz targets.
#   cmake -DROOT=<source tree> -DCOMPILE_COMMANDS=<build>/compile_commands.json -P CheckLayering.cmake
# Each include is resolved as the compiler resolves it: a quoted one against the including file's folder first,
# then against the include directories the build gives the sources of that folder (read from the compile
# commands); the path found is normalised, and its folder says which layer it belongs to. An include the build's
# directories do not find is still looked for under Classes/, platform/ and the root, so that one that only
# compiles by accident is caught as well. An include written through a macro cannot be checked and is refused.
# Prints one line per include that breaks a rule and fails when there is any.
if(NOT ROOT)
    message(FATAL_ERROR "CheckLayering: pass -DROOT=<source tree>")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

set(kSourcePatterns *.h *.hh *.hpp *.hxx *.ipp *.inl *.inc *.h.in *.c *.cc *.cpp *.cxx *.mm)
set(kCheckedFolders Classes platform)

# The rules: files below the first prefix may include, of the guarded folders, only files below the listed
# prefixes (comma-separated), and none below the prefixes of the optional third field. The longest prefix that
# holds a file is its rule. Files outside the guarded folders (the standard library, Poco, headers the build
# generates) are never judged. Inside the game: the battle's simulation is a library of its own (it reaches only
# core and the engine's base types and notifications), the battle's views never reach its screens, the camp never
# reaches the battle, and the hero model never reaches the camp.
set(kGuardedFolders Classes/ platform/ tools/ tests/ bench/ fuzz/)
set(kRules
    "Classes/|Classes/,platform/"
    "Classes/shell/|Classes/shell/,Classes/core/,platform/"
    "Classes/core/|Classes/core/,platform/"
    "Classes/Battle/Sim/|Classes/Battle/Sim/,Classes/core/,platform/engine/base/,platform/engine/notify/"
    "Classes/Battle/View/|Classes/,platform/|Classes/Battle/Screens/"
    "Classes/camp/|Classes/,platform/|Classes/Battle/"
    "Classes/Hero/HeroData|Classes/,platform/|Classes/camp/"
    "Classes/Hero/HeroUtil|Classes/,platform/|Classes/camp/"
    "platform/|platform/")

# Include directories per source folder, from the compile commands.
if(COMPILE_COMMANDS)
    file(STRINGS ${COMPILE_COMMANDS} entries REGEX "^[ \t]*\"(command|file)\"[ \t]*:")
    set(flags)
    foreach(entry ${entries})
        if(entry MATCHES "^[ \t]*\"command\"")
            string(REGEX MATCHALL "(-I|-isystem |-iquote )[^ \"]+" flags "${entry}")
        elseif(entry MATCHES "\"file\"[ \t]*:[ \t]*\"([^\"]+)\"")
            get_filename_component(folder "${CMAKE_MATCH_1}" DIRECTORY)
            foreach(flag ${flags})
                string(REGEX REPLACE "^(-I|-isystem |-iquote )" "" dir "${flag}")
                get_filename_component(dir "${dir}" ABSOLUTE)
                list(APPEND "dirs_${folder}" "${dir}")
            endforeach()
            list(REMOVE_DUPLICATES "dirs_${folder}")
            set(flags)
        endif()
    endforeach()
endif()

# The include directories of the nearest folder at or above `folder` that the build compiles sources in.
function(include_dirs_of folder out)
    while(NOT DEFINED "dirs_${folder}" AND NOT folder STREQUAL ROOT)
        get_filename_component(parent "${folder}" DIRECTORY)
        if(parent STREQUAL folder)
            break()
        endif()
        set(folder "${parent}")
    endwhile()
    set(${out} "${dirs_${folder}}" PARENT_SCOPE)
endfunction()

# The file an include names, relative to ROOT, or empty when it resolves to nothing inside the tree.
function(resolve include quoted fromFolder dirs out)
    set(candidates ${dirs} ${ROOT}/Classes ${ROOT}/platform ${ROOT})
    if(quoted)
        list(PREPEND candidates "${fromFolder}")
    endif()
    set(found "")
    foreach(dir ${candidates})
        get_filename_component(path "${dir}/${include}" ABSOLUTE)
        if(EXISTS "${path}" AND NOT IS_DIRECTORY "${path}")
            file(RELATIVE_PATH found ${ROOT} ${path})
            break()
        endif()
    endforeach()
    if(found MATCHES "^\\.\\./")
        set(found "")
    endif()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(starts_with_any text prefixes out)
    set(${out} FALSE PARENT_SCOPE)
    foreach(prefix ${prefixes})
        string(FIND "${text}" "${prefix}" at)
        if(at EQUAL 0)
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
    endforeach()
endfunction()

# The prefixes a file below `relative` may include, and those it may not: the rule with the longest prefix that
# holds it.
function(rule_for relative outAllowed outDenied)
    set(best "")
    set(bestAllowed "")
    set(bestDenied "")
    foreach(rule ${kRules})
        string(REPLACE "|" ";" fields "${rule}")
        list(GET fields 0 from)
        list(GET fields 1 allowed)
        set(denied "")
        list(LENGTH fields count)
        if(count GREATER 2)
            list(GET fields 2 denied)
        endif()
        string(FIND "${relative}" "${from}" at)
        string(LENGTH "${from}" length)
        string(LENGTH "${best}" bestLength)
        if(at EQUAL 0 AND length GREATER bestLength)
            set(best "${from}")
            string(REPLACE "," ";" bestAllowed "${allowed}")
            string(REPLACE "," ";" bestDenied "${denied}")
        endif()
    endforeach()
    set(${outAllowed} "${bestAllowed}" PARENT_SCOPE)
    set(${outDenied} "${bestDenied}" PARENT_SCOPE)
endfunction()

set(files)
foreach(folder ${kCheckedFolders})
    set(globs)
    foreach(p ${kSourcePatterns})
        list(APPEND globs ${ROOT}/${folder}/${p})
    endforeach()
    file(GLOB_RECURSE found ${globs})
    list(APPEND files ${found})
endforeach()
list(SORT files)

set(violations 0)
foreach(file ${files})
    file(RELATIVE_PATH shown ${ROOT} ${file})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
    if(NOT lines)
        continue()
    endif()
    get_filename_component(fromFolder "${file}" DIRECTORY)
    include_dirs_of("${fromFolder}" dirs)
    rule_for("${shown}" allowed denied)
    foreach(line ${lines})
        if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
            set(quoted TRUE)
        elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
            set(quoted FALSE)
        elseif(line MATCHES "^[ \t]*#[ \t]*include([ \t]|$)")
            message("${shown}: includes through a macro: ${line}")
            math(EXPR violations "${violations} + 1")
            continue()
        else()
            continue()
        endif()
        set(include "${CMAKE_MATCH_1}")
        resolve("${include}" ${quoted} "${fromFolder}" "${dirs}" target)
        if(NOT target)
            continue()
        endif()
        starts_with_any("${target}" "${kGuardedFolders}" guarded)
        starts_with_any("${target}" "${allowed}" fine)
        starts_with_any("${target}" "${denied}" forbidden)
        if(guarded AND (NOT fine OR forbidden))
            message("${shown}: includes ${include} (${target})")
            math(EXPR violations "${violations} + 1")
        endif()
    endforeach()
endforeach()

if(violations GREATER 0)
    message(FATAL_ERROR "${violations} include(s) break the layering")
endif()
message("includes point down the layers")
