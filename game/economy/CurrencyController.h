#pragma once
// Spends on the back-end balances: one server function per currency. The
// replies and failures are only logged; nothing in the game calls these yet.
// The newest instance wins.
#include <optional>
#include <string>

#include "platform/backend/Error.h"
#include "platform/backend/Types.h"
#include "platform/engine/Object.h"

class CurrencyController : public engine::Behaviour {
public:
    static CurrencyController* Instance;

    void DeductHints();
    void DeductCoins(int coinsToDeduct);
    void DeductDarts(int coinsToDeduct);
    void DeductLife();
    void DeductTimer();

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void spend(const std::string& name, std::optional<engine::Json> args);
};
