// Writes the generated benchmark pages: `vellum_pagegen --list` names them; `vellum_pagegen DIR
// [NAME...]` writes DIR/NAME.html for the named ones (all when none is named).
#include <cstdio>
#include <fstream>
#include <string>

#include "pages/PageGen.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vellum_pagegen --list | DIR [NAME...]\n");
    return 2;
  }
  const std::string first = argv[1];
  if (first == "--list") {
    for (const PageGen::TPageSpec& spec : PageGen::StandardPages()) std::printf("%s\n", spec.Name.c_str());
    return 0;
  }
  std::vector<const PageGen::TPageSpec*> specs;
  for (int i = 2; i < argc; ++i) {
    const PageGen::TPageSpec* spec = PageGen::FindPage(argv[i]);
    if (!spec) {
      std::fprintf(stderr, "vellum_pagegen: no page named %s\n", argv[i]);
      return 2;
    }
    specs.push_back(spec);
  }
  if (specs.empty())
    for (const PageGen::TPageSpec& spec : PageGen::StandardPages()) specs.push_back(&spec);
  for (const PageGen::TPageSpec* spec : specs) {
    const std::string path = first + "/" + spec->Name + ".html";
    std::ofstream out(path, std::ios::binary);
    const std::string page = PageGen::MakePage(*spec);
    out.write(page.data(), std::streamsize(page.size()));
    if (!out) {
      std::fprintf(stderr, "vellum_pagegen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
