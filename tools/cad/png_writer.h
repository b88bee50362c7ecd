// PNG encoding of an RGB picture, in memory, so a failed encoding never leaves
// a half-written file behind.
#pragma once

#include <string>

#include "program_session.h"

// The PNG bytes; false when libpng refused.
bool EncodePng(const RgbPicture& picture, std::string* png);
