/*
 * Implements the part of JNI that the engine needs, in plain C++. A call enters through a function
 * table, finds its State from the JNIEnv or JavaVM pointer, checks references and the pending
 * exception, and for static methods converts the arguments, asks the HostRegistry and converts the
 * answer back. Objects, method ids and lent characters are owned by the State, and their addresses
 * serve as the JNI handles. Misuse of JNI aborts with a message, while errors a Java program could
 * catch become the pending exception. Table slots without an implementation abort with their name,
 * or are null if reserved.
 */
#include "fakejni/FakeJavaVM.h"

#include <Poco/UnicodeConverter.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>
#include <utility>

namespace fakejni {

namespace {

// The position of a name is the slot's index in the JNIEnv table, so the included list has to keep
// the order of jni.h.
const char* const kSlotNames[] = {
#include "fakejni/JniSlotNames.inc"
};
// The table is a struct of nothing but pointers, so its size divided by a pointer's size is the
// number of slots.
constexpr std::size_t kSlotCount = sizeof(JNINativeInterface_) / sizeof(void*);
static_assert(std::size(kSlotNames) == kSlotCount, "the slot names do not match this jni.h");

const char* const kStringClass = "java/lang/String";
const std::string kStringCode = "Ljava/lang/String;";
const std::string kStringArrayCode = "[Ljava/lang/String;";

// What stands behind a jobject. The kind decides which fields count, and an element without a
// value is a Java null, which differs from an empty string.
struct Object {
    enum class Kind { Class, String, StringArray, Throwable };
    Kind kind;
    std::string name;     // the class path of a class or a throwable
    std::u16string text;  // a string's characters, a throwable's message
    std::vector<std::optional<std::u16string>> elements;
};

// Kept as texts rather than as an Object, so a raised exception adds no local reference until
// ExceptionOccurred asks for one.
struct PendingException {
    std::string className;
    std::string message;
};

// Strings are held in UTF-16 as in Java. A character beyond U+FFFF takes two units, so
// GetStringLength counts 2 for it and GetStringUTFLength counts 4.
std::u16string toUtf16(const std::string& text) {
    Poco::UTF16String converted;
    Poco::UnicodeConverter::convert(text, converted);
    return std::u16string(converted.begin(), converted.end());
}

std::string toUtf8(const std::u16string& text) {
    std::string converted;
    Poco::UnicodeConverter::convert(reinterpret_cast<const Poco::UTF16Char*>(text.data()), text.size(), converted);
    return converted;
}

// For errors in how the caller uses JNI. It ends the process, so callers need no path for a
// return.
[[noreturn]] void fail(const char* function, const std::string& problem) {
    std::fprintf(stderr, "fake JNI: %s: %s\n", function, problem.c_str());
    std::abort();
}

}  // namespace

// The env has to stay the first member: stateOf casts the JNIEnv pointer back to the block to
// reach the state behind it.
struct EnvBlock {
    JNIEnv_ env;
    FakeJavaVM::State* state;
};

// Laid out like EnvBlock and for the same reason, with the JavaVM first.
struct VmBlock {
    JavaVM_ vm;
    FakeJavaVM::State* state;
};

// Everything one VM knows. The mutex covers just the thread fields; objects, ids, characters and
// the pending exception are used without a lock.
struct FakeJavaVM::State {
    explicit State(HostRegistry& r) : registry(r), creator(std::this_thread::get_id()) {}

    EnvBlock envBlock{};
    VmBlock vmBlock{};
    HostRegistry& registry;
    // Owns the objects, keyed by their own address, which is also the jobject handed out. Erasing
    // an entry ends the reference.
    std::unordered_map<const void*, std::unique_ptr<Object>> objects;
    // The keys sit behind pointers so that a jmethodID, which is such a pointer, stays valid for
    // the life of the VM.
    std::map<MethodKey, std::unique_ptr<MethodKey>> methodIds;
    std::map<const void*, std::vector<char>> heldChars;
    std::optional<PendingException> pending;

    mutable std::mutex threadsMutex;
    // The thread that builds the VM starts out attached and is tracked by a flag, apart from the
    // set of threads that attach later.
    std::thread::id creator;
    bool creatorAttached = true;
    std::set<std::thread::id> attached;

    // The address is read before ownership moves into the map; moving the pointer leaves the
    // object where it is.
    jobject add(std::unique_ptr<Object> object) {
        jobject ref = reinterpret_cast<jobject>(object.get());
        objects.emplace(object.get(), std::move(object));
        return ref;
    }
    jobject newString(std::u16string text) {
        auto object = std::make_unique<Object>(Object{Object::Kind::String, kStringClass, std::move(text), {}});
        return add(std::move(object));
    }
    // Any reference that is not in the map ends the run, so using one after DeleteLocalRef shows
    // up at once.
    Object& live(jobject ref, const char* function) {
        auto it = objects.find(ref);
        if (it == objects.end()) fail(function, "the reference is not a live local reference (deleted already?)");
        return *it->second;
    }
    // Null gets its own message here, before the map is searched. Callers name the kind they need,
    // so a class passed as a string is caught.
    Object& live(jobject ref, Object::Kind kind, const char* function) {
        if (!ref) fail(function, "null reference");
        Object& object = live(ref, function);
        if (object.kind != kind) fail(function, "the reference is of another kind");
        return object;
    }
    // JNI allows only the exception and release calls while an exception is pending.
    void requireNoException(const char* function) const {
        if (pending) fail(function, "called with a Java exception pending (" + pending->className + ")");
    }
    // A second raise replaces the first, so at most one exception is pending.
    void raise(std::string className, std::string message) {
        pending = PendingException{std::move(className), std::move(message)};
    }
    // A zero-terminated copy of the characters, held until released.
    template <typename T>
    const T* hold(const T* data, std::size_t count) {
        // One extra element of zeros is the terminator: three jchars take (3 + 1) x 2 = 8 bytes.
        std::vector<char> bytes((count + 1) * sizeof(T), 0);
        std::memcpy(bytes.data(), data, count * sizeof(T));
        // Moving a vector keeps its buffer, so this address is still right once the map owns the
        // bytes.
        const void* key = bytes.data();
        heldChars.emplace(key, std::move(bytes));
        return static_cast<const T*>(key);
    }
    // Finds the characters by address alone. Releasing them twice, or passing a pointer that was
    // not lent out, aborts.
    void release(const void* chars, const char* function) {
        if (heldChars.erase(chars) == 0) fail(function, "the characters are not held");
    }
    bool isAttached() const {
        std::lock_guard<std::mutex> lock(threadsMutex);
        const auto self = std::this_thread::get_id();
        return (self == creator && creatorAttached) || attached.count(self) != 0;
    }
};

namespace {

using State = FakeJavaVM::State;

State& stateOf(JNIEnv* env) {
    return *reinterpret_cast<EnvBlock*>(env)->state;
}
State& stateOf(JavaVM* vm) {
    return *reinterpret_cast<VmBlock*>(vm)->state;
}

// --- The invocation interface ---

jint JNICALL destroyJavaVM(JavaVM*) {
    // Nothing is freed here, because the State belongs to the FakeJavaVM object and goes with it.
    return JNI_OK;
}

// Attaching twice changes nothing. Threads share one env, and with it the local references and the
// pending exception, unlike a real VM, where both belong to a thread.
jint JNICALL attachCurrentThread(JavaVM* vm, void** penv, void*) {
    State& state = stateOf(vm);
    {
        std::lock_guard<std::mutex> lock(state.threadsMutex);
        if (std::this_thread::get_id() == state.creator) {
            state.creatorAttached = true;
        } else {
            state.attached.insert(std::this_thread::get_id());
        }
    }
    *penv = &state.envBlock.env;
    return JNI_OK;
}

// Takes back the attachment mark alone; references made by the thread stay live until
// DeleteLocalRef.
jint JNICALL detachCurrentThread(JavaVM* vm) {
    State& state = stateOf(vm);
    std::lock_guard<std::mutex> lock(state.threadsMutex);
    if (std::this_thread::get_id() == state.creator) {
        state.creatorAttached = false;
    } else {
        state.attached.erase(std::this_thread::get_id());
    }
    return JNI_OK;
}

// The output is cleared first, so a caller finds null on either error. The version is tested
// before the attachment, so a detached thread asking for too new a version gets JNI_EVERSION.
jint JNICALL getEnv(JavaVM* vm, void** penv, jint version) {
    State& state = stateOf(vm);
    *penv = nullptr;
    if (version > JNI_VERSION_1_6) return JNI_EVERSION;
    if (!state.isAttached()) return JNI_EDETACHED;
    *penv = &state.envBlock.env;
    return JNI_OK;
}

// --- Classes, methods, references, exceptions ---

jint JNICALL getVersion(JNIEnv*) {
    return JNI_VERSION_1_6;
}

// String is known without being registered, since arrays of strings need it. A successful look-up
// makes a new local reference even for the same class, and the caller has to delete it.
jclass JNICALL findClass(JNIEnv* env, const char* name) {
    State& state = stateOf(env);
    state.requireNoException("FindClass");
    if (std::strcmp(name, kStringClass) != 0 && !state.registry.hasClass(name)) {
        state.raise("java/lang/NoClassDefFoundError", name);
        return nullptr;
    }
    return static_cast<jclass>(state.add(std::make_unique<Object>(Object{Object::Kind::Class, name, {}, {}})));
}

// The class path comes from the class object, so the method is looked up in exactly the class the
// caller found.
jmethodID JNICALL getStaticMethodID(JNIEnv* env, jclass clazz, const char* name, const char* signature) {
    State& state = stateOf(env);
    state.requireNoException("GetStaticMethodID");
    const Object& classObject = state.live(clazz, Object::Kind::Class, "GetStaticMethodID");
    MethodKey key{classObject.name, name, signature};
    if (!state.registry.has(key)) {
        state.raise("java/lang/NoSuchMethodError", std::string(name) + signature);
        return nullptr;
    }
    // The first look-up leaves an empty slot here to be filled; later ones find it full and return
    // the same id.
    auto& id = state.methodIds[key];
    if (!id) id = std::make_unique<MethodKey>(key);
    return reinterpret_cast<jmethodID>(id.get());
}

// Null is accepted and ignored. There is no test for a pending exception, because clean-up has to
// work while one is pending.
void JNICALL deleteLocalRef(JNIEnv* env, jobject ref) {
    if (!ref) return;
    State& state = stateOf(env);
    state.live(ref, "DeleteLocalRef");
    state.objects.erase(ref);
}

// Does not clear the exception. Each call makes a new throwable reference, which the caller has to
// delete apart from calling ExceptionClear.
jthrowable JNICALL exceptionOccurred(JNIEnv* env) {
    State& state = stateOf(env);
    if (!state.pending) return nullptr;
    auto object = std::make_unique<Object>(
        Object{Object::Kind::Throwable, state.pending->className, toUtf16(state.pending->message), {}});
    return static_cast<jthrowable>(state.add(std::move(object)));
}

// Printing also clears the exception, so a check after this call finds nothing pending.
void JNICALL exceptionDescribe(JNIEnv* env) {
    State& state = stateOf(env);
    if (!state.pending) return;
    std::fprintf(stderr, "Exception in the fake host: %s: %s\n", state.pending->className.c_str(),
                 state.pending->message.c_str());
    state.pending.reset();
}

void JNICALL exceptionClear(JNIEnv* env) {
    stateOf(env).pending.reset();
}

jboolean JNICALL exceptionCheck(JNIEnv* env) {
    return stateOf(env).pending ? JNI_TRUE : JNI_FALSE;
}

// --- Strings ---

jstring JNICALL newString(JNIEnv* env, const jchar* chars, jsize length) {
    State& state = stateOf(env);
    state.requireNoException("NewString");
    // The length decides how much is copied, so the characters need no terminator and may contain
    // zeros.
    return static_cast<jstring>(state.newString(std::u16string(reinterpret_cast<const char16_t*>(chars), length)));
}

jsize JNICALL getStringLength(JNIEnv* env, jstring text) {
    State& state = stateOf(env);
    state.requireNoException("GetStringLength");
    return static_cast<jsize>(state.live(text, Object::Kind::String, "GetStringLength").text.size());
}

// The caller gets a copy, so it stays valid even if the string reference is deleted first, until
// ReleaseStringChars.
const jchar* JNICALL getStringChars(JNIEnv* env, jstring text, jboolean* isCopy) {
    State& state = stateOf(env);
    state.requireNoException("GetStringChars");
    const std::u16string& chars = state.live(text, Object::Kind::String, "GetStringChars").text;
    if (isCopy) *isCopy = JNI_TRUE;
    return state.hold(reinterpret_cast<const jchar*>(chars.data()), chars.size());
}

// The string argument is ignored; the characters' address says what to release.
void JNICALL releaseStringChars(JNIEnv* env, jstring, const jchar* chars) {
    stateOf(env).release(chars, "ReleaseStringChars");
}

// A null text gives a null string and raises nothing.
jstring JNICALL newStringUTF(JNIEnv* env, const char* utf) {
    State& state = stateOf(env);
    state.requireNoException("NewStringUTF");
    if (!utf) return nullptr;
    return static_cast<jstring>(state.newString(toUtf16(utf)));
}

// Counts bytes without a terminator: "é" has length 1 in GetStringLength and 2 here.
jsize JNICALL getStringUTFLength(JNIEnv* env, jstring text) {
    State& state = stateOf(env);
    state.requireNoException("GetStringUTFLength");
    return static_cast<jsize>(toUtf8(state.live(text, Object::Kind::String, "GetStringUTFLength").text).size());
}

// The converted text is local to this call, so the lent characters have to be the held copy.
const char* JNICALL getStringUTFChars(JNIEnv* env, jstring text, jboolean* isCopy) {
    State& state = stateOf(env);
    state.requireNoException("GetStringUTFChars");
    const std::string utf = toUtf8(state.live(text, Object::Kind::String, "GetStringUTFChars").text);
    if (isCopy) *isCopy = JNI_TRUE;
    return state.hold(utf.data(), utf.size());
}

void JNICALL releaseStringUTFChars(JNIEnv* env, jstring, const char* chars) {
    stateOf(env).release(chars, "ReleaseStringUTFChars");
}

// --- String arrays ---

std::optional<std::u16string> elementValue(State& state, jobject value, const char* function) {
    // Reads the text out of the reference, so an array keeps its own copy and the caller may
    // delete the string afterwards.
    if (!value) return std::nullopt;
    return state.live(value, Object::Kind::String, function).text;
}

jobjectArray JNICALL newObjectArray(JNIEnv* env, jsize length, jclass elementClass, jobject initial) {
    State& state = stateOf(env);
    state.requireNoException("NewObjectArray");
    if (state.live(elementClass, Object::Kind::Class, "NewObjectArray").name != kStringClass) {
        fail("NewObjectArray", "only String arrays cross the host boundary");
    }
    // A negative length is an error Java code could catch, so it becomes an exception, while a
    // wrong element class aborts above.
    if (length < 0) {
        state.raise("java/lang/NegativeArraySizeException", std::to_string(length));
        return nullptr;
    }
    auto array = std::make_unique<Object>(Object{Object::Kind::StringArray, "[Ljava/lang/String;", {}, {}});
    // The initial value is read once and copied into each slot; a null one leaves them null.
    array->elements.assign(static_cast<std::size_t>(length), elementValue(state, initial, "NewObjectArray"));
    return static_cast<jobjectArray>(state.add(std::move(array)));
}

jsize JNICALL getArrayLength(JNIEnv* env, jarray array) {
    State& state = stateOf(env);
    state.requireNoException("GetArrayLength");
    return static_cast<jsize>(state.live(array, Object::Kind::StringArray, "GetArrayLength").elements.size());
}

// The element slot, or null with the VM's exception pending when the index is out of range.
std::optional<std::u16string>* elementAt(State& state, jobjectArray array, jsize index, const char* function) {
    // A bad reference aborts, but a bad index raises. For three elements the valid indices are 0
    // to 2.
    auto& elements = state.live(array, Object::Kind::StringArray, function).elements;
    if (index < 0 || static_cast<std::size_t>(index) >= elements.size()) {
        state.raise("java/lang/ArrayIndexOutOfBoundsException", std::to_string(index));
        return nullptr;
    }
    return &elements[static_cast<std::size_t>(index)];
}

jobject JNICALL getObjectArrayElement(JNIEnv* env, jobjectArray array, jsize index) {
    State& state = stateOf(env);
    state.requireNoException("GetObjectArrayElement");
    auto* element = elementAt(state, array, index, "GetObjectArrayElement");
    // Null can mean a bad index or a null element; an exception is pending just in the first case.
    if (!element || !*element) return nullptr;
    // The string is a new reference for each read, so a loop over an array has to delete them as
    // it goes.
    return state.newString(**element);
}

void JNICALL setObjectArrayElement(JNIEnv* env, jobjectArray array, jsize index, jobject value) {
    State& state = stateOf(env);
    state.requireNoException("SetObjectArrayElement");
    auto* element = elementAt(state, array, index, "SetObjectArrayElement");
    // With a bad index the value is not looked at, and the exception from elementAt stays pending.
    if (element) *element = elementValue(state, value, "SetObjectArrayElement");
}

// --- Static calls ---

HostValue objectArgument(State& state, jobject ref, const std::string& typeCode, const char* function) {
    // Null passes as null whatever the declared type.
    if (!ref) return nullptr;
    Object& object = state.live(ref, function);
    if (typeCode == kStringCode && object.kind == Object::Kind::String) return toUtf8(object.text);
    if (typeCode == kStringArrayCode && object.kind == Object::Kind::StringArray) {
        StringArray texts;
        // The host's array has no place for null elements, so they arrive as empty strings.
        for (const auto& element : object.elements) texts.push_back(element ? toUtf8(*element) : std::string());
        return texts;
    }
    fail(function, "an argument of type " + typeCode + " is not a " + typeCode);
}

bool isObjectCode(const std::string& typeCode) {
    return typeCode == kStringCode || typeCode == kStringArrayCode;
}

// Called before an argument is read, because skipping a variadic argument of unknown size is
// impossible.
void requireSupported(const std::string& typeCode, const char* function) {
    if (typeCode != "Z" && typeCode != "I" && typeCode != "J" && typeCode != "F" && !isObjectCode(typeCode)) {
        fail(function, "the type " + typeCode + " does not cross the host boundary");
    }
}

// A va_list can be read just once and in order, so the signature's types decide how far each step
// moves.
std::vector<HostValue> readArguments(State& state, const std::vector<std::string>& types, va_list args,
                                     const char* function) {
    std::vector<HostValue> values;
    for (const std::string& type : types) {
        requireSupported(type, function);
        if (type == "Z") {
            // A jboolean passed through "..." is promoted to int and has to be read as one.
            values.emplace_back(va_arg(args, int) != JNI_FALSE);
        } else if (type == "I") {
            values.emplace_back(static_cast<int32_t>(va_arg(args, jint)));
        } else if (type == "J") {
            values.emplace_back(static_cast<int64_t>(va_arg(args, jlong)));
        } else if (type == "F") {
            // A float passed through "..." arrives as a double; reading it as a float would be
            // undefined.
            values.emplace_back(static_cast<float>(va_arg(args, double)));
        } else {
            values.push_back(objectArgument(state, va_arg(args, jobject), type, function));
        }
    }
    return values;
}

// The same conversion for the array form. A jvalue is a union without promotion, so each member is
// read in its own type.
std::vector<HostValue> readArguments(State& state, const std::vector<std::string>& types, const jvalue* args,
                                     const char* function) {
    std::vector<HostValue> values;
    for (std::size_t i = 0; i < types.size(); ++i) {
        const std::string& type = types[i];
        requireSupported(type, function);
        if (type == "Z") {
            values.emplace_back(args[i].z != JNI_FALSE);
        } else if (type == "I") {
            values.emplace_back(static_cast<int32_t>(args[i].i));
        } else if (type == "J") {
            values.emplace_back(static_cast<int64_t>(args[i].j));
        } else if (type == "F") {
            values.emplace_back(static_cast<float>(args[i].f));
        } else {
            values.push_back(objectArgument(state, args[i].l, type, function));
        }
    }
    return values;
}

// Checks the call against the method, reads the arguments and answers from the registry; a JavaException of
// the answer becomes the pending exception and the call answers zero. `kind` is the result code the call
// form expects ('L' for any object).
template <typename ArgumentSource>
HostValue invoke(JNIEnv* env, jclass clazz, jmethodID id, ArgumentSource args, char kind, const char* function) {
    State& state = stateOf(env);
    state.requireNoException(function);
    if (!id) fail(function, "null method id");
    const MethodKey& key = *reinterpret_cast<const MethodKey*>(id);
    // An id is a plain pointer to a key, so the class is compared to catch an id used with another
    // class.
    if (state.live(clazz, Object::Kind::Class, function).name != key.classPath) {
        fail(function, "the method id belongs to " + key.classPath);
    }
    const SignatureTypes types = *parseSignature(key.signature);
    // A String and a String array are both objects to JNI, so "[" counts as "L". A method ending
    // in ")I" called through the Boolean form aborts below.
    const char resultKind = types.result[0] == '[' ? 'L' : types.result[0];
    if (resultKind != kind) fail(function, "called on " + key.name + key.signature + " of another result type");
    std::vector<HostValue> arguments = readArguments(state, types.parameters, args, function);
    // A JavaException is turned into JNI's form here; other C++ exceptions are not caught by this
    // function.
    try {
        return state.registry.call(key, arguments);
    } catch (const JavaException& exception) {
        state.raise(exception.className(), exception.what());
        return zeroValue(types.result);
    }
}

// Makes a new local reference for a text or an array of texts, which the caller has to delete.
// Another value, such as null, gives a null reference and no entry in the map.
jobject objectResult(JNIEnv* env, const HostValue& value) {
    State& state = stateOf(env);
    if (const auto* text = std::get_if<std::string>(&value)) return state.newString(toUtf16(*text));
    if (const auto* texts = std::get_if<StringArray>(&value)) {
        auto array = std::make_unique<Object>(Object{Object::Kind::StringArray, "[Ljava/lang/String;", {}, {}});
        for (const std::string& text : *texts) array->elements.emplace_back(toUtf16(text));
        return state.add(std::move(array));
    }
    return nullptr;
}

// std::get throws if the answer holds another type, so this and the three converters below rely on
// the registry's answer fitting the signature.
jboolean booleanResult(JNIEnv*, const HostValue& value) {
    return std::get<bool>(value) ? JNI_TRUE : JNI_FALSE;
}
jint intResult(JNIEnv*, const HostValue& value) {
    return std::get<int32_t>(value);
}
jlong longResult(JNIEnv*, const HostValue& value) {
    return std::get<int64_t>(value);
}
jfloat floatResult(JNIEnv*, const HostValue& value) {
    return std::get<float>(value);
}

// The value is dropped, but the call still goes through invoke for its checks and a possible
// exception.
void JNICALL callStaticVoidMethodV(JNIEnv* env, jclass clazz, jmethodID id, va_list args) {
    invoke(env, clazz, id, args, 'V', "CallStaticVoidMethodV");
}

void JNICALL callStaticVoidMethodA(JNIEnv* env, jclass clazz, jmethodID id, const jvalue* args) {
    invoke(env, clazz, id, args, 'V', "CallStaticVoidMethodA");
}

// A Java exception does not leave invoke as a C++ one, so va_end is reached and the exception
// waits as pending.
void JNICALL callStaticVoidMethod(JNIEnv* env, jclass clazz, jmethodID id, ...) {
    va_list args;
    va_start(args, id);
    invoke(env, clazz, id, args, 'V', "CallStaticVoidMethod");
    va_end(args);
}

// The three call forms of one result type.
#define FAKEJNI_STATIC_CALLS(Name, Type, kind, convert)                                                   \
    Type JNICALL callStatic##Name##MethodV(JNIEnv* env, jclass clazz, jmethodID id, va_list args) {       \
        return convert(env, invoke(env, clazz, id, args, kind, "CallStatic" #Name "MethodV"));            \
    }                                                                                                     \
    Type JNICALL callStatic##Name##MethodA(JNIEnv* env, jclass clazz, jmethodID id, const jvalue* args) { \
        return convert(env, invoke(env, clazz, id, args, kind, "CallStatic" #Name "MethodA"));            \
    }                                                                                                     \
    Type JNICALL callStatic##Name##Method(JNIEnv* env, jclass clazz, jmethodID id, ...) {                 \
        va_list args;                                                                                     \
        va_start(args, id);                                                                               \
        Type result = convert(env, invoke(env, clazz, id, args, kind, "CallStatic" #Name "Method"));      \
        va_end(args);                                                                                     \
        return result;                                                                                    \
    }

// The code and the converter have to agree: 'I' lets just int methods through invoke, and
// intResult then reads an int32_t.
FAKEJNI_STATIC_CALLS(Boolean, jboolean, 'Z', booleanResult)
FAKEJNI_STATIC_CALLS(Int, jint, 'I', intResult)
FAKEJNI_STATIC_CALLS(Long, jlong, 'J', longResult)
FAKEJNI_STATIC_CALLS(Float, jfloat, 'F', floatResult)
FAKEJNI_STATIC_CALLS(Object, jobject, 'L', objectResult)
#undef FAKEJNI_STATIC_CALLS

// --- The tables ---

[[noreturn]] void missingSlot(std::size_t index) {
    std::fprintf(stderr, "fake JNI: JNIEnv function %s (slot %zu) is not implemented by the fake host\n",
                 kSlotNames[index], index);
    std::abort();
}

// A table slot receives no index, so one function is made per slot, with the number fixed at
// compile time for the message.
template <std::size_t Index>
void missing() {
    missingSlot(Index);
}

// Expands the index sequence into one function address per slot, so thunk 5 reports slot 5.
template <std::size_t... Index>
std::array<void (*)(), sizeof...(Index)> missingThunks(std::index_sequence<Index...>) {
    return {&missing<Index>...};
}

// Begins with a table that reports every unreserved slot as missing, then puts the real functions
// over their slots. To support another JNI function, write it and assign it here.
JNINativeInterface_ makeEnvTable() {
    const auto thunks = missingThunks(std::make_index_sequence<kSlotCount>());
    // The slots have many function types, so they are filled as plain pointers and copied over the
    // struct as bytes.
    void* slots[kSlotCount];
    for (std::size_t i = 0; i < kSlotCount; ++i) {
        // Reserved slots hold no function in JNI, so they stay null.
        slots[i] = std::strncmp(kSlotNames[i], "reserved", 8) == 0 ? nullptr : reinterpret_cast<void*>(thunks[i]);
    }
    JNINativeInterface_ table;
    std::memcpy(&table, slots, sizeof table);
    table.GetVersion = getVersion;
    table.FindClass = findClass;
    table.ExceptionOccurred = exceptionOccurred;
    table.ExceptionDescribe = exceptionDescribe;
    table.ExceptionClear = exceptionClear;
    table.ExceptionCheck = exceptionCheck;
    table.DeleteLocalRef = deleteLocalRef;
    table.GetStaticMethodID = getStaticMethodID;
    table.CallStaticVoidMethod = callStaticVoidMethod;
    table.CallStaticVoidMethodV = callStaticVoidMethodV;
    table.CallStaticVoidMethodA = callStaticVoidMethodA;
    table.CallStaticBooleanMethod = callStaticBooleanMethod;
    table.CallStaticBooleanMethodV = callStaticBooleanMethodV;
    table.CallStaticBooleanMethodA = callStaticBooleanMethodA;
    table.CallStaticIntMethod = callStaticIntMethod;
    table.CallStaticIntMethodV = callStaticIntMethodV;
    table.CallStaticIntMethodA = callStaticIntMethodA;
    table.CallStaticLongMethod = callStaticLongMethod;
    table.CallStaticLongMethodV = callStaticLongMethodV;
    table.CallStaticLongMethodA = callStaticLongMethodA;
    table.CallStaticFloatMethod = callStaticFloatMethod;
    table.CallStaticFloatMethodV = callStaticFloatMethodV;
    table.CallStaticFloatMethodA = callStaticFloatMethodA;
    table.CallStaticObjectMethod = callStaticObjectMethod;
    table.CallStaticObjectMethodV = callStaticObjectMethodV;
    table.CallStaticObjectMethodA = callStaticObjectMethodA;
    table.NewString = newString;
    table.GetStringLength = getStringLength;
    table.GetStringChars = getStringChars;
    table.ReleaseStringChars = releaseStringChars;
    table.NewStringUTF = newStringUTF;
    table.GetStringUTFLength = getStringUTFLength;
    table.GetStringUTFChars = getStringUTFChars;
    table.ReleaseStringUTFChars = releaseStringUTFChars;
    table.GetArrayLength = getArrayLength;
    table.NewObjectArray = newObjectArray;
    table.GetObjectArrayElement = getObjectArrayElement;
    table.SetObjectArrayElement = setObjectArrayElement;
    return table;
}

// Starts from zeros, which leaves the reserved slots null. Attaching as a daemon is the same as a
// plain attach here.
JNIInvokeInterface_ makeInvokeTable() {
    JNIInvokeInterface_ table{};
    table.DestroyJavaVM = destroyJavaVM;
    table.AttachCurrentThread = attachCurrentThread;
    table.DetachCurrentThread = detachCurrentThread;
    table.GetEnv = getEnv;
    table.AttachCurrentThreadAsDaemon = attachCurrentThread;
    return table;
}

// One pair of tables serves all fake VMs; what differs between VMs lies in the blocks that point
// to them.
const JNINativeInterface_ kEnvTable = makeEnvTable();
const JNIInvokeInterface_ kInvokeTable = makeInvokeTable();

}  // namespace

// The state lives on the heap and holds both blocks, so the pointers back to it and those given to
// callers stay valid if the owning pointer moves.
FakeJavaVM::FakeJavaVM(HostRegistry& registry) : m_state(std::make_unique<State>(registry)) {
    m_state->envBlock.env.functions = &kEnvTable;
    m_state->envBlock.state = m_state.get();
    m_state->vmBlock.vm.functions = &kInvokeTable;
    m_state->vmBlock.state = m_state.get();
}

// Defined here because destroying the state needs its full type, which this source file defines.
FakeJavaVM::~FakeJavaVM() = default;

// The pointer is valid as long as this object lives, so it must not stay installed afterwards.
JavaVM* FakeJavaVM::javaVM() {
    return &m_state->vmBlock.vm;
}

JNIEnv* FakeJavaVM::env() {
    return &m_state->envBlock.env;
}

HostRegistry& FakeJavaVM::registry() {
    return m_state->registry;
}

// Counts classes, strings, arrays and throwables alike. Comparing the number before and after a
// call shows references it did not delete.
int FakeJavaVM::liveLocalReferences() const {
    return static_cast<int>(m_state->objects.size());
}

// Above 0 means that some GetStringChars or GetStringUTFChars still lacks its release.
int FakeJavaVM::heldStringChars() const {
    return static_cast<int>(m_state->heldChars.size());
}

// The creating thread is left out, so this is 0 again once the other threads have detached.
int FakeJavaVM::attachedThreads() const {
    std::lock_guard<std::mutex> lock(m_state->threadsMutex);
    return static_cast<int>(m_state->attached.size());
}

bool FakeJavaVM::exceptionPending() const {
    return m_state->pending.has_value();
}

}  // namespace fakejni
