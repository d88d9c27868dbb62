#include <cstdio>
#include <cstring>

#include "version.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("ondrix %s\n", ONDRIX_VERSION);
      return 0;
    }
  }
  std::fprintf(stderr, "ondrix: nothing to do yet; try --version\n");
  return 2;
}
