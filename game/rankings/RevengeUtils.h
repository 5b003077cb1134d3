#pragma once
// The revenge list's server functions: legacy calls with the stream-event
// flag, pinned to script revision 2133. Each request carries its own error
// callback: a failure reaches only the request that failed.
#include <functional>
#include <string>

#include "game/rankings/ArenaRecords.h"

struct RevengeUtils {
    static constexpr int kRevision = 2133;
    using OnError = std::function<void()>;
    static void GetRevengeData(std::function<void(const RevengeData&)> onSuccess, OnError OnError);
    static void UpdateRevengeList(const std::string& PlayerPlayFabId, const std::string& OpponentPlayFabId, bool didWin,
                                  std::function<void()> onSuccess, OnError OnError);
};
