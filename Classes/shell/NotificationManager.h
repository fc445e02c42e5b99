#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "core/KXTimeStamp.h"
#include "engine/base/Selectors.h"

namespace Tovin {

// Two process-wide jobs: the stack of back-key handlers, of which only the top one hears "BackButtonPushed", and
// the device notifications scheduled while the application is in the background (shield expiry, a reminder after
// a week, healed heroes and the camp's builds in progress).
class NotificationManager {
public:
    // One building under construction or upgrade; two events are the same when their tile ids are.
    struct NotificationData {
        int32_t finishTime = 0;  // device Unix seconds
        std::string tileId;
        int buildingType = 0;
        int grade = 0;  // 0 for a new building

        bool operator==(const NotificationData& other) const { return tileId == other.tileId; }
    };

    static NotificationManager* instance();

    // The switch lives in the save file only, so a reset of the save file that keeps it needs to tell no one.
    void setEnableNotification(bool on);
    bool isEnableNotification() const;

    // The shield's remaining seconds as of the last time the shield end was set; the player state tells it through
    // the listener this manager installs.
    void setShieldTime(int seconds);
    int getShieldTime() const { return m_shieldSeconds; }

    // A building started work that ends at finishTime; a time not in the future is ignored. The same tile again
    // only moves its finish time.
    void setBuildEvent(int32_t finishTime, const std::string& tileId, int buildingType, int grade);
    void removeBuildEvent(const std::string& tileId);
    // Before the camp is rebuilt from the server's user data.
    void clearBuildingNotification();

    // Going to the background: the device notifications that are due, nothing while the switch is off.
    void registerLocalNotification();
    // Coming back (and at launch): every id this manager may have scheduled is cancelled.
    void unRegisterLocalNotification();

    // The object becomes the only one to hear the back key, until it pops itself; the pair already in the stack
    // is not pushed again.
    void pushBackbuttonHandler(engine::Ref* object, engine::SEL_CallFuncO selector);
    // Takes the object's topmost entry out wherever it stands, so screens may leave in any order; when that
    // was the top, the new top hears the back key.
    void popBackButtonHandler(engine::Ref* object);

private:
    using BackButtonHandler = std::pair<engine::Ref*, engine::SEL_CallFuncO>;

    NotificationManager();

    int remainingShieldSeconds() const;
    void scheduleBuildEvents() const;
    static void listen(const BackButtonHandler& handler);
    static void stopListening(const BackButtonHandler& handler);

    int m_shieldSeconds = 0;
    KXTimeStamp m_shieldRecordedAt;
    std::vector<NotificationData> m_buildEvents;
    std::deque<BackButtonHandler> m_backButtonHandlers;
};

}  // namespace Tovin
