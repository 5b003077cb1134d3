#pragma once
// The deep-link SDK as the game uses it: one session started at launch with a
// callback that receives the link's universal object, its link properties
// and an error text. A link is outside input: the stand-in hands it over as
// given, and the game only logs it. A test answers the session with link
// properties or an error; the answer comes on a later frame. One service per
// engine.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Json.h"

namespace engine {
class Engine;
}

namespace deeplink {

struct UniversalObject {
    std::string canonicalIdentifier;
    std::string title;
    std::string contentDescription;
    std::map<std::string, std::string> metadata;
};

struct LinkProperties {
    std::vector<std::string> tags;
    std::string feature, alias, channel, stage, campaign;
    int matchDuration = 0;
    std::map<std::string, std::string> controlParams;  // "$deeplink_path", "+clicked_branch_link", ...
};

engine::Json toJson(const UniversalObject& u);
engine::Json toJson(const LinkProperties& p);

using SessionCallback =
    std::function<void(const UniversalObject&, const LinkProperties&, const std::string& error)>;

class DeepLinkService {
public:
    DeepLinkService() = default;
    explicit DeepLinkService(engine::Engine&) {}
    static DeepLinkService& instance();  // the current engine's

    void initSession(SessionCallback callback);

    // ---- what a test does ----
    bool sessionStarted() const { return started_; }
    void answer(const UniversalObject& u, const LinkProperties& p);
    void fail(const std::string& error);
    void reset();

private:
    void post(std::function<void()> fn);
    SessionCallback callback_;
    bool started_ = false;
};

}  // namespace deeplink
