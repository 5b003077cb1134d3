// Logins, registration, linking and sessions.
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "tests/backend/BackendFixture.h"

using namespace backendtest;
namespace ErrorCode = backend::ErrorCode;
using backend::LoginResult;

namespace {

// One identity kind that logs in with "create account" or fails.
struct LoginKind {
    const char* name;
    // Builds the request of its own type and returns before the answer is in, so the reply passed
    // in must live until it has been waited for.
    std::function<void(backend::Client&, const std::string& id, bool create, Reply<LoginResult>&)> send;
};

// Tests also pick a kind by its place: 0 is the device, 1 the custom id, 2 the social account. A
// new kind belongs at the end, and KindsKeepSeparateIdentities counts three.
const LoginKind kKinds[] = {
    {"device",
     [](backend::Client& c, const std::string& id, bool create, Reply<LoginResult>& r) {
         backend::LoginWithAndroidDeviceIdRequest req;
         req.androidDeviceId = id;
         req.androidDevice = "Model";
         req.os = "Android";
         req.createAccount = create;
         c.loginWithAndroidDeviceId(req, r.ok(), r.fail());
     }},
    {"custom",
     [](backend::Client& c, const std::string& id, bool create, Reply<LoginResult>& r) {
         backend::LoginWithCustomIdRequest req;
         req.customId = id;
         req.createAccount = create;
         c.loginWithCustomId(req, r.ok(), r.fail());
     }},
    {"social",
     [](backend::Client& c, const std::string& id, bool create, Reply<LoginResult>& r) {
         backend::LoginWithSocialTokenRequest req;
         // The prefix matches the tokens SetUp registers, so this kind can log in only as alpha,
         // beta or gamma.
         req.accessToken = "token-" + id;
         req.createAccount = create;
         c.loginWithSocialToken(req, r.ok(), r.fail());
     }},
};

}  // namespace

// Runs the client against the embedded server and checks both the answers and what the server
// keeps. The helpers send one request and wait for its reply, which then holds a value or an
// error. The client has one session at a time: each successful login or registration replaces it,
// so the order of logins in a test decides on whose behalf the next call is made. Where an answer
// cannot prove enough, tests read or change the store directly, move the server's clock, or look
// at the requests the transport sent.
class LoginTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        for (const char* id : {"alpha", "beta", "gamma"}) srv().registerSocialToken(std::string("token-") + id, id);
    }
    Reply<LoginResult> login(const LoginKind& kind, const std::string& id, bool create) {
        Reply<LoginResult> r;
        kind.send(client(), id, create, r);
        wait(r);
        return r;
    }
    Reply<LoginResult> loginUser(const std::string& name, const std::string& password) {
        Reply<LoginResult> r;
        client().loginWithUsername({name, password, ""}, r.ok(), r.fail());
        return wait(r);
    }
    // No email is ever filled in, so requireEmail asks for a field that is absent and provokes the
    // refusal RegisterChecksItsFields expects.
    Reply<backend::RegisterUserResult> registerUser(const std::string& name, const std::string& password,
                                                    bool requireEmail = false) {
        Reply<backend::RegisterUserResult> r;
        backend::RegisterUserRequest req;
        req.username = name;
        req.password = password;
        req.requireBothUsernameAndEmail = requireEmail;
        client().registerUser(req, r.ok(), r.fail());
        return wait(r);
    }
};

// The same text "alpha" serves all three kinds, which works because each kind looks up its own
// identities.
TEST_F(LoginTest, EachKindCreatesOnlyWhenAskedAndFindsTheSameAccountAgain) {
    for (const auto& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        // This has to come first, while the identity is unknown. Had the refused login made an
        // account anyway, the next one would not report newlyCreated.
        auto refused = login(kind, "alpha", false);
        ASSERT_TRUE(refused.error);
        EXPECT_EQ(refused.error->code, ErrorCode::AccountNotFound);
        EXPECT_EQ(refused.error->name, "AccountNotFound");

        auto created = login(kind, "alpha", true);
        ASSERT_TRUE(created.value);
        EXPECT_TRUE(created.value->newlyCreated);
        EXPECT_FALSE(created.value->playerId.empty());
        EXPECT_FALSE(created.value->titlePlayerId.empty());
        EXPECT_GE(created.value->sessionTicket.size(), 64u);
        EXPECT_TRUE(client().isLoggedIn());
        EXPECT_EQ(client().playerId(), created.value->playerId);

        // Once the account exists the flag makes no difference: neither value opens a second
        // account, and each login gets a ticket of its own.
        for (bool create : {false, true}) {
            auto again = login(kind, "alpha", create);
            ASSERT_TRUE(again.value);
            EXPECT_FALSE(again.value->newlyCreated);
            EXPECT_EQ(again.value->playerId, created.value->playerId);
            EXPECT_NE(again.value->sessionTicket, created.value->sessionTicket);
        }
    }
}

// An identity whose account was removed (an emptied accounts table) is
// refused without "create account" and opens a fresh account with it.
TEST_F(LoginTest, AnIdentityWhoseAccountIsGoneOpensANewAccountWhenAskedToCreate) {
    for (const auto& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const std::string old = login(kind, "gamma", true).value.value().playerId;
        // The statement empties only the players table, directly in the database, to leave an
        // identity that points at no account. Accounts of the kinds tried before go too, which
        // does not matter as each pass makes its own.
        srv().withStore([](server::Store& s) { sqlite3_exec(s.db(), "DELETE FROM players", nullptr, nullptr, nullptr); });
        auto refused = login(kind, "gamma", false);
        ASSERT_TRUE(refused.error);
        EXPECT_EQ(refused.error->code, ErrorCode::AccountNotFound);
        auto fresh = login(kind, "gamma", true);
        ASSERT_TRUE(fresh.value);
        EXPECT_TRUE(fresh.value->newlyCreated);
        EXPECT_NE(fresh.value->playerId, old);
        // Without the create flag this succeeds only if the identity was pointed at the fresh
        // account.
        auto again = login(kind, "gamma", false);
        ASSERT_TRUE(again.value);
        EXPECT_EQ(again.value->playerId, fresh.value->playerId);
    }
}

// One shared account between two kinds would leave fewer than three ids in the set.
TEST_F(LoginTest, KindsKeepSeparateIdentities) {
    std::set<std::string> players;
    for (const auto& kind : kKinds) players.insert(login(kind, "beta", true).value.value().playerId);
    EXPECT_EQ(players.size(), 3u);
}

TEST_F(LoginTest, EmptyIdentityIsInvalid) {
    // The social kind is left out: its sender puts "token-" before the id, so the token would not
    // be empty.
    for (const auto& kind : {kKinds[0], kKinds[1]}) {
        SCOPED_TRACE(kind.name);
        auto r = login(kind, "", true);
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->code, ErrorCode::InvalidParams);
    }
}

// The create flag is set, so the test also shows that asking for an account does not get past a
// token the server cannot verify.
TEST_F(LoginTest, UnverifiableSocialTokenFailsWith1143) {
    Reply<LoginResult> r;
    client().loginWithSocialToken({"forged", true, ""}, r.ok(), r.fail());
    wait(r);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->code, 1143);
    EXPECT_FALSE(client().isLoggedIn());
}

TEST_F(LoginTest, UsernameLoginOfUnknownNameAnswers1001) {
    auto r = loginUser("nobody", "secret");
    ASSERT_TRUE(r.error);
    // Compared as a plain number, so the test notices if the value behind AccountNotFound changes.
    EXPECT_EQ(r.error->code, 1001);
    EXPECT_EQ(r.error->name, "AccountNotFound");
}

TEST_F(LoginTest, RegisterThenLoginAndWrongPasswordIsRefused) {
    auto reg = registerUser("Mira", "pa55word");
    ASSERT_TRUE(reg.value);
    EXPECT_EQ(reg.value->username, "Mira");
    // Registering signs the client in by itself, with no login after it.
    EXPECT_TRUE(client().isLoggedIn());

    auto ok = loginUser("Mira", "pa55word");
    ASSERT_TRUE(ok.value);
    EXPECT_EQ(ok.value->playerId, reg.value->playerId);
    EXPECT_FALSE(ok.value->newlyCreated);

    // Only the last letter differs. The answer is a code of its own, not the one for an unknown
    // name.
    auto bad = loginUser("Mira", "pa55wore");
    ASSERT_TRUE(bad.error);
    EXPECT_EQ(bad.error->code, ErrorCode::InvalidUsernameOrPassword);
    EXPECT_EQ(bad.error->name, "InvalidUsernameOrPassword");
}

// Names are compared without regard to case. The two logins at the end show that the refused
// registrations did not replace the password: "one" still opens the account and "two" does not.
TEST_F(LoginTest, RegisterRefusesTakenNameInAnyCase) {
    ASSERT_TRUE(registerUser("Mira", "one").value);
    for (const char* name : {"Mira", "mira", "MIRA"}) {
        SCOPED_TRACE(name);
        auto r = registerUser(name, "two");
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->code, ErrorCode::UsernameNotAvailable);
        EXPECT_EQ(r.error->name, "UsernameNotAvailable");
    }
    EXPECT_TRUE(loginUser("Mira", "one").value);
    EXPECT_TRUE(loginUser("Mira", "two").error);
}

// Each row breaks one rule and keeps the others: no name, no password, an email demanded but not
// sent, and a line break in the name.
TEST_F(LoginTest, RegisterChecksItsFields) {
    struct Case {
        const char* name;
        const char* password;
        bool requireEmail;
    } cases[] = {{"", "pw", false}, {"Name", "", false}, {"Name", "pw", true}, {"Bad\nName", "pw", false}};
    for (const auto& c : cases) {
        auto r = registerUser(c.name, c.password, c.requireEmail);
        ASSERT_TRUE(r.error) << c.name;
        EXPECT_EQ(r.error->code, ErrorCode::InvalidParams);
    }
}

// Two accounts share one password on purpose: without a salt for each account their hashes would
// be equal.
TEST_F(LoginTest, PasswordIsStoredOnlyAsSaltedHash) {
    ASSERT_TRUE(registerUser("Saltine", "correct horse battery").value);
    ASSERT_TRUE(registerUser("Other", "correct horse battery").value);
    auto rows = srv().withStore([](server::Store& s) {
        std::vector<std::pair<std::string, std::string>> out;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(s.db(), "SELECT salt, hash FROM credentials ORDER BY username", -1, &st, nullptr);
        // Salt and hash are raw bytes that may hold zeros, so the length comes from SQLite and not
        // from a terminator. Both are copied at once, because the column pointers are valid only
        // until the next step or finalize.
        while (sqlite3_step(st) == SQLITE_ROW)
            out.emplace_back(std::string(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0)),
                             std::string(static_cast<const char*>(sqlite3_column_blob(st, 1)), sqlite3_column_bytes(st, 1)));
        sqlite3_finalize(st);
        return out;
    });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].first, rows[1].first);    // own salt each
    EXPECT_NE(rows[0].second, rows[1].second);  // so the same password hashes apart
    reopen();                                   // flush to the file
    backend_.reset();
    // Every file in the directory is searched, not just the main database, so a password left in a
    // side file such as a journal would be found too. This runs after the backend is gone and its
    // files are closed.
    for (auto& entry : std::filesystem::directory_iterator(dir_)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        EXPECT_EQ(ss.str().find("correct horse battery"), std::string::npos) << entry.path();
    }
}

TEST_F(LoginTest, LinkSocialNeedsForceToTakeAnIdentityFromAnotherAccount) {
    // The order of these two logins matters: the device account comes second, so it is the one
    // signed in when the links below are asked for.
    auto owner = login(kKinds[2], "gamma", true).value.value();  // social account of "gamma"
    auto device = login(kKinds[0], "dev-1", true).value.value();
    ASSERT_NE(owner.playerId, device.playerId);

    Reply<backend::EmptyResult> plain;
    client().linkSocialAccount({"token-gamma", false}, plain.ok(), plain.fail());
    wait(plain);
    ASSERT_TRUE(plain.error);
    EXPECT_EQ(plain.error->code, ErrorCode::LinkedIdentifierAlreadyClaimed);

    Reply<backend::EmptyResult> forced;
    client().linkSocialAccount({"token-gamma", true}, forced.ok(), forced.fail());
    wait(forced);
    ASSERT_TRUE(forced.value);

    // The social account now opens the device account; unlinking the device
    // leaves the social login as the only way in.
    Reply<backend::EmptyResult> unlink;
    client().unlinkAndroidDeviceId({"dev-1"}, unlink.ok(), unlink.fail());
    wait(unlink);
    ASSERT_TRUE(unlink.value);
    // The player found is the device's and not the first owner's, which proves that the forced
    // link moved the identity and did not merely succeed.
    EXPECT_EQ(login(kKinds[2], "gamma", false).value.value().playerId, device.playerId);
    EXPECT_EQ(login(kKinds[0], "dev-1", false).error.value().code, ErrorCode::AccountNotFound);
}

// Being linked to some account is not enough: dev-2 exists, but belongs to another player than the
// one signed in. The login at the end checks that the refusal left that link in place.
TEST_F(LoginTest, UnlinkRefusesIdentitiesTheAccountDoesNotHave) {
    login(kKinds[0], "dev-2", true);
    login(kKinds[0], "dev-3", true);  // signed in as dev-3 now
    Reply<backend::EmptyResult> other;
    client().unlinkAndroidDeviceId({"dev-2"}, other.ok(), other.fail());
    wait(other);
    ASSERT_TRUE(other.error);
    EXPECT_EQ(other.error->code, ErrorCode::AccountNotLinked);

    Reply<backend::EmptyResult> social;
    // The request names no identity; it is about the signed-in account, which was opened by device
    // and has no social link.
    client().unlinkSocialAccount({}, social.ok(), social.fail());
    wait(social);
    ASSERT_TRUE(social.error);
    EXPECT_EQ(social.error->code, ErrorCode::AccountNotLinked);
    EXPECT_TRUE(login(kKinds[0], "dev-2", false).value);
}

TEST_F(LoginTest, CallsWithoutSessionAreNotAuthorized) {
    Reply<backend::GetUserDataResult> r;
    client().getUserData({}, r.ok(), r.fail());
    // Even a call that is bound to fail does not answer from inside the call itself; the callback
    // runs later, during the wait. Callers can rely on that order.
    EXPECT_FALSE(r.done());
    wait(r);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->code, ErrorCode::NotAuthorized);

    // A forged ticket on the wire fares no better.
    Reply<int> raw;
    // Goes to the transport directly, below the client, because the client would send its own
    // ticket and not a made-up one.
    transport().submit({"GetUserData", "00FF", engine::Json::object()}, [&](backend::WireReply w) {
        raw.value = w.errorCode;
        raw.calls = 1;
    });
    // This request did not pass through the client, so the transport is drained here in place of
    // wait().
    transport().waitIdle();
    ASSERT_TRUE(raw.done());
    EXPECT_EQ(*raw.value, ErrorCode::NotAuthorized);
}

// A session runs out a day after its login. The client then signs in again
// with the same login (making no account) and sends the refused calls once
// more, so the game's calls go through; calls refused together share one login.
TEST_F(LoginTest, ALapsedSessionSignsInAgainOnceAndTheCallsGoThrough) {
    struct Kind {
        const char* name;
        std::function<std::string()> signIn;  // the player id
    } kinds[] = {
        {"device", [&] { return login(kKinds[0], "lapse-dev", true).value.value().playerId; }},
        {"social", [&] { return login(kKinds[2], "alpha", true).value.value().playerId; }},
        {"registered", [&] { return registerUser("Lapser", "pw").value.value().playerId; }},
    };
    // Counts the requests that open a session. RegisterUser is included so that a renewal which
    // registered again, in place of logging in, would be counted as well.
    auto logins = [&] {
        int n = 0;
        // rfind with position 0 can match only at the start, so it is a prefix test:
        // "LoginWithCustomId" counts and "UnlinkCustomId" would not.
        for (const auto& r : transport().sentRequests()) n += r.api.rfind("Login", 0) == 0 || r.api == "RegisterUser";
        return n;
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string player = kind.signIn();
        const int before = logins();
        // One second past the session's lifetime, the first whole second that is surely beyond it.
        srv().clock().set(srv().clock().now().addSeconds(server::kSessionSeconds + 1));
        // All three calls are sent before any is waited for, so they are refused on the same
        // lapsed session. Waiting after each would let the first renew it and leave nothing for
        // the others to share.
        Reply<backend::GetUserDataResult> a, b, c;
        client().getUserData({}, a.ok(), a.fail());
        client().getUserData({}, b.ok(), b.fail());
        // The reply type is that of the user data, so its own ok() does not fit an inventory. The
        // callback counts the call and puts in an empty value, which only marks success.
        client().getUserInventory({}, [&](const backend::GetUserInventoryResult&) { ++c.calls; c.value.emplace(); }, c.fail());
        wait(a);
        wait(b);
        wait(c);
        EXPECT_TRUE(a.value && b.value && c.value) << (a.error ? a.error->report() : "");
        // Exactly one more: none would mean the session had not lapsed, and three would mean each
        // call renewed it alone.
        EXPECT_EQ(logins(), before + 1);
        EXPECT_EQ(client().playerId(), player);
        // Back to the running clock, so the next kind signs in at the present time and not a day
        // ahead.
        srv().clock().useSystemClock();
    }
}

// A renewal that finds no account, or comes after a sign-out, makes nothing
// and fails the call as the server answered it.
TEST_F(LoginTest, ARenewalMakesNoAccountAndASignOutEndsIt) {
    auto me = login(kKinds[1], "lapse-gone", true);
    ASSERT_TRUE(me.value);
    // The identity is taken away while the session is open, so the renewal has nothing to log in
    // to.
    srv().withStore([](server::Store& s) { s.unlinkIdentity(server::IdentityKind::Custom, "lapse-gone"); });
    srv().clock().set(srv().clock().now().addSeconds(server::kSessionSeconds + 1));
    Reply<backend::GetUserDataResult> r;
    client().getUserData({}, r.ok(), r.fail());
    wait(r);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->code, ErrorCode::NotAuthorized);
    // The first login was sent with the create flag. A renewal that repeated it unchanged would
    // have brought the identity back.
    EXPECT_FALSE(srv().withStore([](server::Store& s) { return s.findIdentity(server::IdentityKind::Custom, "lapse-gone"); }))
        << "the renewal made no account";

    login(kKinds[1], "lapse-out", true);
    srv().clock().set(srv().clock().now().addSeconds(server::kSessionSeconds + 1));
    client().signOut();
    // Cleared after the sign-out, so the list checked at the end holds only what the later call
    // caused.
    transport().clearSentRequests();
    Reply<backend::GetUserDataResult> after;
    client().getUserData({}, after.ok(), after.fail());
    wait(after);
    ASSERT_TRUE(after.error);
    EXPECT_EQ(after.error->code, ErrorCode::NotAuthorized);
    // The list is empty altogether: the user data request was not sent either, and the client gave
    // the NotAuthorized answer itself.
    EXPECT_TRUE(transport().sentRequests().empty()) << "no login after a sign-out";
}

// The sign-out comes while the login is still under way. The caller still gets its successful
// answer, but the client does not take up the session, so a slow reply cannot sign the player back
// in.
TEST_F(LoginTest, SignOutForgetsTheSessionAndIgnoresALateLogin) {
    Reply<LoginResult> pending;
    kKinds[1].send(client(), "late", true, pending);
    client().signOut();
    wait(pending);
    ASSERT_TRUE(pending.value);
    EXPECT_FALSE(client().isLoggedIn());
    EXPECT_TRUE(client().playerId().empty());
}

TEST_F(LoginTest, AccountInfoShowsNamesAndHidesOthersCredentials) {
    auto reg = registerUser("Named", "pw");
    ASSERT_TRUE(reg.value);
    Reply<backend::UpdateDisplayNameResult> dn;
    client().updateDisplayName({"Display"}, dn.ok(), dn.fail());
    Reply<backend::EmptyResult> av;
    client().updateAvatarUrl({"https://example.org/a.png"}, av.ok(), av.fail());
    // Only the second update is waited for. The first was sent before it, and its effect is
    // checked through the account info below.
    wait(av);
    Reply<backend::AccountInfo> own;
    client().getAccountInfo({}, own.ok(), own.fail());
    wait(own);
    ASSERT_TRUE(own.value);
    EXPECT_EQ(own.value->titlePlayerId, reg.value->titlePlayerId);
    EXPECT_EQ(own.value->username, "Named");
    EXPECT_EQ(own.value->displayName.value_or(""), "Display");
    EXPECT_EQ(own.value->avatarUrl.value_or(""), "https://example.org/a.png");

    // Replaces the session, so the next request asks about the registered account as a stranger:
    // the display name is shown and the username comes back empty.
    loginCustom("viewer");
    Reply<backend::AccountInfo> other;
    client().getAccountInfo({reg.value->playerId}, other.ok(), other.fail());
    wait(other);
    ASSERT_TRUE(other.value);
    EXPECT_EQ(other.value->displayName.value_or(""), "Display");
    EXPECT_TRUE(other.value->username.empty());

    Reply<backend::AccountInfo> fresh;
    // An empty request means the caller's own account, now the viewer's. Names that were never set
    // are absent, which is not the same as empty text.
    client().getAccountInfo({}, fresh.ok(), fresh.fail());
    wait(fresh);
    EXPECT_FALSE(fresh.value.value().displayName.has_value());
    EXPECT_FALSE(fresh.value.value().avatarUrl.has_value());
}

TEST_F(LoginTest, ConfiguredTitleRefusesOtherTitles) {
    // The running backend is closed before another one is built from the changed configuration.
    backend_.reset();
    auto cfg = config();
    cfg.titleId = "MAIN";
    backend_ = std::make_unique<backend::EmbeddedBackend>(queue_, cfg);
    // The client belongs to the new backend and needs the title set again before its first login.
    client().setTitleId("MAIN");
    EXPECT_TRUE(loginCustom("t1").sessionTicket.size() > 0);
    Reply<LoginResult> r;
    // The id exists and creating is allowed, so the title given in the request is the only reason
    // left to refuse.
    client().loginWithCustomId({"t1", true, "OTHER"}, r.ok(), r.fail());
    wait(r);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->code, ErrorCode::InvalidTitleId);
}
