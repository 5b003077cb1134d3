#pragma once
// One place where the game sends its server functions: the legacy call
// (player-scoped) and the entity call (the signed-in player's own entity).
// Argument records go as one JSON object whose keys are the record's fields
// in declaration order. Without a back-end client (a scene without the
// session) the call is logged and dropped.
#include <functional>
#include <optional>
#include <string>

#include "platform/backend/Client.h"
#include "platform/engine/Json.h"
#include "platform/engine/Log.h"

namespace ServerFunction {

using OnReply = std::function<void(const backend::FunctionReply&)>;
using OnError = std::function<void(const backend::Error&)>;

// An argument record with no fields: an empty JSON object.
struct EmptyArgs {};
template <class J>
inline void to_json(J& j, const EmptyArgs&) { j = J::object(); }

void Legacy(const std::string& name, std::optional<engine::Json> args, OnReply onReply, OnError onError,
            bool generatePlayStreamEvent = false);
void Entity(const std::string& name, std::optional<engine::Json> args, OnReply onReply, OnError onError,
            bool generatePlayStreamEvent = false);

// The result text of a reply, or empty when it has none.
std::string ResultText(const backend::FunctionReply& reply);

// Reads a record from a reply's result; nullopt (logged with `what`) when the
// reply has no result or the result is not that record.
template <class T>
std::optional<T> Parse(const backend::FunctionReply& reply, const std::string& what) {
    // A result that is already an object is read as it stands (the same as
    // reading its text back); a text result is JSON text.
    if (reply.functionResult && reply.functionResult->is_object()) {
        T value{};
        from_json(*reply.functionResult, value);
        return value;
    }
    auto text = reply.resultText();
    if (!text) return std::nullopt;
    auto value = engine::fromJsonText<T>(*text);
    if (!value) engine::Log::warning(what + ": reply does not read: " + *text);
    return value;
}

// The standard failure handling: the error is logged and dropped.
OnError LogFailure(const std::string& who);

}  // namespace ServerFunction
