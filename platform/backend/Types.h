#pragma once
// Request and result records of the back-end client, one pair per API. They
// are the wire protocol's own records (platform/wire/Records.h), with their
// JSON form; the client speaks of them as backend::LoginResult and so on.
#include "platform/engine/Clock.h"
#include "platform/engine/Json.h"
#include "platform/wire/Records.h"

namespace backend {

using namespace wire;
using engine::Json;

}  // namespace backend
