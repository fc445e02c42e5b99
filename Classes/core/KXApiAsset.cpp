/*
 * Starts the asset-list request, whose path ends in the save file's last update value, and the
 * download of one asset by URL, both with an empty body.
 */
#include "core/KXApiAsset.h"

#include "core/KXSaveData.h"

void KXApiAsset::asset(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    const std::string path =
        KXApi::getUrlByApiType(KXApi::kAssetList) + std::to_string(KXSaveData::sharedData()->getLastUpdateAsset());
    KXApi::sendAsynchronousRequest(KXApi::kAssetList, path, std::string(), target, callback);
}

void KXApiAsset::download(const std::string& url, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    KXApi::sendAsynchronousRequest(KXApi::kAssetDownload, url, std::string(), target, callback);
}
