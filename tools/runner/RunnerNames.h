#pragma once

#include <string>

namespace runner {

// What the numbers of a run stand for, in the words the trace and the options use.

// The request family of a request kind ("asset list" for 265); empty for a kind the game does not know.
std::string requestName(int type);

// The role of a home button ("shop" for 7777, "battle-log" for 7785); empty for another tag.
std::string homeButtonRole(int tag);
// The tag of a home button named by its role or by its tag written out; 0 when it names none.
int homeButtonTag(const std::string& roleOrTag);
// "  attack       77779\n  shop         7777\n...": every home button, for the help.
std::string homeButtonList();

// A battle's load code ("loaded", "opponent logged in") and the result state of the matched battle screen.
std::string loadCodeMeaning(int code);
std::string resultStateMeaning(int state);

}  // namespace runner
