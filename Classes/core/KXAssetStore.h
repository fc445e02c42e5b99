#pragma once

#include <string>

// Writes downloaded assets into the download directory. A file appears whole or not at all: plain files go
// through a synced temporary file that is renamed into place, and an archive is checked entry by entry (method,
// encryption, sizes within the limits, no two entries of one flat name) before anything is written, then
// unpacked into the staging folder and renamed into place only when every entry inflated to its announced
// size and checksum. A refused or failed archive leaves the old files as they were.
class KXAssetStore {
public:
    explicit KXAssetStore(std::string directory);

    // The name is relative to the directory and already checked (KXAssetURLList::isSafeName); its folders are
    // created inside the directory.
    bool savePlainFile(const std::string& name, const std::string& body) const;
    // False with the reason (for the log) when the archive is refused or could not be unpacked.
    bool unpackArchive(const std::string& bytes, std::string& reason) const;

    // Deletes the file of the name's last path component and, for an image, its copies under the other image
    // extensions: a new icon.webp removes icon.png, icon.jpeg and icon.jpg.
    void removeDuplicateImages(const std::string& name) const;

    static std::string lastPathComponent(const std::string& name);

private:
    std::string stagingFolder() const;
    void clearStagingFolder() const;

    std::string m_directory;
};
