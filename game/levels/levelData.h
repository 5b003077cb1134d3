#pragma once
// One chapter entry of the earlier level map: its picture, name and range,
// and a lock; a closed entry shows its pictures grey.
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class levelData : public engine::Behaviour {
public:
    std::string levelRange;
    std::string LevelName;
    int dataIndex = 0;
    engine::Handle<engine::Image> CurrentLvlImg;
    engine::Handle<engine::Text> lvlName;
    engine::Handle<engine::Text> LvlRange;
    engine::Handle<engine::GameObject> lockImage;
    std::vector<engine::Handle<engine::Image>> allImages;
    bool isOpen = false;

    void setLevelData(const std::string& range, const std::string& _levelName, bool _isOpen);
    void SetBlackAndWhite();
    void SetColoredImage();

protected:
    bool wantsUpdate() const override { return false; }
};
