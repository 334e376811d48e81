// Published properties reached by a dotted path ("Font.Size"), as a PROP tag names them, and a
// property read back as text. Beside the property access they are built on.
#pragma once

#include <string>
#include <string_view>

#include "platform/Encoding.h"
#include "platform/TypInfo.h"
#include "platform/Variant.h"

namespace Platform {

// Follows the object properties named before each "." and writes the last property from
// `value`. A part that names no property, or no object property, changes nothing; a set given
// text that is not element names stays as it was; any other conversion error raises. The path
// is in the page's `encoding`: what follows each "." is bounded in its characters.
void SetPropertyPath(TPersistent* instance, std::string_view path, const Variant& value,
                     TTextEncoding encoding = teWindows1252);
// The property as text: a set as its element names joined by "," (no brackets), anything else
// as GetPropValue gives it with names preferred; empty for a property that does not exist.
std::string GetPropertyText(TPersistent* instance, std::string_view propName);

}  // namespace Platform
