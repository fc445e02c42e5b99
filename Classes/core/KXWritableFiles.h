#pragma once

#include <string>

// Every file the game itself writes or trusts in the writable path (which is also the download directory), in one
// place: the writers take their names from here and the asset download refuses them, so no downloaded file can
// replace the save file, the key-value store, the certificate bundle or the downloader's own bookkeeping. A name made
// from one of them and a further dot part (a temporary "tqd.orz.part", the kept "tqd.orz.unreadable") is the game's
// too, and so is every name under a folder the game owns.
namespace KXWritableFiles {

constexpr const char* kSaveFile = "tqd.orz";
constexpr const char* kUnreadableSaveFile = "tqd.orz.unreadable";
constexpr const char* kCustomFont = "map_bgm";
constexpr const char* kFontWorkFile = "tmp_ctf";
constexpr const char* kAssetUpdateTime = "assetUpdateTime";
constexpr const char* kCertificateBundle = "cacert.pem";
constexpr const char* kPendingAssetList = "tmp_asset_list.json";
constexpr const char* kDownloadedArchive = "tmp.zip";
// Where downloads are written before they are renamed into place.
constexpr const char* kStagingFolder = "tmp_download";

// True when a path relative to the writable path names one of the game's files or lies under its folders.
bool isReserved(const std::string& relativePath);

// Writes the file through a temporary one beside it, synced before it is renamed over the old file, then syncs
// the directory so that the rename survives a power cut. On any failure the temporary is removed, the old file
// stays as it was, and false is returned.
bool replaceFile(const std::string& path, const std::string& data);
// The two halves of replaceFile: a complete, synced file (removed again when anything fails), and its rename
// into place followed by the directory sync (the source removed when the rename fails).
bool writeSyncedFile(const std::string& path, const std::string& data);
bool renameSynced(const std::string& from, const std::string& to);

}  // namespace KXWritableFiles
