#pragma once

#include <memory>
#include <string>

#include "core/KXAccountExchange.h"
#include "shell/KXAppLifecycleListener.h"
#include "shell/KXUILayer.h"

// Exports the player's account to the account-bridge service, or imports one from it, through the host; the
// host's result code decides the message shown afterwards and what its OK does.
class KXAccountMigrationLayer : public KXUILayer, public KXAppLifecycleListener {
public:
    static constexpr int kTouchPriority = -130;
    static constexpr int kExportTag = 555;
    static constexpr int kImportTag = 556;
    static constexpr int kResultZOrder = 1000;
    static constexpr float kStepDelay = 0.1f;
    static constexpr KXAccountExchange::ResultCode kSuccess = -1;
    static constexpr KXAccountExchange::ResultCode kNotAuthenticated = 10001;
    static constexpr KXAccountExchange::ResultCode kNoAccount = 10003;

    static KXAccountMigrationLayer* create();

    KXAccountMigrationLayer();
    ~KXAccountMigrationLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void onEnterBackground() override {}
    void onEnterForeground() override {}

    void onExport(engine::Ref* sender);
    void onImport(engine::Ref* sender);
    void onExportResult(KXAccountExchange::ResultCode code);
    void onImportResult(KXAccountExchange::ResultCode code);
    void reStartGame();

    bool isExchangeRunning() const { return m_exchange != nullptr; }

private:
    using ResultCallback = void (KXAccountMigrationLayer::*)();

    void startExport(float dt);
    void startImport(float dt);
    void finishExchange(const std::string& text, ResultCallback callback);
    void showResult(float dt);
    void onResultOK(engine::Node* popup);
    void quitFromResult();

    std::unique_ptr<KXAccountExchange> m_exchange;
    std::string m_resultTitle;
    std::string m_resultText;
    ResultCallback m_resultCallback = nullptr;
    // The callback the shown popup's OK runs; the fields above are cleared once the popup is up.
    ResultCallback m_shownCallback = nullptr;
};
