#pragma once
// The server-function tests' set-up: the embedded back-end over the title's
// own seed (server/data/title_seed.json), and `call` for a legacy server
// function. A test registers the functions it calls and logs in its players
// after TitleSeedTest::SetUp:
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
    // A legacy server function's reply (BackendTest::callLegacy).
    backend::FunctionReply call(const std::string& name, std::optional<engine::Json> args = std::nullopt) {
        return callLegacy(name, std::move(args));
    }
};

}  // namespace backendtest
