/*
 * Registers the chapter pictures and builds the level map, its chapter-unlock popup and the home
 * screen's map button. SceneScrollManager gets the chapter settings, the list and the card
 * template, while LevelscreenManager gets the screens and receives the clicks. Pictures are
 * registered by path before the cards exist, because a card asks for its picture by that path when
 * it is filled. A missing picture is logged or skipped and the map is still built.
 */
#include "game/levels/Install_levelmap.h"

#include <filesystem>

#include "game/common/SceneKit.h"
#include "game/levels/EpisodeUnlockScript.h"
#include "game/levels/GoldyScrollerObject.h"
#include "game/levels/LevelscreenManager.h"
#include "game/levels/SceneScrollManager.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Texture.h"
#include "platform/engine/Tween.h"
#include "platform/engine/UI.h"

#ifndef MIREVALE_LEVELUI_DIR
// The build may define this folder itself. A relative one, as here, is later joined to the folder
// of the settings file.
#define MIREVALE_LEVELUI_DIR "levelui"
#endif

namespace {

using scenekit::button;
using scenekit::label;
using scenekit::node;

// Binds a click to a method of the manager that exists at that moment; with none, the click does
// nothing.
std::function<void()> onMap(void (LevelscreenManager::*fn)()) {
    return [fn] {
        if (auto* m = LevelscreenManager::Instance) (m->*fn)();
    };
}

}  // namespace

int RegisterChapterPictures(const std::string& folder) {
    namespace fs = std::filesystem;
    // Passing an error code keeps these filesystem calls from throwing. If the walk cannot go on,
    // the loop ends and the pictures registered so far stay.
    std::error_code ec;
    const fs::path root = fs::path(folder);
    if (!fs::is_directory(root / "LevelUI", ec)) return 0;
    int count = 0;
    for (auto it = fs::recursive_directory_iterator(root / "LevelUI", ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // The extension is compared with its case, so a file ending in ".PNG" is passed over.
        if (!it->is_regular_file(ec) || it->path().extension() != ".png") continue;
        auto bytes = engine::Files::readFile(it->path());
        auto tex = bytes ? engine::Texture2D::decode(*bytes) : nullptr;
        if (!tex) {
            engine::Log::warning("chapter picture does not read: " + it->path().string());
            continue;
        }
        // The walk's paths start with root itself, so the part below it is
        // read off the path (no look at the disk for each picture).
        std::string path = it->path().lexically_relative(root).replace_extension().generic_string();
        // The path is now the lookup key, with forward slashes on Windows too: "LevelUI/1-10/level
        // 1-10.png" has become "LevelUI/1-10/level 1-10", exactly what ChapterPicturePath builds
        // for "1-10". A change to one must be made to the other, or the cards find no picture.
        tex->name = path;
        auto sprite = engine::Sprite::Create(tex, engine::Rect{0, 0, float(tex->width()), float(tex->height())});
        if (!sprite) continue;
        sprite->name = path;
        engine::Resources::registerSprite(path, sprite);
        ++count;
    }
    return count;
}

void InstallLevelMap(engine::Scene& scene, const engine::Settings& settings) {
    const engine::Settings section = settings.section("SceneScrollManager");
    const int displayCount = settings.section("GameManager").getInt("ChapterDisplayCount", 0);

    std::string pictures = settings.section("LevelMap").getString("pictures", MIREVALE_LEVELUI_DIR);
    if (!pictures.empty() && std::filesystem::path(pictures).is_relative())
        pictures = (std::filesystem::path(settings.source()).parent_path() / pictures).string();
    // Zero covers both a missing LevelUI folder and one with no readable picture. Neither stops
    // the installer.
    if (RegisterChapterPictures(pictures) == 0) engine::Log::warning("no chapter pictures under " + pictures);

    auto* scroll = scene.CreateObject("SceneScrollManager")->AddComponent<SceneScrollManager>();
    scroll->applySettings(section, displayCount);
    auto* map = scene.CreateObject("LevelscreenManager")->AddComponent<LevelscreenManager>();

    engine::GameObject* root = node(scene, nullptr, "LevelMapCanvas");

    // ---- the map screen: background, chapter list, close button ----
    engine::GameObject* screen = node(scene, root, "LevelScreen", false);
    screen->AddComponent<engine::CanvasGroup>();
    map->LevelScreen = screen;
    map->mainBg = screen->AddComponent<engine::Image>();
    // The list hangs from its top edge and its content from the list's, so
    // the cards, placed from the content's top, start at the top of the view.
    engine::GameObject* listObj = node(scene, screen, "ChapterList", true, {540, 1680}, {1080, 1600});
    // With the pivot on the top edge, y = 1680 is where the list begins, and its height of 1600
    // takes it down to 80. The close button's lower edge is at 1780, so the two do not overlap.
    listObj->transform.pivot = {0.5f, 1.0f};
    auto* list = listObj->AddComponent<engine::RecyclingList>();
    list->lookAheadCells = 1;
    list->spacing = 20;
    engine::GameObject* content = node(scene, listObj, "Content", true, {540, 1680}, {1080, 1600});
    content->transform.pivot = {0.5f, 1.0f};
    list->content = content;
    map->contentLayout = content->AddComponent<engine::VerticalLayoutGroup>();
    scroll->myScroller = list;

    // The card template: its parts are found by name in each copy.
    engine::GameObject* card = node(scene, listObj, "ChapterCard", false, {540, 1055}, {1000, SceneScrollManager::kCardHeight});
    // The handles set below serve the template. A copy searches for its own parts, so the object
    // names must stay equal to the strings in GoldyScrollerObject::bindParts. How deep a part lies
    // does not matter there: the number and the title sit under the header, the others directly
    // under the card or beside it.
    auto* goldy = card->AddComponent<GoldyScrollerObject>();
    goldy->Objectimage = node(scene, card, "Objectimage", true, {540, 1000}, {950, 1000})->AddComponent<engine::Image>();
    engine::GameObject* head = node(scene, card, "HeaderImage", true, {540, 1600}, {1000, 140});
    goldy->HeaderImage = head->AddComponent<engine::Image>();
    goldy->chapterNumberText = label(scene, head, "chapterNumberText", {300, 1600}, {360, 80});
    goldy->headerText = label(scene, head, "headerText", {700, 1600}, {560, 80});
    // The card's caption stands on a dark plate over its picture.
    scenekit::fill(node(scene, card, "DescriptionPlate", true, {540, 480}, {620, 90}), {0.05f, 0.06f, 0.15f, 0.85f});
    goldy->descriptionText = label(scene, card, "descriptionText", {540, 480}, {600, 80});
    scroll->ScollPrefab1 = card;

    button(scene, screen, "LevelMapCloseBtn", {980, 1840}, onMap(&LevelscreenManager::CloseLevelMap), {150, 120});
    map->imgU = node(scene, screen, "imgU", false, {540, 960}, {400, 400})->AddComponent<engine::Image>();

    // ---- the chapter-unlock popup ----
    engine::GameObject* unlock = scenekit::popup(scene, root, "episodeUnlockScreen");
    map->episodeUnlockScreen = unlock;
    // The script is handed the popup's parts one by one as they are made below, so a new part that
    // should take part in the animation has to be passed to it as well.
    auto* anim = unlock->AddComponent<EpisodeUnlockScript>();
    engine::GameObject* box = node(scene, unlock, "EpisodePopup", true, {540, 960}, {900, 1150});
    box->AddComponent<engine::Image>()->color = {0.15f, 0.1f, 0.3f, 1};
    anim->popup = box;
    // The title hangs from the screen and not from the box, so moving or scaling the box leaves it
    // where it is.
    engine::GameObject* title = node(scene, unlock, "EpisodeTitle", true, {540, 960}, {950, 120});
    map->episodeTitle = title->AddComponent<engine::Text>();
    anim->titleText = title;
    map->episodeImage = node(scene, box, "episodeImage", true, {540, 1000}, {800, 700})->AddComponent<engine::Image>();
    engine::GameObject* header = node(scene, box, "EpisodeHeader", true, {540, 1450}, {700, 100});
    auto* headerText = header->AddComponent<engine::Text>();
    headerText->text = "New chapter unlocked!";
    anim->header = header;
    anim->headerVfx = node(scene, header, "EpisodeHeaderVfx", false, {540, 1450}, {700, 100});
    engine::Button* close = button(scene, box, "EpisodeUnlockClose", {540, 500}, onMap(&LevelscreenManager::CloseUnlockAchivement), {300, 100});
    anim->btn = close->gameObject();
    anim->btnVfx = node(scene, close->gameObject(), "EpisodeUnlockCloseVfx", false, {540, 500}, {300, 100});
    engine::GameObject* confetti = node(scene, unlock, "vfxConfetti", false);
    // Switched off so that showing the popup does not start the confetti by itself; the script
    // gets the particle system and decides when it plays.
    confetti->AddComponent<engine::ParticleSystem>()->main.playOnAwake = false;
    anim->vfxConfetti = confetti->GetComponent<engine::ParticleSystem>();
    // With no setting the ease is OutBack. A name that is not known gives no value here, and the
    // script keeps the easeType it was created with.
    if (auto ease = engine::easeFromName(settings.section("EpisodeUnlockScript").getString("easeType", "OutBack")))
        anim->easeType = *ease;

    // ---- the home screen's map button ----
    if (engine::GameObject* column = scenekit::homePlace(scene, scenekit::kHomeLeftColumn))
        button(scene, column, "LevelMapBtn", {140, 1150}, onMap(&LevelscreenManager::OpenLevelMap), scenekit::kHomeCell);
}
