#pragma once
// An independent second login by custom id (the device's unique id) under a
// second title id, a scene setting. Nothing waits for it. It shares the
// process's back-end client, so a scene places it only where that second
// session is wanted.
#include <string>

#include "platform/engine/Object.h"

class PlayfabBootstrapper : public engine::Behaviour {
public:
    bool loggedIn = false;
    std::string titleId;

protected:
    void Start() override;
    bool wantsUpdate() const override { return false; }
};
