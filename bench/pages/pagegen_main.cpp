// Writes the generated benchmark pages: `vellum_pagegen --list` names them; `vellum_pagegen DIR
// [NAME...]` writes DIR/NAME.html for the named ones (all when none is named).
#include <cstdio>
#include <fstream>
#include <string>

#include "pages/PageGen.h"

// Exit codes: 0 on success, 1 when a page cannot be written, 2 for a missing argument or an
// unknown page name.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vellum_pagegen --list | DIR [NAME...]\n");
    return 2;
  }
  const std::string first = argv[1];
  if (first == "--list") {
    for (const PageGen::TPageRecipe& recipe : PageGen::StandardPages())
      std::printf("%s\n", recipe.Name.c_str());
    return 0;
  }
  std::vector<const PageGen::TPageRecipe*> recipes;
  // Every name is looked up before the first file is opened, so one unknown name ends the run with
  // nothing written.
  for (int i = 2; i < argc; ++i) {
    const PageGen::TPageRecipe* recipe = PageGen::FindPage(argv[i]);
    if (!recipe) {
      std::fprintf(stderr, "vellum_pagegen: no page named %s\n", argv[i]);
      return 2;
    }
    recipes.push_back(recipe);
  }
  if (recipes.empty())
    for (const PageGen::TPageRecipe& recipe : PageGen::StandardPages()) recipes.push_back(&recipe);
  for (const PageGen::TPageRecipe* recipe : recipes) {
    const std::string path = first + "/" + recipe->Name + ".html";
    // Binary mode keeps the page's CR LF bytes untranslated on every platform. The stream creates
    // or truncates the file but never creates the directory.
    std::ofstream out(path, std::ios::binary);
    const std::string page = PageGen::MakePage(*recipe);
    out.write(page.data(), std::streamsize(page.size()));
    // A failed open also leaves the stream in a failed state, so this test catches a missing
    // directory too; pages written earlier stay.
    if (!out) {
      std::fprintf(stderr, "vellum_pagegen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
