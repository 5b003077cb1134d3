#pragma once
// The in-memory credential record of the user-name login. The scene's
// component publishes itself when it wakes (the newest wins); without one in
// the scene, Current() hands out a record kept by the class itself.
#include <string>

#include "platform/engine/Object.h"

class SaveData : public engine::Behaviour {
public:
    static SaveData* Instance;
    static SaveData& Current();

    SaveData() = default;
    SaveData(std::string username, std::string password)
        : Username(std::move(username)), Password(std::move(password)) {}

    std::string Username;
    std::string Password;
    std::string hashOfSaveData;

    bool hasCompletePair() const { return !Username.empty() && !Password.empty(); }

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};
