// `vellum parse FILE`: the parsed items of a page as JSON, and what every verb shares: the
// names of attribute values in JSON and writing the JSON out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Json.h"
#include "parser/Parser.h"

namespace VellumTool {

// The value of --encoding: "utf-8" or "windows-1252". False for anything else.
bool ParseEncoding(std::string_view name, Platform::TTextEncoding& encoding);

// The items of `document` as a JSON array, in order.
void WriteParsedDocument(Json::TWriter& writer, const Parser::TParsedHTML& document);

// The JSON names of the readers' values: "pixel", "percent", "best", "portion"; "top",
// "middle", "bottom"; "left", "center", "right".
const char* SizeTypeName(Parser::TSizeType type);
const char* VAlignName(Parser::TVerticalAlign align);
const char* HAlignName(Parser::THorizontalAlign align);

// {"type":T,"size":N}
void WriteSizeInfo(Json::TWriter& writer, const Parser::TSizeInfo& size);

// Writes the writer's text and a line end to standard output. On failure prints
// "vellum: cannot write <what>: <cause>" and returns false.
bool PrintJson(Json::TWriter& writer, const char* what);

}  // namespace VellumTool
