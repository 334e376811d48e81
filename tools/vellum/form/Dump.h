// The element tree of a formatted page as JSON (the `vellum dump` object).
#pragma once

#include "Json.h"
#include "view/HTMLScrollView.h"

namespace VellumTool {

// {"view":{...},"root":NODE} for the page `view` holds ("root": null without a page).
void WritePageDump(Json::TWriter& writer, const Quire::THTMLScrollView& view);

}  // namespace VellumTool
