#pragma once
// A row of a reward history list; nothing fills it yet.
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class RewardTransactionItem : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(RewardTransactionItem)
    engine::Handle<engine::Text> label;

protected:
    bool wantsUpdate() const override { return false; }
};
