// Measuring a string in a font, through the process-wide measuring service.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Font.h"
#include "platform/Types.h"

namespace Quire {

Platform::TPoint TextExtent(std::string_view text, const Platform::TFont& font);

// The width of " " in `font`. Measured once per font and measuring service: the builder asks for
// it for every word. A font whose face, size or style has changed since is measured again.
int32_t SpaceWidth(const Platform::TFont& font);

}  // namespace Quire
