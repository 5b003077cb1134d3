/*
 * Supplies what the progress and profile tests share: the server, a login step, a look at the
 * stored member record, and a list of the outside calls the session makes, in the order they
 * happen. The recorder has to be attached before the login if the login's own calls are to be
 * caught. It also plays the part of the live progress record, handing back what the session last
 * stored in it.
 */
#pragma once
// Devices over a server with the session's own server functions, and a
// recorder for the session's calls into other managers.
#include <string>
#include <vector>

#include "SessionFixture.h"
#include "server/SessionFunctions.h"

namespace progresstest {

inline std::shared_ptr<server::Server> makeSessionServer() {
    auto srv = sessiontest::makeServer();
    server::registerSessionFunctions(*srv);
    return srv;
}

// Replaces every call the session makes into other managers by an entry in `calls`.
struct Recorder {
    std::vector<std::string> calls;
    // The hooks keep a pointer to this recorder, so it must not move or go away while the session
    // can still call them. Attaching it to another session adds that session's calls to the same
    // list.
    void attach(PlayFabManager& pf) {
        auto& n = pf.neighbours;
        // Makes a hook without arguments that adds a fixed name. Only the pointer is kept, which
        // is fine for the string literals used here.
        auto rec = [this](const char* name) { return [this, name] { calls.push_back(name); }; };
        n.GetCurrentPlayerDataForGroup = [this](const std::string&) { calls.push_back("team"); };
        n.GetPersonalTournamentEndTime = rec("tournamentEnd");
        n.LoadVirtualCurrency = rec("balances");
        n.LoadSpinWheelTable = [this](const std::string& t) { calls.push_back("spin:" + t); };
        n.SpinStopInvoke = rec("spinStop");
        n.InfiniteLivesCheckIfBonusLifeExpired = rec("infiniteLives");
        n.getIAPItems = rec("store");
        n.StoreCheckIfBonusLifeExpired = rec("bonusLife");
        n.getVipTime = rec("vip");
        n.RegisterUserLoginTimeStamp = rec("loginStamp");
        n.GetTodayEventDetails = rec("todayEvent");
        n.GetDailyEventEndTime = rec("eventEnd");
        n.getPersonalTournament = rec("tournament");
        n.EnergyGetLevels = rec("energyLevels");
        n.EnergyResumeTimer = rec("energyTimer");
        n.InboxOnSignin = rec("inbox");
        n.RunOpponentList = [this](engine::Behaviour*) { calls.push_back("opponents"); };
        n.SetAllDataLoaded = rec("splash");
        n.TurnOffSetUserNamePanel = rec("namePanelOff");
        n.CheckForLifeUTCTimeCallBack = [this](engine::DateTime t) { calls.push_back("lifeCheck " + t.text()); };
        n.SetLastLifeUsedTime = [this](const std::string& t) { calls.push_back("lastLifeUsed " + t); };
        n.SaveUserData = rec("save");
        n.SetUserData = rec("apply");
        n.SetUserDataRecord = [this](const UserGameData& d) {
            calls.push_back("record");
            record = d;
        };
        // Empty until the session has stored a record, which is how a device without live progress
        // is simulated.
        n.GetUserData = [this] { return record; };
        n.SetTotalHint = [this](int h) { calls.push_back("hints " + std::to_string(h)); };
        n.UpdateAllDataScreen = rec("refresh");
        n.SetEnergyPlayerLevel = [this](int l) { calls.push_back("energyLevel " + std::to_string(l)); };
        n.ExpireBonusLife = rec("expire");
        n.OnChatEnabled = rec("chatOn");
        n.OnChatDisabled = rec("chatOff");
    }
    // Compares whole entries, so one with an argument must be given in full: "energyLevel 3" is
    // found, "energyLevel" is not.
    bool has(const std::string& name) const {
        for (auto& c : calls)
            if (c == name) return true;
        return false;
    }
    int count(const std::string& name) const {
        int k = 0;
        for (auto& c : calls) k += c == name;
        return k;
    }
    std::optional<UserGameData> record;
};

// A device logged in by its device id, settled.
inline bool loginDevice(sessiontest::Device& d) {
    // Starts the login and reports whether the session got its account id; false means that it
    // never came while settling.
    d.session->SessionManagement();
    return d.settle([&] { return !d.session->PlayFabUserId.empty(); });
}

// Gives the raw text, or an empty string while there is no record yet, so it can be polled until
// the server has written one.
inline std::string readOnlyMember(server::Server& s, const std::string& playerId) {
    return s.withStore([&](server::Store& st) {
        auto data = st.getData(playerId, server::DataSpace::ReadOnly, {"PlayerData"});
        return data.count("PlayerData") ? data["PlayerData"].value : std::string();
    });
}

}  // namespace progresstest
