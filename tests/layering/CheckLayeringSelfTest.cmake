cmake_minimum_required(VERSION 3.25)
# Runs the layering check on a small tree with one upward include of every kind next to allowed ones: each upward
# include is reported, no allowed one is, and the check fails; the same tree without them passes.
#   cmake -DCHECK=<CheckLayering.cmake> -DWORK=<scratch directory> -P CheckLayeringSelfTest.cmake
file(REMOVE_RECURSE ${WORK})

function(write path text)
    file(WRITE ${WORK}/${path} "${text}\n")
endfunction()

function(run_check out_code out_text)
    execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -DCOMPILE_COMMANDS=${WORK}/build/compile_commands.json
                            -P ${CHECK}
                    RESULT_VARIABLE code OUTPUT_VARIABLE text ERROR_VARIABLE text)
    set(${out_code} ${code} PARENT_SCOPE)
    set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

# The build gives the game its own folder and the platform's as include directories, the platform only its own.
write(build/compile_commands.json "[
{
  \"directory\": \"${WORK}/build\",
  \"command\": \"c++ -I${WORK}/Classes -I${WORK}/platform/engine/.. -c ${WORK}/Classes/Main.cpp\",
  \"file\": \"${WORK}/Classes/Main.cpp\"
},
{
  \"directory\": \"${WORK}/build\",
  \"command\": \"c++ -I${WORK}/platform -c ${WORK}/platform/engine/Main.cpp\",
  \"file\": \"${WORK}/platform/engine/Main.cpp\"
}
]")

# The headers the includes below name; an include resolves only to a file that is there.
foreach(header Classes/core/KXJson.h Classes/shell/KXMenu.h Classes/shell/KXUtil.h Classes/camp/KXCastle.h
               Classes/camp/KXTileMap.h Classes/Hero/HeroUtil.h Classes/LayoutClasses.h platform/engine/base/Ref.h
               tools/runner/RunnerHost.h tests/support/TempDirectory.h Classes/Battle/Sim/KXBattleMap.h
               Classes/Battle/Screens/KXBattleMenuLayer.h Classes/Battle/Screens/KXUIHistoryLayer.h
               Classes/Battle/View/KXBattleMapLayer.h Classes/camp/KXHeroCamp.h Classes/camp/KXMainGameLayer.h
               Classes/shell/KXRootScene.h platform/engine/ui/Label.h platform/engine/notify/NotificationCenter.h)
    write(${header} "#pragma once")
endforeach()

set(allowed
    "Classes/core/Fine.cpp|#include \"core/KXJson.h\"\n#include <vector>\n#include \"engine/base/Ref.h\"\n#include \"KXJson.h\""
    "Classes/shell/Fine.cpp|#include \"core/KXJson.h\"\n#include <shell/KXMenu.h>\n#include \"../core/KXJson.h\""
    "Classes/camp/Fine.cpp|#include \"shell/KXMenu.h\"\n#include \"Hero/HeroUtil.h\"\n#include \"LayoutClasses.h\""
    "platform/engine/Fine.cpp|#include \"engine/base/Ref.h\"\n#include <Poco/Exception.h>\n#include \"base/Ref.h\""
    "Classes/Battle/Sim/Fine.cpp|#include \"Battle/Sim/KXBattleMap.h\"\n#include \"core/KXJson.h\"\n#include \"engine/base/Ref.h\"\n#include \"engine/notify/NotificationCenter.h\"\n#include <rapidjson/document.h>\n#include \"KXBattleMap.h\""
    "Classes/Battle/View/Fine.cpp|#include \"Battle/Sim/KXBattleMap.h\"\n#include \"shell/KXMenu.h\""
    "Classes/Battle/Screens/Fine.cpp|#include \"Battle/View/KXBattleMapLayer.h\"\n#include \"camp/KXMainGameLayer.h\""
    "Classes/Hero/HeroController.cpp|#include \"camp/KXHeroCamp.h\"")
set(upward
    "Classes/core/QuotedShell.cpp|#include \"shell/KXMenu.h\""
    "Classes/core/AngledCamp.h|#include <camp/KXCastle.h>"
    "Classes/core/StepsUp.cpp|#  include \"../Hero/HeroUtil.h\""
    "Classes/core/StepsThroughCore.cpp|#include \"core/../shell/KXUtil.h\""
    "Classes/core/StepsOutOfTheTree.cpp|#include \"../../Classes/shell/KXUtil.h\""
    "Classes/core/TopOfClasses.cpp|#include \"LayoutClasses.h\""
    "Classes/core/ThroughAMacro.cpp|#define KX_HEADER \"core/KXJson.h\"\n#include KX_HEADER"
    "Classes/core/OtherSuffix.cc|#include \"shell/KXMenu.h\""
    "Classes/shell/Subsystem.cpp|#include \"Hero/HeroUtil.h\""
    "Classes/shell/AngledSubsystem.h|#include <camp/KXCastle.h>"
    "Classes/shell/StepsThroughShell.cpp|#include \"shell/../camp/KXTileMap.h\""
    "Classes/camp/Tool.cpp|#include \"../../tools/runner/RunnerHost.h\""
    "Classes/camp/Test.cpp|#include <tests/support/TempDirectory.h>"
    "platform/engine/Core.cpp|#include \"core/KXJson.h\""
    "platform/engine/AngledShell.h|#include <shell/KXMenu.h>"
    "platform/engine/Tool.cpp|#include \"../../tools/runner/RunnerHost.h\""
    "platform/host/ClassesPath.cpp|#include \"../../Classes/camp/KXCastle.h\""
    "Classes/Battle/Sim/Screen.cpp|#include \"Battle/Screens/KXBattleMenuLayer.h\""
    "Classes/Battle/Sim/AngledShell.h|#include <shell/KXRootScene.h>"
    "Classes/Battle/Sim/EngineUi.cpp|#include \"engine/ui/Label.h\""
    "Classes/Battle/Sim/View.cpp|#include \"../View/KXBattleMapLayer.h\""
    "Classes/Battle/View/Screen.cpp|#include \"Battle/Screens/KXBattleMenuLayer.h\""
    "Classes/camp/Battle.cpp|#include \"Battle/Sim/KXBattleMap.h\""
    "Classes/camp/AngledBattle.h|#include <Battle/Screens/KXUIHistoryLayer.h>"
    "Classes/Hero/HeroDataManager.cpp|#include \"camp/KXHeroCamp.h\""
    "Classes/Hero/HeroUtilSteps.h|#include \"../camp/KXHeroCamp.h\"")
foreach(entry ${allowed} ${upward})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 path)
    list(GET parts 1 text)
    write(${path} "${text}")
endforeach()

set(failures)
run_check(code text)
if(code EQUAL 0)
    list(APPEND failures "the check passed a tree with upward includes")
endif()
foreach(entry ${upward})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 path)
    if(NOT text MATCHES "${path}: ")
        list(APPEND failures "not reported: ${path}")
    endif()
endforeach()
foreach(entry ${allowed})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 path)
    if(text MATCHES "${path}: ")
        list(APPEND failures "reported though allowed: ${path}")
    endif()
endforeach()

foreach(entry ${upward})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 path)
    file(REMOVE ${WORK}/${path})
endforeach()
run_check(code text)
if(NOT code EQUAL 0)
    list(APPEND failures "the check failed a tree without upward includes: ${text}")
endif()

if(failures)
    string(REPLACE ";" "\n" failures "${failures}")
    message(FATAL_ERROR "${failures}")
endif()
