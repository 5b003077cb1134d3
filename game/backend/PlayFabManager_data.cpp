/*
 * Moves two records between the device and the back-end: the member record, changed through server
 * functions whose replies replace the local copy, and the progress record, uploaded whole and
 * weighed against the device's copy on download. Each upload first writes a pending marker and a
 * raised save stamp to the preferences. Full acceptance of the latest upload removes the marker,
 * while a failure or a held level books another try. A download is checked, parsed and then
 * compared by level, stamp and marker to decide which side wins. Replies that touch the manager go
 * through a handle and are dropped once it is gone.
 */
#include <algorithm>
#include <charconv>

#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/play/GameManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/backend/Client.h"
#include "platform/engine/Json.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"

using engine::Log;
using engine::PlayerPrefs;

// The saved-progress record ("GameData") and the member record (read-only
// player data, changed only through server functions).

namespace {
// The member record travels as JSON text inside a JSON argument: the caller has already serialized
// it, so the server function receives one string field and not a nested object.
struct UpdateUserReadOnlyDataArgs {
    std::string PlayerData;
};
ENGINE_JSON_RECORD(UpdateUserReadOnlyDataArgs, PlayerData)

struct StarsToAddArgs {
    int StarsToAdd = 0;
};
ENGINE_JSON_RECORD(StarsToAddArgs, StarsToAdd)

// A progress record from outside the device (the back-end, a file) is checked
// before any of it is applied: counts are whole numbers from 0 to the largest
// int, texts are texts, the level lies within the catalogue. The reader keeps
// defaults for mistyped fields and would narrow big numbers, so a damaged
// record is refused as a whole instead. Missing fields keep their defaults.
std::string progressRecordFault(const std::string& text, int levelCount) {
    auto parsed = engine::parseJson(text);
    if (!parsed || !parsed->is_object()) return "not a JSON object";
    const engine::Json& j = *parsed;
    static const char* const counts[] = {"LevelReached", "Coin", "Hint", "Dart", "Timer", "TotalKeys", "TotalStars",
                                         "LevelChestCount", "Lifes", "LvlChest", "consicutiveWinInt", "profileIndex",
                                         "IsStarTournamnetStarted", "IsStoreTimerPurchased", "IsStoreDartPurchase",
                                         "IsLifeScreenTutorial", "SaveStamp"};
    for (const char* key : counts) {
        // A missing count is no fault; only a count that is present has to pass the two tests
        // below.
        if (!j.contains(key)) continue;
        const engine::Json& v = j[key];
        if (!v.is_number_integer()) return std::string(key) + " is not a whole number";
        // The number is read in its own signedness: a huge unsigned value could turn negative if
        // read as signed, and a negative one huge if read as unsigned. So 2147483647 passes, while
        // 2147483648 and -1 are refused.
        if (v.is_number_unsigned() ? v.get<std::uint64_t>() > 2147483647u
                                   : v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > 2147483647)
            return std::string(key) + " is out of range";
    }
    if (j.contains("LvlChestCount")) {
        const engine::Json& v = j["LvlChestCount"];
        // LvlChestCount may carry a fraction, unlike the counts above, hence the double and a
        // limit of its own. The range is written as a negated "inside" test, so a value that
        // compares false with everything would be refused too.
        if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= 1e9)) return "LvlChestCount is out of range";
    }
    for (const char* key : {"UnlimitedLifeString", "LastLifeUsedTime", "isBeguinnerPackPurchased", "pushNotificationOnLifeFull"})
        if (j.contains(key) && !j[key].is_string()) return std::string(key) + " is not a text";
    if (j.contains("levelStars") && !j["levelStars"].is_array()) return "levelStars is not a list";
    if (j.contains("boardingData") && !j["boardingData"].is_object()) return "boardingData is not an object";
    // The loop over the counts has already shown LevelReached to be a whole number within int, so
    // it can be read here directly. A levelCount of 0 means the catalogue is not known and skips
    // the test; with 50 levels, 50 passes and 51 is refused.
    if (levelCount > 0 && j.contains("LevelReached") && j["LevelReached"].get<std::int64_t>() > levelCount)
        return "LevelReached is past the " + std::to_string(levelCount) + " levels of the catalogue";
    // An empty text means no fault; the caller tests for that.
    return {};
}

// Runs a neighbour hook only if one is set and drops its result, so code below can call hooks
// without testing each of them.
template <class F, class... A>
void call(const F& f, A&&... a) {
    if (f) f(std::forward<A>(a)...);
}

// The hint total a new account starts with: the remote value "start_hint",
// 3 while the remote configuration is not ready or when the value is not a
// whole number.
int startHint() {
    if (!analytics::GameAnalytics::IsRemoteConfigsReady()) return 3;
    std::string text = analytics::GameAnalytics::GetRemoteConfigsValueAsString("start_hint", "3");
    int value = 0;
    // from_chars accepts a number followed by other characters, so the end pointer must also have
    // reached the end of the text. "5" gives 5, while "5x", an empty text and a number too big for
    // int all fall back to 3.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        Log::warning("start_hint \"" + text + "\" is not a whole number; 3 hints");
        return 3;
    }
    return value;
}
}  // namespace

// ---- member record ----

void PlayFabManager::UpdateUserReadOnlyData(const std::string& playerData) {
    auto* c = backend::Client::currentOrNull();
    // Without a client nothing is sent and nothing is reported; a change already made to
    // currentMember stays local.
    if (!c) return;
    backend::ExecuteEntityFunctionRequest req;
    req.functionName = "UpdateUserReadOnlyData";
    req.functionParameter = engine::Json(UpdateUserReadOnlyDataArgs{playerData});
    req.generatePlayStreamEvent = false;
    // The callbacks hold a handle and not the bare pointer: it yields null once the manager is
    // destroyed, so a late reply cannot reach a dead object.
    engine::Handle<PlayFabManager> h(this);
    c->executeEntityFunction(
        req,
        [h](const backend::FunctionReply& r) {
            if (auto* self = h.get()) self->CloudScriptSuccess(r);
        },
        [h](const backend::Error& e) {
            if (auto* self = h.get()) self->CloudScriptFailure(e);
        });
}

// Serializes the whole member record as it stands in currentMember, so local changes have to be
// made before the call. While no record is loaded, MemberData::Blank() goes up in its place.
void PlayFabManager::SendPlayerData() {
    UpdateUserReadOnlyData(engine::toJsonText(currentMember.MemberPersonalData.value_or(MemberData::Blank())));
}

// The flag is set first because SendPlayerData serializes currentMember. The hook then runs at
// once, without waiting for the back-end's answer.
void PlayFabManager::EnableChat() {
    currentMember.setChatEnabled(true);
    SendPlayerData();
    if (neighbours.OnChatEnabled) neighbours.OnChatEnabled();
}

// Same order as in EnableChat. A failed upload is only logged by CloudScriptFailure, so the local
// flag stays off even then.
void PlayFabManager::DisableChat() {
    currentMember.setChatEnabled(false);
    SendPlayerData();
    if (neighbours.OnChatDisabled) neighbours.OnChatDisabled();
}

// The level display is redrawn from currentMember and not from the reply text, so it shows the
// local record as it stands when the answer arrives. Replies of functions other than the two named
// here are only logged.
void PlayFabManager::CloudScriptSuccess(const backend::FunctionReply& result) {
    Log::info("CloudScriptSuccess " + result.resultText().value_or("") + " " + result.functionName);
    if (result.functionName != "GetUserReadOnlyData" && result.functionName != "UpdateUserReadOnlyData") return;
    if (auto* ui = controller()) {
        MemberData m = currentMember.MemberPersonalData.value_or(MemberData::Blank());
        ui->UpdateLevelSystemUI(currentMember.GetLevel(), m.Experience, m.RequiredExperience);
    }
}

void PlayFabManager::CloudScriptFailure(const backend::Error& error) {
    Log::warning("UpdateUserReadOnlyData failed: " + error.report());
}

void PlayFabManager::GetUserReadOnlyData() {
    auto* c = backend::Client::currentOrNull();
    if (!c) return;
    backend::ExecuteEntityFunctionRequest req;
    req.functionName = "GetUserReadOnlyData";
    c->executeEntityFunction(
        req,
        [h = engine::Handle<PlayFabManager>(this)](const backend::FunctionReply& r) {
            auto* self = h.get();
            if (!self) return;
            auto text = r.resultText();
            Log::info(r.functionName + " " + text.value_or(""));
            // Asked for before the reply is examined, so an empty or unreadable member record does
            // not keep the account info from loading.
            self->GetAccountInfo();
            if (!text || text->empty()) return;
            auto member = engine::fromJsonText<MemberData>(*text);
            if (!member) {
                Log::warning("GetUserReadOnlyData: the member record is not readable");
                return;
            }
            self->currentMember.MemberPersonalData = *member;
            // A stored record that does not name ChatEnabled counts as chat on. The raw text is
            // searched because presence is what matters here; a record that names the field keeps
            // what was parsed. This has to follow the assignment above, which would otherwise
            // overwrite the flag.
            if (text->find("ChatEnabled") == std::string::npos) self->currentMember.setChatEnabled(true);
            call(self->neighbours.SetEnergyPlayerLevel, member->Level);
            if (auto* ui = self->controller())
                ui->UpdateLevelSystemUI(std::to_string(member->Level), member->Experience, member->RequiredExperience);
        },
        [](const backend::Error& e) { Log::warning("GetUserReadOnlyData failed: " + e.report()); });
}

namespace {
// The reply of "WinRound" and "IncreaseStars": the member record after the change.
void memberReply(engine::Handle<PlayFabManager> h, const backend::FunctionReply& r, bool levelChanges) {
    auto* self = h.get();
    if (!self) return;
    auto text = r.resultText();
    Log::info("working " + text.value_or(""));
    std::optional<MemberData> member;
    if (text && !text->empty()) member = engine::fromJsonText<MemberData>(*text);
    // A missing, empty or unreadable reply ends here, before anything is assigned, so the member
    // record already held stays whole.
    if (!member) {
        Log::warning("Unexpected Output");
        return;
    }
    self->currentMember.MemberPersonalData = *member;
    // IncreaseStars passes false: its reply replaces the record but leaves the energy level and
    // the level display alone. WinRound passes true and goes on.
    if (!levelChanges) return;
    call(self->neighbours.SetEnergyPlayerLevel, member->Level);
    if (auto* ui = PlayPabUiController::Instance)
        ui->UpdateLevelSystemUI(std::to_string(member->Level), member->Experience, member->RequiredExperience);
}
}  // namespace

// Makes no local guess at the result: currentMember changes only when memberReply receives the new
// record. A failure is logged and not tried again.
void PlayFabManager::WinRound() {
    auto* c = backend::Client::currentOrNull();
    if (!c) return;
    backend::ExecuteEntityFunctionRequest req;
    req.functionName = "WinRound";
    c->executeEntityFunction(
        req, [h = engine::Handle<PlayFabManager>(this)](const backend::FunctionReply& r) { memberReply(h, r, true); },
        [](const backend::Error& e) { Log::error(e.message); });
}

// Works as WinRound does, with the number of stars to add as the argument. A failed call leaves
// the local record unchanged.
void PlayFabManager::IncreaseStars(int starsToAdd) {
    auto* c = backend::Client::currentOrNull();
    if (!c) return;
    backend::ExecuteEntityFunctionRequest req;
    req.functionName = "IncreaseStars";
    req.functionParameter = engine::Json(StarsToAddArgs{starsToAdd});
    c->executeEntityFunction(
        req, [h = engine::Handle<PlayFabManager>(this)](const backend::FunctionReply& r) { memberReply(h, r, false); },
        [](const backend::Error& e) { Log::error(e.message); });
}

// ---- saved progress ----

void PlayFabManager::SendGameData() {
    // An unset hook and a hook that yields nothing are treated alike: there is no record yet, so a
    // first one is made, handed to its owner through SetUserDataRecord and uploaded.
    std::optional<UserGameData> data = neighbours.GetUserData ? neighbours.GetUserData() : std::nullopt;
    if (!data) {
        Log::info("Upload data 1234");
        data = UserGameData::FirstUpload();
        call(neighbours.SetUserDataRecord, *data);
    }
    // Until the back-end confirms this upload, the device's progress is the newer copy.
    engine::Preferences::Writes unsent = UnsentProgressWrites(PlayFabUserId);
    // Written before the client is looked up, so progress saved without a back-end is still marked
    // as unsent and the next login can find the marker.
    PlayerPrefs::SetAll(unsent);
    // The upload carries the very stamp just stored on the device. When the same record is read
    // back later, both stamps agree and the two copies count as equal.
    data->SaveStamp = std::get<int>(unsent.back().second);
    std::string json = engine::toJsonText(*data);
    Log::info("Updated data json : " + json);
    auto* c = backend::Client::currentOrNull();
    if (!c) return;
    backend::UpdateUserDataRequest req;
    req.data[GameDataKey] = json;
    // The progress record is the player's own: other players read only public keys.
    req.permission = backend::Permission::Private;
    // Numbers this upload. If uploads 4 and 5 overlap, the answer to 4 finds the counter at 5 and
    // is ignored, so it cannot remove the marker while the newer record is still on its way.
    int seq = ++gameDataUploadSeq;
    c->updateUserData(
        req,
        [h = engine::Handle<PlayFabManager>(this), seq](const backend::UpdateUserDataResult& r) {
            auto* self = h.get();
            if (!self || seq != self->gameDataUploadSeq) return;
            if (std::find(r.held.begin(), r.held.end(), self->GameDataKey) != r.held.end()) {
                // The back-end took the record but held its level to the rounds it
                // knows of: the device is still ahead, and tries again later.
                Log::info("Updated data held back by the back-end");
                self->ScheduleProgressRetry();
                return;
            }
            Log::info("Updated data success");
            // Only full acceptance of the latest upload gets this far. The retry count returns to
            // 0, so a later failure starts from the shortest pause again, and a retry still
            // waiting is called off.
            PlayerPrefs::DeleteKey(kUploadPending);
            self->uploadRetryCount = 0;
            self->CancelInvoke("RetryProgressUpload");
        },
        [h = engine::Handle<PlayFabManager>(this), seq](const backend::Error& e) {
            Log::warning("Updated data fail " + e.report());
            auto* self = h.get();
            // Only the latest upload's failure counts; a later one carries its change too.
            if (!self || seq != self->gameDataUploadSeq) return;
            self->ScheduleProgressRetry();
        });
}

// Books one RetryProgressUpload after a pause that grows with each failure in a row; the count is
// used first and raised afterwards. An earlier booking is cancelled, so no more than one waits at
// a time.
void PlayFabManager::ScheduleProgressRetry() {
    const float pause = RetryPause(uploadRetryCount++);
    Log::info("the progress upload is tried again in " + std::to_string(static_cast<int>(pause)) + " s");
    CancelInvoke("RetryProgressUpload");
    Invoke("RetryProgressUpload", pause, [this] { RetryProgressUpload(); });
}

void PlayFabManager::RetryProgressUpload() {
    // A login meanwhile settles the pending marker its own way.
    const std::string owner = PlayerPrefs::GetString(kUploadPending, "");
    // Uploads only for the account the marker names, or for the unowned marker "*". With no login,
    // no marker or another account's marker nothing is sent, so one player's progress does not go
    // up into another's account.
    if (PlayFabUserId.empty() || owner.empty() || (owner != "*" && owner != PlayFabUserId)) return;
    // Asks for a fresh save instead of sending the old text again, so progress made during the
    // pause goes along.
    call(neighbours.SaveUserData);
}

// Builds the two preference entries that mark progress as unsent but leaves writing them to the
// caller. The owner is the first one found among the argument, the logged-in account, the owner in
// an existing marker and "*". A save made while logged out therefore keeps the marker with the
// account it already belonged to.
engine::Preferences::Writes PlayFabManager::UnsentProgressWrites(std::string owner) {
    // Before a login the account is not known yet: "*" marks the next one.
    if (owner.empty() && Instance) owner = Instance->PlayFabUserId;
    if (owner.empty()) owner = PlayerPrefs::GetString(kUploadPending, "");
    if (owner.empty()) owner = "*";
    const int stamp = PlayerPrefs::GetInt(kSaveStamp, 0);
    // The stamp grows by one with each save, 7 to 8 for example, and stays at the largest int
    // instead of overflowing. It must remain the last entry, and an int, because SendGameData
    // reads it from the back of the list.
    return {{kUploadPending, owner}, {kSaveStamp, stamp < 2147483647 ? stamp + 1 : stamp}};
}

// One request fetches both records. PlayFabUserId has to be set by then, as it names the player
// whose data is read.
void PlayFabManager::GetGameDataApiCall() {
    auto* c = backend::Client::currentOrNull();
    if (!c) return;
    backend::GetUserDataRequest req;
    req.playerId = PlayFabUserId;
    req.keys = {PlayerDataKey, GameDataKey};
    engine::Handle<PlayFabManager> h(this);
    c->getUserData(
        req,
        [h](const backend::GetUserDataResult& r) {
            if (auto* self = h.get()) self->OnDataReceived(r);
        },
        [h](const backend::Error& e) {
            if (auto* self = h.get()) self->OnDataNotReceived(e);
        });
}

// A failed download changes nothing: the device's record, its stamp and its pending marker stay as
// they are.
void PlayFabManager::OnDataNotReceived(const backend::Error& error) { Log::warning("OnDataNotReceived " + error.report()); }

void PlayFabManager::OnDataReceived(const backend::GetUserDataResult& result) {
    for (auto& [key, record] : result.data) Log::info("Key: " + key);

    if (auto it = result.data.find(PlayerDataKey); it != result.data.end()) {
        GetAccountInfo();
        auto member = engine::fromJsonText<MemberData>(it->second.value);
        if (!member) {
            Log::warning("the stored " + PlayerDataKey + " is not a member record");
            return;
        }
        currentMember.MemberPersonalData = *member;
        call(neighbours.SetEnergyPlayerLevel, member->Level);
    }

    auto it = result.data.find(GameDataKey);
    if (it == result.data.end()) {
        // An account that never uploaded progress: the device's record goes up now.
        call(neighbours.SetTotalHint, startHint());
        // The start hints are set before this save, so that the first record uploaded can include
        // them.
        call(neighbours.SaveUserData);
        return;
    }
    Log::info("updated data : " + it->second.value);
    // 0 stands for a catalogue that is not there yet and makes progressRecordFault skip its test
    // of the level.
    const int levelCount = GameManager::Instance ? static_cast<int>(GameManager::Instance->levels.size()) : 0;
    // The raw text is judged before it is turned into a record, and a refusal returns before any
    // progress hook or preference is touched.
    if (std::string fault = progressRecordFault(it->second.value, levelCount); !fault.empty()) {
        Log::warning("the stored " + GameDataKey + " is refused (" + fault + "); the device keeps its own");
        return;
    }
    auto record = engine::fromJsonText<UserGameData>(it->second.value);
    if (!record) {
        Log::warning("the stored " + GameDataKey + " is not a progress record; the device keeps its own");
        return;
    }
    std::string current = PlayerPrefs::GetString("Login_Type", "");
    Log::info(sessionManagementString + " " + current);
    // The stored record is handed over before the winner is known. If the device turns out to be
    // ahead, the SaveUserData call further down fills that record from the device again.
    call(neighbours.SetUserDataRecord, *record);
    // The newer progress wins, whichever login read it: the higher level, then
    // the higher save stamp. Only between equal copies does the login decide.
    // A damaged stored level (past the catalogue) reads as absent here too.
    const int deviceLevel = GameManager::Instance ? GameManager::Instance->StoredLevelReached()
                                                  : PlayerPrefs::GetInt(GameManager::kLevelReachedKey, 0);
    const int deviceStamp = PlayerPrefs::GetInt(kSaveStamp, 0);
    // 1 means the stored copy is newer, -1 the device's, 0 that they are equal. The level outranks
    // the stamp: stored level 12 with stamp 3 beats device level 11 with stamp 90, while at the
    // same level stamp 90 beats stamp 3.
    const int order = record->LevelReached != deviceLevel ? (record->LevelReached > deviceLevel ? 1 : -1)
                      : record->SaveStamp != deviceStamp  ? (record->SaveStamp > deviceStamp ? 1 : -1)
                                                          : 0;
    std::string owner = PlayerPrefs::GetString(kUploadPending, "");
    // The marker counts for this login only if it is unowned or names this account; one left by
    // another account is ignored here.
    bool unsent = !owner.empty() && (owner == "*" || owner == PlayFabUserId);
    // Equal copies are applied only if nothing is unsent and the session began with no stored kind
    // or with another kind than the login has now stored. A first start that became "Guest"
    // applies the record; a start as "Guest" that is still "Guest" neither applies nor uploads an
    // equal copy.
    if (order > 0 || (order == 0 && !unsent && (sessionManagementString.empty() || sessionManagementString != current))) {
        if (order > 0)
            Log::info("the stored progress (level " + std::to_string(record->LevelReached) + ", save " +
                      std::to_string(record->SaveStamp) + ") is newer than the device's; it is applied");
        // The device takes over the stored stamp along with the stored progress, so later saves
        // count on from it: after 20 comes 21. Keeping the device's own stamp would make later
        // comparisons meaningless.
        PlayerPrefs::SetInt(kSaveStamp, record->SaveStamp);
        call(neighbours.SetUserData);
    } else if (order < 0 || unsent) {
        // The device holds progress the back-end never received: it wins (the
        // save fills the record from the device) and goes up again.
        Log::info("the device's progress (level " + std::to_string(deviceLevel) + ", save " +
                  std::to_string(deviceStamp) + ") is newer or not uploaded yet; it is kept and uploaded");
        call(neighbours.SaveUserData);
    }
    // Reached whether the stored copy won, the device won or both were equal and left alone; only
    // a missing or refused record returns earlier.
    call(neighbours.UpdateAllDataScreen);
}
