// The analytics stand-in: what it records and what its remote configuration answers.
#include <gtest/gtest.h>

#include "platform/analytics/Analytics.h"

namespace {

using analytics::EventKind;
using analytics::GameAnalytics;
using analytics::ProgressionStatus;

// The record is static and shared between tests, hence the Reset at both ends. The filtered lists
// have their own indices: the Fail event is third in Events() but sits at index 1 of
// ProgressionEvents().
TEST(AnalyticsService, RecordsEventsInOrderByKind) {
    GameAnalytics::Reset();
    GameAnalytics::NewProgressionEvent(ProgressionStatus::Start, "Level 00003");
    GameAnalytics::NewDesignEvent("Level00003 Hints ", 2);
    GameAnalytics::NewProgressionEvent(ProgressionStatus::Fail, "Level Failed00003");
    ASSERT_EQ(GameAnalytics::Events().size(), 3u);
    EXPECT_EQ(GameAnalytics::Events()[1].kind, EventKind::Design);
    ASSERT_EQ(GameAnalytics::ProgressionEvents().size(), 2u);
    EXPECT_EQ(GameAnalytics::ProgressionEvents()[1].status, ProgressionStatus::Fail);
    EXPECT_EQ(GameAnalytics::DesignEvents()[0].value, 2.0f);
    GameAnalytics::Reset();
    EXPECT_TRUE(GameAnalytics::Events().empty());
}

// The fallback "3" is returned while start_hint is not set, even once the configuration is ready,
// and "5" replaces it afterwards. The last call passes no fallback, so its empty answer shows that
// Reset dropped the stored "5".
TEST(AnalyticsService, RemoteConfigurationFallsBackWhenAbsent) {
    GameAnalytics::Reset();
    EXPECT_FALSE(GameAnalytics::IsRemoteConfigsReady());
    GameAnalytics::Initialize();
    EXPECT_TRUE(GameAnalytics::IsRemoteConfigsReady());
    EXPECT_EQ(GameAnalytics::GetRemoteConfigsValueAsString("start_hint", "3"), "3");
    GameAnalytics::SetRemoteConfig("start_hint", "5");
    EXPECT_EQ(GameAnalytics::GetRemoteConfigsValueAsString("start_hint", "3"), "5");
    GameAnalytics::Reset();
    EXPECT_EQ(GameAnalytics::GetRemoteConfigsValueAsString("start_hint"), "");
}

}  // namespace
