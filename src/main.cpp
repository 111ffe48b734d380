// Quillo's entry point: --help and --version, the headless export, and otherwise the main window
// with a document tab for every file the command line names.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/ExportCommand.h"

#ifdef QUILLO_WITH_WINDOW
#include <QApplication>

#include "app/widgets/QLEditorForm.h"
#include "qt/QtServices.h"
#endif

namespace {
const char* const Usage =
    "Usage: quillo [OPTION]... [FILE|PATTERN]...\n"
    "A desktop editor for program source.\n"
    "\n"
    "Each FILE opens on a tab of its own. A PATTERN with * or ? opens every file of its folder whose\n"
    "name matches, letter case ignored, in name order. Arguments that begin with - are not opened.\n"
    "\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Export without a window (the file is highlighted as its extension selects):\n"
    "  --export-html FILE [-o OUT]   write FILE as highlighted HTML to OUT, or to standard output\n"
    "                                (without -o, or with -o -)\n"
    "  --export-rtf FILE [-o OUT]    the same as Rich Text Format\n"
    "  --language NAME               highlight as the language NAME (C++, SQL, ...) whatever the\n"
    "                                extension\n"
    "\n"
    "For scripted runs:\n"
    "  --debug-dump-tabs             once the files are open, print the window's tabs to standard\n"
    "                                output\n";

#ifdef QUILLO_WITH_WINDOW
int RunWindow(int argc, char** argv) {
  bool DumpTabs = false;
  for (int i = 1; i < argc; ++i) DumpTabs = DumpTabs || std::strcmp(argv[i], "--debug-dump-tabs") == 0;
  int Result = 0;
  {
    // Qt takes its own options (-platform, -style, ...) out of the arguments; the rest are ours.
    QApplication App(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quillo"));
    InstallQtPlatform();
    {
      TfmQLEditor Window;
      Window.show();
      Window.FormCreate(std::vector<std::string>(argv + 1, argv + argc));
      if (DumpTabs) {
        std::fputs(Window.DescribeTabs().c_str(), stdout);
        std::fflush(stdout);
      }
      Result = App.exec();
    }
    // Fonts and windows of the platform cannot outlive the application object.
    UninstallQtPlatform();
  }
  return Result;
}
#endif
}  // namespace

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
#ifdef QUILLO_WITH_WINDOW
  return RunWindow(argc, argv);
#else
  std::fputs("quillo: this build has no window; only --help, --version and the export work.\n", stderr);
  std::fputs(Usage, stderr);
  return 2;
#endif
}
