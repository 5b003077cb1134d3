#pragma once
// The check that a list lays out: given a list's view (app/ListViews.h), each
// row, with everything it draws, lies inside the view from side to side and
// inside the content the view scrolls (so scrolling brings it in), after the
// row before it and apart from it, and no longer than the view. The screen
// walk calls it for each list it meets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace apptest {

// One line per fault, naming the list and the row; empty when the list lays out.
std::vector<std::string> listFaults(const engine::GameObject& view);

// The faults of every list the scene shows (lists of hidden screens are skipped).
std::vector<std::string> shownListFaults(const engine::Scene& scene);
// The same as a test's assertion: fails listing every fault.
::testing::AssertionResult listsLayOut(const engine::Scene& scene);
// The list `name` (as the console names it) shows rows and lays out.
::testing::AssertionResult listLaysOut(const engine::Scene& scene, const std::string& name);

}  // namespace apptest
