#pragma once
// The scrolling views of a scene as the console reads and drives them. A
// scroll view shows its content only inside its viewport (the scroll view's
// own object when it names none), a recycling list what it holds only inside
// its own rect. A list is a scroll view whose content a layout group lays
// out, or a recycling list; its rows are what the group lays out (the cells
// in use).
#include <string>
#include <vector>

#include "app/Console.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

// The part of the screen where an object can be seen: the screen cut by
// every view above it. w or h is 0 when nothing of it can show.
ScreenRect viewClipOf(const engine::GameObject* g);
// Whether some of the object's rect shows inside the views above it.
bool inView(const engine::GameObject* g);

// The scroll views and recycling lists that are lists (see above), shown or
// not, in scene order.
std::vector<engine::GameObject*> listViews(const engine::Scene& scene);
// A list's rows in their order (top first; left first across).
std::vector<const engine::GameObject*> listRows(const engine::GameObject& view);
// The name a list goes by at the console: its content's (a recycling list's own).
std::string listName(const engine::GameObject& view);
// The rows of a list that show in its view: first and last, counted from 1;
// 0 and 0 when none shows.
struct RowSpan {
    int first = 0, last = 0;
};
RowSpan rowsInView(const engine::GameObject& view);
// Scrolls the list so that the row `rows` after the first one in view (before
// it, when negative) comes to the view's leading edge, as far as the rows
// reach. Returns whether the list moved.
bool scrollList(engine::GameObject& view, int rows);
