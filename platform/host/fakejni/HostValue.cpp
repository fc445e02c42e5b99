#include "fakejni/HostValue.h"

#include <sstream>
#include <tuple>

namespace fakejni {

namespace {

const std::string kStringCode = "Ljava/lang/String;";
const std::string kStringArrayCode = "[Ljava/lang/String;";

// Reads one field type at pos; empty on a malformed type.
std::string readTypeCode(const std::string& signature, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < signature.size() && signature[pos] == '[') ++pos;
    if (pos >= signature.size()) return std::string();
    const char c = signature[pos];
    if (c == 'L') {
        const std::size_t end = signature.find(';', pos);
        if (end == std::string::npos) return std::string();
        pos = end + 1;
    } else if (std::string("ZBCSIJFD").find(c) != std::string::npos) {
        ++pos;
    } else {
        return std::string();
    }
    return signature.substr(start, pos - start);
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

bool MethodKey::operator<(const MethodKey& other) const {
    return std::tie(classPath, name, signature) < std::tie(other.classPath, other.name, other.signature);
}

bool MethodKey::operator==(const MethodKey& other) const {
    return classPath == other.classPath && name == other.name && signature == other.signature;
}

std::optional<SignatureTypes> parseSignature(const std::string& signature) {
    if (signature.empty() || signature[0] != '(') return std::nullopt;
    SignatureTypes types;
    std::size_t pos = 1;
    while (pos < signature.size() && signature[pos] != ')') {
        std::string code = readTypeCode(signature, pos);
        if (code.empty()) return std::nullopt;
        types.parameters.push_back(code);
    }
    if (pos >= signature.size()) return std::nullopt;
    ++pos;
    if (pos < signature.size() && signature[pos] == 'V') {
        types.result = "V";
        ++pos;
    } else {
        types.result = readTypeCode(signature, pos);
        if (types.result.empty()) return std::nullopt;
    }
    if (pos != signature.size()) return std::nullopt;
    return types;
}

std::optional<HostValue> fitValue(const HostValue& value, const std::string& typeCode) {
    if (typeCode == "V" && std::holds_alternative<std::monostate>(value)) return value;
    if (typeCode == "Z" && std::holds_alternative<bool>(value)) return value;
    if (typeCode == "I" && std::holds_alternative<int32_t>(value)) return value;
    if (typeCode == "J") {
        if (std::holds_alternative<int64_t>(value)) return value;
        if (const auto* i = std::get_if<int32_t>(&value)) return HostValue(static_cast<int64_t>(*i));
    }
    if (typeCode == "F" && std::holds_alternative<float>(value)) return value;
    const bool isObject = !typeCode.empty() && (typeCode[0] == 'L' || typeCode[0] == '[');
    if (isObject && std::holds_alternative<std::nullptr_t>(value)) return value;
    if (typeCode == kStringCode && std::holds_alternative<std::string>(value)) return value;
    if (typeCode == kStringArrayCode && std::holds_alternative<StringArray>(value)) return value;
    return std::nullopt;
}

HostValue zeroValue(const std::string& typeCode) {
    if (typeCode == "Z") return false;
    if (typeCode == "I") return int32_t{0};
    if (typeCode == "J") return int64_t{0};
    if (typeCode == "F") return 0.0f;
    if (typeCode == kStringCode) return std::string();
    if (typeCode == kStringArrayCode) return StringArray();
    if (!typeCode.empty() && typeCode != "V") return nullptr;
    return std::monostate();
}

std::string describe(const HostValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "void"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int32_t i) const { return std::to_string(i); }
        std::string operator()(int64_t l) const { return std::to_string(l) + "L"; }
        std::string operator()(float f) const {
            std::ostringstream out;
            out << f << "f";
            return out.str();
        }
        std::string operator()(const std::string& s) const { return quoted(s); }
        std::string operator()(const StringArray& array) const {
            std::string out = "{";
            for (std::size_t i = 0; i < array.size(); ++i) out += (i ? ", " : "") + quoted(array[i]);
            return out + "}";
        }
        std::string operator()(std::nullptr_t) const { return "null"; }
    };
    return std::visit(Visitor(), value);
}

std::string describe(const HostCall& call) {
    std::string out = call.method.name + "(";
    for (std::size_t i = 0; i < call.arguments.size(); ++i) out += (i ? ", " : "") + describe(call.arguments[i]);
    return out + ")";
}

}  // namespace fakejni
