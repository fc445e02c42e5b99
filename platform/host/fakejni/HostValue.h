#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace fakejni {

using StringArray = std::vector<std::string>;

// A Java value as the in-process host sees it: nothing (a void result), boolean, int, long, float, String,
// String[] or null. These are all the types that cross the game's host boundary.
using HostValue = std::variant<std::monostate, bool, int32_t, int64_t, float, std::string, StringArray, std::nullptr_t>;

// A host method by its exact strings, e.g. {"com/brightmoor/emberfall/KXDevice", "getTimeZone", "()I"}.
struct MethodKey {
    std::string classPath;
    std::string name;
    std::string signature;

    bool operator<(const MethodKey& other) const;
    bool operator==(const MethodKey& other) const;
};

struct HostCall {
    MethodKey method;
    std::vector<HostValue> arguments;
};

// The type codes of a method signature, one per parameter ("Z", "I", "J", "F", "Ljava/lang/String;",
// "[Ljava/lang/String;", ...) and the result's ("V" for none). Empty for a malformed signature.
struct SignatureTypes {
    std::vector<std::string> parameters;
    std::string result;
};
std::optional<SignatureTypes> parseSignature(const std::string& signature);

// The value as the given type code holds it (an int widened to a long, null for an object), or empty when it
// does not fit.
std::optional<HostValue> fitValue(const HostValue& value, const std::string& typeCode);
// What a type code holds when nothing was said: false, 0, "" for a String, an empty array, nothing for void.
HostValue zeroValue(const std::string& typeCode);

// Readable forms for call logs and failure messages: "getPriceById(\"gem_1\")", true, 12L, 1.5f, null.
std::string describe(const HostValue& value);
std::string describe(const HostCall& call);

}  // namespace fakejni
