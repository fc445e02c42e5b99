cmake_minimum_required(VERSION 3.25)
# Runs the layering check on a small tree with one upward include of every kind next to allowed ones: each upward
# include is reported, no allowed one is, and the check fails; the same tree without them passes.
#   cmake -DCHECK=<CheckLayering.cmake> -DWORK=<scratch directory> -P CheckLayeringSelfTest.cmake
file(REMOVE_RECURSE ${WORK})

function(write path text)
    file(WRITE ${WORK}/${path} "${text}\n")
endfunction()

function(run_check out_code out_text)
    execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECK} RESULT_VARIABLE code OUTPUT_VARIABLE text
                    ERROR_VARIABLE text)
    set(${out_code} ${code} PARENT_SCOPE)
    set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

set(allowed
    "Classes/core/Fine.cpp|#include \"core/KXJson.h\"\n#include <vector>\n#include \"engine/base/Ref.h\""
    "Classes/shell/Fine.cpp|#include \"core/KXJson.h\"\n#include <shell/KXMenu.h>"
    "Classes/camp/Fine.cpp|#include \"shell/KXMenu.h\"\n#include \"Hero/HeroUtil.h\""
    "platform/engine/Fine.cpp|#include \"engine/base/Ref.h\"\n#include <Poco/Exception.h>"
    "Classes/Battle/Sim/Fine.cpp|#include \"Battle/Sim/KXBattleMap.h\"\n#include \"core/KXJson.h\"\n#include \"engine/base/Ref.h\"\n#include \"engine/notify/NotificationCenter.h\"\n#include <rapidjson/document.h>\n#include <vector>"
    "Classes/Battle/View/Fine.cpp|#include \"Battle/Sim/KXBattleMap.h\"\n#include \"shell/KXMenu.h\""
    "Classes/Battle/Screens/Fine.cpp|#include \"Battle/View/KXBattleMapLayer.h\"\n#include \"camp/KXMainGameLayer.h\""
    "Classes/Hero/HeroController.cpp|#include \"camp/KXHeroCamp.h\"")
set(upward
    "Classes/core/QuotedShell.cpp|#include \"shell/KXMenu.h\""
    "Classes/core/AngledCamp.h|#include <camp/KXCastle.h>"
    "Classes/core/StepsUp.cpp|#  include \"../Hero/HeroUtil.h\""
    "Classes/shell/Subsystem.cpp|#include \"Hero/HeroUtil.h\""
    "Classes/shell/AngledSubsystem.h|#include <camp/KXCastle.h>"
    "platform/engine/Core.cpp|#include \"core/KXJson.h\""
    "platform/engine/AngledShell.h|#include <shell/KXMenu.h>"
    "platform/host/ClassesPath.cpp|#include \"../../Classes/camp/KXCastle.h\""
    "Classes/Battle/Sim/Screen.cpp|#include \"Battle/Screens/KXBattleMenuLayer.h\""
    "Classes/Battle/Sim/AngledShell.h|#include <shell/KXRootScene.h>"
    "Classes/Battle/Sim/EngineUi.cpp|#include \"engine/ui/Label.h\""
    "Classes/Battle/Sim/View.cpp|#include \"Battle/View/KXBattleMapLayer.h\""
    "Classes/Battle/View/Screen.cpp|#include \"Battle/Screens/KXBattleMenuLayer.h\""
    "Classes/camp/Battle.cpp|#include \"Battle/Sim/KXBattleMap.h\""
    "Classes/camp/AngledBattle.h|#include <Battle/Screens/KXUIHistoryLayer.h>"
    "Classes/Hero/HeroDataManager.cpp|#include \"camp/KXHeroCamp.h\""
    "Classes/Hero/HeroUtil.h|#include \"../camp/KXHeroCamp.h\"")
foreach(entry ${allowed} ${upward})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 path)
    list(GET parts 1 text)
    write(${path} "${text}")
endforeach()
file(MAKE_DIRECTORY ${WORK}/Classes/Hero)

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
