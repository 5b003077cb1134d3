/*
 * Sets its transform's size to the screen's width and height once, in Start; later screen changes
 * are not followed.
 */
#include "game/levels/MainImgSizer.h"

#include "platform/engine/UI.h"

MainImgSizer* MainImgSizer::Instance = nullptr;

void MainImgSizer::Awake() {
    if (!Instance) Instance = this;
}

void MainImgSizer::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void MainImgSizer::Start() {
    transform().sizeDelta = {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}
