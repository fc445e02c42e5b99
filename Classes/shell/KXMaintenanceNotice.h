#pragma once

#include <cstdint>
#include <string>

#include "shell/KXUILayer.h"

namespace engine {
class LabelTTF;
class MenuItem;
}  // namespace engine

// The popup the request road shows when the server is under maintenance. It takes every touch at -2000 and
// holds the modal app flag while it is in the scene; its only button goes back to the title.
class KXMaintenanceNotice : public KXUILayer {
public:
    static constexpr int kTouchPriority = -2000;
    static constexpr int kMenuPriority = -2001;
    static constexpr int kSceneZOrder = 10000;

    // The finish time (Unix seconds) in the device's local time; the start is not shown.
    static KXMaintenanceNotice* createWithTime(int64_t startedAt, int64_t finishedAt);
    // The days and started hours that remain.
    static KXMaintenanceNotice* createWithRemainTime(int64_t seconds);
    static KXMaintenanceNotice* create();
    // The C library's text of the local time, without its line end; empty for 0 or less.
    static std::string formatMaintenanceDate(int64_t unixSeconds);
    // What the request road calls: the notice with the server's times on the running scene.
    static void showOnRunningScene(int startedAt, int finishedAt);

    KXMaintenanceNotice();
    bool initWithTimeText(const std::string& timeText);
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;

    engine::LabelTTF* getTimeLabel() const { return m_timeLabel; }
    engine::Node* getWindow() const { return m_window; }
    engine::MenuItem* getCloseButton() const { return m_closeButton; }
    void onClose(engine::Ref* sender);

private:
    static KXMaintenanceNotice* createWithText(const std::string& timeText);
    void addContent(engine::Node* inner, const std::string& timeText);

    engine::Node* m_window = nullptr;
    engine::LabelTTF* m_timeLabel = nullptr;
    engine::MenuItem* m_closeButton = nullptr;
};
