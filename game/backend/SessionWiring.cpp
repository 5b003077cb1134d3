/*
 * Fills the callback slots through which the session, the profile controller and the game's
 * managers reach one another. The two Wire functions assign their slots unconditionally.
 * ConnectManagersToSession runs later, through the connectNeighbours slot set here, and fills the
 * slots still empty on managers that exist at that moment. Calls back into the session read its
 * current instance each time, so without a session they do nothing or return a default.
 */
#include "game/backend/SessionWiring.h"

#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/backend/UiController.h"
#include "game/economy/DayAndHoursCheck.h"
#include "game/economy/EnergySystem.h"
#include "game/economy/InboxSystemController.h"
#include "game/economy/InfiniteLivesController.h"
#include "game/economy/SpinManagerU.h"
#include "game/economy/StoreManagerU.h"
#include "game/economy/TradeSystemController.h"
#include "game/play/GameManager.h"
#include "game/rankings/FakePlayerHandler.h"
#include "game/rankings/TournamentSystem.h"
#include "game/shell/SplashManager.h"
#include "game/shell/UiManager.h"
#include "game/teams/BadWordFinderManager.h"
#include "game/teams/ChatManager.h"
#include "game/teams/ClanSystemController.h"
#include "game/teams/EditProfileScript.h"
#include "game/teams/FacebookManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

// The session's calls into the managers of the other subsystems, and theirs
// back into the session. Each call looks its manager up when it runs, so the
// order in which the installers ran does not matter, and a manager missing
// from the scene is skipped (its load is not started).

namespace {
// Captures the manager's Instance pointer by reference, not its value at wiring time. A manager
// that appears after wiring is therefore reached, and a cleared pointer is skipped. The reference
// stays good because the pointers passed in are static members; a local pointer here would dangle.
template <class M, class Fn>
std::function<void()> on(M*& instance, Fn fn) {
    return [&instance, fn] {
        if (instance) fn(*instance);
    };
}

// Keeps a function the slot already holds, so ConnectManagersToSession can run again without
// replacing handlers set earlier.
template <class F, class G>
void setIfEmpty(F& slot, G fn) {
    if (!slot) slot = std::move(fn);
}

// Called inside the slots rather than captured by them, so they follow a replaced session instead
// of keeping a pointer to an old one.
PlayFabManager* session() { return PlayFabManager::Instance; }
}  // namespace

// Only stores functions: no manager is touched until the session calls a slot, so this may run
// before the managers exist. Whatever the slots held before is replaced.
void WireSessionNeighbours(PlayFabManager& pf) {
    auto& n = pf.neighbours;
    // Slots that take an argument or return a value spell out the lookup themselves, because on()
    // builds only functions without parameters or results.
    n.GetCurrentPlayerDataForGroup = [](const std::string& id) {
        if (auto* c = ClanSystemController::Instance) c->GetCurrentPlayerDataForGroup(id);
    };
    n.GetPersonalTournamentEndTime = on(TournamentSystem::Instace, [](TournamentSystem& t) { t.GetPersonalTournamentEndTime(); });
    n.LoadVirtualCurrency = on(TradeSystemController::Instance, [](TradeSystemController& t) { t.LoadVirtualCurrency(); });
    n.LoadSpinWheelTable = [](const std::string& name) {
        if (auto* s = SpinManagerU::Instance) s->LoadSpinWheelTable(name);
    };
    n.SpinStopInvoke = on(SpinManagerU::Instance, [](SpinManagerU& s) { s.StopInvoke(); });
    n.InfiniteLivesCheckIfBonusLifeExpired =
        on(InfiniteLivesController::Instance, [](InfiniteLivesController& c) { c.CheckIfBonusLifeExpired(); });
    n.getIAPItems = on(StoreManagerU::Instance, [](StoreManagerU& s) { s.getIAPItems(); });
    n.StoreCheckIfBonusLifeExpired = on(StoreManagerU::Instance, [](StoreManagerU& s) { s.CheckIfBonusLifeExpired(); });
    n.getVipTime = on(StoreManagerU::Instance, [](StoreManagerU& s) { s.getVipTime(); });
    n.RegisterUserLoginTimeStamp = on(StoreManagerU::Instance, [](StoreManagerU& s) { s.RegisterUserLoginTimeStamp(); });
    n.getPersonalTournament = on(TournamentSystem::Instace, [](TournamentSystem& t) { t.getPersonalTournament(); });
    n.EnergyGetLevels = on(EnergySystem::Instance, [](EnergySystem& e) { e.GetLevels(); });
    n.EnergyResumeTimer = on(EnergySystem::Instance, [](EnergySystem& e) { e.ResumeTimer(); });
    // Every login repeats the sign-in; the poll it starts is replaced, not added.
    n.InboxOnSignin = on(InboxSystemController::Instance, [](InboxSystemController& i) {
        // Cancelling has to come first; after OnSignin it would stop the poll that call had just
        // started.
        i.CancelInvoke("CheckForCoinsGift");
        i.OnSignin();
    });
    n.RunOpponentList = [](engine::Behaviour* host) {
        // The handler supplies the coroutine but the caller's behaviour runs it, so both must
        // exist; a null host starts nothing.
        if (auto* f = FakePlayerHandler::Instance; f && host) host->StartCoroutine(f->GetLeaderboard());
    };
    n.TurnOffSetUserNamePanel = on(UiController::Instance, [](UiController& u) { u.TurnOffSetUserNamePanelForAndroidUser(); });
    n.SetAllDataLoaded = on(SplashManager::Instance, [](SplashManager& s) { s.isAllDataLoadedSuccess = true; });
    n.ShowLoginTrouble = [](const std::string& message) {
        if (auto* s = SplashManager::Instance) s->OfferRestart(message);
    };

    n.CheckForLifeUTCTimeCallBack = [](engine::DateTime t) {
        if (auto* d = DayAndHoursCheck::instance) d->CheckForLifeUTCTimeCallBack(t);
    };
    n.SetLastLifeUsedTime = [](const std::string& t) {
        if (auto* g = GameManager::Instance) g->LastLifeUsedTime(t);
    };
    n.SaveUserData = on(GameManager::Instance, [](GameManager& g) { g.SaveUserData(); });
    n.GetUserData = []() -> std::optional<UserGameData> {
        // A missing manager and a manager without a record both read as nullopt. The caller gets a
        // copy, so changing it leaves the manager's record alone until SetUserDataRecord writes
        // one back.
        return GameManager::Instance ? GameManager::Instance->userData : std::nullopt;
    };
    n.SetUserDataRecord = [](const UserGameData& d) {
        // Replaces the whole record, and makes one present if the manager had none.
        if (auto* g = GameManager::Instance) g->userData = d;
    };
    n.SetUserData = on(GameManager::Instance, [](GameManager& g) { g.SetUserData(); });
    // TotalHint is a static call, so unlike its neighbours this slot needs no instance check.
    n.SetTotalHint = [](int hints) { GameManager::TotalHint(hints); };
    n.UpdateAllDataScreen = on(UiManager::Instance, [](UiManager& u) { u.UpdateAllDataScreen(); });
    n.SetEnergyPlayerLevel = [](int level) {
        if (auto* e = EnergySystem::Instance) e->setplayerLevel(level);
    };
    n.deductEnergy = on(EnergySystem::Instance, [](EnergySystem& e) { e.deductEnergy(); });
    n.ExpireBonusLife = on(StoreManagerU::Instance, [](StoreManagerU& s) { s.ExpireBonusLife(); });

    n.AuthenticateWithPlayfab = [](const std::string& token) {
        if (auto* c = ChatManager::Instance) c->AuthenticateWithPlayfab(token);
    };
    n.OnChatEnabled = on(ChatManager::Instance, [](ChatManager& c) { c.OnChatEnabled(); });
    n.OnChatDisabled = on(ChatManager::Instance, [](ChatManager& c) { c.OnChatDisabled(); });
    n.TradeGetLifeRequests = [](const std::string& group) {
        if (auto* t = TradeSystemController::Instance) t->GetLifeRequests(group);
    };
    n.GetUserLifeMessages = on(TradeSystemController::Instance, [](TradeSystemController& t) { t.GetUserLifeMessages(); });
    n.ApplyToGroup = on(ClanSystemController::Instance, [](ClanSystemController& c) { c.ApplyToGroup(); });

    // The session argument goes unused because the managers' slots find the session through
    // session() at each call.
    n.connectNeighbours = [](PlayFabManager&) { ConnectManagersToSession(); };
}

// Gives the profile controller its name check and its access to the social picture, which lives on
// the profile screen. Each slot finds the screen or the word finder when called, so either may
// come and go after wiring.
void WireProfileNeighbours(PlayPabUiController& ui) {
    ui.profile.GetBadWords = [](const std::string& name) {
        // Without an engine or a finder the answer is false, the same as when the finder itself
        // returns false.
        auto* e = engine::Engine::currentOrNull();
        auto* finder = e ? e->scene().FindObjectOfType<BadWordFinderManager>(true) : nullptr;
        return finder && finder->GetBadWords(name, "");
    };
    // Without a profile screen there is nothing to add the picture to.
    ui.profile.HasSocialPicture = [] { return !EditProfileScript::Instance || EditProfileScript::Instance->fbPicSp; };
    ui.profile.AddSocialPicture = [](engine::SpritePtr picture) {
        if (auto* p = EditProfileScript::Instance) {
            // Stored before the list step, which is passed no picture itself; from then on
            // HasSocialPicture sees this one.
            p->fbPicSp = picture;
            p->AddFbPicOnSpriteList();
        }
    };
    ui.profile.SelectSocialPicture = [] {
        if (auto* p = EditProfileScript::Instance) {
            // Picks the last entry of profileSpList: with 12 sprites the index is 11. That matches
            // the social picture only while it is the last one in the list. The cast comes before
            // the subtraction, so an empty list gives -1 rather than a wrapped unsigned size.
            EditProfileScript::ProfileIndex(int(p->profileSpList.size()) - 1);
            p->selectedProfileSp = p->fbPicSp;
        }
    };
}

// Has to follow the creation of the managers: one whose Instance is null now is passed over and
// stays unwired until another run. The session may be absent at this point, since the slots look
// it up only when called.
void ConnectManagersToSession() {
    // Both steps leave earlier state alone, so connecting again neither replaces a handler nor
    // resets a progress record that is already there.
    if (auto* g = GameManager::Instance) {
        setIfEmpty(g->neighbours.SendGameData, [] {
            if (auto* s = session()) s->SendGameData();
        });
        // The scene's starting progress record, so that the first save uploads.
        if (!g->userData) g->userData = UserGameData::FirstUpload();
    }
    if (auto* t = TradeSystemController::Instance) setIfEmpty(t->neighbours.setCurrency, [](const CurrencyBalances& b) {
        if (auto* s = session()) s->setCurrency(b);
    });
    if (auto* st = StoreManagerU::Instance) {
        setIfEmpty(st->neighbours.SetBonusLifeTimer, [](const BonusLifeTimer& r) {
            if (auto* s = session()) s->bonusLifeTimer = r;
        });
        // Carries no timer data, so a new record reaches the session only through
        // SetBonusLifeTimer, not through this call.
        setIfEmpty(st->neighbours.Bonus_Life_timer_init, [] {
            if (auto* s = session()) s->Bonus_Life_timer_init();
        });
        setIfEmpty(st->neighbours.SetVipTimer, [](const VipTimer& r) {
            if (auto* s = session()) s->vipTimer = r;
        });
        // Goes to UiController and not to the session, so it works without a session but needs
        // that controller.
        setIfEmpty(st->neighbours.UpdateCurrency, [] {
            if (auto* u = UiController::Instance) u->UpdateCurrency();
        });
    }
    if (auto* d = DayAndHoursCheck::instance)
        setIfEmpty(d->neighbours.GetTime, [](engine::Behaviour* host, const std::string& kind, float wait) {
            // As with the opponent list, the caller's behaviour runs the coroutine, here one made
            // by the session.
            if (auto* s = session(); s && host) host->StartCoroutine(s->GetTime(kind, wait));
        });
    if (auto* e = EnergySystem::Instance) {
        // Without a session the energy count reads as 0, while the member level below reads as 1.
        setIfEmpty(e->neighbours.Energies, [] { return session() ? session()->Energies : 0; });
        setIfEmpty(e->neighbours.SetEnergies, [](int v) {
            if (auto* s = session()) s->Energies = v;
        });
        setIfEmpty(e->neighbours.MemberLevel, [] { return session() ? session()->currentMember.GetLevelInt() : 1; });
    }
    if (auto* c = ClanSystemController::Instance) {
        setIfEmpty(c->neighbours.SendPlayerData, [] {
            if (auto* s = session()) s->SendPlayerData();
        });
        setIfEmpty(c->neighbours.GetPhotonDetails, [] {
            if (auto* s = session()) s->GetPhotonDetails();
        });
        setIfEmpty(c->neighbours.GetLifeRequests, [] {
            if (auto* s = session()) s->GetLifeRequests();
        });
        // Hands out the address of the session's own member, not a copy: writes through it change
        // the session, and the pointer must not be kept beyond the session's life. Null means
        // there is no session.
        setIfEmpty(c->neighbours.CurrentMember, []() -> Key* { return session() ? &session()->currentMember : nullptr; });
        // Returned as a copy; an empty string can mean either no session or a session whose id is
        // still empty.
        setIfEmpty(c->neighbours.PlayFabUserId, [] { return session() ? session()->PlayFabUserId : std::string(); });
        setIfEmpty(c->neighbours.Username, [] { return session() ? session()->username : std::string(); });
    }
    if (auto* c = ChatManager::Instance) {
        // The same member the clan controller gets, but const, so the chat can read it and not
        // change it.
        setIfEmpty(c->neighbours.CurrentMember, []() -> const Key* { return session() ? &session()->currentMember : nullptr; });
        setIfEmpty(c->neighbours.PhotonAppId, [] { return session() ? session()->PhotonAppId : std::string(); });
        setIfEmpty(c->neighbours.PlayFabUserId, [] { return session() ? session()->PlayFabUserId : std::string(); });
        setIfEmpty(c->neighbours.GetPhotonDetails, [] {
            if (auto* s = session()) s->GetPhotonDetails();
        });
    }
    if (auto* f = FakePlayerHandler::Instance)
        setIfEmpty(f->neighbours.PlayFabUserId, [] { return session() ? session()->PlayFabUserId : std::string(); });
    // Reading the name copies the session's field, while changing it goes through the session's
    // setUsername method rather than a direct write.
    if (auto* f = FacebookManager::Instance) {
        setIfEmpty(f->neighbours.Username, [] { return session() ? session()->username : std::string(); });
        setIfEmpty(f->neighbours.setUsername, [](const std::string& name) {
            if (auto* s = session()) s->setUsername(name);
        });
        setIfEmpty(f->neighbours.LinkWithFacebookOrLogin, [] {
            if (auto* s = session()) s->LinkWithFacebookOrLogin();
        });
    }
}
