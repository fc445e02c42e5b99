#pragma once

namespace Tovin {

// The device-notification switch and the shield's remaining seconds recorded for the shield reminder. The back-key
// handler stack and the build events join it with the rest of the app shell.
class NotificationManager {
public:
    // On first use the switch is read from the save file.
    static NotificationManager* instance();

    // Stores the switch in the save file and here.
    void setEnableNotification(bool on);
    bool isEnableNotification() const { return m_enabled; }

    // The shield's remaining seconds as of the last time the shield end was set.
    void setShieldTime(int seconds) { m_shieldSeconds = seconds; }
    int getShieldTime() const { return m_shieldSeconds; }

    // Going to the background: the device notifications that are due, nothing while the switch is off.
    void registerLocalNotification();
    // Coming back (and at launch): every id this manager may have scheduled is cancelled.
    void unRegisterLocalNotification();

private:
    NotificationManager();

    bool m_enabled = true;
    int m_shieldSeconds = 0;
};

}  // namespace Tovin
