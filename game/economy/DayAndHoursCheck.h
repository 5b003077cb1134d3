#pragma once
// The lives clock: regenerates one life every lifeAddAfterMinutes against the
// back-end's server time, runs the one-second countdown to the next life and
// schedules the lives-full push. The first instance wins.
#include <functional>
#include <string>

#include "platform/engine/Clock.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class LifeManager;

class DayAndHoursCheck : public engine::Behaviour {
public:
    static DayAndHoursCheck* instance;

    engine::Handle<engine::Text> lifeTimer;
    engine::Handle<engine::Text> NoMoreLifeTimer;
    engine::Handle<LifeManager> lManager;
    int RemainTimeToAddLife = 0;  // seconds
    int lifeAddAfterMinutes = 30;
    std::string str;
    bool isFirstTime = true;

    static constexpr int kMaxLives = 5;

    // The start step: fetches the LifeManager of this object.
    void StartStep();
    void DecreaseLife();
    void CheckForLifeUTCTimeCallBack(engine::DateTime dtNow);
    void DecreaseSeconds();
    void CheckForLifes();
    void CancleInvokeEvent();

    struct Neighbours {
        // PlayFabManager.GetTime(timeFor, waitSec), run on the given component.
        std::function<void(engine::Behaviour*, const std::string&, float)> GetTime;
        // OneSignalNotificationManagerScript.SendNotificationForGivenTime(seconds, title, message, type)
        std::function<void(double, const std::string&, const std::string&, const std::string&)>
            SendNotificationForGivenTime;
        // OneSignalNotificationManagerScript.CancelOlderSendPushNotification(seconds)
        std::function<void(double)> CancelOlderSendPushNotification;
    } neighbours;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    bool wantsUpdate() const override { return false; }

private:
    LifeManager* life();
    void getTime(const std::string& kind);
    void setTimerText(const engine::Handle<engine::Text>& label, const std::string& text);
};
