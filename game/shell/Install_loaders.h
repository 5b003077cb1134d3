#pragma once
// The loader scene at build index 0: a fill bar and CustomeLoader, which loads
// the scene at build index 1 ("HiddenObj"). The program registers it but
// starts from "HiddenObj" itself; only tests load it.
#include "platform/engine/Scene.h"

void InstallLoaderScene(engine::Scene& scene);
