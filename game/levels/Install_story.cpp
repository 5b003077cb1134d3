/*
 * Reads the story file and builds the two halves of the story from it: the case screens for
 * CollectionManager and the dialogue screen for DialogueManager. The case manager is set up first,
 * because the dialogue lines load their speakers' pictures through it. Cards and dialogue lines
 * exist here only as inactive patterns, handed to the managers together with the containers they
 * belong in. A story that cannot be read leaves the screens in place without content.
 */
#include "game/levels/Install_story.h"

#include <filesystem>

#include "game/levels/CollectionManager.h"
#include "game/levels/DialogueManager.h"
#include "game/common/SceneKit.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Texture.h"
#include "platform/engine/UI.h"

#ifndef MIREVALE_STORY_DIR
#define MIREVALE_STORY_DIR "story"
#endif

namespace {

using scenekit::button;
using scenekit::label;
using scenekit::node;
using scenekit::solidSprite;

constexpr engine::Vector2 kStoryButton{300, 100};

// A full-screen panel: its shade takes the touches meant for what lies under it.
engine::GameObject* panel(engine::Scene& s, engine::GameObject* root, const std::string& name, engine::Color shade) {
    // Created inactive, so a panel covers nothing and takes no touches until its manager opens it.
    engine::GameObject* g = node(s, root, name, false);
    g->AddComponent<engine::Image>()->color = shade;
    g->AddComponent<engine::CanvasGroup>();
    return g;
}

// Turns a function on a manager into a click handler. The caller names M and the compiler deduces
// F. The handler keeps its own copy of f and looks up M::Instance at each click, so a click with
// no manager does nothing.
template <class M, class F>
std::function<void()> on(F f) {
    return [f] {
        if (auto* m = M::Instance) f(*m);
    };
}

}  // namespace

StoryFile LoadStory(const engine::Settings& settings) {
    namespace fs = std::filesystem;
    fs::path path = settings.section("Story").getString("path", "story/story.json");
    if (path.is_relative()) path = fs::path(settings.source()).parent_path() / path;
    auto text = engine::Files::readFile(path);
    // A missing file is only a warning and a malformed one an error, but both return an empty
    // StoryFile, so callers need no failure check.
    if (!text) {
        engine::Log::warning("no story at " + path.string());
        return {};
    }
    std::string error;
    auto story = engine::fromJsonText<StoryFile>(*text, &error);
    if (!story) {
        engine::Log::error("story " + path.string() + " does not read (" + error + ")");
        return {};
    }
    return *story;
}

void InstallStory(engine::Scene& scene, const engine::Settings& settings) {
    StoryFile story = LoadStory(settings);
    const engine::Settings section = settings.section("Story");
    std::string pictures = section.getString("pictures", MIREVALE_STORY_DIR);
    // A relative folder is taken from the settings file's folder, as with the story's own path; an
    // absolute one is used as it is.
    if (!pictures.empty() && std::filesystem::path(pictures).is_relative())
        pictures = (std::filesystem::path(settings.source()).parent_path() / pictures).string();

    engine::GameObject* root = node(scene, nullptr, "StoryCanvas");

    // ---- the case screen ----
    auto* cm = scene.CreateObject("CollectionManager")->AddComponent<CollectionManager>();
    cm->allCase = story.allCase;
    // Set before the dialogue loop further down, which already asks this manager for pictures.
    cm->pictureFolder = pictures;
    cm->priseBoxSprite = solidSprite("priseBoxSprite", {0.6f, 0.4f, 0.2f, 1});
    cm->collectedPriseSprite = solidSprite("collectedPriseSprite", {1.0f, 0.85f, 0.3f, 1});
    engine::GameObject* home = panel(scene, root, "collectionHome", {0.1f, 0.1f, 0.2f, 1});
    cm->collectionHome = home;
    // The case's progress: a percentage and a bar on the case screen, and the
    // same pair on the reward screen (below).
    auto progress = [&](engine::GameObject* screen, const std::string& name, float y) {
        // Text and bar are appended together, so one index serves both lists: 0 is the case
        // screen's pair and 1 the reward screen's. Keep the two calls in step. The bar lies 70
        // below its text, at y = 1680 on the case screen.
        cm->progressTexts.push_back(label(scene, screen, name + "Text", {540, y}, {300, 80}));
        auto* bar = node(scene, screen, name + "Bar", true, {540, y - 70}, {800, 30})->AddComponent<engine::Image>();
        bar->type = engine::ImageType::Filled;
        cm->progressBars.push_back(bar);
    };
    progress(home, "CaseProgress", 1750);
    button(scene, home, "CloseCollectionHome", {980, 1840}, on<CollectionManager>([](CollectionManager& m) {
               m.CloseCollectionHome();
           }), {120, 120});
    // The case's cards one under another, each with its heading on top, its
    // items in a row, the lock and the prize at the right.
    engine::GameObject* cards = node(scene, home, "Cards", true, {540, 900}, {1000, 1400});
    cards->AddComponent<engine::VerticalLayoutGroup>()->spacing = 24;
    cm->cardContainer = cards;
    // Inactive, so the pattern itself is not shown among the cards. Its parts are placed in screen
    // coordinates, like the card, and not relative to it.
    engine::GameObject* card = node(scene, cards, "CardTemplate", false, {540, 1300}, {1000, 400});
    card->AddComponent<engine::Image>()->color = scenekit::kCardColour;
    label(scene, card, "Heading", {540, 1450}, {600, 60});
    engine::GameObject* items = node(scene, card, "Items", true, {490, 1290}, {800, 160});
    items->AddComponent<engine::HorizontalLayoutGroup>()->spacing = 16;
    // A slot holds a frame, and the frame a picture with a cover. At 150 against 140 the cover
    // reaches 5 past the picture on each side, and its 80 percent black dims the whole item while
    // it is shown.
    engine::GameObject* slot = node(scene, items, "Slot", true, {200, 1300}, {150, 150});
    engine::GameObject* frame = node(scene, slot, "Frame", true, {200, 1300}, {150, 150});
    node(scene, frame, "Picture", true, {200, 1300}, {140, 140})->AddComponent<engine::Image>();
    node(scene, frame, "Cover", true, {200, 1300}, {150, 150})->AddComponent<engine::Image>()->color = {0, 0, 0, 0.8f};
    engine::GameObject* lock = node(scene, card, "Lock", true, {940, 1350}, {180, 80});
    lock->AddComponent<engine::Image>()->color = {0.30f, 0.30f, 0.36f, 1};
    label(scene, lock, "LockText", {940, 1350}, {170, 60})->text = "Locked";
    node(scene, card, "Character", false, {940, 1300}, {160, 200})->AddComponent<engine::Image>();
    button(scene, card, "Prize", {940, 1200}, nullptr, {140, 120});
    engine::Text* duel = label(scene, card, "AiBadge", {120, 1450}, {140, 56});
    duel->text = "Duel";
    scenekit::fill(duel->gameObject(), {0.62f, 0.12f, 0.42f, 1});
    node(scene, card, "Highlight", false, {540, 1300}, {1000, 400})->AddComponent<engine::Outline>();
    cm->cardTemplate = card;

    // ---- the reward and locked-collection screens ----
    engine::GameObject* reward = panel(scene, root, "collectionRewardScreen", {0, 0, 0, 0.8f});
    // The amount is taken from kRewardCoins, so a change to the constant changes this text as
    // well.
    label(scene, reward, "CollectionRewardText", {540, 1100})->text =
        "Case solved! +" + std::to_string(CollectionManager::kRewardCoins) + " coins";
    button(scene, reward, "CollectionRewardClaim", {540, 800}, on<CollectionManager>([](CollectionManager& m) {
               m.OnClickColelctionrewardClose();
           }), kStoryButton);
    progress(reward, "RewardCaseProgress", 1300);
    cm->collectionRewardScreen = reward;
    engine::GameObject* locked = panel(scene, root, "lockedCollection", {0, 0, 0, 0.8f});
    cm->lockedHeader = label(scene, locked, "LockedHeader", {540, 1100});
    cm->lockedDescription = label(scene, locked, "LockedDescription", {540, 1000});
    button(scene, locked, "CloseLockedCollection", {540, 800}, on<CollectionManager>([](CollectionManager& m) {
               m.CloseLockedCollection();
           }), kStoryButton);
    cm->lockedScreen = locked;

    // ---- the dialogue screen ----
    auto* dm = scene.CreateObject("DialogueManager")->AddComponent<DialogueManager>();
    // Entries are appended in the order of the story file, so a position in that file is also the
    // position in the manager's list. A part without lines gives an empty list, not a missing one.
    for (const StoryDialogues& d : story.allDialogues) {
        Dialogues out;
        auto lines = [&](const std::vector<StoryLine>& in, std::vector<DialogueItem>& to) {
            for (const StoryLine& l : in) {
                // The result may be null. A line that names a picture then gets a plate in its
                // place, while a line with an empty CharacterImg is stored with the null.
                engine::SpritePtr picture = cm->LoadPicture("Char/" + l.CharacterImg);
                // Without the built pictures a speaker still shows, as a plain plate.
                if (!picture && !l.CharacterImg.empty()) picture = solidSprite(l.CharacterImg, {0.8f, 0.7f, 0.6f, 1});
                to.push_back({l.characteIndex, picture, l.Char_Name, l.dialogue});
            }
        };
        lines(d.preDialogues, out.preDialogues);
        lines(d.postDialogues, out.postDialogues);
        dm->_allDialogues.allDialogues.push_back(std::move(out));
    }
    // An alpha of zero makes this sprite invisible, so it can stand in an Image without showing a
    // plain block.
    dm->DummyImg = solidSprite("DummyImg", {0, 0, 0, 0});
    engine::GameObject* screen = panel(scene, root, "dialogueScreen", {0, 0, 0, 0.6f});
    dm->dialogueScreen = screen;
    auto speaker = [&](const std::string& name, engine::Vector2 at, engine::Vector2 size) {
        // The picture and the button over it share one position and size, so a touch anywhere on
        // the speaker hits the button.
        auto* img = node(scene, screen, name, true, at, size)->AddComponent<engine::Image>();
        node(scene, img->gameObject(), name + "Btn", true, at, size)->AddComponent<engine::Button>();
        return img;
    };
    // The speakers stand apart, far enough in that the one talking, drawn
    // larger, stays on the screen; their names on plates above them.
    dm->Character1 = speaker("Character1", {280, 660}, {360, 540});
    // The centres mirror each other, 280 from either side of a screen 1080 wide. With a half width
    // of 180 a speaker can grow to 1.5 times its size, 270 to each side, and still stay within the
    // edge.
    dm->Character2 = speaker("Character2", {800, 660}, {360, 540});
    auto plate = [&](const std::string& name, engine::Vector2 at) {
        // Plates start inactive, so a name does not show before its speaker has a part in the
        // dialogue.
        engine::GameObject* g = node(scene, screen, name, false, at, {300, 64});
        scenekit::fill(g, {0.05f, 0.06f, 0.15f, 1});
        label(scene, g, name + "Name", at, {290, 60});
        return g;
    };
    dm->Char1 = plate("Char1", {280, 1080});
    dm->Char2 = plate("Char2", {800, 1080});
    engine::GameObject* box = node(scene, screen, "DilogBox", true, {540, 1330}, {1000, 300});
    scenekit::fill(box, scenekit::kCardColour);
    // At zero scale the box and the lines inside it cannot be seen, although the object is active.
    // It has to be scaled up before a line can be read.
    box->transform.localScale = {0, 0, 0};
    dm->DilogBox = box;
    engine::GameObject* bubbles = node(scene, box, "DialogueBubbles", true, {540, 1300}, {1000, 300});
    dm->objContainer = bubbles;
    // The pattern for a line stays inactive inside the container, so it adds no empty text to the
    // box.
    engine::GameObject* bubble = node(scene, bubbles, "DialogueLine", false, {540, 1300}, {950, 250});
    bubble->AddComponent<engine::Text>();
    dm->objPrefab = bubble;

    // ---- the home screen's story button ----
    if (engine::GameObject* column = scenekit::homePlace(scene, scenekit::kHomeRightColumn))
        button(scene, column, "StoryBtn", {940, 1300}, on<DialogueManager>([](DialogueManager& d) {
                   d.OpenStory();
               }), scenekit::kHomeCell);
}
