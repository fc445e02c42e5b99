/*
 * Runs a chain of asset requests in which each answer starts the next: the list comes from disk or
 * the network, downloadNext() asks for its top entry, and the entry leaves the list once stored or
 * refused with 403 or 404. An emptied list stores the update time and then ends in finishRun() or
 * the title. A failed save stops the chain with a popup whose OK leads to the title. The steps
 * share m_list and the sequence number of the one request waiting.
 */
#include "shell/KXAssetDownLoadingLayer.h"

#include <cstdio>
#include <fstream>

#include "core/KXApiAsset.h"
#include "core/KXAssetStore.h"
#include "core/KXAudioEngine.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXNetworkScreens.h"
#include "core/KXOS.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/node/Layer.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "shell/KXLoadingLayer.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXMovieLayer.h"
#include "shell/KXRootScene.h"
#include "shell/KXUtil.h"

namespace {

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

std::string downloadDirectory() {
    return KXOS::getDLAssetDirectory();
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

// Nodes put on the root scene are not children of this layer, so hiding the layer leaves them on
// screen.
engine::Node* popupParent(engine::Node* fallback) {
    engine::Node* scene = KXUtil::getRootScene();
    return scene ? scene : fallback;
}

}  // namespace

// Returns an autoreleased layer that the caller must keep. init() already sends the first request
// inside this call.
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

// Undoes the screen setting made in init(). The pending list stays on disk, since the next start
// resumes from it.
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
    // A resumed run counts only what is left: with 3 of 10 files pending the total is 3. m_resumed
    // must be set before downloadNext(), which reads it once the list is empty.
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

// Drops every connection, not just this layer's, so m_requestPending is cleared to keep onExit()
// from discarding a sequence that is gone. The list is saved before the application is told to
// finish.
void KXAssetDownLoadingLayer::onEnterBackground() {
    m_list.save();
    KXNetwork::sharedNetrork()->discardAllConnection();
    m_requestPending = false;
    KXOS::finishApplication();
}

// The request was dropped on the way to the background and nothing here sends it again, so the run
// goes back to the title.
void KXAssetDownLoadingLayer::onEnterForeground() {
    fadeToTitle();
}

void KXAssetDownLoadingLayer::sendAssetListRequest() {
    KXApiAsset::asset(this, api_response_selector(KXAssetDownLoadingLayer::receiveResponseForAssetList));
    // The number is read straight after the call, before another request can change it; onExit()
    // discards by it.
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
        // An empty list goes through here as well: downloadNext() then stores the update time and
        // finishes without a request.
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

// Runs when the list has been resumed or received, or has lost an entry. At the end of a run the
// order matters: the pending list is deleted only after the update time is stored, so a failed
// store leaves it on disk.
void KXAssetDownLoadingLayer::downloadNext() {
    if (m_list.empty()) {
        // A time that is not stored would make the next start fetch everything again: the player is told.
        if (!m_list.saveUpdateTime()) {
            showSavingError(KXLocalizedString::get("UI_ASSET_SAVE_FAIL"));
            return;
        }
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
    // The gap must exceed 5 whole seconds: from 100, a check at 105 changes nothing and one at 106
    // swaps. Checks happen only between files.
    if (now - m_lastHintChangeSeconds <= kHintChangeSeconds) return;
    KXRootScene* scene = KXUtil::getRootScene();
    KXLoadingLayer* loading = scene ? scene->getLoadingLayer() : nullptr;
    if (!loading) return;
    loading->setHintLabels();
    loading->swapCharacter();
    m_lastHintChangeSeconds = now;
}

// The layer is used again after the callback, so the selector must not release its last reference.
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
        // A failed save returns with the entry still listed and sends nothing more; the popup
        // raised by the save decides what follows.
        if (!saveFile(m_list.top(), response->body)) return;
        // The pop waits until saveFile() has finished reading the entry by reference. Saving the
        // shortened list at once keeps a restart from fetching this file again.
        m_list.pop();
        m_list.save();
        updateProgress();
        downloadNext();
    } else if (status == 403 || status == 404) {
        // A refused or missing file is skipped without refreshing the label. Of 5 files, one
        // stored and one skipped still show 1 done, and the next stored file shows 3. The shorter
        // list reaches the disk with a later save.
        m_list.pop();
        downloadNext();
    } else {
        // A short body, one that failed its MD5, or no answer at all: the same file again, for as long as it takes.
        requestTop();
    }
}

bool KXAssetDownLoadingLayer::saveFile(const KXAssetData& entry, const std::string& body) {
    if (entry.name.find(".zip") == std::string::npos) return savePlainFile(entry.name, body);
    return saveArchive(entry.name, body);
}

bool KXAssetDownLoadingLayer::savePlainFile(const std::string& name, const std::string& body) {
    // A file the disk took only in part is never left where the search path would prefer it.
    if (KXAssetStore(downloadDirectory()).savePlainFile(name, body)) return true;
    showSavingError(KXLocalizedString::get("UI_BATTLERESULT_ERROR_CONTENT"));
    return false;
}

// The body is written to disk but unpacked from memory. A failed write skips unpackArchive(), so
// reason starts out with the text to log in that case.
bool KXAssetDownLoadingLayer::saveArchive(const std::string& name, const std::string& body) {
    std::string reason = "cannot write " + std::string(kArchiveFile);
    std::ofstream file(downloadDirectory() + kArchiveFile, std::ios::binary | std::ios::trunc);
    file.write(body.data(), static_cast<std::streamsize>(body.size()));
    // Closing flushes the last bytes, so testing the stream afterwards also catches a disk that
    // filled up at the end.
    file.close();
    if (file && KXAssetStore(downloadDirectory()).unpackArchive(body, reason)) return true;
    // The entry stays pending, so the player meets this again at the next start; the log names the archive.
    engine::Log::write(engine::LogLevel::Error, "asset archive " + name + " not unpacked: " + reason);
    showSavingError(KXLocalizedString::get("UI_ASSET_SAVE_FAIL"));
    return false;
}

// The done count is derived from what remains: a total of 12 with 9 entries left gives 3.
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

// Runs while m_progressLabel is still null; later updates only change its text. The frame holds
// the label, and the member is a plain pointer to it.
void KXAssetDownLoadingLayer::addProgressFrame(const std::string& text) {
    engine::Sprite* frame = KXUtil::sprite(kProgressFrame);
    frame->setPosition(kProgressFramePosition);
    frame->setOpacity(0);
    frame->runAction(engine::FadeIn::create(kProgressFadeSeconds));
    popupParent(this)->addChild(frame, kProgressFrameZOrder);

    const engine::Size size = frame->getContentSize();
    // Heights are fractions of the frame's own size: in a frame 200 high, 0.78 puts a label at
    // 156.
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

// Leads to the title without finishRun(), so the completion callback given to create() is not run
// after a failed save.
void KXAssetDownLoadingLayer::onSavingErrorClosed(engine::Node*) {
    setFinishCallback(nullptr, nullptr);
    replaceWithTitle();
}

// While the movie is on screen the title waits: only the movie's finish callback is swapped, so
// onMovieClosed() no longer runs and the scene changes when the movie ends.
void KXAssetDownLoadingLayer::fadeToTitle() {
    if (auto* movie = dynamic_cast<KXMovieLayer*>(getChildByTag(kMovieTag))) {
        movie->setFinishCallback(this, callfuncN_selector(KXAssetDownLoadingLayer::onMovieClosedBeforeTitle));
        return;
    }
    const engine::Size full = KXUtil::calcFullScreenSize();
    engine::LayerColor* curtain = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), full.width, full.height);
    // Moves the curtain back to the screen's corner in the layer's own units: an offset of 40 at a
    // root scale of 2 gives -20.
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
    // A fade-in still running would compete with the fade-out for the opacity. The curtain then
    // holds for 2.5 seconds, fades for 2 and removes itself, 4.5 seconds after the movie closed.
    curtain->stopAllActions();
    curtain->runAction(
        engine::Sequence::create({engine::DelayTime::create(kMovieCurtainHoldSeconds),
                                  engine::FadeOut::create(kMovieCurtainFadeOutSeconds), engine::RemoveSelf::create()}));
}

void KXAssetDownLoadingLayer::replaceWithTitle() {
    const KXNetworkScreens& screens = KXNetworkScreens::hooks();
    if (screens.replaceWithTitleScene) screens.replaceWithTitleScene();
}
