#pragma once
// The server-function tests' set-up: the embedded back-end over the title's
// own seed (server/data/title_seed.json), and a call of a legacy server
// function that expects a reply. A test registers the functions it calls and
// logs in its players after TitleSeedTest::SetUp:
//
//   class OfferTest : public TitleSeedTest {
//       void SetUp() override {
//           TitleSeedTest::SetUp();
//           server::registerEconomyFunctions(srv());
//           playerId = loginCustom("offers").playerId;
//       }
//   };
//   auto r = call("deductCoins", engine::Json{{"amount", 30}});   // no result: refused
//
// Name the arguments engine::Json{...}: bare braces would make an optional
// of an array.
#include <optional>
#include <string>

#include "tests/backend/BackendFixture.h"

namespace backendtest {

class TitleSeedTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        seedPath_ = std::string(MIREVALE_SOURCE_DIR) + "/server/data/title_seed.json";
        reopen();
    }
    // The reply of a legacy server function (no arguments: none sent); one
    // without a result is a refusal.
    backend::FunctionReply call(const std::string& name, std::optional<engine::Json> args = std::nullopt) {
        Reply<backend::FunctionReply> r;
        backend::ExecuteLegacyFunctionRequest req;
        req.functionName = name;
        req.functionParameter = std::move(args);
        client().executeLegacyFunction(req, r.ok(), r.fail());
        wait(r);
        EXPECT_TRUE(r.value) << (r.error ? r.error->report() : "");
        return r.value.value_or(backend::FunctionReply{});
    }
};

}  // namespace backendtest
