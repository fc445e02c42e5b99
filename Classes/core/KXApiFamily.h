#pragma once

#include <string>
#include <vector>

#include "core/KXApi.h"

// What the request families share: the path of a type with a value from outside appended or filled in, the
// bodies of one text, and the arrays of ids.
namespace kxapi {

// The table's path of the type, then the value encoded so it stays one segment or one query value.
std::string pathWithValue(int type, const std::string& value);
// The first "%s" or "%d" of the pattern replaced by the value, cut to limit - 1 characters as the fixed buffers
// of the server's path patterns are.
std::string formatPattern(const std::string& pattern, const std::string& value, std::size_t limit);
// {"<key>":"<text>"}.
std::string textBody(const std::string& key, const std::string& text);
// The named array of the ids that are not empty, as a fragment to splice into a body.
std::string idArray(const std::string& name, const std::vector<std::string>& ids);

// A request on the type's own path and method.
void send(int type, const std::string& body, engine::Ref* target, KXApi::SEL_ApiResponse callback);

}  // namespace kxapi
