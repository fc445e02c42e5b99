#pragma once

#include <cstdint>
#include <string>

#include "core/KXApi.h"
#include "core/KXAssetURLList.h"
#include "core/KXWritableFiles.h"
#include "engine/base/Selectors.h"
#include "shell/KXAppLifecycleListener.h"
#include "shell/KXUILayer.h"

class KXNetwork;

namespace engine {
class LabelTTF;
class Touch;
}  // namespace engine

// The download of the asset files changed since the last completed run, after the login and before the next
// scene: one file at a time, plain files written and archives unpacked flat into the download directory, with
// the pending list saved after every file so that an interrupted run resumes at the next start. It keeps every
// touch from the screen below and ends by calling its completion callback, or, for a resumed run, by going back
// to the title.
class KXAssetDownLoadingLayer : public KXUILayer, public KXAppLifecycleListener {
public:
    static constexpr int kTouchPriority = -777;
    static constexpr int kListErrorTag = 75813;
    static constexpr int kListErrorZOrder = 1000;
    static constexpr int kSavingErrorTag = 81039;
    static constexpr int kSavingErrorZOrder = 999999;
    static constexpr int kProgressFrameZOrder = 6666;
    static constexpr int kTitleFadeZOrder = 10000;
    static constexpr const char* kArchiveFile = KXWritableFiles::kDownloadedArchive;
    static constexpr int kMovieTag = 6382904;
    static constexpr int kMovieZOrder = 99999;
    static constexpr int kMovieCurtainTag = 4674019;
    static constexpr int kMovieCurtainZOrder = 80000;

    // The selector gets the layer when nothing is left to download.
    static KXAssetDownLoadingLayer* create(engine::Ref* target, engine::SEL_CallFuncO selector);

    KXAssetDownLoadingLayer(engine::Ref* target, engine::SEL_CallFuncO selector);
    ~KXAssetDownLoadingLayer() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;

    void onEnterBackground() override;
    void onEnterForeground() override;

    void receiveResponseForAssetList(KXNetwork* network, KXApi::ResponseData* response);
    void receiveResponseForFileDownload(KXNetwork* network, KXApi::ResponseData* response);

    const KXAssetURLList& getList() const { return m_list; }
    int getTotalCount() const { return m_totalCount; }
    bool isResumed() const { return m_resumed; }
    engine::LabelTTF* getProgressLabel() const { return m_progressLabel; }
    // With it set before the list answer, a download that has files to fetch plays the opening movie meanwhile.
    void setPlaysMovie(bool plays) { m_playsMovie = plays; }
    bool playsMovie() const { return m_playsMovie; }

private:
    void sendAssetListRequest();
    void onRetryAssetList(engine::Node* popup);
    void downloadNext();
    void requestTop();
    void swapLoadingHintIfDue();
    void finishRun();

    bool saveFile(const KXAssetData& entry, const std::string& body);
    bool savePlainFile(const std::string& name, const std::string& body);
    bool saveArchive(const std::string& name, const std::string& body);

    void updateProgress();
    void addProgressFrame(const std::string& text);
    void showSavingError(const std::string& text);
    void onSavingErrorClosed(engine::Node* popup);
    void fadeToTitle();
    void replaceWithTitle();
    void startMovie();
    void stopMovie();
    void onMovieClosed(engine::Node* movie);
    void onMovieClosedBeforeTitle(engine::Node* movie);

    KXAssetURLList m_list;
    engine::Ref* m_target = nullptr;
    engine::SEL_CallFuncO m_selector = nullptr;
    int m_totalCount = 0;
    engine::LabelTTF* m_progressLabel = nullptr;
    bool m_resumed = false;
    bool m_playsMovie = false;
    int64_t m_lastHintChangeSeconds = 0;
    // The request still waiting for its answer: the queue does not retain us, so leaving discards it.
    bool m_requestPending = false;
    int m_requestSequence = 0;
};
