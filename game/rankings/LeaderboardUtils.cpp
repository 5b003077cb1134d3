/*
 * Wraps the back end's leaderboard read and statistic update in plain success and failure
 * callbacks. The three read calls end in read, which asks for the entries around the player, while
 * SetLeaderboardStatistic writes. Both paths first need a logged-in client; without one they
 * report failure before returning, so a caller must be ready for its callback to run inside the
 * call.
 */
#include "game/rankings/LeaderboardUtils.h"

#include <memory>

#include "platform/engine/Log.h"

using engine::Log;

namespace {

backend::Client* loggedInClient() {
    backend::Client* c = backend::Client::currentOrNull();
    if (!c || !c->isLoggedIn()) {
        Log::warning("the back-end client is not logged in: leaderboard request not sent");
        return nullptr;
    }
    return c;
}

// Wraps the caller's failure callback so that the error is logged before it runs. The callback may
// be empty, and it gets no error details, which stay in the log.
backend::ErrorCallback reportFailure(LeaderboardUtils::OnDone failure) {
    return [failure = std::move(failure)](const backend::Error& e) {
        Log::warning("Something went wrong with your API call. Here's some debug information:");
        Log::warning(e.report());
        if (failure) failure();
    };
}

void read(const std::string& name, int max, std::optional<backend::ProfileConstraints> profile,
          std::function<void(const LeaderboardUtils::Entries&)> onEntries, LeaderboardUtils::OnDone failure) {
    backend::Client* c = loggedInClient();
    if (!c) {
        if (failure) failure();
        return;
    }
    backend::GetLeaderboardAroundPlayerRequest request;
    request.statisticName = name;
    request.maxResultsCount = max;
    request.profileConstraints = profile;
    // The reply handler and the error handler may both need the failure callback, and it can be
    // moved only once, so they share it.
    auto shared = std::make_shared<LeaderboardUtils::OnDone>(std::move(failure));
    c->getLeaderboardAroundPlayer(
        request,
        [onEntries = std::move(onEntries), shared](const backend::GetLeaderboardAroundPlayerResult& r) {
            Log::info("Leaderboard Fetched with " + std::to_string(r.leaderboard.size()) + " entries");
            // An empty board counts as a failure, so onEntries can rely on at least one entry.
            if (r.leaderboard.empty()) {
                if (*shared) (*shared)();
                return;
            }
            if (onEntries) onEntries(r.leaderboard);
        },
        reportFailure([shared] {
            if (*shared) (*shared)();
        }));
}

}  // namespace

void LeaderboardUtils::RequestLeaderboard(const std::string& leaderboardName, int, int maxResultCount,
                                          backend::ProfileConstraints profile, OnEntries successCallback,
                                          OnDone failureCallback) {
    // Switches linked accounts on in its own copy of the constraints; the unnamed number takes no
    // part in the request.
    profile.showLinkedAccounts = true;
    read(leaderboardName, maxResultCount, profile, std::move(successCallback), std::move(failureCallback));
}

void LeaderboardUtils::RequestLeaderboardAroundPlayer(const std::string& leaderboardName, int maxResultCount,
                                                      backend::ProfileConstraints profile,
                                                      OnEntries successCallback, OnDone failureCallback) {
    read(leaderboardName, maxResultCount, profile, std::move(successCallback), std::move(failureCallback));
}

void LeaderboardUtils::GetPlayerLeaderboardStatistic(const std::string& leaderboardName, OnEntry successCallback,
                                                     OnDone failureCallback) {
    // One result around the player is the player's own entry. Calling front() relies on read never
    // passing on an empty list.
    read(leaderboardName, 1, std::nullopt,
         [success = std::move(successCallback)](const Entries& entries) {
             if (success) success(entries.front());
         },
         std::move(failureCallback));
}

void LeaderboardUtils::SetLeaderboardStatistic(const std::string& leaderboardName, int value, OnDone successCallback,
                                               OnDone failureCallback) {
    backend::Client* c = loggedInClient();
    if (!c) {
        if (failureCallback) failureCallback();
        return;
    }
    backend::UpdatePlayerStatisticsRequest request;
    request.statistics.push_back({leaderboardName, value});
    c->updatePlayerStatistics(
        request,
        [success = std::move(successCallback)](const backend::EmptyResult&) {
            Log::info("Successfully submitted high score");
            if (success) success();
        },
        reportFailure(std::move(failureCallback)));
}
