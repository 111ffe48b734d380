// Quillo's entry point. The main window is not built yet; for now the program answers --help and
// --version and says so.

#include <cstdio>
#include <cstring>

namespace {
const char* const Usage =
    "Usage: quillo [OPTION]... [FILE|PATTERN]...\n"
    "A desktop editor for program source.\n"
    "\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n";
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(Usage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("Quillo %s\n", QUILLO_VERSION);
      return 0;
    }
  }
  std::fputs("quillo: the main window is not there yet; only --help and --version work in this build.\n",
             stderr);
  std::fputs(Usage, stderr);
  return 2;
}
