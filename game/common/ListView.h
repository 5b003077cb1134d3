#pragma once
// The lists of the screens (team chat, members, teams, tables, mail): a view
// that shows its rows only inside its viewport's rect and scrolls them, over a
// content whose vertical layout group stacks whatever rows it holds from the
// top and grows with them. The list never looks inside a row, so any row
// object joins it by being made under the content.
//
//   view (ScrollRect, ListView; its own viewport)
//     content (VerticalLayoutGroup, ContentSizeFitter; the screens' row parent)
//       row, row, ...
//
// A screen whose code shows and hides the list's parent hosts the list itself:
// the screen carries the scroll view, with a viewport beside the content.
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {
class Scene;
}

// Keeps a view's content laid out and its scroll within the rows: once a
// frame the content takes the height its rows need and a scroll past the last
// row comes back (rows were removed); a list that follows its newest row (a
// chat) scrolls to the end when rows arrive while its end was in view.
class ListView : public engine::Behaviour {
public:
    bool followNewest = false;

    // How far the content can scroll: its height beyond the viewport's, at least 0.
    float scrollRange() const;
    // How far it is scrolled down now (0 at the top).
    float scrolled() const;

protected:
    void LateUpdate() override;

private:
    int rows_ = 0;
    float range_ = 0;
};

namespace scenekit {

// A list under `parent` whose view is `size` at `at` (its centre, in screen
// pixels), its rows `spacing` apart. Returns the content, named `name`; the
// view is named `name` + "View".
engine::GameObject* listView(engine::Scene& s, engine::GameObject* parent, const std::string& name, engine::Vector2 at,
                             engine::Vector2 size, float spacing = 10, bool followNewest = false);
// A list that `host` carries, shown inside `viewport` (the host or an object
// under it), its content `name` a child of the host. The scroll view's
// normalized positions read right when the host's origin is the viewport's top.
engine::GameObject* listOn(engine::Scene& s, engine::GameObject* host, engine::GameObject* viewport,
                           const std::string& name, float spacing = 10, bool followNewest = false);

}  // namespace scenekit
