/*
 * Gives the UI components their behaviour: rich text parsing, controls, scrolling, recycled and
 * snapped lists, layout, simple animation and particle state, hit testing and the touch keyboard.
 * Setters store the new value before they raise their event, so a handler reads the state it is
 * told about. A touch goes through RaycastUI, which walks the scene in order and keeps the last
 * object that accepts the point, and ControlOf then climbs from that object to a button or toggle.
 * Clips and particles are not advanced per frame: their state is worked out from a start time when
 * asked for. Screen size and opened keyboards are held by the current engine, which must therefore
 * exist for those calls.
 */
#include "platform/engine/UI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Texture.h"

namespace engine {

namespace {

// ---- UTF-8 helpers: code points in, code points out; malformed bytes are dropped.
std::vector<char32_t> decodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The top bits of the lead byte give the sequence length: 0xxxxxxx is 1, 110xxxxx is 2,
        // 1110xxxx is 3 and 11110xxx is 4. A continuation byte in this place, or a byte from 0xF8
        // up, gives 0 and is skipped.
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            ++i;
            continue;
        }
        // The lead byte gives its payload bits and each following byte adds six more. For E2 82
        // AC: 0xE2 & 0x0F is 0x2, then 0x82 after the second byte, then 0x20AC after the third.
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Step over the lead byte alone, not the whole expected length, so that a valid character
        // beginning at the offending byte is kept: C3 41 still yields 0x41.
        if (!ok) {
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

// Appends one to four bytes depending on the size of the code point; a value above 0x10FFFF
// appends nothing.
void appendUtf8(std::string& s, char32_t cp) {
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp <= 0x10FFFF) {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string encodeUtf8(const std::vector<char32_t>& cps, std::size_t count) {
    std::string s;
    for (std::size_t i = 0; i < count && i < cps.size(); ++i) appendUtf8(s, cps[i]);
    return s;
}

// Counts code points, not bytes, so a multi-byte character is never cut in half. A limit of 0 or
// less means no limit and returns the string untouched; with a limit, the text is decoded and
// encoded again, which drops malformed bytes even when it is short enough.
std::string limitCodePoints(const std::string& s, int limit) {
    if (limit <= 0) return s;
    auto cps = decodeUtf8(s);
    if (static_cast<int>(cps.size()) <= limit) return encodeUtf8(cps, cps.size());
    return encodeUtf8(cps, static_cast<std::size_t>(limit));
}

struct ScreenState {
    explicit ScreenState(Engine&) {}
    int width = 1080, height = 1920;
};

// Keyboards stay in the list after they finish, and the last entry is the current one. Holding
// them by unique_ptr keeps their addresses fixed while the vector grows, which the raw pointers
// returned by Open and current rely on.
struct KeyboardState {
    explicit KeyboardState(Engine&) {}
    std::vector<std::unique_ptr<TouchKeyboard>> opened;
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Without a current engine the time reads 0, so clips and particles can still be started and
// queried; their time then stands still.
double nowScaled() {
    Engine* e = Engine::currentOrNull();
    return e ? e->time() : 0.0;
}

// Walks the fading groups from `g` up, calling fn(group) until one ignores its parents.
template <class Fn>
void forGroupsAbove(const GameObject* g, Fn fn) {
    for (; g; g = g->parent()) {
        // The flag is tested only after all components of this object are seen, so several groups
        // on one object all count. The group that ignores its parents is itself still applied;
        // only groups on objects above it are left out.
        bool stop = false;
        for (auto& c : g->components())
            if (auto* cg = dynamic_cast<CanvasGroup*>(c.get()); cg && !cg->pendingDestroy() && cg->enabled()) {
                fn(*cg);
                if (cg->ignoreParentGroups) stop = true;
            }
        if (stop) return;
    }
}

}  // namespace

// ------------------------------------------------------------------ screen

int Screen::width() { return Engine::current().system<ScreenState>().width; }
int Screen::height() { return Engine::current().system<ScreenState>().height; }
void Screen::setSize(int w, int h) {
    auto& s = Engine::current().system<ScreenState>();
    s.width = w > 0 ? w : 1;
    s.height = h > 0 ? h : 1;
}
// The present size is passed as the fallback, so a section that sets only one of the two keys
// leaves the other dimension alone.
void Screen::apply(const Settings& section) {
    setSize(section.getInt("width", width()), section.getInt("height", height()));
}

// ------------------------------------------------------------------ rich text

std::string escapeRichText(const std::string& raw) {
    std::string out;
    out.reserve(raw.size());
    // Ampersands are escaped too, otherwise raw text that happens to spell an entity would turn
    // into a different character when parsed. Going over the raw text once means that the
    // ampersands added here are not escaped again.
    for (char c : raw) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            default: out += c;
        }
    }
    return out;
}

// Accepts six or eight hex digits with or without a leading hash; six digits mean full opacity. On
// any failure it returns false and leaves out unchanged. "#FF8000" gives 1, 128/255 (about 0.502),
// 0 and alpha 1.
bool parseHexColor(const std::string& hexIn, Color& out) {
    std::string hex = (!hexIn.empty() && hexIn[0] == '#') ? hexIn.substr(1) : hexIn;
    if (hex.size() != 6 && hex.size() != 8) return false;
    float ch[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        ch[i / 2] = float(hi * 16 + lo) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

std::string toHexColor(Color c, bool withAlpha) {
    // Rounding to nearest rather than truncating lets a colour read by parseHexColor be written
    // back with the same digits. 0.5 becomes 127.5, which rounds to 128, written as 80; values
    // outside 0..1 are clamped first so that each channel fits two digits.
    auto byte = [](float v) { return static_cast<int>(std::lround(Clamp01(v) * 255.0f)); };
    char buf[16];
    if (withAlpha)
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    else
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

// Alpha is written only when the colour is not opaque. The text goes in as it is, so markup in it
// still takes effect; pass raw text through escapeRichText first.
std::string colorTag(Color c, const std::string& text) {
    return "<color=" + toHexColor(c, c.a < 1.0f) + ">" + text + "</color>";
}

namespace {

// One pass over markup: known tags change the style, entities become their
// characters, anything else is literal.
template <class OnText>
void parseRich(const std::string& m, OnText onText) {
    // Colours form a stack, so closing an inner colour brings back the outer one. Bold and italic
    // are depth counters: nested tags need as many closings before the style ends.
    std::vector<Color> colors;
    int bold = 0, italic = 0, size = 0;
    std::string pending;
    // Emits the collected text under the style in force now. It has to run before a style change,
    // or text written ahead of a tag would take on the style that the tag starts.
    auto flush = [&] {
        if (pending.empty()) return;
        TextRun r;
        r.text = std::move(pending);
        // A moved-from string has an unspecified value, so it is emptied explicitly before
        // collecting goes on.
        pending.clear();
        r.hasColor = !colors.empty();
        if (r.hasColor) r.color = colors.back();
        r.bold = bold > 0;
        r.italic = italic > 0;
        onText(std::move(r));
    };
    std::size_t i = 0;
    while (i < m.size()) {
        char c = m[i];
        if (c == '&') {
            static const std::pair<const char*, char> entities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
            bool matched = false;
            for (auto& [name, ch] : entities) {
                std::size_t n = std::char_traits<char>::length(name);
                if (m.compare(i, n, name) == 0) {
                    pending += ch;
                    i += n;
                    matched = true;
                    break;
                }
            }
            if (!matched) pending += m[i++];
            continue;
        }
        if (c == '<') {
            std::size_t close = m.find('>', i);
            if (close != std::string::npos) {
                std::string tag = m.substr(i + 1, close - i - 1);
                bool known = true;
                Color col;
                if (tag.rfind("color=", 0) == 0 && parseHexColor(tag.substr(6), col)) {
                    flush();
                    colors.push_back(col);
                } else if (tag == "/color" && !colors.empty()) {
                    flush();
                    colors.pop_back();
                } else if (tag == "b") {
                    flush();
                    ++bold;
                } else if (tag == "/b" && bold > 0) {
                    flush();
                    --bold;
                } else if (tag == "i") {
                    flush();
                    ++italic;
                } else if (tag == "/i" && italic > 0) {
                    flush();
                    --italic;
                } else if (tag.rfind("size=", 0) == 0 && tag.size() > 5 &&
                           std::all_of(tag.begin() + 5, tag.end(), [](char d) { return d >= '0' && d <= '9'; })) {
                    // Size tags are taken out of the visible text but a run carries no size, so
                    // there is no style change and nothing to flush. Only plain digits are
                    // accepted; other values leave the tag as literal text.
                    ++size;
                } else if (tag == "/size" && size > 0) {
                    --size;
                } else {
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // An unknown tag, or a closing tag with nothing open, lands here and gives up just its
        // first character as literal. Scanning resumes right behind it, so a stray less-than sign
        // in front of a real tag does not swallow that tag.
        pending += c;
        ++i;
    }
    flush();
}

}  // namespace

std::string richTextVisible(const std::string& markup) {
    std::string out;
    parseRich(markup, [&](TextRun r) { out += r.text; });
    return out;
}

std::vector<TextRun> richTextRuns(const std::string& markup) {
    std::vector<TextRun> out;
    parseRich(markup, [&](TextRun r) {
        // Neighbouring runs of equal style are joined. They arise when a style is opened and
        // closed with no text between, which flushes the text before it although nothing changes
        // for the text after it.
        if (!out.empty() && out.back().hasColor == r.hasColor && out.back().color == r.color &&
            out.back().bold == r.bold && out.back().italic == r.italic)
            out.back().text += r.text;
        else
            out.push_back(std::move(r));
    });
    return out;
}

std::vector<TextRun> Text::runs() const {
    // With rich text off there is exactly one run, even for empty text; with it on, empty text
    // gives no runs at all.
    if (!richText) return {TextRun{text, false, {}, false, false}};
    return richTextRuns(text);
}

// ------------------------------------------------------------------ graphics

float Graphic::visibleAlpha() const {
    float a = color.a;
    // Opacities multiply up the hierarchy: a graphic at 0.8 inside two nested groups of 0.5 shows
    // at 0.2.
    forGroupsAbove(gameObject(), [&](CanvasGroup& g) { a *= g.alpha; });
    return a;
}

void Image::SetNativeSize() {
    if (!sprite) return;
    transform().sizeDelta = {sprite->rect().width, sprite->rect().height};
}

// ------------------------------------------------------------------ selectables

bool Selectable::IsInteractable() const {
    if (!interactable || !gameObject() || !isActiveAndEnabled()) return false;
    bool ok = true;
    // One non-interactable group is enough to block the control, whatever the others say; groups
    // above one that ignores its parents have no say.
    forGroupsAbove(gameObject(), [&](CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool Button::click() {
    if (!IsInteractable()) return false;
    // The count is raised before the handlers run, so a handler sees this click included. Calling
    // OnPointerClick directly skips both the count and the interactable check.
    ++clicks_;
    OnPointerClick();
    return true;
}

void Button::OnPointerClick() { onClick.Invoke(); }

void Toggle::isOn(bool v) {
    // Setting the present value raises nothing. As the field is written before the event, a
    // handler that sets the same value again stops here instead of recursing.
    if (v == isOn_) return;
    isOn_ = v;
    onValueChanged.Invoke(v);
}

bool Toggle::click() {
    if (!IsInteractable()) return false;
    isOn(!isOn_);
    return true;
}

// Works with the limits given in either order. NaN is mapped to the lower limit because it
// compares false with everything and would spoil the change test in value().
float Slider::clampValue(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::value(float v) {
    float nv = clampValue(v);
    // The comparison uses the clamped value, so pushing a 0..1 slider from 1 to 5 raises no event.
    if (nv == value_) return;
    value_ = nv;
    onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) { value_ = clampValue(v); }

float Slider::normalizedValue() const {
    // Equal limits would divide by zero. Reversed limits work: with min 10 and max 0, a value of
    // 10 gives 0 and a value of 0 gives 1.
    if (maxValue == minValue) return 0;
    return Clamp01((value_ - minValue) / (maxValue - minValue));
}

void InputField::text(const std::string& v) {
    // The limit is applied before the comparison: with limit 3 and text "abc", assigning "abcd"
    // changes nothing and raises nothing. Unlike type(), this setter works on read-only and
    // non-interactable fields as well.
    std::string nv = limitCodePoints(v, characterLimit);
    if (nv == text_) return;
    text_ = std::move(nv);
    onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(const std::string& v) { text_ = limitCodePoints(v, characterLimit); }

// Enters text one code point at a time, each accepted one raising onValueChanged with the text so
// far. The validator may replace a character or return 0 to refuse it; a refused one uses up none
// of the limit. With limit 5 and text "abc", typing "xyz" takes two characters and returns 2.
int InputField::type(const std::string& typed) {
    if (!IsInteractable() || readOnly) return 0;
    int taken = 0;
    int count = static_cast<int>(decodeUtf8(text_).size());
    for (char32_t cp : decodeUtf8(typed)) {
        if (characterLimit > 0 && count >= characterLimit) break;
        char32_t c = onValidateInput ? onValidateInput(text_, count, cp) : cp;
        if (c == 0) continue;
        appendUtf8(text_, c);
        ++count;
        ++taken;
        onValueChanged.Invoke(text_);
    }
    return taken;
}

// Replaces the text as if it were selected first: clearing raises its own change event with empty
// text, then type() raises one per accepted character. The return value counts only the characters
// entered.
int InputField::typeOver(const std::string& typed) {
    if (!IsInteractable() || readOnly) return 0;
    if (!text_.empty()) {
        text_.clear();
        onValueChanged.Invoke(text_);
    }
    return type(typed);
}

void InputField::backspace() {
    if (!IsInteractable() || readOnly || text_.empty()) return;
    auto cps = decodeUtf8(text_);
    // Text made up only of malformed bytes decodes to nothing, so there is no last character to
    // remove and the whole string is cleared.
    if (cps.empty()) {
        text_.clear();
    } else {
        cps.pop_back();
        text_ = encodeUtf8(cps, cps.size());
    }
    onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
    if (IsInteractable()) focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    onEndEdit.Invoke(text_);
}

// Raises onEndEdit whether or not the field had focus, whereas DeactivateInputField does so only
// for a focused field. Focus is dropped first, so a handler that deactivates the field does not
// end the edit twice.
void InputField::submit() {
    focused_ = false;
    onEndEdit.Invoke(text_);
}

// ------------------------------------------------------------------ scroll view

Vector2 ScrollRect::viewSize() const {
    if (auto* v = viewport.get()) return v->transform.sizeDelta;
    return transform().sizeDelta;
}

Vector2 ScrollRect::contentSize() const {
    if (auto* c = content.get()) return c->transform.sizeDelta;
    return {};
}

Vector2 ScrollRect::contentPosition() const {
    if (auto* c = content.get()) return c->transform.anchoredPosition();
    return {};
}

void ScrollRect::scrollTo(Vector2 p) {
    auto* c = content.get();
    if (!c) return;
    // The event follows every call, even when the position stays the same, and both normalized
    // values are read after the move.
    c->transform.setAnchoredPosition(p);
    onValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

// 1 is the top and 0 the bottom; the content moves up, to larger y, as the view scrolls down. With
// content 1000 high and a view of 400 the range is 600, so y = 150 gives 0.75. Content that fits
// reads as 1.
float ScrollRect::verticalNormalizedPosition() const {
    float range = contentSize().y - viewSize().y;
    if (range <= 0) return 1;
    return Clamp01(1.0f - contentPosition().y / range);
}

void ScrollRect::verticalNormalizedPosition(float v) {
    float range = std::max(0.0f, contentSize().y - viewSize().y);
    scrollTo({contentPosition().x, (1.0f - Clamp01(v)) * range});
}

float ScrollRect::horizontalNormalizedPosition() const {
    float range = contentSize().x - viewSize().x;
    if (range <= 0) return 0;
    // Scrolling right moves the content to negative x, hence the sign: with a range of 600, x =
    // -150 gives 0.25.
    return Clamp01(-contentPosition().x / range);
}

void ScrollRect::horizontalNormalizedPosition(float v) {
    float range = std::max(0.0f, contentSize().x - viewSize().x);
    scrollTo({-Clamp01(v) * range, contentPosition().y});
}

// ------------------------------------------------------------------ recycling list

GameObject* RecyclingList::contentObject() const {
    if (auto* c = content.get()) return c;
    return gameObject();
}

float RecyclingList::viewSize() const { return transform().sizeDelta.y; }

// The distance that can be scrolled, not the height of the content. Paddings of 10 and 10, three
// cells of 100 and two gaps of 5 make 330; in a view of 200 that leaves 130, and content shorter
// than the view gives 0.
float RecyclingList::ScrollSize() const {
    float total = paddingTop + paddingBottom;
    for (float s : sizes_) total += s;
    if (sizes_.size() > 1) total += spacing * float(sizes_.size() - 1);
    return std::max(0.0f, total - viewSize());
}

// The index is clamped to the existing cells. With beforeSpacing the result is where the gap ahead
// of the cell begins; the first cell has no such gap.
float RecyclingList::GetScrollPositionForDataIndex(int i, bool beforeSpacing) const {
    if (offsets_.empty()) return 0;
    i = std::clamp(i, 0, static_cast<int>(offsets_.size()) - 1);
    return offsets_[i] - ((beforeSpacing && i > 0) ? spacing : 0.0f);
}

void RecyclingList::ReloadData(float factor) {
    // Live cells are hidden and pooled, not destroyed, so the refresh at the end can hand them out
    // again.
    for (auto& c : active_) {
        if (auto* g = c.object.get()) {
            g->SetActive(false);
            pool_.push_back(c);
        }
    }
    active_.clear();
    sizes_.clear();
    offsets_.clear();
    if (Delegate) {
        int n = std::max(0, Delegate->GetNumberOfCells(*this));
        float at = paddingTop;
        for (int i = 0; i < n; ++i) {
            float s = std::max(0.0f, Delegate->GetCellViewSize(*this, i));
            sizes_.push_back(s);
            offsets_.push_back(at);
            // Each offset is the cell's top edge measured down from the content's top: top padding
            // 10, sizes 100 and 50 and spacing 5 give offsets 10 and 115.
            at += s + spacing;
        }
    }
    if (auto* c = contentObject(); c && c != gameObject())
        c->transform.sizeDelta.y = std::max(viewSize(), ScrollSize() + viewSize());
    scrollPosition_ = Clamp01(factor) * ScrollSize();
    // Must be forced: the visible range may equal the one before the reload, and the early return
    // in refresh would then leave the emptied list without cells.
    refresh(true);
}

void RecyclingList::ScrollPosition(float px) {
    float clamped = Clamp(px, 0.0f, ScrollSize());
    if (clamped == scrollPosition_) return;
    scrollPosition_ = clamped;
    refresh(false);
}

void RecyclingList::JumpToDataIndex(int dataIndex, float scrollerOffset, float cellOffset, bool useSpacing) {
    if (sizes_.empty()) return;
    int i = std::clamp(dataIndex, 0, static_cast<int>(sizes_.size()) - 1);
    float extra = (useSpacing && i > 0) ? spacing : 0.0f;
    float top = offsets_[i] - extra;
    float cell = sizes_[i] + extra;
    // Brings the point at cellOffset within the cell to the point at scrollerOffset within the
    // view, both as fractions. A cell at 500, 100 high, in a view of 400 with both at 0.5 gives
    // 500 - 200 + 50 = 350, so its middle, 550, sits in the middle of the view. With useSpacing
    // the gap before the cell counts as part of it.
    float pos = top - scrollerOffset * viewSize() + cellOffset * cell;
    scrollPosition_ = Clamp(pos, 0.0f, ScrollSize());
    refresh(true);
}

GameObject* RecyclingList::GetCellView(const GameObject& templ) {
    // Meant to be called by the delegate while refresh asks it for a cell. Noting the template
    // here lets refresh store it with the cell, and the pool later matches cells by that address.
    requestTemplate_ = &templ;
    for (auto it = pool_.begin(); it != pool_.end(); ++it) {
        if (it->templ != &templ) continue;
        GameObject* g = it->object.get();
        if (!g) continue;
        pool_.erase(it);
        g->SetActive(true);
        return g;
    }
    GameObject* g = gameObject()->scene().Instantiate(templ, contentObject());
    // Cells are placed by refresh, so a layout group on the content must leave them alone. A
    // template that brings its own LayoutElement keeps its settings.
    if (!g->GetComponent<LayoutElement>()) g->AddComponent<LayoutElement>()->ignoreLayout = true;
    g->SetActive(true);
    return g;
}

GameObject* RecyclingList::cellForDataIndex(int dataIndex) const {
    for (auto& c : active_)
        if (c.dataIndex == dataIndex) return c.object.get();
    return nullptr;
}

void RecyclingList::refresh(bool force) {
    GameObject* content = contentObject();
    if (content && content != gameObject()) content->transform.localPosition.y = scrollPosition_;
    // Remembers the position written by the list itself, so LateUpdate can tell when something
    // else has moved the content.
    laidOutAt_ = scrollPosition_;
    const int n = static_cast<int>(sizes_.size());
    int first = -1, last = -1;
    const float top = scrollPosition_, bottom = scrollPosition_ + viewSize();
    for (int i = 0; i < n; ++i) {
        // Strict comparisons leave out a cell that only touches the edge of the view. With cells
        // of 100 at 0, 105 and 210 and a view from 100 to 250, the first cell ends exactly at 100
        // and is out, so the range is 1 to 2.
        if (offsets_[i] + sizes_[i] > top && offsets_[i] < bottom) {
            if (first < 0) first = i;
            last = i;
        }
    }
    if (first >= 0) {
        first = std::max(0, first - lookAheadCells);
        last = std::min(n - 1, last + lookAheadCells);
    }
    // The content has already been moved, and the cells move with it, so an unchanged range needs
    // no further work unless the sizes or cells may have changed.
    if (!force && first == first_ && last == last_) return;
    first_ = first;
    last_ = last;
    // Cells that left the view go back to the pool (destroyed ones are dropped).
    for (std::size_t k = 0; k < active_.size();) {
        Cell& c = active_[k];
        GameObject* g = c.object.get();
        if (!g || c.dataIndex < first || c.dataIndex > last) {
            if (g) {
                g->SetActive(false);
                pool_.push_back(c);
            }
            // The last entry fills the hole, so k stays put to examine it next. The cell was
            // copied to the pool before this because c refers to the slot being overwritten. With
            // nothing visible, first and last are both -1 and every active cell is returned.
            active_[k] = active_.back();
            active_.pop_back();
        } else {
            ++k;
        }
    }
    if (first < 0 || !Delegate) return;
    for (int i = first; i <= last; ++i) {
        if (cellForDataIndex(i)) continue;
        // Cleared for each cell, so one the delegate made without GetCellView(templ) is not
        // recorded under the template of the cell before it.
        requestTemplate_ = nullptr;
        GameObject* g = Delegate->GetCellView(*this, i, i);
        if (!g) continue;
        active_.push_back({i, g, requestTemplate_});
    }
    for (auto& c : active_) {
        GameObject* g = c.object.get();
        if (!g) continue;
        Transform& t = g->transform;
        t.sizeDelta.y = sizes_[c.dataIndex];
        // Turns a top edge measured downwards into a pivot position with y upwards: offset 105,
        // size 100 and pivot 0.5 give -155.
        t.localPosition.y = -(offsets_[c.dataIndex] + (1.0f - t.pivot.y) * sizes_[c.dataIndex]);
    }
}

void RecyclingList::LateUpdate() {
    // A scroll view moving the content scrolls the list.
    GameObject* content = contentObject();
    if (!content || content == gameObject()) return;
    float y = content->transform.localPosition.y;
    if (y != laidOutAt_) {
        // A content position beyond either end is clamped, and refresh writes the clamped value
        // back to the content even when the visible range is the same.
        scrollPosition_ = Clamp(y, 0.0f, ScrollSize());
        refresh(false);
    }
}

// ------------------------------------------------------------------ snapping list

GameObject* SnappingList::contentObject() const {
    if (auto* c = content.get()) return c;
    return gameObject();
}

void SnappingList::AddChild(GameObject* row) {
    if (!row) return;
    row->SetParent(contentObject());
    row->SetAsLastSibling();
}

void SnappingList::RemoveAllChildren() {
    GameObject* c = contentObject();
    // A copy, because detaching a row changes the child list being walked. Detaching before
    // Destroy makes rowCount drop at once, without depending on when the destruction takes effect.
    std::vector<GameObject*> rows = c->children();
    for (auto* r : rows) {
        r->SetParent(nullptr);
        gameObject()->scene().Destroy(r);
    }
    page_ = 0;
}

int SnappingList::rowCount() const { return contentObject()->childCount(); }
GameObject* SnappingList::row(int index) const { return contentObject()->GetChild(index); }

void SnappingList::GoToScreen(int page) {
    int n = rowCount();
    // With no rows the page is 0, which also avoids a clamp whose upper bound would be -1. The
    // event is raised only if the clamped page differs from the present one.
    int p = n == 0 ? 0 : std::clamp(page, 0, n - 1);
    if (p == page_) return;
    page_ = p;
    onPageChanged.Invoke(p);
}

// ------------------------------------------------------------------ layout

const std::vector<GameObject*>& LayoutGroup::layoutChildren() const {
    // The buffer is reused to avoid an allocation per call, so the returned reference holds the
    // result only until the next call on the same group. Do not call anything that refills it
    // while looping over it.
    buffer_.clear();
    for (auto* ch : gameObject()->children()) {
        if (!ch->activeSelf() || ch->pendingDestroy()) continue;
        if (auto* le = ch->GetComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout) continue;
        buffer_.push_back(ch);
    }
    return buffer_;
}

namespace {
struct Edges {
    float left, top;
};
// Left and top edges relative to the pivot, which is the origin for children, with y upwards. A
// 200 by 100 rect with its pivot in the centre gives left -100 and top 50.
Edges edgesOf(const Transform& t) {
    return {-t.pivot.x * t.sizeDelta.x, (1.0f - t.pivot.y) * t.sizeDelta.y};
}
}  // namespace

Vector2 VerticalLayoutGroup::preferredSize() const {
    const auto& ch = layoutChildren();
    float h = padding.top + padding.bottom, w = 0;
    for (auto* c : ch) {
        h += c->transform.sizeDelta.y;
        w = std::max(w, c->transform.sizeDelta.x);
    }
    if (ch.size() > 1) h += spacing * float(ch.size() - 1);
    return {padding.left + w + padding.right, h};
}

void VerticalLayoutGroup::layout() {
    Edges e = edgesOf(transform());
    // y is the top edge of the next child and runs downwards. With the top at 50 and padding 10 it
    // starts at 40; a child 20 high with a centred pivot is placed at 30, and with spacing 5 the
    // next one starts at 15.
    float y = e.top - padding.top;
    for (auto* c : layoutChildren()) {
        Transform& t = c->transform;
        t.localPosition.x = e.left + padding.left + t.pivot.x * t.sizeDelta.x;
        t.localPosition.y = y - (1.0f - t.pivot.y) * t.sizeDelta.y;
        y -= t.sizeDelta.y + spacing;
    }
}

Vector2 HorizontalLayoutGroup::preferredSize() const {
    const auto& ch = layoutChildren();
    float w = padding.left + padding.right, h = 0;
    for (auto* c : ch) {
        w += c->transform.sizeDelta.x;
        h = std::max(h, c->transform.sizeDelta.y);
    }
    if (ch.size() > 1) w += spacing * float(ch.size() - 1);
    return {w, padding.top + h + padding.bottom};
}

void HorizontalLayoutGroup::layout() {
    Edges e = edgesOf(transform());
    float x = e.left + padding.left;
    for (auto* c : layoutChildren()) {
        Transform& t = c->transform;
        t.localPosition.x = x + t.pivot.x * t.sizeDelta.x;
        t.localPosition.y = e.top - padding.top - (1.0f - t.pivot.y) * t.sizeDelta.y;
        x += t.sizeDelta.x + spacing;
    }
}

int GridLayoutGroup::columns() const {
    int n = static_cast<int>(layoutChildren().size());
    int count = std::max(1, constraintCount);
    switch (constraint) {
        case Constraint::FixedColumnCount: return count;
        // Rounds up, so the given number of rows is enough: 7 children in 3 rows need (7 + 2) / 3
        // = 3 columns.
        case Constraint::FixedRowCount: return std::max(1, (n + count - 1) / count);
        case Constraint::Flexible: break;
    }
    float inner = transform().sizeDelta.x - padding.left - padding.right;
    // k cells need k * cell + (k - 1) * spacing, so adding one spacing to the width lets it be
    // divided evenly. A width of 320 with cells of 100 and spacing 10 gives 330 / 110 = 3. The
    // lower bound on the divisor guards against zero-sized cells.
    int fit = static_cast<int>(std::floor((inner + spacing.x) / std::max(1e-3f, cellSize.x + spacing.x)));
    return std::max(1, fit);
}

Vector2 GridLayoutGroup::preferredSize() const {
    int n = static_cast<int>(layoutChildren().size());
    int cols = columns();
    int rows = n == 0 ? 0 : (n + cols - 1) / cols;
    // Fewer children than columns take only the width they fill, not that of a whole row.
    int usedCols = std::min(cols, n);
    float w = padding.left + padding.right + float(usedCols) * cellSize.x + float(std::max(0, usedCols - 1)) * spacing.x;
    float h = padding.top + padding.bottom + float(rows) * cellSize.y + float(std::max(0, rows - 1)) * spacing.y;
    return {w, h};
}

void GridLayoutGroup::layout() {
    // Taken before the loop because columns() refills the buffer that ch refers to.
    int cols = columns();
    Edges e = edgesOf(transform());
    const auto& ch = layoutChildren();
    for (std::size_t i = 0; i < ch.size(); ++i) {
        int row = static_cast<int>(i) / cols, col = static_cast<int>(i) % cols;
        Transform& t = ch[i]->transform;
        t.sizeDelta = cellSize;
        t.localPosition.x = e.left + padding.left + float(col) * (cellSize.x + spacing.x) + t.pivot.x * cellSize.x;
        t.localPosition.y = e.top - padding.top - float(row) * (cellSize.y + spacing.y) - (1.0f - t.pivot.y) * cellSize.y;
    }
}

void ContentSizeFitter::fit() {
    auto* lg = gameObject()->GetComponent<LayoutGroup>();
    if (!lg) return;
    Vector2 pref = lg->preferredSize();
    Transform& t = transform();
    if (horizontalFit != Fit::Unconstrained) t.sizeDelta.x = pref.x;
    if (verticalFit != Fit::Unconstrained) t.sizeDelta.y = pref.y;
    if (lg->enabled()) lg->layout();  // children follow the new size in the same frame
}

// ------------------------------------------------------------------ animation

namespace {
// The record keeps the latest changes only, so a parameter set every frame cannot grow it for ever.
void note(std::vector<std::string>& record, std::string entry) {
    constexpr std::size_t kKeep = 256;
    // Dropping the oldest 64 entries in one go means the shift happens once in 64 notes rather
    // than on every note after the record is full.
    if (record.size() >= kKeep) record.erase(record.begin(), record.begin() + kKeep / 4);
    record.push_back(std::move(entry));
}
}  // namespace

void Animator::SetBool(const std::string& n, bool v) {
    bools_[n] = v;
    note(record_, n + "=" + (v ? "true" : "false"));
}
bool Animator::GetBool(const std::string& n) const {
    auto it = bools_.find(n);
    return it != bools_.end() && it->second;
}
void Animator::SetInteger(const std::string& n, int v) {
    ints_[n] = v;
    note(record_, n + "=" + std::to_string(v));
}
int Animator::GetInteger(const std::string& n) const {
    auto it = ints_.find(n);
    return it == ints_.end() ? 0 : it->second;
}
void Animator::SetFloat(const std::string& n, float v) {
    floats_[n] = v;
    char buf[32];
    // Six significant digits hide the noise of widening to double, so 0.1f is recorded as 0.1.
    std::snprintf(buf, sizeof buf, "%g", double(v));
    note(record_, n + "=" + buf);
}
float Animator::GetFloat(const std::string& n) const {
    auto it = floats_.find(n);
    return it == floats_.end() ? 0.0f : it->second;
}
void Animator::SetTrigger(const std::string& n) {
    triggers_[n] = true;
    // The count keeps growing with each call, and ResetTrigger clears only the flag, so
    // triggerCount still tells how often the trigger was set.
    ++triggerCounts_[n];
    note(record_, n + "!");
}
void Animator::ResetTrigger(const std::string& n) { triggers_[n] = false; }
bool Animator::triggerSet(const std::string& n) const {
    auto it = triggers_.find(n);
    return it != triggers_.end() && it->second;
}
int Animator::triggerCount(const std::string& n) const {
    auto it = triggerCounts_.find(n);
    return it == triggerCounts_.end() ? 0 : it->second;
}
void Animator::Play(const std::string& s) {
    state_ = s;
    note(record_, "play " + s);
}

void Animation::Play() {
    ++plays_;
    startedAt_ = nowScaled();
}
// A negative start marks a stopped clip, since 0 is a valid start time.
void Animation::Stop() { startedAt_ = -1; }
bool Animation::isPlaying() const { return startedAt_ >= 0 && nowScaled() - startedAt_ < clipLength; }
void Animation::OnEnable() {
    if (playAutomatically) Play();
}

// ------------------------------------------------------------------ particles

void ParticleSystem::OnEnable() {
    if (main.playOnAwake) Play();
}

void ParticleSystem::Play() {
    playing_ = true;
    ++plays_;
    // Depends on the number of plays, so particleAt spreads the particles differently after each
    // Play but gives the same spots throughout one play. Unsigned arithmetic wraps on overflow.
    seed_ = static_cast<std::uint32_t>(plays_) * 2654435761u;
    startedAt_ = nowScaled();
    emitted_ = main.loop ? 0 : std::max(0, main.maxParticles);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) emitted_ = 0;
}

void ParticleSystem::Clear() {
    emitted_ = 0;
    startedAt_ = nowScaled();
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    // All particles share one start time, so emitting more also renews the age of those already
    // out. The total stays within maxParticles, and a negative maximum counts as 0.
    emitted_ = std::min(std::max(0, main.maxParticles), emitted_ + count);
    startedAt_ = nowScaled();
}

int ParticleSystem::particleCount() const {
    const int cap = std::max(0, main.maxParticles);
    // A looping system is treated as full while it plays. Otherwise the whole burst lives and ends
    // together: 50 particles with a lifetime of 2 count as 50 up to and including 2 seconds, then
    // as 0.
    if (playing_ && main.loop) return cap;
    if (emitted_ > 0 && nowScaled() - startedAt_ <= double(main.startLifetimeMultiplier)) return std::min(emitted_, cap);
    return 0;
}

Particle ParticleSystem::particleAt(int index) const {
    // A small integer hash gives each index a fixed spot in the emitter's shape.
    auto hash = [](std::uint32_t x) {
        x ^= x >> 16;
        x *= 0x7feb352du;
        x ^= x >> 15;
        x *= 0x846ca68bu;
        x ^= x >> 16;
        return x;
    };
    std::uint32_t h1 = hash(seed_ ^ (static_cast<std::uint32_t>(index) * 0x9E3779B9u));
    std::uint32_t h2 = hash(h1 + 0x632BE5ABu);
    // Keeps 24 bits, as many as a float holds exactly, so the fraction lies in 0..1 and never
    // reaches 1.
    float u = float(h1 & 0xFFFFFF) / float(0x1000000);
    float v = float(h2 & 0xFFFFFF) / float(0x1000000);
    float angle = u * 6.2831853f;
    // The square root spreads the points evenly over the disc instead of crowding the centre: a
    // quarter of them (v below 0.25) fall within half the radius, which is a quarter of the area.
    float r = shape.radius * std::sqrt(v);
    Vector3 c = gameObject()->position();
    Particle p;
    p.position = {c.x + r * std::cos(angle), c.y + r * std::sin(angle), c.z};
    double age = nowScaled() - startedAt_;
    p.remainingLifetime = main.loop && playing_ ? main.startLifetimeMultiplier
                                               : std::max(0.0f, main.startLifetimeMultiplier - float(age));
    return p;
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    // Fills only the elements already in the vector, so the caller sizes it beforehand; entries
    // past the returned count are left as they were.
    int n = std::min(particleCount(), static_cast<int>(out.size()));
    for (int i = 0; i < n; ++i) out[i] = particleAt(i);
    return n;
}

// ------------------------------------------------------------------ ray-cast filters

Rect RectMask2D::worldRect() const { return ScreenRectOf(*gameObject()); }

// Intersects the active masks on the object itself and on all its ancestors. Returns false, with
// clip untouched, when there are none. Masks that do not overlap give a rect of zero size rather
// than a negative one; x ranges 0..100 and 60..200 leave 60..100.
bool RectMask2D::ClipOf(const GameObject& g, Rect& clip) {
    bool clipped = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const GameObject* o = &g; o; o = o->parent())
        for (auto* mask : o->GetComponents<RectMask2D>()) {
            if (!mask->isActiveAndEnabled()) continue;
            const Rect r = mask->worldRect();
            if (!clipped) {
                x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
                clipped = true;
                continue;
            }
            x0 = std::max(x0, r.x), y0 = std::max(y0, r.y);
            x1 = std::min(x1, r.x + r.width), y1 = std::min(y1, r.y + r.height);
        }
    if (clipped) clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    return clipped;
}

bool RectMask2D::Shows(const GameObject& g, Vector2 worldPoint) {
    Rect clip;
    return !ClipOf(g, clip) || clip.Contains(worldPoint);
}

bool RaycastAccepts(const GameObject& obj, Vector2 screenPoint) {
    for (auto* f : obj.GetComponents<RaycastFilter>())
        if (!f->IsRaycastLocationValid(screenPoint)) return false;
    return true;
}

// ------------------------------------------------------------------ touches

Rect ScreenRectOf(const GameObject& g) {
    const Vector3 at = g.position();
    const Vector3 scale = g.lossyScale();
    // A negative scale mirrors the object, but its extent has to stay positive for the comparisons
    // made with this rect.
    const float w = g.transform.sizeDelta.x * std::fabs(scale.x), h = g.transform.sizeDelta.y * std::fabs(scale.y);
    return {at.x - w * g.transform.pivot.x, at.y - h * g.transform.pivot.y, w, h};
}

namespace {

Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The right and top edges are excluded, so a point on the border of two adjoining rects belongs to
// just one of them, and an empty rect contains nothing.
bool inside(const Rect& r, Vector2 p) { return p.x >= r.x && p.y >= r.y && p.x < r.x + r.width && p.y < r.y + r.height; }

// A fading group that keeps touches from what it holds.
bool letsTouchesThrough(const GameObject& g) {
    for (auto* cg : g.GetComponents<CanvasGroup>())
        if (cg->isActiveAndEnabled() && (!cg->blocksRaycasts || cg->alpha <= 0.01f)) return true;
    return false;
}

// Whether the object itself takes a touch at the point (its place and clip aside).
bool takesTouches(const GameObject& g) {
    // Texts are passed over, so a label does not take the touch from what lies behind it, and
    // neither does a graphic faded to 0.01 or less.
    for (auto* graphic : g.GetComponents<Graphic>())
        if (graphic->isActiveAndEnabled() && graphic->raycastTarget && !dynamic_cast<const Text*>(graphic) &&
            graphic->visibleAlpha() > 0.01f)
            return true;
    for (auto* control : g.GetComponents<Selectable>())
        if (control->isActiveAndEnabled()) return true;
    for (auto* cg : g.GetComponents<CanvasGroup>())
        if (cg->isActiveAndEnabled() && cg->blocksRaycasts) {
            // A blocking group takes touches itself only when it covers the whole screen, as a
            // backdrop does; half a unit of slack absorbs rounding in the computed rect.
            const Rect r = ScreenRectOf(g);
            if (r.x <= 0.5f && r.y <= 0.5f && r.x + r.width >= Screen::width() - 0.5f && r.y + r.height >= Screen::height() - 0.5f)
                return true;
        }
    return false;
}

}  // namespace

Rect VisibleRectOf(const GameObject& g) {
    Rect r = intersection(ScreenRectOf(g), {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
    if (Rect mask; RectMask2D::ClipOf(g, mask)) r = intersection(r, mask);
    // A scroll view shows its content only inside its viewport; a recycling
    // list what it holds only inside its own rect.
    for (const GameObject* a = g.parent(); a; a = a->parent()) {
        if (auto* scroll = a->GetComponent<ScrollRect>()) {
            // Only objects at or below the scroll view's content are clipped; others under the
            // same scroll view, such as a sibling of the content, are not. Without a viewport the
            // scroll view's own rect does the clipping.
            bool holds = false;
            for (const GameObject* o = &g; o != a && !holds; o = o->parent()) holds = o == scroll->content.get();
            if (holds) {
                const GameObject* viewport = scroll->viewport.get();
                r = intersection(r, ScreenRectOf(viewport ? *viewport : *a));
            }
        }
        if (a->GetComponent<RecyclingList>()) r = intersection(r, ScreenRectOf(*a));
    }
    return r;
}

GameObject* RaycastUI(const Scene& scene, Vector2 p) {
    GameObject* top = nullptr;
    // Roots go on in reverse so that the first is popped first. Parents are visited before their
    // children and earlier siblings before later ones, so the last match is the one in front and
    // the walk cannot stop at the first hit.
    std::vector<GameObject*> stack(scene.roots().rbegin(), scene.roots().rend());
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        // Skipping here drops the whole subtree. A plain miss below does not: children are still
        // tried, since they may reach outside their parent's rect.
        if (!g->activeInHierarchy() || letsTouchesThrough(*g)) continue;
        if (takesTouches(*g) && inside(VisibleRectOf(*g), p) && RaycastAccepts(*g, p)) top = g;
        const auto& kids = g->children();
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
    return top;
}

// Finds the nearest button or toggle at or above the hit object, so touching an icon inside a
// button reaches the button. Disabled ones are passed over, but one that is merely not
// interactable is returned, and its click() then refuses.
Selectable* ControlOf(GameObject* hit) {
    for (GameObject* g = hit; g; g = g->parent()) {
        if (auto* b = g->GetComponent<Button>(); b && b->isActiveAndEnabled()) return b;
        if (auto* t = g->GetComponent<Toggle>(); t && t->isActiveAndEnabled()) return t;
    }
    return nullptr;
}

// ------------------------------------------------------------------ touch keyboard

TouchKeyboard* TouchKeyboard::Open(const std::string& text, Options options) {
    auto& st = Engine::current().system<KeyboardState>();
    for (auto& k : st.opened)
        if (k->status == Status::Visible) k->status = Status::LostFocus;
    auto kb = std::make_unique<TouchKeyboard>();
    kb->options = std::move(options);
    // The limit is read from the keyboard's own options because the parameter has just been moved
    // from.
    kb->text = limitCodePoints(text, kb->options.characterLimit);
    st.opened.push_back(std::move(kb));
    return st.opened.back().get();
}

// Returns the keyboard opened last, whatever its status, so a finished or cancelled one is still
// found here until another is opened.
TouchKeyboard* TouchKeyboard::current() {
    auto& st = Engine::current().system<KeyboardState>();
    return st.opened.empty() ? nullptr : st.opened.back().get();
}

int TouchKeyboard::openCount() { return static_cast<int>(Engine::current().system<KeyboardState>().opened.size()); }

void TouchKeyboard::finish(const std::string& typed) {
    text = limitCodePoints(typed, options.characterLimit);
    status = Status::Done;
}

// The text is left as it stands; only finish() replaces it with what was typed.
void TouchKeyboard::cancel() { status = Status::Canceled; }

}  // namespace engine
