// Measuring a string in a font, through the process-wide measuring service.
#pragma once

#include <string_view>

#include "platform/Font.h"
#include "platform/Types.h"

namespace Quire {

Platform::TPoint TextExtent(std::string_view text, const Platform::TFont& font);

}  // namespace Quire
