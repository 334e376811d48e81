// `vellum parse FILE`: the parsed items of a page as JSON.
#pragma once

#include <string>
#include <vector>

#include "Json.h"
#include "parser/Parser.h"

namespace VellumTool {

// Reads the whole file as bytes. On failure (missing, a directory, unreadable) returns false
// and sets `error` to a message naming the file and the cause.
bool ReadPageFile(const std::string& path, std::string& bytes, std::string& error);

// The items of `document` as a JSON array, in order.
void WriteParsedDocument(Json::TWriter& writer, const Parser::TParsedHTML& document);

}  // namespace VellumTool
