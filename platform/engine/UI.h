#pragma once
// UI widget models. Nothing is drawn: each widget holds the state the game sets
// and the events it raises, so tests and the console can read and drive them.
//
// Widgets are Behaviours (they can be enabled and disabled) that do no work per
// frame unless they say so (layout groups and the content-size fitter lay out
// in LateUpdate; the recycling list refreshes when its scroll position moves).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {

class Settings;
class Texture2D;
class Sprite;
using TexturePtr = std::shared_ptr<Texture2D>;
using SpritePtr = std::shared_ptr<Sprite>;

// ------------------------------------------------------------------ screen

// The screen size in pixels (portrait 1080 x 1920 unless set). A setting:
// section "Screen", fields "width" and "height".
struct Screen {
    static int width();
    static int height();
    static void setSize(int width, int height);
    static void apply(const Settings& screenSection);
};

// ------------------------------------------------------------------ events

// Listeners added at run time; `add` returns an id for `remove`. A copied event
// (an instantiated widget) starts without listeners, since the old listeners
// point at the template's neighbours. Listeners may add or remove listeners
// while the event runs; those changes apply from the next invoke.
template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;
    Event() = default;
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    int add(Fn fn) {
        listeners_.push_back({nextId_, std::move(fn)});
        return nextId_++;
    }
    int AddListener(Fn fn) { return add(std::move(fn)); }
    void remove(int id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->first == id) {
                listeners_.erase(it);
                return;
            }
    }
    void RemoveListener(int id) { remove(id); }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        if (listeners_.empty()) return;
        auto snapshot = listeners_;
        for (auto& l : snapshot) l.second(args...);
    }

private:
    std::vector<std::pair<int, Fn>> listeners_;
    int nextId_ = 1;
};

// ------------------------------------------------------------------ materials

// A named material with float parameters ("_Edges", ...). Shared between the
// widgets that use it, as a scene's material asset is.
class Material {
public:
    explicit Material(std::string name = "Default") : name(std::move(name)) {}
    std::string name;
    void SetFloat(const std::string& key, float v) { floats_[key] = v; }
    float GetFloat(const std::string& key, float def = 0) const {
        auto it = floats_.find(key);
        return it == floats_.end() ? def : it->second;
    }
    bool HasProperty(const std::string& key) const { return floats_.count(key) != 0; }

private:
    std::map<std::string, float> floats_;
};
using MaterialPtr = std::shared_ptr<Material>;

// ------------------------------------------------------------------ graphics

// Anything with a colour that a touch can land on.
class Graphic : public Behaviour {
public:
    ENGINE_CLONEABLE(Graphic)
    Color color = Color::white();
    MaterialPtr material;       // null: the default material
    bool raycastTarget = true;
    // The colour's alpha times the alpha of every fading group above.
    float visibleAlpha() const;
    // Marks the graphic for a full redraw; the count is what tests read.
    void SetAllDirty() { ++dirty_; }
    int dirtyCount() const { return dirty_; }

protected:
    bool wantsUpdate() const override { return false; }

private:
    int dirty_ = 0;
};

// A component that decides whether a UI ray-cast at a screen point may hit
// its object (a touch on the object counts only where it says yes).
class RaycastFilter {
public:
    virtual ~RaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screenPoint) const = 0;
};
// Whether every ray-cast filter on `obj` lets a hit at `screenPoint` through.
bool RaycastAccepts(const GameObject& obj, Vector2 screenPoint);

// Rich text. Markup: <color=#RRGGBB> or <color=#RRGGBBAA> ... </color>,
// <b>..</b>, <i>..</i>, <size=N>..</size>; the entities &lt; &gt; &amp; stand
// for those characters. Anything else is shown as written.
struct TextRun {
    std::string text;
    bool hasColor = false;
    Color color;
    bool bold = false, italic = false;
    bool operator==(const TextRun&) const = default;
};

// Makes player-supplied text (a name, a chat line) safe to put inside rich
// text: it shows exactly as typed and can never open or close a tag.
std::string escapeRichText(const std::string& raw);
// "<color=#RRGGBB>" + text + "</color>", the colour as 6 hex digits (alpha 1) or 8.
std::string colorTag(Color c, const std::string& text);
// The visible text and its styled runs of a rich-text string.
std::string richTextVisible(const std::string& markup);
std::vector<TextRun> richTextRuns(const std::string& markup);
// "#RRGGBB" / "#RRGGBBAA" (or without '#') to a colour.
bool parseHexColor(const std::string& hex, Color& out);
std::string toHexColor(Color c, bool withAlpha = false);

class Text : public Graphic {
public:
    ENGINE_CLONEABLE(Text)
    std::string text;
    bool richText = true;
    int fontSize = 36;
    std::string font;
    // What a player would read: markup applied when richText is set.
    std::string visibleText() const { return richText ? richTextVisible(text) : text; }
    std::vector<TextRun> runs() const;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class BlendMode { Normal, Luminosity };

class Image : public Graphic {
public:
    ENGINE_CLONEABLE(Image)
    SpritePtr sprite;
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;
    // 0..1; values outside are clamped by the setter.
    float fillAmount() const { return fillAmount_; }
    void fillAmount(float v) { fillAmount_ = Clamp01(v); }
    // The picture effect of a blend mode: on with Luminosity the picture shows grey.
    bool blendEffect = false;
    BlendMode blendMode = BlendMode::Normal;
    bool isGrey() const { return blendEffect && blendMode == BlendMode::Luminosity; }
    // Resizes the rect to the sprite's pixel size.
    void SetNativeSize();

private:
    float fillAmount_ = 1;
};

class RawImage : public Graphic {
public:
    ENGINE_CLONEABLE(RawImage)
    TexturePtr texture;
    Rect uvRect{0, 0, 1, 1};
    // The picture effect of a blend mode, as on Image (grey pictures of a level).
    bool blendEffect = false;
    BlendMode blendMode = BlendMode::Normal;
    bool isGrey() const { return blendEffect && blendMode == BlendMode::Luminosity; }
};

// A sprite drawn in the world (not on the UI canvas).
class SpriteRenderer : public Behaviour {
public:
    ENGINE_CLONEABLE(SpriteRenderer)
    SpritePtr sprite;
    Color color = Color::white();
    MaterialPtr material;
    int sortingOrder = 0;
    bool flipX = false, flipY = false;

protected:
    bool wantsUpdate() const override { return false; }
};

// An outline effect on a graphic.
class Outline : public Behaviour {
public:
    ENGINE_CLONEABLE(Outline)
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};

protected:
    bool wantsUpdate() const override { return false; }
};

// A fading group: alpha of everything below, and whether it takes touches.
class CanvasGroup : public Behaviour {
public:
    ENGINE_CLONEABLE(CanvasGroup)
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

protected:
    bool wantsUpdate() const override { return false; }
};

// ------------------------------------------------------------------ selectables

// The base of the controls a player operates. A control takes input only when
// its own flag is set, it is active and enabled, and no fading group above it
// is non-interactable.
class Selectable : public Behaviour {
public:
    bool interactable = true;
    bool IsInteractable() const;
    Handle<Graphic> targetGraphic;

    // Pointer events as an event system would deliver them; subclasses extend
    // them and call the base.
    virtual void OnPointerDown() {}
    virtual void OnPointerUp() {}
    virtual void OnPointerEnter() {}
    virtual void OnPointerExit() {}

protected:
    bool wantsUpdate() const override { return false; }
};

class Button : public Selectable {
public:
    ENGINE_CLONEABLE(Button)
    Event<> onClick;
    // A tap on the button (tests, the console): runs OnPointerClick when the
    // button is interactable; returns whether it did.
    bool click();
    int clickCount() const { return clicks_; }
    // The button's own click handling: the listeners run.
    virtual void OnPointerClick();

private:
    int clicks_ = 0;
};

class Toggle : public Selectable {
public:
    ENGINE_CLONEABLE(Toggle)
    Event<bool> onValueChanged;
    bool isOn() const { return isOn_; }
    void isOn(bool v);                  // raises onValueChanged when it changes
    void SetIsOnWithoutNotify(bool v) { isOn_ = v; }
    bool click();                        // flips when interactable

private:
    bool isOn_ = true;
};

class Slider : public Selectable {
public:
    ENGINE_CLONEABLE(Slider)
    Event<float> onValueChanged;
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    float value() const { return value_; }
    void value(float v);                 // clamped (and rounded when wholeNumbers); notifies on change
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;

private:
    float clampValue(float v) const;
    float value_ = 0;
};

// An editable line of text. Typing goes through `characterLimit` and the
// per-character validator, which returns the character to insert or 0 to
// drop it. Characters are Unicode code points; the text is UTF-8.
class InputField : public Selectable {
public:
    ENGINE_CLONEABLE(InputField)
    using Validator = std::function<char32_t(const std::string& text, int charIndex, char32_t addedChar)>;
    Validator onValidateInput;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    int characterLimit = 0;              // 0: no limit (in code points)
    std::string placeholder;
    bool readOnly = false;

    const std::string& text() const { return text_; }
    // Set by code: no validation (as the widget does), the limit still applies;
    // raises onValueChanged when it changes.
    void text(const std::string& v);
    void SetTextWithoutNotify(const std::string& v);

    // The player typing `typed` one character at a time at the end. Returns how
    // many characters were taken. Ignored when not interactable or read-only.
    int type(const std::string& typed);
    // The player selecting the whole text and typing `typed` over it: the old
    // text goes (onValueChanged when there was any), then `typed` comes as
    // type() takes it. An empty `typed` empties the field. Returns how many
    // characters were taken; nothing happens when not interactable or read-only.
    int typeOver(const std::string& typed);
    void backspace();
    // Focus (the touch keyboard opens on a device) and leaving the field.
    void ActivateInputField();
    void DeactivateInputField();         // raises onEndEdit when it was focused
    bool isFocused() const { return focused_; }
    // Typing finished with the return key or by leaving: onEndEdit(text).
    void submit();

private:
    std::string text_;
    bool focused_ = false;
};

// ------------------------------------------------------------------ scrolling

// A scroll view over `content` inside `viewport` (the widget's own object when
// unset). Positions are the content's anchored position; normalized positions
// run 0..1 with vertical 1 at the top and horizontal 0 at the left.
class ScrollRect : public Behaviour {
public:
    ENGINE_CLONEABLE(ScrollRect)
    Handle<GameObject> content;
    Handle<GameObject> viewport;
    bool horizontal = false, vertical = true;
    bool inertia = true;
    Event<Vector2> onValueChanged;

    Vector2 contentPosition() const;
    void scrollTo(Vector2 contentAnchoredPosition);
    float verticalNormalizedPosition() const;
    void verticalNormalizedPosition(float v);
    float horizontalNormalizedPosition() const;
    void horizontalNormalizedPosition(float v);
    void StopMovement() { velocity = {}; }
    Vector2 velocity;

protected:
    bool wantsUpdate() const override { return false; }

private:
    Vector2 viewSize() const;
    Vector2 contentSize() const;
};

// A clipping view: what its object holds is drawn, and seen, only inside its
// rect, as a phone's masked view clips a zoomed or scrolled content.
class RectMask2D : public Behaviour {
public:
    ENGINE_CLONEABLE(RectMask2D)
    // Its object's rect in world units.
    Rect worldRect() const;
    // The part of the world the enabled masks on `g` and above it let be
    // seen; false (and `clip` untouched) when no mask is there.
    static bool ClipOf(const GameObject& g, Rect& clip);
    // Whether a world point of `g` lies where those masks let it be seen.
    static bool Shows(const GameObject& g, Vector2 worldPoint);

protected:
    bool wantsUpdate() const override { return false; }
};

class RecyclingList;

// What a recycling list asks of its owner.
class RecyclingListSource {
public:
    virtual ~RecyclingListSource() = default;
    virtual int GetNumberOfCells(RecyclingList& list) = 0;
    virtual float GetCellViewSize(RecyclingList& list, int dataIndex) = 0;
    // The cell for `dataIndex`, filled; usually list.GetCellView(templ) then set up.
    virtual GameObject* GetCellView(RecyclingList& list, int dataIndex, int cellIndex) = 0;
};

// A vertical list that keeps cell objects only for the rows in view, reusing
// cells that scroll out. The view height is the object's size; cells are
// placed under `content` (the object itself when unset) from the top.
class RecyclingList : public Behaviour {
public:
    RecyclingListSource* Delegate = nullptr;
    Handle<GameObject> content;
    float spacing = 0;
    float paddingTop = 0, paddingBottom = 0;
    // Extra rows kept beyond each edge of the view.
    int lookAheadCells = 0;

    // Asks the source again for the count and sizes; scroll position as a
    // fraction 0 (top) .. 1 (bottom) of the scrollable range.
    void ReloadData(float scrollPositionFactor = 0);
    // A recycled cell made from `templ` (or a new copy of it), active, under the content.
    GameObject* GetCellView(const GameObject& templ);

    // Scrolls so row `dataIndex` sits at `scrollerOffset` (a fraction of the
    // view from the top) with `cellOffset` (a fraction of the cell) under it;
    // with useSpacing the spacing above the row counts as part of it.
    void JumpToDataIndex(int dataIndex, float scrollerOffset = 0, float cellOffset = 0, bool useSpacing = true);

    float ScrollPosition() const { return scrollPosition_; }
    void ScrollPosition(float pixels);   // clamped to 0..ScrollSize
    float ScrollSize() const;            // content height minus view height, at least 0
    float viewSize() const;
    int NumberOfCells() const { return static_cast<int>(sizes_.size()); }
    // Top of row `dataIndex` from the content's top, counting the rows above and their spacing.
    float GetScrollPositionForDataIndex(int dataIndex, bool beforeSpacing = false) const;
    // Rows in view now (inclusive), -1/-1 when empty.
    int StartDataIndex() const { return first_; }
    int EndDataIndex() const { return last_; }
    // The cell showing row `dataIndex`, or nullptr when it is out of view.
    GameObject* cellForDataIndex(int dataIndex) const;
    int activeCellCount() const { return static_cast<int>(active_.size()); }
    int pooledCellCount() const { return static_cast<int>(pool_.size()); }

protected:
    void LateUpdate() override;

private:
    struct Cell {
        int dataIndex;
        Handle<GameObject> object;
        const GameObject* templ;
    };
    void refresh(bool force);
    GameObject* contentObject() const;
    std::vector<float> sizes_;
    std::vector<float> offsets_;  // top of each row
    std::vector<Cell> active_;
    std::vector<Cell> pool_;
    const GameObject* requestTemplate_ = nullptr;
    float scrollPosition_ = 0;
    float laidOutAt_ = -1;
    int first_ = -1, last_ = -1;
};

// A snapping scroll view of rows (pages): rows are added under the content and
// can all be removed at once.
class SnappingList : public Behaviour {
public:
    Handle<GameObject> content;   // the object itself when unset
    Event<int> onPageChanged;
    // Moves `row` under the content as the last row.
    void AddChild(GameObject* row);
    // Destroys every row.
    void RemoveAllChildren();
    int rowCount() const;
    GameObject* row(int index) const;
    int CurrentPage() const { return page_; }
    void GoToScreen(int page);

protected:
    bool wantsUpdate() const override { return false; }

private:
    GameObject* contentObject() const;
    int page_ = 0;
};

// ------------------------------------------------------------------ layout

// Per-child layout options: ignoreLayout takes the object out of its parent's
// layout group (the recycling list marks its cells so).
class LayoutElement : public Behaviour {
public:
    ENGINE_CLONEABLE(LayoutElement)
    bool ignoreLayout = false;

protected:
    bool wantsUpdate() const override { return false; }
};

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Lays out the active children of its object in LateUpdate while enabled.
// Children keep their own sizes; the group's rect is its object's size.
class LayoutGroup : public Behaviour {
public:
    Padding padding;
    // The size the children need (what a content-size fitter adopts).
    virtual Vector2 preferredSize() const = 0;
    // Places the children now.
    virtual void layout() = 0;

protected:
    void LateUpdate() override { layout(); }
    const std::vector<GameObject*>& layoutChildren() const;  // active children, in a reused buffer
    mutable std::vector<GameObject*> buffer_;
};

class VerticalLayoutGroup : public LayoutGroup {
public:
    ENGINE_CLONEABLE(VerticalLayoutGroup)
    float spacing = 0;
    Vector2 preferredSize() const override;
    void layout() override;
};

class HorizontalLayoutGroup : public LayoutGroup {
public:
    ENGINE_CLONEABLE(HorizontalLayoutGroup)
    float spacing = 0;
    Vector2 preferredSize() const override;
    void layout() override;
};

class GridLayoutGroup : public LayoutGroup {
public:
    ENGINE_CLONEABLE(GridLayoutGroup)
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    Vector2 preferredSize() const override;
    void layout() override;
    int columns() const;  // how many columns the grid uses now
};

// Sets its object's size to the layout group's preferred size, per axis.
class ContentSizeFitter : public Behaviour {
public:
    ENGINE_CLONEABLE(ContentSizeFitter)
    enum class Fit { Unconstrained, MinSize, PreferredSize };
    Fit horizontalFit = Fit::Unconstrained;
    Fit verticalFit = Fit::Unconstrained;
    void fit();

protected:
    void LateUpdate() override { fit(); }
};

// ------------------------------------------------------------------ animation

// The parameters an animation controller reads. The controller itself is a
// name; states are not played, so tests read the parameters and the record.
class Animator : public Behaviour {
public:
    ENGINE_CLONEABLE(Animator)
    std::string runtimeAnimatorController;
    float speed = 1;

    void SetBool(const std::string& name, bool v);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int v);
    int GetInteger(const std::string& name) const;
    void SetFloat(const std::string& name, float v);
    float GetFloat(const std::string& name) const;
    // A trigger stays set until reset (a state would consume it).
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool triggerSet(const std::string& name) const;
    int triggerCount(const std::string& name) const;
    void Play(const std::string& state);
    const std::string& currentState() const { return state_; }
    // Parameter changes in order, as "name=value" ("Idle=true", "INT=3", "StartState!",
    // "play Open"); the latest 256 at most.
    const std::vector<std::string>& record() const { return record_; }

protected:
    bool wantsUpdate() const override { return false; }

private:
    std::map<std::string, bool> bools_;
    std::map<std::string, int> ints_;
    std::map<std::string, float> floats_;
    std::map<std::string, bool> triggers_;
    std::map<std::string, int> triggerCounts_;
    std::string state_;
    std::vector<std::string> record_;
};

// A legacy animation clip player: play counts and whether it plays on enable.
class Animation : public Behaviour {
public:
    ENGINE_CLONEABLE(Animation)
    bool playAutomatically = true;
    std::string clip;
    float clipLength = 1;
    void Play();
    void Stop();
    bool isPlaying() const;
    int playCount() const { return plays_; }

protected:
    void OnEnable() override;
    bool wantsUpdate() const override { return false; }

private:
    int plays_ = 0;
    double startedAt_ = -1;
};

// ------------------------------------------------------------------ particles

struct Particle {
    Vector3 position;
    float remainingLifetime = 0;
};

// An emitter: while playing it keeps up to maxParticles live particles placed
// in a circle of `radius` around its object (looping emitters refill, a
// non-looping one emits one burst that lives startLifetime seconds).
// Positions are fixed per particle index, so reading them is repeatable.
class ParticleSystem : public Behaviour {
public:
    ENGINE_CLONEABLE(ParticleSystem)
    struct MainModule {
        int maxParticles = 1000;
        float startLifetimeMultiplier = 1;  // seconds a particle lives
        bool loop = true;
        bool playOnAwake = true;
    } main;
    struct ShapeModule {
        enum class Type { Circle, Sphere, Box, Edge } shapeType = Type::Circle;
        float radius = 1;
    } shape;

    void Play();
    void Stop(bool clear = true);
    void Clear();
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    int playCount() const { return plays_; }
    int particleCount() const;
    // Copies the live particles into `out` (up to its size); returns how many.
    int GetParticles(std::vector<Particle>& out) const;

protected:
    void OnEnable() override;
    bool wantsUpdate() const override { return false; }

private:
    Particle particleAt(int index) const;
    bool playing_ = false;
    int plays_ = 0;
    int emitted_ = 0;        // burst size of a non-looping emitter / emitted count
    double startedAt_ = 0;
    std::uint32_t seed_ = 1;
};
using ParticleObject = ParticleSystem;

class ParticleSystemRenderer : public Behaviour {
public:
    ENGINE_CLONEABLE(ParticleSystemRenderer)
    MaterialPtr material;

protected:
    bool wantsUpdate() const override { return false; }
};

// ------------------------------------------------------------------ touches

// The screen rectangle of a UI object's rect (the canvas is in screen pixels).
Rect ScreenRectOf(const GameObject& g);
// The part of that rectangle a player can see: cut by the screen and by every
// view above the object that clips it (a mask, the viewport of a scroll view
// whose content holds it, a recycling list). Width or height 0 when none shows.
Rect VisibleRectOf(const GameObject& g);
// What a touch at a screen point reaches: the topmost object there, in drawing
// order (what comes later in a depth-first walk of the scene is drawn over
// what comes before), among those that take touches: a shown image or raw
// image that is a ray-cast target, a control, and a full-screen fading group
// that blocks touches (a popup's shade). Labels let touches through to what
// is under them. An object takes a touch only inside its visible rectangle and
// where its ray-cast filters let it; nothing under a fading group that lets
// touches through or is transparent takes one. nullptr when nothing does.
GameObject* RaycastUI(const Scene& scene, Vector2 screenPoint);
// The control a touch on `hit` operates: the nearest enabled button or toggle
// at or above it; nullptr when there is none.
Selectable* ControlOf(GameObject* hit);

// ------------------------------------------------------------------ touch keyboard

// The on-screen keyboard. One is open at a time; a test or the console ends it
// with finish(text) (status Done) or cancel() (status Canceled).
class TouchKeyboard {
public:
    enum class Status { Visible, Done, Canceled, LostFocus };
    enum class Type { Default, ASCIICapable, NumberPad, EmailAddress, URL };
    struct Options {
        Type type = Type::Default;
        bool autocorrection = true;
        bool multiline = false;
        bool secure = false;
        bool alert = false;
        std::string placeholder;
        int characterLimit = 0;
    };
    static TouchKeyboard* Open(const std::string& text, Options options);
    static TouchKeyboard* Open(const std::string& text) { return Open(text, Options{}); }
    // The keyboard opened last (or nullptr).
    static TouchKeyboard* current();
    static int openCount();

    std::string text;
    Status status = Status::Visible;
    Options options;
    bool active() const { return status == Status::Visible; }
    void finish(const std::string& typed);  // limited to characterLimit
    void cancel();
};

}  // namespace engine
