#include "app/Console.h"

#include "app/ConsoleText.h"
#include "app/ListViews.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "game/play/Brisolde.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Texture.h"
#include "platform/engine/UI.h"

namespace {

void walk(const engine::GameObject* g, const std::function<void(const engine::GameObject*)>& fn) {
    if (!g->activeInHierarchy()) return;
    fn(g);
    for (auto* c : g->children()) walk(c, fn);
}

void walkScene(const engine::Scene& s, const std::function<void(const engine::GameObject*)>& fn) {
    for (auto* r : s.roots()) walk(r, fn);
}

// Whether the folder a file path names exists (the current folder for a bare name).
bool folderExists(const std::string& path) {
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() || std::filesystem::is_directory(parent, ec);
}

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The button of the name that a touch at its centre reaches; else the first
// one shown, which something covers (`reached` false), or nullptr.
engine::Button* findButton(const engine::Scene& s, const std::string& name, bool& reached) {
    engine::Button* found = nullptr;
    reached = false;
    walkScene(s, [&](const engine::GameObject* g) {
        if (reached || g->name != name || !inView(g)) return;
        auto* b = g->GetComponent<engine::Button>();
        if (!b || !b->isActiveAndEnabled()) return;
        if (touchReaches(g)) {
            found = b;
            reached = true;
        } else if (!found) {
            found = b;
        }
    });
    return found;
}

engine::InputField* findField(const engine::Scene& s, const std::string& name) {
    engine::InputField* found = nullptr;
    walkScene(s, [&](const engine::GameObject* g) {
        if (found || g->name != name) return;
        if (auto* f = g->GetComponent<engine::InputField>(); f && f->isActiveAndEnabled()) found = f;
    });
    return found;
}

}  // namespace

bool isVisible(const engine::GameObject* g) {
    if (!g || !g->activeInHierarchy()) return false;
    for (const engine::GameObject* p = g; p; p = p->parent())
        if (auto* cg = p->GetComponent<engine::CanvasGroup>(); cg && cg->alpha <= 0.01f) return false;
    return true;
}

namespace {
bool coversScreen(const engine::GameObject* g) {
    auto* cg = g->GetComponent<engine::CanvasGroup>();
    if (!cg || !cg->blocksRaycasts || cg->alpha <= 0.01f || !isVisible(g)) return false;
    ScreenRect r = screenRectOf(g);
    return r.x <= 0.5f && r.y <= 0.5f && r.x + r.w >= engine::Screen::width() - 0.5f &&
           r.y + r.h >= engine::Screen::height() - 0.5f;
}
}  // namespace

const engine::GameObject* coveredBy(const engine::GameObject* g) {
    if (!g) return nullptr;
    // Objects later in the hierarchy are drawn on top of earlier ones: the
    // last full-screen panel met after g in a depth-first walk, outside g's
    // own subtree, covers it. The bot asks this for every button it might
    // press, so the walk keeps its stack between calls.
    thread_local std::vector<const engine::GameObject*> stack;
    stack.assign(g->scene().roots().rbegin(), g->scene().roots().rend());
    const engine::GameObject* blocker = nullptr;
    bool passed = false;
    while (!stack.empty()) {
        const engine::GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        if (o == g) {
            passed = true;
            continue;  // what g holds is drawn as part of it
        }
        if (passed && coversScreen(o)) blocker = o;
        const auto& kids = o->children();
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
    return blocker;
}

ScreenRect screenRectOf(const engine::GameObject* g) {
    const engine::Rect r = engine::ScreenRectOf(*g);
    return {r.x, r.y, r.width, r.height};
}

engine::Vector2 pressPoint(const engine::GameObject* g) {
    const engine::Rect r = engine::VisibleRectOf(*g);
    return {r.x + r.width / 2, r.y + r.height / 2};
}

bool touchReaches(const engine::GameObject* g) {
    const engine::Rect r = engine::VisibleRectOf(*g);
    if (r.width <= 0 || r.height <= 0) return false;
    const engine::Selectable* control = engine::ControlOf(engine::RaycastUI(g->scene(), pressPoint(g)));
    return control && control->gameObject() == g;
}

Console::Console(engine::Engine& engine, bool developer) : engine_(engine), developer_(developer) {
    hook_ = engine_.addFrameHook(engine::FramePhase::BeforeUpdate, [this] { observe(); });
}

Console::~Console() { engine_.removeFrameHook(hook_); }

void Console::observe() {
    const engine::Scene& scene = engine_.scene();
    auto shownText = [&](const char* name) -> std::string {
        const engine::GameObject* g = scene.Find(name);
        const engine::Text* t = g && isVisible(g) ? g->GetComponent<engine::Text>() : nullptr;
        return t && t->isActiveAndEnabled() ? t->visibleText() : std::string();
    };
    // Notes a watched thing as this frame shows it ("" when not shown); true,
    // with what it was before, when that changed.
    auto changed = [&](const std::string& key, const std::string& now, std::string& before) {
        std::string& last = seen_[key];
        if (last == now) return false;
        before = std::exchange(last, now);
        return true;
    };
    auto number = [](const std::string& s) {
        try {
            return std::stoi(s);
        } catch (const std::exception&) {
            return -1;
        }
    };
    std::string before;
    // The round's scores: a count that goes up is a find.
    const struct {
        const char* name;
        const char* who;
    } scores[] = {{"FindByYou", "you found one"}, {"FindByOther", "the opponent found one"}};
    for (const auto& c : scores) {
        const std::string now = shownText(c.name);
        if (changed(c.name, now, before) && number(before) >= 0 && number(now) > number(before))
            feedback_.push_back(std::string(c.who) + " (" + c.name + " " + now + ")");
    }
    // The counters of the home screen.
    const struct {
        const char* name;
        const char* what;
    } counters[] = {{"CoinTxt", "coins"}, {"MS_totalLife", "lives"}};
    for (const auto& c : counters) {
        const std::string now = shownText(c.name);
        if (changed(c.name, now, before) && !before.empty() && !now.empty())
            feedback_.push_back(std::string(c.what) + " " + before + " -> " + now);
    }
    // The miss cross, where a tap found nothing.
    if (const engine::GameObject* cross = scene.FindIncludingInactive("WrongTapPrefeb")) {
        std::string at;
        if (isVisible(cross)) {
            auto* cam = engine::Camera::main();
            const engine::Vector3 p = cam ? cam->WorldToScreenPoint(cross->position()) : cross->position();
            at = std::to_string(static_cast<int>(std::lround(p.x))) + " " + std::to_string(static_cast<int>(std::lround(p.y)));
        }
        if (changed("WrongTapPrefeb", at, before) && !at.empty()) feedback_.push_back("wrong tap at " + at);
    }
    // The toast banner.
    if (const engine::GameObject* banner = scene.FindIncludingInactive("notificationContainer")) {
        std::string text;
        if (isVisible(banner))
            for (auto* t : banner->GetComponentsInChildren<engine::Text>())
                if (t->isActiveAndEnabled() && !t->visibleText().empty()) text = t->visibleText();
        if (changed("toast", text, before) && !text.empty()) feedback_.push_back("toast \"" + text + "\"");
    }
}

std::string Console::help(bool developer) {
    const std::string keys = developer ? "  key NAME          press a debug key: PageUp, PageDown, Delete or L\n" : "";
    return "commands:\n"
           "  look              the panels shown, their texts, the buttons you can press and what changed\n"
           "  press NAME        press the button NAME (a touch at its centre)\n"
           "  tap X Y           tap the screen at pixel X, Y (origin bottom-left)\n"
           "  zoom X Y FACTOR   zoom the picture under pixel X, Y by FACTOR (mouse wheel)\n"
           "  type NAME TEXT    set the input field NAME to TEXT, typed over what it holds (\"\" empties it)\n"
           "  type keyboard TEXT  finish the open touch keyboard with TEXT\n"
           "  scroll NAME ROWS  scroll the list NAME by ROWS rows (below 0 back up)\n"
           "  wait SECONDS      let the game run exactly that long (0 to 3600)\n"
           "  shot FILE.png     write what is shown to a picture\n" +
           keys +
           "  help              this list\n"
           "  quit              leave the game\n";
}

namespace {

// A point of the screen, origin bottom-left: x in [0, width), y in [0, height).
bool insideScreen(float x, float y) {
    return x >= 0 && y >= 0 && x < static_cast<float>(engine::Screen::width()) &&
           y < static_cast<float>(engine::Screen::height());
}

std::string offScreen(float x, float y) {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    return std::to_string(static_cast<int>(std::floor(x))) + " " + std::to_string(static_cast<int>(std::floor(y))) +
           " is outside the " + std::to_string(w) + " x " + std::to_string(h) + " screen (x 0 to " + std::to_string(w - 1) +
           ", y 0 to " + std::to_string(h - 1) + ")\n";
}

bool onScreen(const engine::GameObject* g) {
    ScreenRect r = screenRectOf(g);
    return r.x < engine::Screen::width() && r.y < engine::Screen::height() && r.x + r.w > 0 && r.y + r.h > 0;
}

// Something a player can see: a picture with colour, or a control.
bool drawsSomething(const engine::GameObject* g) {
    if (!onScreen(g)) return false;
    if (auto* img = g->GetComponent<engine::Image>(); img && img->isActiveAndEnabled() && img->visibleAlpha() > 0.01f &&
                                                      (img->type != engine::ImageType::Filled || img->fillAmount() > 0))
        return true;
    if (auto* raw = g->GetComponent<engine::RawImage>(); raw && raw->isActiveAndEnabled() && raw->visibleAlpha() > 0.01f)
        return true;
    if (auto* b = g->GetComponent<engine::Button>(); b && b->isActiveAndEnabled()) return true;
    if (auto* f = g->GetComponent<engine::InputField>(); f && f->isActiveAndEnabled()) return true;
    return false;
}

bool showsAnything(const engine::GameObject* g) {
    if (!isVisible(g)) return false;
    if (drawsSomething(g)) return true;
    for (auto* c : g->children())
        if (showsAnything(c)) return true;
    return false;
}

// What an object draws (its picture and its label) kept inside the views
// above it: the pixels its drawing may reach outside the clip are put back
// as they were when the clip is destroyed.
class ViewClip {
public:
    ViewClip(std::vector<std::uint8_t>& px, int width, int height, const engine::GameObject* g)
        : px_(px), width_(width) {
        clip_ = viewClipOf(g);
        const ScreenRect r = screenRectOf(g);
        // A label may reach a little past its rect (a line taller than the rect).
        const float margin = 48;
        x0_ = std::max(0, static_cast<int>(std::floor(r.x - margin)));
        y0_ = std::max(0, static_cast<int>(std::floor(r.y - margin)));
        x1_ = std::min(width, static_cast<int>(std::ceil(r.x + r.w + margin)));
        y1_ = std::min(height, static_cast<int>(std::ceil(r.y + r.h + margin)));
        hidden_ = clip_.w <= 0 || clip_.h <= 0 || r.x >= clip_.x + clip_.w || r.x + r.w <= clip_.x ||
                  r.y >= clip_.y + clip_.h || r.y + r.h <= clip_.y;
        const bool inside = x0_ >= clip_.x && y0_ >= clip_.y && x1_ <= clip_.x + clip_.w && y1_ <= clip_.y + clip_.h;
        if (hidden_ || inside || x0_ >= x1_ || y0_ >= y1_) return;
        saved_.reserve(static_cast<std::size_t>(x1_ - x0_) * (y1_ - y0_) * 4);
        for (int y = y0_; y < y1_; ++y) {
            const std::size_t row = (static_cast<std::size_t>(height - 1 - y) * width + x0_) * 4;
            saved_.insert(saved_.end(), px_.begin() + row, px_.begin() + row + static_cast<std::size_t>(x1_ - x0_) * 4);
        }
        height_ = height;
    }
    ~ViewClip() {
        if (saved_.empty()) return;
        std::size_t at = 0;
        for (int y = y0_; y < y1_; ++y)
            for (int x = x0_; x < x1_; ++x, at += 4) {
                if (x + 0.5f >= clip_.x && x + 0.5f < clip_.x + clip_.w && y + 0.5f >= clip_.y && y + 0.5f < clip_.y + clip_.h)
                    continue;
                const std::size_t i = (static_cast<std::size_t>(height_ - 1 - y) * width_ + x) * 4;
                std::copy_n(saved_.begin() + static_cast<std::ptrdiff_t>(at), 4, px_.begin() + static_cast<std::ptrdiff_t>(i));
            }
    }
    ViewClip(const ViewClip&) = delete;
    ViewClip& operator=(const ViewClip&) = delete;
    // Nothing of the object shows inside its views.
    bool hidden() const { return hidden_; }

private:
    std::vector<std::uint8_t>& px_;
    int width_, height_ = 0;
    ScreenRect clip_{};
    int x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
    bool hidden_ = false;
    std::vector<std::uint8_t> saved_;
};

}  // namespace

std::string Console::look() const {
    std::ostringstream out;
    std::vector<std::string> panels, buttons, pointers;
    // Texts that share a name (a list of captions) are told apart by their place in the list.
    std::map<std::string, int> textNames, textSeen;
    walkScene(engine_.scene(), [&](const engine::GameObject* g) {
        if (!isVisible(g) || coveredBy(g) || !inView(g)) return;
        if (auto* t = g->GetComponent<engine::Text>(); t && t->isActiveAndEnabled() && !t->visibleText().empty())
            ++textNames[g->name];
    });
    out << "texts:\n";
    walkScene(engine_.scene(), [&](const engine::GameObject* g) {
        if (!isVisible(g)) return;
        // What a covering panel hides is neither read nor pressed.
        const bool covered = coveredBy(g) != nullptr;
        // The screens: those under the scene's top objects, and the pages a screen turns between.
        const bool screen = g->parent() && (!g->parent()->parent() || g->tag == "Page");
        if (screen && !covered && (g->tag == "Page" || showsAnything(g))) panels.push_back(g->name);
        if (covered) return;
        const engine::Image* marker = g->GetComponent<engine::Image>();
        // The hint marker, unless it marks invisibly.
        const bool hintMark = g->name == "Hints" && (!marker || marker->visibleAlpha() > 0.01f);
        if (g->name == "TapFinger" || g->name == "PinchHand" || hintMark) {
            auto* cam = engine::Camera::main();
            engine::Vector3 at = cam ? cam->WorldToScreenPoint(g->position()) : g->position();
            // A pointer is seen only on the screen and inside the view that clips it.
            if (insideScreen(at.x, at.y) && engine::RectMask2D::Shows(*g, g->position().xy()))
                pointers.push_back(g->name + " at " + std::to_string(static_cast<int>(std::lround(at.x))) + " " +
                               std::to_string(static_cast<int>(std::lround(at.y))));
        }
        // A list's view shows only what lies inside it.
        if (!inView(g)) return;
        if (auto* t = g->GetComponent<engine::Text>(); t && t->isActiveAndEnabled()) {
            std::string shown = t->visibleText();
            if (!shown.empty()) {
                std::string name = g->name;
                if (textNames[name] > 1) name += "#" + std::to_string(++textSeen[name]);
                out << "  " << name << ": " << shown << "\n";
            }
        }
        if (auto* f = g->GetComponent<engine::InputField>(); f && f->isActiveAndEnabled())
            out << "  " << g->name << " (input): " << f->text() << "\n";
        // A button is listed where a finger at its centre presses it.
        if (auto* b = g->GetComponent<engine::Button>(); b && b->isActiveAndEnabled() && b->IsInteractable() &&
                                                         onScreen(g) && touchReaches(g))
            buttons.push_back(g->name);
    });
    std::ostringstream head;
    head << "panels:";
    for (auto& p : panels) head << " " << p;
    head << "\n" << out.str();
    if (!pointers.empty()) {
        head << "pointers:";
        for (auto& p : pointers) head << " " << p << ";";
        head.seekp(-1, std::ios_base::cur);
        head << "\n";
    }
    // The lists shown, with the rows their views show, for `scroll`.
    std::vector<std::string> lists;
    for (const engine::GameObject* v : listViews(engine_.scene())) {
        if (!isVisible(v) || coveredBy(v)) continue;
        const std::size_t rows = listRows(*v).size();
        if (rows == 0) continue;
        const RowSpan span = rowsInView(*v);
        lists.push_back(listName(*v) + " rows " + std::to_string(span.first) + "-" + std::to_string(span.last) + " of " +
                        std::to_string(rows));
    }
    if (!lists.empty()) {
        head << "lists:";
        for (std::size_t i = 0; i < lists.size(); ++i) head << (i ? "; " : " ") << lists[i];
        head << "\n";
    }
    head << "buttons:";
    for (auto& b : buttons) head << " " << b;
    head << "\n";
    if (!feedback_.empty()) {
        head << "feedback:";
        for (std::size_t i = 0; i < feedback_.size(); ++i) head << (i ? "; " : " ") << feedback_[i];
        head << "\n";
        feedback_.clear();
    }
    return head.str();
}

std::string Console::press(const std::string& name) {
    bool reached = false;
    engine::Button* b = name.empty() ? nullptr : findButton(engine_.scene(), name, reached);
    if (!b || !onScreen(b->gameObject())) return "no button named \"" + name + "\" is shown; try look\n";
    if (!reached) {
        // A popup's shade and a page's backdrop stand for the popup or the page.
        const engine::GameObject* cover = coveredBy(b->gameObject());
        if (!cover) cover = engine::RaycastUI(engine_.scene(), pressPoint(b->gameObject()));
        const std::string by = !cover ? "nothing that takes a touch"
                               : (cover->name == "Shade" || cover->name == "Backdrop") && cover->parent()
                                   ? cover->parent()->name
                                   : cover->name;
        return "\"" + name + "\" is covered by " + by + "\n";
    }
    const bool pressable = b->IsInteractable();
    // The finger goes down at the centre and comes up a frame later, as a
    // tap: the two frames run now (taking no game time), so the press has
    // done what a touch there does when this answers.
    engine::Input::tap(pressPoint(b->gameObject()));
    engine_.step(0);
    engine_.step(0);
    return pressable ? "pressed " + name + "\n" : "\"" + name + "\" cannot be pressed now\n";
}

std::string Console::typeInto(const std::string& name, const std::string& text) {
    engine::InputField* f = name.empty() ? nullptr : findField(engine_.scene(), name);
    if (!f) return "no input field named \"" + name + "\" is shown; try look\n";
    // As a person does: into the field, select all, type over it, leave.
    f->ActivateInputField();
    f->typeOver(text);
    f->DeactivateInputField();
    return name + " now reads \"" + f->text() + "\"\n";
}

Console::Result Console::execute(const std::string& rawLine) {
    Result r;
    std::string line = trim(rawLine);
    if (line.empty()) return r;
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    if (cmd == "help") {
        r.output = help(developer_);
    } else if (cmd == "quit" || cmd == "exit") {
        r.quit = true;
    } else if (cmd == "look") {
        r.output = look();
    } else if (cmd == "press") {
        r.output = press(trim(line.substr(cmd.size())));
    } else if (cmd == "tap") {
        float x = 0, y = 0;
        if (!(in >> x >> y)) {
            r.output = "usage: tap X Y\n";
        } else if (!insideScreen(x, y)) {
            r.output = offScreen(x, y);
        } else {
            engine::Input::tap({x, y});
            r.output = "tapped " + std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)) + "\n";
        }
    } else if (cmd == "zoom") {
        float x = 0, y = 0, factor = 0;
        if (!(in >> x >> y >> factor) || !(factor > 0) || factor > 100) {
            r.output = "usage: zoom X Y FACTOR (FACTOR above 0: 2 zooms in twice as far, 0.5 back out)\n";
        } else if (!insideScreen(x, y)) {
            r.output = offScreen(x, y);
        } else {
            const Brisolde* view = nullptr;
            for (auto* v : engine_.scene().FindObjectsOfType<Brisolde>())
                if (v->gameObject()->activeInHierarchy() && v->ContainsScreenPoint({x, y}) && !coveredBy(v->gameObject())) view = v;
            if (!view) {
                r.output = "no picture to zoom at " + std::to_string(static_cast<int>(x)) + " " +
                           std::to_string(static_cast<int>(y)) + "\n";
            } else {
                // The pointer comes over the picture first; the wheel turns once the
                // view has noticed it (two frames later), by as many steps as FACTOR asks.
                engine::Input::pointerMove({x, y});
                engine::Input::scroll((factor - 1) / std::max(0.001f, view->wheelStep), 2);
                r.output = "zoomed " + view->gameObject()->name + "\n";
            }
        }
    } else if (cmd == "type") {
        std::string name;
        in >> name;
        std::string text;
        std::getline(in, text);
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
        auto* keyboard = engine::TouchKeyboard::current();
        if (name == "keyboard") {
            if (!keyboard || !keyboard->active()) {
                r.output = "no touch keyboard is open\n";
            } else {
                keyboard->finish(text);
                r.output = "keyboard done with \"" + keyboard->text + "\"\n";
            }
        } else {
            r.output = typeInto(name, text == "\"\"" ? std::string() : text);
        }
    } else if (cmd == "scroll") {
        std::string name;
        int rows = 0;
        if (!(in >> name >> rows)) {
            r.output = "usage: scroll NAME ROWS (ROWS above 0 scrolls down the list, below 0 back up)\n";
        } else {
            engine::GameObject* view = nullptr;
            for (engine::GameObject* v : listViews(engine_.scene()))
                if (!view && (listName(*v) == name || v->name == name) && isVisible(v) && !coveredBy(v)) view = v;
            if (!view) {
                r.output = "no list named \"" + name + "\" is shown; try look\n";
            } else {
                const bool moved = scrollList(*view, rows);
                const RowSpan span = rowsInView(*view);
                r.output = std::string(moved ? "scrolled " : "") + name + " shows rows " + std::to_string(span.first) + "-" +
                           std::to_string(span.last) + " of " + std::to_string(listRows(*view).size()) +
                           (moved || rows == 0 ? "" : "; it goes no further") + "\n";
            }
        }
    } else if (cmd == "wait") {
        double s = 0;
        if (!(in >> s) || s < 0 || s > 3600) r.output = "usage: wait SECONDS (0 to 3600)\n";
        else r.waitSeconds = s;
    } else if (cmd == "shot") {
        std::string path = trim(line.substr(cmd.size()));
        std::string err;
        if (path.empty()) r.output = "usage: shot FILE.png\n";
        else if (!screenshot(path, &err)) r.output = "could not write " + path + ": " + err + "\n";
        else r.output = "wrote " + path + "\n";
    } else if (cmd == "key" && developer_) {
        // Down for one frame, as a key press on a keyboard.
        std::string name;
        in >> name;
        static const std::set<std::string> debugKeys{"PageUp", "PageDown", "Delete", "L"};
        if (!debugKeys.count(name)) {
            r.output = "usage: key NAME (PageUp, PageDown, Delete or L)\n";
        } else {
            engine::Input::pressKey(engine::keyFromName(name));
            r.output = "pressed key " + name + "\n";
        }
    } else {
        r.output = "unknown command \"" + cmd + "\"; type help\n";
    }
    return r;
}

namespace {

// The pixels of an object's screen rectangle that a shot draws: those on the
// screen and inside every clipping view above it (as a phone's masked view
// shows a zoomed picture only within its frame).
struct PixelBox {
    int x0, y0, x1, y1;  // x0 <= x < x1, y0 <= y < y1
};

PixelBox drawnPixels(const engine::GameObject* g, const ScreenRect& r, int W, int H) {
    float x0 = std::max(0.0f, r.x), y0 = std::max(0.0f, r.y);
    float x1 = std::min(static_cast<float>(W), r.x + r.w), y1 = std::min(static_cast<float>(H), r.y + r.h);
    if (engine::Rect clip; engine::RectMask2D::ClipOf(*g, clip)) {
        x0 = std::max(x0, clip.x), y0 = std::max(y0, clip.y);
        x1 = std::min(x1, clip.x + clip.width), y1 = std::min(y1, clip.y + clip.height);
    }
    return {static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), static_cast<int>(std::ceil(x1)),
            static_cast<int>(std::ceil(y1))};
}

// The picture being drawn: rows top first, RGBA, origin of the screen at the bottom left.
struct Canvas {
    int W, H;
    std::vector<std::uint8_t> px;
    Canvas(int w, int h) : W(w), H(h), px(static_cast<std::size_t>(w) * h * 4, 0) {
        for (std::size_t i = 0; i < px.size(); i += 4) px[i + 3] = 255;
    }
    void blend(int x, int y, engine::Color c) {
        if (x < 0 || y < 0 || x >= W || y >= H || c.a <= 0) return;
        std::size_t i = (static_cast<std::size_t>(H - 1 - y) * W + x) * 4;
        float a = std::min(1.0f, c.a);
        px[i] = static_cast<std::uint8_t>(px[i] * (1 - a) + 255 * c.r * a);
        px[i + 1] = static_cast<std::uint8_t>(px[i + 1] * (1 - a) + 255 * c.g * a);
        px[i + 2] = static_cast<std::uint8_t>(px[i + 2] * (1 - a) + 255 * c.b * a);
    }
    void fill(const PixelBox& b, engine::Color c) {
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) blend(x, y, c);
    }
};

constexpr engine::Color kFieldColour{0.96f, 0.96f, 0.97f, 1};

// An object's image or raw image over its rect, tinted by its colour, inside
// the views that clip it.
void drawPicture(Canvas& canvas, const engine::GameObject* g) {
    const engine::Graphic* graphic = g->GetComponent<engine::Image>();
    engine::TexturePtr tex;
    engine::Rect src{0, 0, 0, 0};
    if (auto* img = dynamic_cast<const engine::Image*>(graphic); img && img->sprite && !img->sprite->destroyed()) {
        tex = img->sprite->texture();
        src = img->sprite->rect();
    } else if (auto* raw = g->GetComponent<engine::RawImage>()) {
        graphic = raw;
        tex = raw->texture;
        if (tex) src = {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
    }
    const ScreenRect r = screenRectOf(g);
    PixelBox box = drawnPixels(g, r, canvas.W, canvas.H);
    if (!graphic || !graphic->isActiveAndEnabled()) {
        // An input field without a picture of its own is a light box.
        if (auto* f = g->GetComponent<engine::InputField>(); f && f->isActiveAndEnabled()) canvas.fill(box, kFieldColour);
        return;
    }
    const float alpha = graphic->visibleAlpha();
    // A filled image (a bar) shows its filled part, from the left.
    if (auto* img = dynamic_cast<const engine::Image*>(graphic); img && img->type == engine::ImageType::Filled)
        box.x1 = std::min(box.x1, static_cast<int>(std::ceil(r.x + r.w * img->fillAmount())));
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            engine::Color c = graphic->color;
            if (tex && !tex->destroyed() && src.width > 0 && src.height > 0) {
                float u = (x - r.x) / std::max(1.0f, r.w), v = (y - r.y) / std::max(1.0f, r.h);
                int tx = static_cast<int>(src.x + u * src.width);
                int ty = static_cast<int>(src.y + v * src.height);  // from the bottom
                engine::Color t = tex->GetPixel(tx, tex->height() - 1 - ty);
                c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
            }
            c.a *= alpha;
            canvas.blend(x, y, c);
        }
}

// The colour of letters written on a picture of colour `under`: white on
// dark, near black on light.
engine::Color lettersOn(engine::Color under) {
    return consoletext::relativeLuminance(under) > 0.3f ? engine::Color{0.08f, 0.08f, 0.1f, 1} : engine::Color{1, 1, 1, 1};
}

// An object's letters over its picture; none when its views clip its middle away.
void drawTexts(Canvas& canvas, const engine::GameObject* g) {
    const ScreenRect r = screenRectOf(g);
    if (!engine::RectMask2D::Shows(*g, {r.x + r.w / 2, r.y + r.h / 2})) return;
    for (const Letters& l : lettersOf(g))
        consoletext::drawLabel(canvas.px, canvas.W, canvas.H, l.rect.x, l.rect.y, l.rect.w, l.rect.h, l.text, l.pixelHeight,
                               l.colour);
}

}  // namespace

float pictureAlpha(const engine::GameObject* g) {
    if (!isVisible(g)) return 0;
    const auto* img = g->GetComponent<engine::Image>();
    if (img && img->isActiveAndEnabled() && img->type == engine::ImageType::Filled && img->fillAmount() <= 0) return 0;
    const engine::Graphic* graphic = img;
    if (!graphic) graphic = g->GetComponent<engine::RawImage>();
    if (graphic && graphic->isActiveAndEnabled()) return graphic->visibleAlpha();
    if (auto* f = g->GetComponent<engine::InputField>(); f && f->isActiveAndEnabled()) return 1;
    return 0;
}

std::vector<Letters> lettersOf(const engine::GameObject* g) {
    std::vector<Letters> out;
    if (!isVisible(g)) return out;
    const ScreenRect r = screenRectOf(g);
    if (auto* t = g->GetComponent<engine::Text>(); t && t->isActiveAndEnabled() && !t->visibleText().empty()) {
        engine::Color c = t->color;
        c.a *= t->visibleAlpha();
        out.push_back({t->visibleText(), r, static_cast<float>(t->fontSize), c});
    }
    // A field shows its line, or its placeholder in grey while it is empty.
    if (auto* f = g->GetComponent<engine::InputField>(); f && f->isActiveAndEnabled()) {
        const auto* img = g->GetComponent<engine::Image>();
        const engine::Color box = img && img->isActiveAndEnabled() ? img->color : kFieldColour;
        const ScreenRect inset{r.x + 16, r.y, std::max(0.0f, r.w - 32), r.h};
        if (!f->text().empty()) out.push_back({f->text(), inset, 36, lettersOn(box)});
        else if (!f->placeholder.empty()) {
            engine::Color grey = lettersOn(box);
            grey = grey.r > 0.5f ? engine::Color{0.78f, 0.78f, 0.8f, 1} : engine::Color{0.36f, 0.36f, 0.4f, 1};
            out.push_back({f->placeholder, inset, 36, grey});
        }
    }
    // A button without a caption of its own shows its name, as look lists it;
    // a caption is a text across at least half the button (a badge at a
    // corner is none).
    if (auto* b = g->GetComponent<engine::Button>(); b && b->isActiveAndEnabled()) {
        bool captioned = false;
        for (auto* t : g->GetComponentsInChildren<engine::Text>()) {
            const ScreenRect tr = screenRectOf(t->gameObject());
            if (t->isActiveAndEnabled() && isVisible(t->gameObject()) && !t->visibleText().empty() && tr.w >= r.w / 2)
                captioned = true;
        }
        const auto* img = g->GetComponent<engine::Image>();
        engine::Color under = img && img->visibleAlpha() > 0.5f ? img->color : engine::Color{0, 0, 0, 1};
        // A sprite tints the colour by its own, read at the picture's middle.
        if (img && img->sprite && !img->sprite->destroyed())
            if (auto tex = img->sprite->texture(); tex && !tex->destroyed()) {
                const engine::Rect src = img->sprite->rect();
                const engine::Color t = tex->GetPixel(static_cast<int>(src.x + src.width / 2),
                                                      tex->height() - 1 - static_cast<int>(src.y + src.height / 2));
                under = {under.r * t.r, under.g * t.g, under.b * t.b, under.a};
            }
        if (!captioned) out.push_back({g->name, r, 30, lettersOn(under)});
    }
    return out;
}

std::vector<std::uint8_t> Console::render(bool withText) const {
    Canvas canvas(engine::Screen::width(), engine::Screen::height());
    // Objects are drawn in the order of the hierarchy: each one's picture, then
    // its text, then its children over both.
    walkScene(engine_.scene(), [&](const engine::GameObject* g) {
        if (!isVisible(g)) return;
        // Drawn only inside the views above it (the clip ends with the object).
        const ViewClip clipped(canvas.px, canvas.W, canvas.H, g);
        if (clipped.hidden()) return;
        drawPicture(canvas, g);
        if (withText) drawTexts(canvas, g);
    });
    return std::move(canvas.px);
}

bool Console::screenshot(const std::string& path, std::string* error, bool withText) const {
    // Written only into a folder that is there: a shot never creates folders.
    if (!folderExists(path)) {
        if (error) *error = "its folder does not exist";
        return false;
    }
    if (!engine::writePng(path, engine::Screen::width(), engine::Screen::height(), render(withText))) {
        if (error) *error = "the file cannot be written";
        return false;
    }
    return true;
}
