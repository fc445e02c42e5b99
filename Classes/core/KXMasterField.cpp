#include "core/KXMasterField.h"

#include <rapidjson/document.h>

namespace {

const rapidjson::Value* findMember(const rapidjson::Value& row, const char* key) {
    if (!row.IsObject()) return nullptr;
    auto it = row.FindMember(key);
    return it == row.MemberEnd() ? nullptr : &it->value;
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
