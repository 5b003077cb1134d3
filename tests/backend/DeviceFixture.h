#pragma once
// The back-end as a device meets it: a server with every function the game
// registers, over the title seed, reached only through its text entry
// (Server::handleText), with players in two teams:
//   team "Tigers": lead (leader), co and co2 (co-leaders), admin (admins),
//                  member (members); closed, with app1 and app2 applying;
//   team "Umbra":  outsider (leader);
//   loner, in no team.
// Each player has a team user name of its own ("Lead", "Co", ...).
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/wire/Messages.h"
#include "platform/wire/Receipt.h"
#include "server/GameFunctions.h"
#include "server/Server.h"

namespace devicetest {

using Json = wire::Json;

// The app store's side of a receipt: an Ed25519 key that signs what the
// server checks with its public half.
class ReceiptSigner {
public:
    ReceiptSigner() {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(ctx);
        EVP_PKEY_keygen(ctx, &key_);
        EVP_PKEY_CTX_free(ctx);
    }
    ~ReceiptSigner() { EVP_PKEY_free(key_); }
    ReceiptSigner(const ReceiptSigner&) = delete;
    ReceiptSigner& operator=(const ReceiptSigner&) = delete;

    std::string publicKeyHex() const {
        unsigned char raw[32];
        std::size_t n = sizeof raw;
        EVP_PKEY_get_raw_public_key(key_, raw, &n);
        return hex(raw, n);
    }
    // {productId, transactionId, signature}, as the store hands it to the game.
    Json receipt(const std::string& product, const std::string& transaction) const {
        const std::string text = wire::receiptSignedText(product, transaction);
        unsigned char sig[64];
        std::size_t n = sizeof sig;
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_);
        EVP_DigestSign(ctx, sig, &n, reinterpret_cast<const unsigned char*>(text.data()), text.size());
        EVP_MD_CTX_free(ctx);
        return Json{{"productId", product}, {"transactionId", transaction}, {"signature", hex(sig, n)}};
    }

private:
    static std::string hex(const unsigned char* p, std::size_t n) {
        static const char* digits = "0123456789abcdef";
        std::string out;
        for (std::size_t i = 0; i < n; ++i) {
            out += digits[p[i] >> 4];
            out += digits[p[i] & 15];
        }
        return out;
    }
    EVP_PKEY* key_ = nullptr;
};

struct Device {
    std::string name;      // also its team user name, capitalised
    std::string ticket;
    std::string playerId;  // master account
    std::string titleId;   // title player account
};

// What the server answered to one call.
struct Answer {
    bool apiOk = false;     // false: the whole request failed (errorCode, errorMessage)
    int errorCode = 0;
    std::string errorMessage;
    std::optional<Json> result;  // a server function's result, when it gave one
    bool failedInside = false;   // the server function failed (functionError says why)
    std::string functionError;
    Json body;                   // the API's reply
    bool refused() const { return !apiOk || failedInside; }
    std::string why() const { return apiOk ? functionError : std::to_string(errorCode) + " " + errorMessage; }
};

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string t = (std::filesystem::temp_directory_path() / "mv-device-XXXXXX").string();
        dir_ = mkdtemp(t.data());
        open();

        for (const char* name : {"lead", "co", "co2", "admin", "member", "app1", "app2", "outsider", "loner"})
            named(name);
        tigers = createTeam(p("lead"), "Tigers");
        for (const char* name : {"co", "co2", "admin", "member"}) expectOk(call(p(name), "AddMemberToOpenGroup", {{"GroupId", tigers}}));
        for (auto [name, role] : {std::pair{"co", "subLeader"}, {"co2", "subLeader"}, {"admin", "admins"}})
            expectOk(call(p("lead"), "ChangeMemberRole",
                          {{"GroupId", tigers}, {"PlayerId", p(name).titleId}, {"OldRoleid", "members"}, {"newRoleid", role}}));
        expectOk(call(p("lead"), "EditGroupInformation",
                      {{"GroupId", tigers}, {"ImageId", "1"}, {"Description", "we find"}, {"RequiredLevel", 0}, {"isOpen", false}}));
        for (const char* name : {"app1", "app2"}) {
            expectOk(call(p(name), "ApplyToGroup", {{"GroupId", tigers}}));
            expectOk(call(p(name), "GetGroupDataApplicationsOnthisUserApplication",
                          {{"GroupId", tigers}, {"PlayerTitleId", p(name).titleId}}));
        }
        umbra = createTeam(p("outsider"), "Umbra");
    }
    void TearDown() override {
        srv.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // The server over the folder's database, its clock on a Monday at noon
    // (UTC), when the week's tournament and team event run.
    void open() {
        server::ServerConfig cfg = server::ServerConfig::inDataFolder(dir_.string());
        cfg.seedFiles = {std::string(MIREVALE_SOURCE_DIR) + "/server/data/title_seed.json"};
        cfg.passwordIterations = 1000;
        srv = std::make_unique<server::Server>(cfg);
        srv->clock().set(wire::DateTime::fromCivil(2024, 1, 1, 12));
        server::registerGameFunctions(*srv, signer.publicKeyHex());
    }
    // The same database opened again (sessions and all), as after a restart.
    void reopen() {
        srv.reset();
        open();
    }

    Device& p(const std::string& name) { return devices_.at(name); }

    // A device that logs in as `name` (a new account the first time) and
    // takes its capitalised name as its team user name.
    Device& named(const std::string& name) {
        Device d;
        d.name = name;
        Answer a = api(d, "LoginWithCustomId", {{"customId", "device-" + name}, {"createAccount", true}});
        EXPECT_TRUE(a.apiOk) << a.why();
        d.ticket = a.body.value("sessionTicket", "");
        d.playerId = a.body.value("playerId", "");
        d.titleId = a.body.value("titlePlayerId", "");
        Device& stored = devices_[name] = d;
        std::string user = name;
        user[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(user[0])));
        expectOk(call(stored, "UpdateUserReadOnlyData", {{"PlayerData", Json{{"GroupUsername", user}}.dump()}}));
        return stored;
    }

    std::string createTeam(Device& leader, const std::string& name) {
        Answer a = call(leader, "CreateGroup", {{"groupName", name}});
        expectOk(a);
        const std::string id = a.result ? (*a.result)["Group"].value("Id", "") : "";
        expectOk(call(leader, "CreateSharedGroupObject", {{"Key", id}, {"Id", leader.playerId}}));
        return id;
    }

    // One API request as a device sends it: its text in, the reply's text out.
    Answer api(const Device& who, const std::string& name, const Json& body) {
        return read(srv->handleText(wire::requestText({name, who.ticket, body})));
    }
    Answer call(const Device& who, const std::string& function, const Json& args) {
        return api(who, "ExecuteEntityFunction", Json{{"functionName", function}, {"functionParameter", args}});
    }
    static Answer read(const std::string& text) {
        wire::Reply reply = wire::parseReply(text);
        Answer a;
        a.apiOk = reply.ok;
        a.errorCode = reply.errorCode;
        a.errorMessage = reply.errorMessage;
        a.body = reply.body;
        if (auto it = reply.body.find("functionResult"); it != reply.body.end()) a.result = *it;
        a.failedInside = reply.body.contains("errorMessage");
        a.functionError = reply.body.value("errorMessage", "");
        return a;
    }
    static void expectOk(const Answer& a) { EXPECT_FALSE(a.refused()) << a.why(); }

    // Every table's rows, one text per table: what a call changed shows by name.
    std::map<std::string, std::string> storeState() {
        return srv->withStore([](server::Store& s) {
            std::map<std::string, std::string> out;
            std::vector<std::string> tables;
            sqlite3_stmt* list = nullptr;
            sqlite3_prepare_v2(s.db(), "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &list, nullptr);
            while (sqlite3_step(list) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
            sqlite3_finalize(list);
            for (const auto& table : tables) {
                std::string& text = out[table];
                sqlite3_stmt* rows = nullptr;
                sqlite3_prepare_v2(s.db(), ("SELECT * FROM \"" + table + "\" ORDER BY 1, 2").c_str(), -1, &rows, nullptr);
                if (!rows) sqlite3_prepare_v2(s.db(), ("SELECT * FROM \"" + table + "\"").c_str(), -1, &rows, nullptr);
                while (sqlite3_step(rows) == SQLITE_ROW) {
                    for (int c = 0; c < sqlite3_column_count(rows); ++c) {
                        auto v = sqlite3_column_blob(rows, c);
                        text.append(v ? static_cast<const char*>(v) : "", static_cast<std::size_t>(sqlite3_column_bytes(rows, c)));
                        text += '\x1f';
                    }
                    text += '\n';
                }
                sqlite3_finalize(rows);
            }
            return out;
        });
    }
    // The names of the tables whose rows differ.
    static std::string changed(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after) {
        std::string out;
        for (const auto& [table, rows] : after)
            if (!before.count(table) || before.at(table) != rows) out += table + " ";
        return out;
    }

    // A refused call: no result or a failed request, and nothing stored changed.
    Answer expectRefused(const Device& who, const std::string& function, const Json& args, const std::string& what) {
        const auto before = storeState();
        Answer a = call(who, function, args);
        EXPECT_TRUE(a.refused()) << what << ": " << function << " answered " << (a.result ? a.result->dump() : "no result");
        EXPECT_EQ(changed(before, storeState()), "") << what << ": " << function << " changed the store";
        return a;
    }

    int balance(const Device& who, const std::string& code) {
        return srv->withStore([&](server::Store& s) { return s.balance(who.playerId, code); });
    }

    ReceiptSigner signer;
    std::unique_ptr<server::Server> srv;
    std::string tigers, umbra;

private:
    std::filesystem::path dir_;
    std::map<std::string, Device> devices_;
};

}  // namespace devicetest
