#pragma once
// The matchmaker's leaderboard requests. Each request carries its own
// callbacks: a reply or a failure reaches only the caller that asked.
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/Client.h"

struct LeaderboardUtils {
    using Entries = std::vector<backend::PlayerLeaderboardEntry>;
    using OnEntries = std::function<void(const Entries&)>;
    using OnEntry = std::function<void(const backend::PlayerLeaderboardEntry&)>;
    using OnDone = std::function<void()>;

    // Up to maxResultCount entries around the player on leaderboardName (the
    // start position is not used: the read is always around the player), with
    // the profile's linked accounts asked too. An empty list is a failure.
    static void RequestLeaderboard(const std::string& leaderboardName, int startPosition, int maxResultCount,
                                   backend::ProfileConstraints profile, OnEntries successCallback,
                                   OnDone failureCallback);
    static void RequestLeaderboardAroundPlayer(const std::string& leaderboardName, int maxResultCount,
                                               backend::ProfileConstraints profile, OnEntries successCallback,
                                               OnDone failureCallback);
    // The player's own entry (one entry around the player, no profile).
    static void GetPlayerLeaderboardStatistic(const std::string& leaderboardName, OnEntry successCallback,
                                              OnDone failureCallback);
    static void SetLeaderboardStatistic(const std::string& leaderboardName, int value, OnDone successCallback,
                                        OnDone failureCallback);

    // Display name, avatar address, statistics and linked accounts.
    static backend::ProfileConstraints FullProfile() { return {true, true, true, true}; }
};
