#pragma once

#include <map>
#include <string>

namespace engine {

// The engine's key-value store. Values are typed on the way in; a read of another type converts the stored
// text the way String converts text, never failing. Changes reach the file in the writable path at flush()
// and when the store is torn down; the file is replaced through a temporary file and a rename, so a process
// killed mid-write leaves the previous file intact.
class UserDefault {
public:
    // Follows the writable path: when it changed since the store was loaded, the store flushes and reloads
    // from the file under the new path.
    static UserDefault* getInstance();
    // Flushes, then tears the store down.
    static void destroyInstance();

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = std::string()) const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key) const { return m_values.count(key) != 0; }
    void deleteValueForKey(const std::string& key);

    // Writes the store when it changed; false when the file could not be written.
    bool flush();
    // Forgets every key and deletes the file.
    void reset();

    // "" while there is no writable path: the store then lives in memory only.
    const std::string& filePath() const { return m_filePath; }
    static std::string filePathForWritablePath(const std::string& writablePath);
    static constexpr const char* kFileName = "engine_preferences.kvs";

private:
    struct Entry {
        char type;  // 'b', 'i', 'f', 'd' or 's'
        std::string text;
    };

    explicit UserDefault(std::string filePath);
    void load();
    void set(const std::string& key, char type, std::string text);
    const Entry* find(const std::string& key) const;

    std::string m_filePath;
    std::map<std::string, Entry> m_values;
    bool m_dirty = false;
};

}  // namespace engine
