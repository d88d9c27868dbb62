// SPDX-License-Identifier: GPL-3.0-or-later
// ondrix_make_demo FOLDER: writes a few seconds of generated audio in each demo
// layout into FOLDER. ondrix_make_demo --tone SECONDS FILE: one CD-quality
// stereo tone of that length (for the benchmark).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/cli/DemoAudio.h"

using namespace ondrix::cli;

int main(int argc, char** argv) {
  std::string why;
  if (argc == 4 && std::string(argv[1]) == "--tone") {
    if (!WriteToneFile(argv[3], ToneLayout{}, std::atof(argv[2]), &why)) {
      std::fprintf(stderr, "ondrix_make_demo: %s\n", why.c_str());
      return 1;
    }
    return 0;
  }
  // An option it does not know (--help, say) is no folder name; "./-x" is.
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: ondrix_make_demo FOLDER | --tone SECONDS FILE\n");
    return 2;
  }
  std::error_code error;
  std::filesystem::create_directories(argv[1], error);
  for (const ToneLayout& layout : DemoLayouts()) {
    const std::string name = (std::filesystem::path(argv[1]) / layout.FileName).string();
    if (!WriteToneFile(name, layout, 4.0, &why)) {
      std::fprintf(stderr, "ondrix_make_demo: %s\n", why.c_str());
      return 1;
    }
  }
  return 0;
}
