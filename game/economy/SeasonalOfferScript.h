#pragma once
// The seasonal offers: every seasonal product with time left gets a home
// button and an offer card of its own with its countdown. Asked after the
// store's catalogue at each login. The first instance wins.
#include <string>
#include <vector>

#include "game/economy/StoreSystem.h"
#include "platform/backend/Error.h"
#include "platform/backend/Types.h"
#include "platform/engine/Object.h"

class SeasonalOfferScript : public engine::Behaviour {
public:
    static SeasonalOfferScript* Instance;

    StoreSystem::StoreResponse storeResponse;
    std::vector<engine::Handle<engine::GameObject>> LimitedPopups;  // each card twice in a row

    engine::Handle<engine::GameObject> SeasonalOfferProductButton;  // card template
    engine::Handle<engine::GameObject> homeLimitedOfferTemplate;    // home button template
    engine::Handle<engine::GameObject> limitedOfferParent;

    void getSeasonalItems();
    void CreateButtonsForSeasonalProducts();
    void OpenLimitedPopUp(int index);

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};
