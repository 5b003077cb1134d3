#include "game/common/ListView.h"

#include <algorithm>
#include <cmath>

#include "game/common/SceneKit.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

namespace {

// An object's top edge and height on the screen.
struct Edge {
    float top, height;
};
Edge edgeOf(const engine::GameObject& g) {
    const float h = g.transform.sizeDelta.y * std::fabs(g.lossyScale().y);
    return {g.position().y + (1.0f - g.transform.pivot.y) * h, h};
}

}  // namespace

float ListView::scrollRange() const {
    auto* scroll = gameObject()->GetComponent<engine::ScrollRect>();
    const engine::GameObject* content = scroll ? scroll->content.get() : nullptr;
    if (!content) return 0;
    const engine::GameObject* port = scroll->viewport.get() ? scroll->viewport.get() : gameObject();
    return std::max(0.0f, edgeOf(*content).height - edgeOf(*port).height);
}

float ListView::scrolled() const {
    auto* scroll = gameObject()->GetComponent<engine::ScrollRect>();
    const engine::GameObject* content = scroll ? scroll->content.get() : nullptr;
    if (!content) return 0;
    const engine::GameObject* port = scroll->viewport.get() ? scroll->viewport.get() : gameObject();
    return edgeOf(*content).top - edgeOf(*port).top;
}

void ListView::LateUpdate() {
    auto* scroll = gameObject()->GetComponent<engine::ScrollRect>();
    engine::GameObject* content = scroll ? scroll->content.get() : nullptr;
    if (!content) return;
    // Against the range this view last saw: the content's own fitter may
    // have grown it already this frame.
    const bool atEnd = scrolled() >= range_ - 0.5f;
    if (auto* fitter = content->GetComponent<engine::ContentSizeFitter>()) fitter->fit();
    int rows = 0;
    for (auto* row : content->children()) rows += row->activeSelf() && !row->pendingDestroy() ? 1 : 0;
    const float range = scrollRange(), now = scrolled();
    float want = std::clamp(now, 0.0f, range);
    if (followNewest && rows > rows_ && atEnd) want = range;
    rows_ = rows;
    range_ = range;
    if (std::fabs(want - now) < 0.01f) return;
    const float scale = content->parent() ? content->parent()->lossyScale().y : 1.0f;
    engine::Vector2 at = content->transform.anchoredPosition();
    at.y += (want - now) / (scale != 0 ? scale : 1.0f);
    scroll->scrollTo(at);
}

namespace scenekit {

engine::GameObject* listView(engine::Scene& s, engine::GameObject* parent, const std::string& name, engine::Vector2 at,
                             engine::Vector2 size, float spacing, bool followNewest) {
    // The view hangs from its top edge, so the content's anchored y is how far
    // the list is scrolled (what the scroll view's normalized positions read).
    engine::GameObject* view = node(s, parent, name + "View", true, {at.x, at.y + size.y / 2}, size);
    view->transform.pivot = {0.5f, 1.0f};
    return listOn(s, view, view, name, spacing, followNewest);
}

engine::GameObject* listOn(engine::Scene& s, engine::GameObject* host, engine::GameObject* viewport,
                           const std::string& name, float spacing, bool followNewest) {
    // The content hangs from the viewport's top edge, so scrolling down is the
    // content moving up by as much.
    engine::GameObject* content = s.CreateObject(name, host);
    content->transform.pivot = {0.5f, 1.0f};
    content->transform.sizeDelta = {viewport->transform.sizeDelta.x, 0};
    const Edge port = edgeOf(*viewport);
    content->setPosition({viewport->position().x, port.top, 0});
    content->AddComponent<engine::VerticalLayoutGroup>()->spacing = spacing;
    content->AddComponent<engine::ContentSizeFitter>()->verticalFit = engine::ContentSizeFitter::Fit::PreferredSize;
    auto* scroll = host->AddComponent<engine::ScrollRect>();
    scroll->content = content;
    scroll->viewport = viewport;
    scroll->horizontal = false;
    scroll->vertical = true;
    host->AddComponent<ListView>()->followNewest = followNewest;
    return content;
}

}  // namespace scenekit
