// The developer aids: the sprite collector and its atlas wizard, and the
// keyboard demo's letters-only field.
#include <gtest/gtest.h>

#include <string>

#include "game/shell/devaids/SpriteDataCollector.h"
#include "game/shell/devaids/dddemoScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Texture.h"
#include "platform/engine/UI.h"

namespace {

// Tries out the developer helpers on small scenes built by hand, one frame at a time. A sprite
// collector, when asked, writes the pictures shown below it into a shared asset; removing the
// collector leaves a wizard on the same object, which swaps those pictures for the atlas pictures
// of the same name. The keyboard demo is tested apart from these: its field drops characters that
// are not plain letters, and its keyboard copies finished text to a label. Requests are plain
// flags or calls, and their effects are checked after a frame has run.
constexpr float kFrame = 1.0f / 60.0f;

// Makes a new sprite on every call, so two pictures named "coin" are still different objects. That
// is how a test can tell the atlas picture from the one the panel began with.
engine::SpritePtr picture(const std::string& name) {
    auto s = engine::Sprite::Create(std::make_shared<engine::Texture2D>(4, 4), {0, 0, 4, 4});
    s->name = name;
    return s;
}

class DeveloperAids : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps the scene, so that tests can add objects after the build.
        e.build([&](engine::Scene& s) { scene = &s; });
        e.step(kFrame);
        atlas = std::make_shared<engine::SpriteAtlas>("Panel");
        for (const char* name : {"coin", "star"}) atlas->Add(picture(name));
    }
    // A panel of images showing `names` ("" shows nothing); the last one inactive.
    engine::GameObject* panel(const std::vector<std::string>& names) {
        engine::GameObject* root = scene->CreateObject("Panel");
        for (std::size_t i = 0; i < names.size(); ++i) {
            engine::GameObject* g = scene->CreateObject("Image" + std::to_string(i), root);
            auto* image = g->AddComponent<engine::Image>();
            if (!names[i].empty()) image->sprite = picture(names[i]);
            // One inactive image per panel checks that hidden children are not passed over.
            if (i + 1 == names.size()) g->SetActive(false);
        }
        return root;
    }
    // Leaves the collecting request off; a test turns it on when it wants data.
    SpriteDataCollector* collector(engine::GameObject* root, const SpriteDataAssetPtr& asset) {
        auto* c = root->AddComponent<SpriteDataCollector>();
        c->spriteDataAsset = asset;
        c->spriteAtlas = atlas;
        return c;
    }

    engine::Engine e;
    engine::Scene* scene = nullptr;
    engine::SpriteAtlasPtr atlas;
};

TEST_F(DeveloperAids, TheCollectorCollectsOncePerAsset) {
    auto asset = std::make_shared<SpriteDataAsset>();
    // Four images, one without a picture, so three entries are expected. The inactive "star" is
    // among them, and "coin" appears twice because duplicates are kept.
    SpriteDataCollector* c = collector(panel({"coin", "", "coin", "star"}), asset);
    e.step(kFrame);
    EXPECT_TRUE(asset->SpriteDatas.empty()) << "only when asked";
    c->CollectData = true;
    e.step(kFrame);
    // The request flag falls back once handled, so it has to be set again for another try.
    EXPECT_FALSE(c->CollectData);
    ASSERT_TRUE(asset->isUpdated);
    ASSERT_EQ(asset->SpriteDatas.size(), 3u) << "a picture per showing image, inactive ones too";
    const char* names[] = {"coin", "coin", "star"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(asset->SpriteDatas[i].imageName, names[i]);
        EXPECT_FLOAT_EQ(asset->SpriteDatas[i].pixelPerUnitMultiplier, 1);
        EXPECT_EQ(asset->SpriteDatas[i].colorReference, engine::Color::white());
    }
    c->CollectData = true;
    e.step(kFrame);
    // A second collector on another panel shares the asset. As it adds nothing either, the limit
    // of one collection belongs to the asset and not to the collector.
    SpriteDataCollector* other = collector(panel({"star", "star"}), asset);
    other->CollectData = true;
    e.step(kFrame);
    EXPECT_EQ(asset->SpriteDatas.size(), 3u) << "a second request adds nothing";
}

TEST_F(DeveloperAids, RemovingTheCollectorSwapsThePicturesForTheAtlasOnesAndEnds) {
    auto asset = std::make_shared<SpriteDataAsset>();
    engine::GameObject* root = panel({"coin", "gem", "star"});
    SpriteDataCollector* c = collector(root, asset);
    c->CollectData = true;
    e.step(kFrame);
    ASSERT_EQ(asset->SpriteDatas.size(), 3u);
    auto images = root->GetComponentsInChildren<engine::Image>(true);
    // "gem" is not in the atlas; its sprite is kept here to prove that the image still holds the
    // same object afterwards.
    const engine::SpritePtr gem = images[1]->sprite;
    // The collector must not be used after this; the wizard is looked for a frame later, on the
    // object that held it.
    scene->Destroy(c);
    e.step(kFrame);
    auto* wizard = root->GetComponent<SpriteChangerWizard>();
    ASSERT_TRUE(wizard) << "the collector leaves the wizard behind";
    e.advance(0.2);
    EXPECT_EQ(images[0]->sprite, atlas->GetSprite("coin"));
    EXPECT_EQ(images[2]->sprite, atlas->GetSprite("star"));
    EXPECT_EQ(images[1]->sprite, gem) << "a picture the atlas lacks stays";
    // The swapped image must also be marked as changed, not just hold the new sprite.
    EXPECT_GE(images[0]->dirtyCount(), 1);
    EXPECT_TRUE(wizard->finished());
}

TEST_F(DeveloperAids, TheWizardEndsWhenThereIsNothingToChange) {
    struct Case {
        const char* what;
        // Each row takes away one of the three things the wizard needs and leaves the other two in
        // place.
        bool images, entries, withAtlas;
    } cases[] = {{"no images", false, true, true}, {"no entries", true, false, true}, {"no atlas", true, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto asset = std::make_shared<SpriteDataAsset>();
        // The name matches an atlas picture, so in the rows with entries it is the missing images
        // or atlas that leaves nothing to do.
        if (c.entries) asset->SpriteDatas.push_back({"coin", "", engine::Color::white(), 1});
        engine::GameObject* root = c.images ? panel({"coin", "coin"}) : scene->CreateObject("Empty");
        auto* wizard = root->AddComponent<SpriteChangerWizard>();
        wizard->spriteDataAsset = asset;
        wizard->spriteAtlas = c.withAtlas ? atlas : nullptr;
        e.advance(0.1);
        EXPECT_TRUE(wizard->finished());
    }
}

// Plain means the unaccented letters A to Z in either case. An accented letter is dropped whole
// and not reduced to its base, so "Ñandú" leaves "and"; digits, spaces and punctuation go as well.
TEST_F(DeveloperAids, TheDemoFieldTakesOnlyPlainLetters) {
    struct Case {
        const char* typed;
        const char* kept;
    } cases[] = {{"Hello", "Hello"}, {"abc123", "abc"}, {"John Smith", "JohnSmith"},
                 {"Zoë", "Zo"},      {"Ñandú", "and"}, {"x_y-z!", "xyz"}};
    engine::GameObject* g = scene->CreateObject("Demo");
    auto* field = g->AddComponent<engine::InputField>();
    auto* demo = g->AddComponent<dddemoScript>();
    demo->inputFeildObj = field;
    e.step(kFrame);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Emptied first, so that letters kept from the previous case do not count in this one.
        field->text("");
        field->type(c.typed);
        EXPECT_EQ(field->text(), c.kept);
    }
}

TEST_F(DeveloperAids, TheDemoKeyboardShowsWhatWasTyped) {
    engine::GameObject* g = scene->CreateObject("Demo");
    auto* label = scene->CreateObject("Shown", g)->AddComponent<engine::Text>();
    label->text = "before";
    auto* demo = g->AddComponent<dddemoScript>();
    demo->displayText = label;
    // The limit is passed to the keyboard and also shows in the final text.
    demo->maxChatLimit = 5;
    demo->placeHodetStr = "Say it";
    e.step(kFrame);
    demo->OpenKeyBoardButtonClick();
    ASSERT_TRUE(demo->keyboard);
    EXPECT_EQ(demo->keyboard->options.placeholder, "Say it");
    EXPECT_EQ(demo->keyboard->options.characterLimit, 5);
    // Finishing with no text must neither change the label nor count as a sent message.
    demo->keyboard->finish("");
    e.step(kFrame);
    EXPECT_EQ(label->text, "before") << "an empty text only logs";
    EXPECT_FALSE(demo->isMsgSend);
    // The keyboard is opened anew for each try, as finishing or cancelling ends the one before.
    demo->OpenKeyBoardButtonClick();
    demo->keyboard->cancel();
    e.step(kFrame);
    EXPECT_FALSE(demo->isMsgSend);
    demo->OpenKeyBoardButtonClick();
    demo->keyboard->finish("Greetings");
    e.step(kFrame);
    // Nine letters were entered and the limit is 5, so "Greetings" is cut to "Greet".
    EXPECT_EQ(label->text, "Greet");
}

}  // namespace
