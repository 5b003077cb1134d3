#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "platform/wire/Errors.h"
#include "platform/wire/Json.h"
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

// Text nested past kMaxJsonDepth is refused as it is read, by either reader,
// so no walk of a value from outside recurses past it; a request so nested
// is InvalidParams on the server, a reply so nested on the client.
TEST(WireTest, NestingPastTheBoundIsRefusedWhenRead) {
    auto arrays = [](int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); };
    auto objects = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += "{\"a\":";
        return s + "1" + std::string(static_cast<std::size_t>(depth), '}');
    };
    const int bound = wire::kMaxJsonDepth;
    struct Case {
        const char* what;
        std::string text;
        bool read;
    } cases[] = {
        {"arrays at the bound", arrays(bound), true},
        {"arrays past it", arrays(bound + 1), false},
        {"objects at the bound", objects(bound), true},
        {"objects past it", objects(bound + 1), false},
        {"far past it", arrays(100000), false},
        // A repeated key sends the text to the library's reader, which keeps the bound too.
        {"past it after a repeated key", "[{\"k\":1,\"k\":2}," + arrays(bound) + "]", false},
        {"at it after a repeated key", "[{\"k\":1,\"k\":2}," + arrays(bound - 1) + "]", true},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(wire::parseJson(c.text, &error).has_value(), c.read) << c.what;
        if (!c.read) {
            EXPECT_EQ(error, wire::kTooDeepError) << c.what;
        }
    }
    const std::string deep = arrays(50000);
    server::Server srv;
    auto answer = wire::parseReply(srv.handleText("{\"api\":\"GetTime\",\"sessionTicket\":\"\",\"body\":" + deep + "}"));
    EXPECT_EQ(answer.errorName, "InvalidParams");
    EXPECT_NE(answer.errorMessage.find("deeper than"), std::string::npos) << answer.errorMessage;
    auto reply = wire::parseReply("{\"ok\":true,\"body\":" + deep + "}");
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.errorName, "InvalidParams");
}

// parseJson reads texts with a fast reader and hands what it refuses to the
// library: either way the value (kinds of number included, key order) and the
// error text are the library's own.
bool sameValue(const wire::Json& a, const wire::Json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        auto ib = b.begin();
        for (auto ia = a.begin(); ia != a.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !sameValue(*ia, *ib)) return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!sameValue(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

TEST(WireTest, JsonTextReadsAsTheLibraryReadsIt) {
    const std::string deep = std::string(300, '[') + "1" + std::string(300, ']');
    const std::string texts[] = {
        // Read by the fast reader.
        "{}", "[]", " \t\r\n{ \"a\" : [ ] , \"b\":{ } } \n", "5", "-0", "0", "\"text\"", "null", "true", "false",
        R"({"a":1,"b":[1,2,{"c":null}],"d":"x\n\"y\"\\\/\b\f\r\t","e":-12,"f":1.5e3,"g":1E-2,"h":0.1,"i":-2.5})",
        R"({"z":1,"a":2,"m":{"y":[true,false],"b":"B"}})", "123456789012345678", "-123456789012345678",
        R"([1.0,2e0,-0.0,3.14159265358979,1e308])",
        // Long numbers, escapes, UTF-8, repeated keys (left to the library), depth.
        "1234567890123456789", "18446744073709551615", "18446744073709551616", "-9223372036854775808",
        "-9223372036854775809", "1e-400", R"("\u00e9\ud83d\ude00")", "\"\xc3\xa9\"", R"({"a":1,"b":2,"a":3})",
        "\xef\xbb\xbf{}", deep,
        // Errors.
        "", " ", "{", "[", "{\"a\":}", "[1,]", "{\"a\":1,}", "01", "1.", ".5", "-", "+1", "tru", "nul", "\"abc",
        "\"a\x01b\"", R"("\q")", "{\"a\" 1}", "[1 2]", "1 2", "//c\n1", "1e400", "{\"a\":1}x", "\"\xff\"", "[-]",
        "1e", "1e+", "{1:2}", "[\"a\",]", std::string("{\"a\":1}\0x", 9), std::string("[\"a\0b\"]", 8),
        std::string("1\0", 2)};
    std::vector<std::string> all(std::begin(texts), std::end(texts));
    // And the files the game reads at its start.
    for (const char* file : {"assets/settings.json", "assets/levels/catalogue.json", "assets/story/story.json",
                             "server/data/title_seed.json"}) {
        std::ifstream in(fs::path(MIREVALE_SOURCE_DIR) / file, std::ios::binary);
        all.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ASSERT_FALSE(all.back().empty()) << file;
    }
    for (const std::string& text : all) {
        std::string error;
        auto ours = wire::parseJson(text, &error);
        std::optional<wire::Json> theirs;
        std::string theirError;
        try {
            theirs = wire::Json::parse(text);
        } catch (const nlohmann::json::exception& e) {
            theirError = e.what();
        }
        ASSERT_EQ(ours.has_value(), theirs.has_value()) << text;
        if (ours) EXPECT_TRUE(sameValue(*ours, *theirs)) << text << " reads as " << ours->dump();
        else EXPECT_EQ(error, theirError) << text;
    }
}

}  // namespace
