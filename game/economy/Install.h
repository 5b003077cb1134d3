#pragma once
// The economy's scene installer: lives, infinite-life periods, the store, the
// balances, the spin wheel, energy, the inbox and the limited offers.
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"

void InstallEconomy(engine::Scene& scene, const engine::Settings& settings);
