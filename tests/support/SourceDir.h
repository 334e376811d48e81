// Where the tree's own files (pages, expected dumps, forms) are: VELLUM_SOURCE_DIR from the
// environment, which ctest sets, else the path the build compiled in.
#pragma once

#include <cstdlib>
#include <filesystem>

namespace VellumTest {

inline std::filesystem::path SourceDir() {
  if (const char* env = std::getenv("VELLUM_SOURCE_DIR"); env && *env) return env;
#ifdef VELLUM_SOURCE_DIR
  return VELLUM_SOURCE_DIR;
#else
  return {};
#endif
}

}  // namespace VellumTest
