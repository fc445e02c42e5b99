#include "fakejni/HostRegistry.h"

#include <cstdio>
#include <cstdlib>

namespace fakejni {

namespace {

std::string describeKey(const MethodKey& method) {
    return method.classPath + "." + method.name + method.signature;
}

}  // namespace

std::string HostRegistry::resultTypeOf(const MethodKey& method) {
    const auto types = parseSignature(method.signature);
    if (!types) throw std::invalid_argument("malformed signature: " + describeKey(method));
    return types->result;
}

HostRegistry::Entry& HostRegistry::define(const MethodKey& method, const std::string& resultType) {
    Entry& entry = m_entries[method];
    entry = Entry();
    entry.resultType = resultType;
    return entry;
}

std::vector<HostValue> HostRegistry::fitted(const MethodKey& method, const std::string& resultType,
                                            std::vector<HostValue> values) const {
    for (HostValue& value : values) {
        auto fit = fitValue(value, resultType);
        if (!fit) throw std::invalid_argument(describe(value) + " does not fit the result of " + describeKey(method));
        value = *fit;
    }
    return values;
}

void HostRegistry::answer(const MethodKey& method, const HostValue& value) {
    answerSequence(method, {value});
}

void HostRegistry::answerDefault(const MethodKey& method) {
    answer(method, zeroValue(resultTypeOf(method)));
}

void HostRegistry::answerSequence(const MethodKey& method, std::vector<HostValue> values) {
    if (values.empty()) throw std::invalid_argument("an empty answer sequence for " + describeKey(method));
    const std::string resultType = resultTypeOf(method);
    std::vector<HostValue> checked = fitted(method, resultType, std::move(values));
    define(method, resultType).sequence = std::move(checked);
}

void HostRegistry::answerWith(const MethodKey& method, Callback callback) {
    define(method, resultTypeOf(method)).callback = std::move(callback);
}

void HostRegistry::answerThrowing(const MethodKey& method, const std::string& message) {
    answerWith(method, [message](const std::vector<HostValue>&) -> HostValue { throw JavaException(message); });
}

void HostRegistry::remove(const MethodKey& method) {
    m_entries.erase(method);
}

void HostRegistry::clear() {
    m_entries.clear();
    m_calls.clear();
}

bool HostRegistry::hasClass(const std::string& classPath) const {
    auto it = m_entries.lower_bound(MethodKey{classPath, "", ""});
    return it != m_entries.end() && it->first.classPath == classPath;
}

HostValue HostRegistry::call(const MethodKey& method, const std::vector<HostValue>& arguments) {
    auto it = m_entries.find(method);
    if (it == m_entries.end()) {
        std::fprintf(stderr, "fake JNI: %s is called but not registered\n", describeKey(method).c_str());
        std::abort();
    }
    m_calls.push_back(HostCall{method, arguments});
    Entry& entry = it->second;
    if (!entry.callback) {
        const HostValue& value = entry.sequence[entry.next];
        if (entry.next + 1 < entry.sequence.size()) ++entry.next;
        return value;
    }
    // Copies: the answer may register methods anew while it runs.
    const std::string resultType = entry.resultType;
    const Callback callback = entry.callback;
    const HostValue value = callback(arguments);
    auto fit = fitValue(value, resultType);
    if (!fit) {
        std::fprintf(stderr, "fake JNI: the answer %s of %s does not fit its result type\n", describe(value).c_str(),
                     describeKey(method).c_str());
        std::abort();
    }
    return *fit;
}

std::vector<HostCall> HostRegistry::callsTo(const std::string& methodName) const {
    std::vector<HostCall> found;
    for (const HostCall& call : m_calls) {
        if (call.method.name == methodName) found.push_back(call);
    }
    return found;
}

}  // namespace fakejni
