// Quillo's entry point. The main window is not built yet; for now the program answers --help and
// --version, exports files headless, and says so.

#include <cstdio>
#include <cstring>

#include "app/ExportCommand.h"

namespace {
const char* const Usage =
    "Usage: quillo [OPTION]... [FILE|PATTERN]...\n"
    "A desktop editor for program source.\n"
    "\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Export without a window (the file is highlighted as its extension selects):\n"
    "  --export-html FILE [-o OUT]   write FILE as highlighted HTML to OUT, or to standard output\n"
    "  --export-rtf FILE [-o OUT]    the same as Rich Text Format\n"
    "  --language NAME               highlight as the language NAME (C++, SQL, ...) whatever the\n"
    "                                extension\n";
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
  // Before anything that needs a display: export runs without one.
  if (IsExportCommand(argc, argv)) return RunExportCommand(argc, argv, stdout, stderr);
  std::fputs("quillo: the main window is not there yet; only --help and --version work in this build.\n",
             stderr);
  std::fputs(Usage, stderr);
  return 2;
}
