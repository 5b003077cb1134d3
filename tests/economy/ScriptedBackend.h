#pragma once
// A back-end client over a transport that answers at once from a script:
// logins succeed, server functions answer the scripted result for their name
// (no result when none is scripted), and every request is recorded by the
// transport. Used by the tests of the game's back-end requests.
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>

#include "platform/backend/Client.h"
#include "platform/backend/Transport.h"
#include "platform/engine/Engine.h"

class ScriptedTransport : public backend::Transport {
public:
    std::map<std::string, engine::Json> results;  // function name -> its result (text as a JSON string)
    // Function name -> the result for the call's arguments (nullopt: none); wins over `results`.
    std::map<std::string, std::function<std::optional<engine::Json>(const engine::Json& args)>> answers;
    std::set<std::string> failing;                // function names that fail with 1123
    std::map<std::string, engine::Json> apiReplies;  // other APIs -> reply body

protected:
    void send(backend::WireRequest request, Done done) override {
        backend::WireReply reply;
        reply.ok = true;
        if (request.api.rfind("Login", 0) == 0) {
            reply.body = {{"playerId", "P1"}, {"sessionTicket", "ticket"}, {"titlePlayerId", "E1"}};
        } else if (request.api == "ExecuteLegacyFunction" || request.api == "ExecuteEntityFunction") {
            std::string name = request.body.value("functionName", "");
            if (failing.count(name)) {
                reply.ok = false;
                reply.errorCode = 1123;
                reply.errorMessage = "scripted failure";
            } else {
                reply.body = {{"functionName", name}};
                if (auto a = answers.find(name); a != answers.end()) {
                    auto p = request.body.find("functionParameter");
                    const engine::Json args = p != request.body.end() && p->is_object() ? *p : engine::Json::object();
                    if (auto result = a->second(args)) reply.body["functionResult"] = *result;
                } else if (auto it = results.find(name); it != results.end()) {
                    reply.body["functionResult"] = it->second;
                }
            }
        } else if (auto it = apiReplies.find(request.api); it != apiReplies.end()) {
            reply.body = it->second;
        }
        done(std::move(reply));
    }
};

struct ScriptedBackend {
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    std::unique_ptr<backend::Client> client;

    explicit ScriptedBackend(engine::Engine& e) : client(std::make_unique<backend::Client>(e.mainQueue(), transport)) {
        client->loginWithCustomId(backend::LoginWithCustomIdRequest{}, nullptr, nullptr);
        e.step(1.0f / 60);
        transport->clearSentRequests();
    }
    // The server functions sent so far: name and argument text.
    std::vector<std::pair<std::string, std::string>> functions() const {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& r : transport->sentFunctions()) out.emplace_back(r.functionName, r.argsText);
        return out;
    }
};
