#pragma once
// Holds the level map's bundle data across scene loads. The first instance
// stays; a later copy destroys its object.
#include "game/levels/LevelDataUi.h"
#include "platform/engine/Object.h"

class DataManager : public engine::Behaviour {
public:
    static DataManager* Instance;
    ~DataManager() override;
    LevelDataUi allLevel;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};
