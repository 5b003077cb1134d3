#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/wire/Errors.h"
#include "platform/wire/Messages.h"
#include "server/Server.h"

namespace {

namespace fs = std::filesystem;

// The server must be able to run as a program of its own, and the wire library
// is shared by both sides: neither may lean on the engine, the game or the client.
TEST(WireTest, ServerAndWireIncludeNoEngineGameOrClientHeader) {
    struct Rule {
        const char* folder;
        const char* forbidden;  // include paths that folder must not use
    };
    const Rule rules[] = {
        {"server", R"(platform/engine/|platform/backend/|game/|app/)"},
        {"platform/wire", R"(platform/|server/|game/|app/)"},
    };
    const fs::path root = MIREVALE_SOURCE_DIR;
    for (const auto& rule : rules) {
        const std::regex include(std::string(R"(^\s*#\s*include\s*[<"](?!platform/wire/)()") + rule.forbidden + ")");
        int files = 0;
        for (auto& entry : fs::recursive_directory_iterator(root / rule.folder)) {
            auto ext = entry.path().extension();
            if (ext != ".h" && ext != ".cpp") continue;
            ++files;
            std::ifstream in(entry.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n)
                EXPECT_FALSE(std::regex_search(line, include))
                    << fs::relative(entry.path(), root).string() << ":" << n << " includes " << line;
        }
        EXPECT_GT(files, 0) << rule.folder;
    }
}

TEST(WireTest, RequestsAndRepliesSurviveTheirTextForm) {
    wire::Request sent{"GetUserData", "T1", wire::Json{{"keys", {"GameData"}}, {"playerId", ""}}};
    auto got = wire::parseRequest(wire::requestText(sent));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->api, "GetUserData");
    EXPECT_EQ(got->sessionTicket, "T1");
    EXPECT_EQ(got->body.dump(), sent.body.dump());  // keys keep their order

    auto ok = wire::parseReply(wire::replyText(wire::Reply::success(wire::Json{{"time", "01/02/2024 03:04:05"}})));
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.body.value("time", ""), "01/02/2024 03:04:05");

    auto refused = wire::parseReply(wire::replyText(wire::Reply::failure(wire::ErrorCode::NotAuthorized, "Not logged in")));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.errorCode, 1004);
    EXPECT_EQ(refused.errorName, "NotAuthorized");
    EXPECT_EQ(refused.errorMessage, "Not logged in");
}

TEST(WireTest, TextThatIsNotAMessageIsAClearFailure) {
    for (const char* text : {"", "not json", "[1,2]", R"({"ok":"yes"})", R"({"api":""})"}) {
        EXPECT_FALSE(wire::parseRequest(text).has_value()) << text;
        auto reply = wire::parseReply(text);
        EXPECT_FALSE(reply.ok) << text;
        EXPECT_NE(reply.errorCode, 0) << text;
    }
    server::Server srv;
    auto answer = wire::parseReply(srv.handleText("{broken"));
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.errorName, "InvalidParams");
}

}  // namespace
