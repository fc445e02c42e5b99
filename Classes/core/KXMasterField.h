#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>

// The field readers of every master-data loader. A master row's integer is -1 whenever its key is missing or
// holds anything but an integer; records rely on that to tell a missing key from a zero.
namespace KXMasterField {

int readInt(const rapidjson::Value& row, const char* key);
bool readBool(const rapidjson::Value& row, const char* key);
// Leaves the field as it was when the key is missing or not a string.
void readText(const rapidjson::Value& row, const char* key, std::string& field);

// The file holds plain integers; a narrower field keeps the truncated value.
template <typename T>
void read(const rapidjson::Value& row, const char* key, T& field) {
    field = static_cast<T>(readInt(row, key));
}

}  // namespace KXMasterField
