#pragma once
// The level map's chapter list: the data source of a recycling list, showing
// chapters ChapterDisplayCount down to 0 (newest on top). The first instance wins.
#include <vector>

#include "game/levels/GoldyScrollerObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Settings.h"
#include "platform/engine/UI.h"

class SceneScrollManager : public engine::Behaviour, public engine::RecyclingListSource {
public:
    static SceneScrollManager* Instance;

    SceneScrollManager() = default;
    ~SceneScrollManager() override;

    engine::Handle<engine::RecyclingList> myScroller;
    engine::Handle<engine::GameObject> ScollPrefab1;  // the card template
    std::vector<ScrollerData> Datas;                  // all chapters, chapter 0 first
    engine::Color headerEnableColor{1, 0.8f, 0.2f, 1};
    engine::Color headerDisableColor{0.35f, 0.35f, 0.38f, 1};
    engine::Color headerTitleColor{0.3f, 0.15f, 0, 1};
    static constexpr float kCardHeight = 1250;

    // The chapters of the "SceneScrollManager" section ("Datas", the colours)
    // with GameManager's ChapterDisplayCount: a count at or past the number of
    // chapters, or a range not of the form "a-b", is a SettingsError naming
    // the field.
    void applySettings(const engine::Settings& section, int chapterDisplayCount);

    // The displayed list, top first: indices into Datas.
    const std::vector<int>& displayed() const { return displayed_; }

    void InitializeData();
    void MyJump(int index);

    // The recycling list's source.
    int GetNumberOfCells(engine::RecyclingList& list) override;
    float GetCellViewSize(engine::RecyclingList& list, int dataIndex) override;
    engine::GameObject* GetCellView(engine::RecyclingList& list, int dataIndex, int cellIndex) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    std::vector<int> displayed_;
    int displayCount_ = 0;
};
