#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "fakejni/HostValue.h"

namespace fakejni {

// Thrown by an answer to make the host method throw a Java exception of that class.
class JavaException : public std::runtime_error {
public:
    explicit JavaException(const std::string& message, std::string className = "java/lang/RuntimeException")
        : std::runtime_error(message), m_className(std::move(className)) {}
    const std::string& className() const { return m_className; }

private:
    std::string m_className;
};

// The in-process host: static methods by (class path, name, signature), each with its answer, and a log of
// every call with its decoded arguments. A method that is not registered does not exist, so its look-up
// fails the way a missing Java method does.
class HostRegistry {
public:
    using Callback = std::function<HostValue(const std::vector<HostValue>& arguments)>;

    // Each registration replaces an earlier one of the same method. A value that does not fit the
    // signature's result, or a malformed signature, throws std::invalid_argument.
    void answer(const MethodKey& method, const HostValue& value);
    // The result type's zero value (void, false, 0, "").
    void answerDefault(const MethodKey& method);
    // One value per call in order; the last one answers every later call.
    void answerSequence(const MethodKey& method, std::vector<HostValue> values);
    void answerWith(const MethodKey& method, Callback callback);
    void answerThrowing(const MethodKey& method, const std::string& message);
    void remove(const MethodKey& method);
    void clear();

    bool has(const MethodKey& method) const { return m_entries.count(method) != 0; }
    bool hasClass(const std::string& classPath) const;

    // Logs the call, then answers it. The method must be registered; an answer's JavaException goes through.
    HostValue call(const MethodKey& method, const std::vector<HostValue>& arguments);

    const std::vector<HostCall>& calls() const { return m_calls; }
    // The logged calls of every method of that name, in order.
    std::vector<HostCall> callsTo(const std::string& methodName) const;
    void clearCalls() { m_calls.clear(); }

private:
    struct Entry {
        std::string resultType;
        std::vector<HostValue> sequence;
        std::size_t next = 0;
        Callback callback;
    };

    static std::string resultTypeOf(const MethodKey& method);
    Entry& define(const MethodKey& method, const std::string& resultType);
    std::vector<HostValue> fitted(const MethodKey& method, const std::string& resultType,
                                  std::vector<HostValue> values) const;

    std::map<MethodKey, Entry> m_entries;
    std::vector<HostCall> m_calls;
};

}  // namespace fakejni
