#include "shell/KXAssetDownLoadingLayer.h"

#include <Poco/Exception.h>
#include <Poco/Zip/ZipArchive.h>
#include <Poco/Zip/ZipStream.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <vector>

#include "core/KXApiAsset.h"
#include "core/KXAudioEngine.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXNetworkScreens.h"
#include "core/KXOS.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Clock.h"
#include "engine/node/Layer.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "shell/KXLoadingLayer.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXMovieLayer.h"
#include "shell/KXRootScene.h"
#include "shell/KXUtil.h"

namespace {

constexpr std::size_t kCopyBlockSize = 8192;
constexpr int64_t kHintChangeSeconds = 5;
constexpr const char* kPopupFrame = "message_base.png";
constexpr const char* kProgressFrame = "frame_download.png";
const engine::Point kProgressFramePosition(908.8f, 360.0f);
constexpr float kProgressFadeSeconds = 0.5f;
constexpr float kCommentPulseSeconds = 1.0f;
constexpr float kCommentPulseRate = 2.0f;
constexpr float kTitleFadeSeconds = 3.0f;
constexpr float kMovieCurtainFadeInSeconds = 3.0f;
constexpr float kMovieCurtainHoldSeconds = 2.5f;
constexpr float kMovieCurtainFadeOutSeconds = 2.0f;
const char* const kImageExtensions[] = {".png", ".webp", ".jpeg", ".jpg"};

std::string downloadDirectory() {
    return KXOS::getDLAssetDirectory();
}

std::string lastPathComponent(const std::string& name) {
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool fileExists(const std::string& path) {
    return static_cast<bool>(std::ifstream(path, std::ios::binary));
}

void removeIfExists(const std::string& path) {
    if (fileExists(path)) std::remove(path.c_str());
}

int64_t nowSeconds() {
    return engine::Clock::current().nowMicros() / 1000000;
}

engine::Node* popupParent(engine::Node* fallback) {
    engine::Node* scene = KXUtil::getRootScene();
    return scene ? scene : fallback;
}

// The local headers in the order they stand in the archive: a later entry of the same flat name wins.
std::vector<const Poco::Zip::ZipLocalFileHeader*> entriesInArchiveOrder(const Poco::Zip::ZipArchive& archive) {
    std::vector<const Poco::Zip::ZipLocalFileHeader*> entries;
    for (auto it = archive.headerBegin(); it != archive.headerEnd(); ++it) entries.push_back(&it->second);
    std::sort(entries.begin(), entries.end(),
              [](const auto* a, const auto* b) { return a->getStartPos() < b->getStartPos(); });
    return entries;
}

bool isUnpackedEntry(const std::string& name) {
    if (name.empty() || name.back() == '/' || name.find("__MACOSX") != std::string::npos) return false;
    // Entries climbing out of the archive, or pointing anywhere absolute, are left in it.
    return KXAssetURLList::isSafeName(name);
}

}  // namespace

KXAssetDownLoadingLayer* KXAssetDownLoadingLayer::create(engine::Ref* target, engine::SEL_CallFuncO selector) {
    auto* layer = new KXAssetDownLoadingLayer(target, selector);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KXAssetDownLoadingLayer::KXAssetDownLoadingLayer(engine::Ref* target, engine::SEL_CallFuncO selector)
    : KXUILayer(kTouchPriority, kDefaultMenuZOrder), m_target(target), m_selector(selector) {}

KXAssetDownLoadingLayer::~KXAssetDownLoadingLayer() {
    KXOS::setPreventScreenOut(false);
    removeIfExists(downloadDirectory() + kArchiveFile);
}

bool KXAssetDownLoadingLayer::init() {
    if (!KXUILayer::init()) return false;
    KXOS::setPreventScreenOut(true);
    m_lastHintChangeSeconds = nowSeconds();
    addChild(KXUtil::createGrayoutLayer(), -1);
    setTouchEnabled(true);
    if (m_list.resume()) {
        m_resumed = true;
        m_totalCount = static_cast<int>(m_list.size());
        downloadNext();
    } else {
        sendAssetListRequest();
    }
    return true;
}

void KXAssetDownLoadingLayer::onEnter() {
    KXUILayer::onEnter();
    pushToRootScene();
}

void KXAssetDownLoadingLayer::onExit() {
    popFromRootScene();
    if (m_requestPending) {
        KXNetwork::sharedNetrork()->discardConnection(m_requestSequence);
        m_requestPending = false;
    }
    KXUILayer::onExit();
}

bool KXAssetDownLoadingLayer::onTouchBegan(engine::Touch*) {
    return true;
}

void KXAssetDownLoadingLayer::onEnterBackground() {
    m_list.save();
    KXNetwork::sharedNetrork()->discardAllConnection();
    m_requestPending = false;
    KXOS::finishApplication();
}

void KXAssetDownLoadingLayer::onEnterForeground() {
    fadeToTitle();
}

void KXAssetDownLoadingLayer::sendAssetListRequest() {
    KXApiAsset::asset(this, api_response_selector(KXAssetDownLoadingLayer::receiveResponseForAssetList));
    m_requestSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
    m_requestPending = true;
}

void KXAssetDownLoadingLayer::receiveResponseForAssetList(KXNetwork*, KXApi::ResponseData* response) {
    m_requestPending = false;
    if (response->status == 200) {
        m_list.readAssetData(response->body);
        if (m_list.empty()) {
            stopMovie();
        } else {
            m_totalCount = static_cast<int>(m_list.size());
            updateProgress();
            if (m_playsMovie) startMovie();
        }
        downloadNext();
        return;
    }
    removeChildByTag(kListErrorTag, true);
    KXMessageLayer* popup =
        KXMessageLayer::create(KXLocalizedString::get("UI_NET_ERROR_TITLE").c_str(),
                               KXLocalizedString::getNetworkErrorMessage(response).c_str(), kPopupFrame);
    if (!popup) return;
    popup->setOKCallback(this, callfuncN_selector(KXAssetDownLoadingLayer::onRetryAssetList),
                         KXLocalizedString::get("UI_ANSWER_BUTTON_RETRY").c_str());
    addChild(popup, kListErrorZOrder, kListErrorTag);
}

void KXAssetDownLoadingLayer::onRetryAssetList(engine::Node*) {
    sendAssetListRequest();
}

void KXAssetDownLoadingLayer::downloadNext() {
    if (m_list.empty()) {
        m_list.saveUpdateTime();
        m_list.deleteFile();
        if (m_resumed) {
            m_resumed = false;
            fadeToTitle();
        } else {
            finishRun();
        }
        return;
    }
    swapLoadingHintIfDue();
    requestTop();
}

void KXAssetDownLoadingLayer::requestTop() {
    KXApiAsset::download(m_list.top().url, this,
                         api_response_selector(KXAssetDownLoadingLayer::receiveResponseForFileDownload));
    m_requestSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
    m_requestPending = true;
}

void KXAssetDownLoadingLayer::swapLoadingHintIfDue() {
    const int64_t now = nowSeconds();
    if (now - m_lastHintChangeSeconds <= kHintChangeSeconds) return;
    KXRootScene* scene = KXUtil::getRootScene();
    KXLoadingLayer* loading = scene ? scene->getLoadingLayer() : nullptr;
    if (!loading) return;
    loading->setHintLabels();
    loading->swapCharacter();
    m_lastHintChangeSeconds = now;
}

void KXAssetDownLoadingLayer::finishRun() {
    if (m_target && m_selector) (m_target->*m_selector)(this);
    setVisible(false);
    setTouchEnabled(false);
}

void KXAssetDownLoadingLayer::receiveResponseForFileDownload(KXNetwork*, KXApi::ResponseData* response) {
    m_requestPending = false;
    if (m_list.empty()) return;
    const int status = response->status;
    if (status == 200 && response->contentLength != 0) {
        if (!saveFile(m_list.top(), response->body)) return;
        m_list.pop();
        m_list.save();
        updateProgress();
        downloadNext();
    } else if (status == 403 || status == 404) {
        m_list.pop();
        downloadNext();
    } else {
        // A short body, one that failed its MD5, or no answer at all: the same file again, for as long as it takes.
        requestTop();
    }
}

bool KXAssetDownLoadingLayer::saveFile(const KXAssetData& entry, const std::string& body) {
    if (entry.name.find(".zip") == std::string::npos) return savePlainFile(entry.name, body);
    return saveArchive(body);
}

bool KXAssetDownLoadingLayer::savePlainFile(const std::string& name, const std::string& body) {
    removeDuplicateImages(name);
    std::ofstream file(downloadDirectory() + name, std::ios::binary | std::ios::trunc);
    if (file) file.write(body.data(), static_cast<std::streamsize>(body.size()));
    file.close();
    // A file the disk took only in part counts as not saved: the entry stays and the run stops.
    if (!file) {
        showSavingError(KXLocalizedString::get("UI_BATTLERESULT_ERROR_CONTENT"));
        return false;
    }
    return true;
}

bool KXAssetDownLoadingLayer::saveArchive(const std::string& body) {
    const std::string archivePath = downloadDirectory() + kArchiveFile;
    bool saved = false;
    // The archive reader takes a file without a single zip record for an empty archive; it is a broken one.
    if (body.compare(0, 2, "PK") != 0) {
        showSavingError(KXLocalizedString::get("UI_ASSET_SAVE_FAIL"));
        return false;
    }
    try {
        std::ofstream file(archivePath, std::ios::binary | std::ios::trunc);
        file.write(body.data(), static_cast<std::streamsize>(body.size()));
        file.close();
        saved = file && unpackArchive(archivePath);
    } catch (const Poco::Exception&) {
    } catch (const std::exception&) {
    }
    if (!saved) showSavingError(KXLocalizedString::get("UI_ASSET_SAVE_FAIL"));
    return saved;
}

// Archives unpack flat: every entry lands in the download directory under its last path component.
bool KXAssetDownLoadingLayer::unpackArchive(const std::string& archivePath) {
    std::ifstream in(archivePath, std::ios::binary);
    if (!in) return false;
    Poco::Zip::ZipArchive archive(in);
    char block[kCopyBlockSize];
    for (const Poco::Zip::ZipLocalFileHeader* entry : entriesInArchiveOrder(archive)) {
        const std::string& name = entry->getFileName();
        if (entry->isDirectory() || !isUnpackedEntry(name)) continue;
        removeDuplicateImages(name);
        std::ofstream out(downloadDirectory() + lastPathComponent(name), std::ios::binary | std::ios::trunc);
        if (!out) return false;
        in.clear();
        Poco::Zip::ZipInputStream data(in, *entry, true);
        while (data.read(block, sizeof block) || data.gcount() > 0) {
            out.write(block, data.gcount());
        }
        out.close();
        if (!out || data.bad()) return false;
    }
    return true;
}

void KXAssetDownLoadingLayer::removeDuplicateImages(const std::string& name) {
    const std::string directory = downloadDirectory();
    const std::string file = lastPathComponent(name);
    removeIfExists(directory + file);
    const char* const* found =
        std::find_if(std::begin(kImageExtensions), std::end(kImageExtensions),
                     [&](const char* extension) { return file.find(extension) != std::string::npos; });
    if (found == std::end(kImageExtensions)) return;
    const std::size_t dot = file.rfind('.');
    const std::string base = dot == std::string::npos ? file : file.substr(0, dot);
    for (const char* extension : kImageExtensions) {
        if (extension != *found) removeIfExists(directory + base + extension);
    }
}

void KXAssetDownLoadingLayer::updateProgress() {
    const int done = m_totalCount - static_cast<int>(m_list.size());
    const std::string text = KXLocalizedString::replaceWithCount(
        KXLocalizedString::replaceWithCount(KXLocalizedString::get("UI_ASSET_DOWNLOADING"), done), m_totalCount);
    if (m_progressLabel) {
        m_progressLabel->setString(text);
        return;
    }
    addProgressFrame(text);
}

void KXAssetDownLoadingLayer::addProgressFrame(const std::string& text) {
    engine::Sprite* frame = KXUtil::sprite(kProgressFrame);
    frame->setPosition(kProgressFramePosition);
    frame->setOpacity(0);
    frame->runAction(engine::FadeIn::create(kProgressFadeSeconds));
    popupParent(this)->addChild(frame, kProgressFrameZOrder);

    const engine::Size size = frame->getContentSize();
    auto addLabel = [&](const std::string& labelText, float fontSize, float heightFraction) {
        engine::LabelTTF* label = KXUtil::createLabel(labelText, fontSize);
        if (!label) return label;
        label->setColor(engine::Color3B::BLACK);
        label->setPosition(size.width / 2.0f, size.height * heightFraction);
        frame->addChild(label);
        return label;
    };
    m_progressLabel = addLabel(text, 36.0f, 0.78f);
    if (engine::LabelTTF* comment = addLabel(KXLocalizedString::get("UI_ASSET_DOWNLOADING_COMMENT"), 28.0f, 0.49f)) {
        engine::ActionInterval* fadeIn =
            engine::EaseOut::create(engine::FadeIn::create(kCommentPulseSeconds), kCommentPulseRate);
        comment->runAction(engine::RepeatForever::create(engine::Sequence::create({fadeIn, fadeIn->reverse()})));
    }
    addLabel(KXLocalizedString::get("UI_ASSET_DOWNLOADING_NOTICE"), 22.0f, 0.20f);
}

void KXAssetDownLoadingLayer::showSavingError(const std::string& text) {
    engine::Node* parent = popupParent(this);
    parent->removeChildByTag(kSavingErrorTag, true);
    KXMessageLayer* popup = KXMessageLayer::create("", text.c_str(), kPopupFrame);
    if (!popup) return;
    popup->setOKCallback(this, callfuncN_selector(KXAssetDownLoadingLayer::onSavingErrorClosed));
    parent->addChild(popup, kSavingErrorZOrder, kSavingErrorTag);
}

void KXAssetDownLoadingLayer::onSavingErrorClosed(engine::Node*) {
    setFinishCallback(nullptr, nullptr);
    replaceWithTitle();
}

void KXAssetDownLoadingLayer::fadeToTitle() {
    if (auto* movie = dynamic_cast<KXMovieLayer*>(getChildByTag(kMovieTag))) {
        movie->setFinishCallback(this, callfuncN_selector(KXAssetDownLoadingLayer::onMovieClosedBeforeTitle));
        return;
    }
    const engine::Size full = KXUtil::calcFullScreenSize();
    engine::LayerColor* curtain = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), full.width, full.height);
    curtain->setPosition(-m_offsetX / m_rootScale, -m_offsetY / m_rootScale);
    addChild(curtain, kTitleFadeZOrder);
    curtain->runAction(engine::Sequence::create(
        {engine::FadeIn::create(kTitleFadeSeconds),
         engine::CallFunc::create(this, callfunc_selector(KXAssetDownLoadingLayer::replaceWithTitle))}));
}

void KXAssetDownLoadingLayer::onMovieClosedBeforeTitle(engine::Node*) {
    KXAudioEngine::sharedEngine()->resumeBGM();
    replaceWithTitle();
}

void KXAssetDownLoadingLayer::startMovie() {
    if (getChildByTag(kMovieTag)) return;
    KXMovieLayer* movie = KXMovieLayer::create();
    if (!movie) return;
    movie->setSkippable(false);
    movie->setFinishCallback(this, callfuncN_selector(KXAssetDownLoadingLayer::onMovieClosed));
    movie->playOpeningMovie();
    addChild(movie, kMovieZOrder, kMovieTag);
    KXAudioEngine::sharedEngine()->pauseBGM();
    engine::Node* parent = popupParent(this);
    parent->removeChildByTag(kMovieCurtainTag, true);
    const engine::Size full = KXUtil::calcFullScreenSize();
    engine::LayerColor* curtain = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), full.width, full.height);
    curtain->setPosition(-m_offsetX / m_rootScale, -m_offsetY / m_rootScale);
    parent->addChild(curtain, kMovieCurtainZOrder, kMovieCurtainTag);
    curtain->runAction(engine::FadeIn::create(kMovieCurtainFadeInSeconds));
}

void KXAssetDownLoadingLayer::stopMovie() {
    if (auto* movie = dynamic_cast<KXMovieLayer*>(getChildByTag(kMovieTag))) movie->stop();
}

void KXAssetDownLoadingLayer::onMovieClosed(engine::Node*) {
    KXAudioEngine::sharedEngine()->resumeBGM();
    engine::Node* curtain = popupParent(this)->getChildByTag(kMovieCurtainTag);
    if (!curtain) return;
    curtain->stopAllActions();
    curtain->runAction(
        engine::Sequence::create({engine::DelayTime::create(kMovieCurtainHoldSeconds),
                                  engine::FadeOut::create(kMovieCurtainFadeOutSeconds), engine::RemoveSelf::create()}));
}

void KXAssetDownLoadingLayer::replaceWithTitle() {
    const KXNetworkScreens& screens = KXNetworkScreens::hooks();
    if (screens.replaceWithTitleScene) screens.replaceWithTitleScene();
}
