#include "core/KXMasterField.h"

#include <rapidjson/document.h>

#include <atomic>
#include <cstdint>
#include <cstring>

namespace {

// The rows of a table carry their keys in the same order, so a key sits where it sat in the row read before:
// a read checks that one member and searches the row only when the key is elsewhere or missing. Readers pass
// their keys as literals, so the key's address picks the slot of its position. A slot is only a guess that the
// name check confirms, so a slot left by another table or key, or written by another thread, is harmless.
constexpr std::size_t kSlotBits = 8;
std::atomic<rapidjson::SizeType> s_positions[std::size_t{1} << kSlotBits];

std::atomic<rapidjson::SizeType>& positionSlot(const char* key) {
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    return s_positions[(address * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits)];
}

bool isNamed(const rapidjson::Value& name, const char* key, std::size_t keyLength) {
    return name.GetStringLength() == keyLength && std::memcmp(name.GetString(), key, keyLength) == 0;
}

const rapidjson::Value* findMember(const rapidjson::Value& row, const char* key) {
    if (!row.IsObject()) return nullptr;
    const std::size_t keyLength = std::strlen(key);
    std::atomic<rapidjson::SizeType>& slot = positionSlot(key);
    const rapidjson::SizeType guess = slot.load(std::memory_order_relaxed);
    if (guess < row.MemberCount()) {
        const auto member = row.MemberBegin() + guess;
        if (isNamed(member->name, key, keyLength)) return &member->value;
    }
    const auto found = row.FindMember(rapidjson::StringRef(key, keyLength));
    if (found == row.MemberEnd()) return nullptr;
    slot.store(static_cast<rapidjson::SizeType>(found - row.MemberBegin()), std::memory_order_relaxed);
    return &found->value;
}

}  // namespace

namespace KXMasterField {

int readInt(const rapidjson::Value& row, const char* key) {
    const rapidjson::Value* value = findMember(row, key);
    return value && value->IsInt() ? value->GetInt() : -1;
}

bool readBool(const rapidjson::Value& row, const char* key) {
    const rapidjson::Value* value = findMember(row, key);
    return value && value->IsTrue();
}

void readText(const rapidjson::Value& row, const char* key, std::string& field) {
    const rapidjson::Value* value = findMember(row, key);
    if (value && value->IsString()) field.assign(value->GetString(), value->GetStringLength());
}

}  // namespace KXMasterField
