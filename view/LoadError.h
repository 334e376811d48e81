// The text a failed load gives a page author: the message, and the detail under it.
#pragma once

#include <QString>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace Quire {

// The error's own message ("Parser Exception [TAG]"), or "unknown error".
QString LoadErrorMessage(const std::exception_ptr& error);
// Where and why, one fact per line: what the builder recorded about the failing tag, then each
// nested cause in turn ("cause: ..."). Empty when there is nothing beyond the message.
QString LoadErrorDetail(const std::exception_ptr& error);

// "line L, column C: <TAG ...>" for item `index` of the page written in `lines`; empty when the
// item is not found.
std::string PlaceOfItem(const std::vector<std::string>& lines, int32_t index);
// The same for a page given as one text.
std::string PlaceOfItemInText(std::string_view text, int32_t index);

}  // namespace Quire
