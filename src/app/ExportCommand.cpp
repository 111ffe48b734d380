/*
 * Runs the command-line export: ParseArgs turns the arguments into TExportArgs, and Run checks the
 * document as the main window does, picks a highlighter by --language or by file extension, and
 * writes HTML or RTF to a file or to the Out stream. Failures in both steps are thrown through
 * Fail as TCommandError; RunExportCommand catches them and turns them into a line on Err and an
 * exit status, where status 2 marks a usage error. SetUpMainWindowExporter configures an exporter
 * and ExportDocument then fills its buffer, and Run calls them in that order.
 */
#include "app/ExportCommand.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "app/QLEditorFiles.h"
#include "editor/SrcEditTextBuffer.h"
#include "export/SrcExportHTML.h"
#include "export/SrcExportRTF.h"
#include "highlighters/SrcFormFile.h"
#include "runtime/CodePage.h"
#include "runtime/Exceptions.h"
#include "runtime/Files.h"
#include "runtime/Registry.h"

// Gives every exporter the same fixed font, colour and title. The dynamic_cast then adds
// format-specific settings: HTML gets its filter, default font size and full-document output, RTF
// gets only its filter, and any other exporter type keeps just the common settings.
void SetUpMainWindowExporter(TSrcCustomExporter& Exporter) {
  Exporter.SetColor(clWindow);
  TFont& Font = Exporter.Font();
  Font.SetName("Courier New");
  Font.SetHeight(-13);
  Font.SetColor(clBlack);
  Font.SetStyle({});
  Exporter.SetUseBackground(false);
  Exporter.SetTitle("Quillo Export");
  if (auto* HTML = dynamic_cast<TSrcExporterHTML*>(&Exporter)) {
    HTML->SetDefaultFilter("HTML Document (*.htm,*.html)|*.htm;*.html");
    HTML->SetHTMLFontSize(fsDefault);
    HTML->SetCreateHTMLFragment(false);
  } else if (dynamic_cast<TSrcExporterRTF*>(&Exporter) != nullptr) {
    Exporter.SetDefaultFilter("Rich Text Format (*.rtf)|*.rtf");
  }
}

// An empty DocumentFileName keeps whatever title is already set, such as the one from
// SetUpMainWindowExporter. A non-empty one becomes the title without its directory. All lines are
// exported into the exporter's buffer.
void ExportDocument(TSrcCustomExporter& Exporter, TSrcCustomHighlighter* Highlighter, const TStrings& Lines,
                    const std::string& DocumentFileName) {
  Exporter.SetExportAsDocument(true);
  Exporter.SetHighlighter(Highlighter);
  if (!DocumentFileName.empty()) Exporter.SetTitle(ExtractFileName(DocumentFileName));
  Exporter.ExportAll(&Lines);
}

// ---- the command ----------------------------------------------------------------------------------

namespace {

// efNone means neither format flag was seen, so ParseArgs can insist on one.
enum TExportFormat { efNone, efHTML, efRTF };

struct TExportArgs {
  TExportFormat Format = efNone;
  std::string FileName;
  std::string OutputName;
  std::string Language;
  // Kept apart from OutputName so that an empty value such as "--output=" can be refused, and so
  // that "-o -" can fall back to standard output.
  bool HasOutput = false;
  bool HasLanguage = false;
};

// A failure to report: its one line, and the exit status.
struct TCommandError {
  std::string Message;
  int Status;
};

// Because it is noreturn, a call can stand where a return would otherwise be needed. Status 2
// marks a usage error.
[[noreturn]] void Fail(std::string Message, int Status = 1) {
  throw TCommandError{std::move(Message), Status};
}

TExportArgs ParseArgs(int argc, char** argv) {
  TExportArgs A;
  bool OptionsEnd = false;
  for (int I = 1; I < argc; ++I) {
    const std::string_view Arg = argv[I];
    // An option that takes a value: "--name VALUE" or "--name=VALUE".
    auto Value = [&](std::string_view Long, std::string_view Short, std::string& Into, bool& Seen) {
      if (Arg == Long || (!Short.empty() && Arg == Short)) {
        if (I + 1 >= argc) Fail(std::string(Arg) + " needs a value", 2);
        Into = argv[++I];
      } else if (Arg.starts_with(std::string(Long) + "=")) {
        Into = std::string(Arg.substr(Long.size() + 1));
      } else {
        return false;
      }
      // The check runs after the value is read, so "-o a -o b" fails on the second "-o".
      if (Seen) Fail(std::string(Long) + " is given twice", 2);
      Seen = true;
      return true;
    };
    // After "--", every argument, even "-x" or "--export-html", is taken as the FILE.
    if (!OptionsEnd && Arg == "--") {
      OptionsEnd = true;
    } else if (!OptionsEnd && (Arg == "--export-html" || Arg == "--export-rtf")) {
      const TExportFormat F = Arg == "--export-html" ? efHTML : efRTF;
      // Repeating the same format flag is allowed; giving both flags is an error.
      if (A.Format != efNone && A.Format != F) Fail("choose one of --export-html and --export-rtf", 2);
      A.Format = F;
    } else if (!OptionsEnd && (Value("--output", "-o", A.OutputName, A.HasOutput) ||
                               Value("--language", "", A.Language, A.HasLanguage))) {
    } else if (!OptionsEnd && Arg.size() > 1 && Arg[0] == '-') {
      Fail("unknown option " + std::string(Arg), 2);
    } else {
      if (!A.FileName.empty())
        Fail("export takes one FILE, not " + A.FileName + " and " + std::string(Arg), 2);
      A.FileName = Arg;
    }
  }
  if (A.Format == efNone) Fail("--export-html or --export-rtf is missing", 2);
  if (A.FileName.empty())
    Fail(std::string(A.Format == efHTML ? "--export-html" : "--export-rtf") + " needs a FILE", 2);
  if (A.HasOutput && A.OutputName.empty()) Fail("-o needs a file name", 2);
  // "-o -" is standard output, as with most tools; a file named "-" is "-o ./-".
  if (A.HasOutput && A.OutputName == "-") A.HasOutput = false;
  return A;
}

std::string LanguageList(const std::vector<TSrcCustomHighlighter*>& Highlighters) {
  std::string List;
  for (const TSrcCustomHighlighter* H : Highlighters) List += (List.empty() ? "" : ", ") + H->LanguageName();
  return List;
}

// Whether writing to OutputName would replace the file FileName: the same name, a link to it, or
// another name for the same file.
bool IsSameFile(const std::string& FileName, const std::string& OutputName) {
  // Expanded names catch one path written two ways without touching the disk. The stat comparison
  // of device and inode catches hard links. If either stat fails, for example because the output
  // does not exist yet, the answer is false.
  if (ExpandFileName(FileName) == ExpandFileName(OutputName)) return true;
  struct stat In, Out;
  if (::stat(FileName.c_str(), &In) != 0 || ::stat(ResolveWriteTarget(OutputName).c_str(), &Out) != 0)
    return false;
  return In.st_dev == Out.st_dev && In.st_ino == Out.st_ino;
}

void Warn(FILE* Err, const std::string& Text) { std::fprintf(Err, "quillo: warning: %s\n", Text.c_str()); }

int Run(const TExportArgs& A, FILE* Out, FILE* Err) {
  TComponent Owner(nullptr);
  // Owner is local to Run, so the highlighters it owns live only until Run returns.
  const std::vector<TSrcCustomHighlighter*> Highlighters = CreateMainWindowHighlighters(&Owner);

  TSrcCustomHighlighter* Highlighter = nullptr;
  if (A.HasLanguage) {
    Highlighter = HighlighterForLanguage(A.Language, Highlighters);
    if (Highlighter == nullptr)
      Fail("unknown language \"" + A.Language + "\" (known: " + LanguageList(Highlighters) + ")");
  }

  // The checks and messages of opening a document in the main window.
  const std::string& Name = A.FileName;
  if (!FileExists(Name)) {
    if (DirectoryExists(Name)) Fail("Quillo can not open directories: (" + Name + ")");
    Fail("The file \"" + Name + "\" does not exist.");
  }
  if (!IsRegularFile(Name)) Fail(Name + " is not a regular file");
  // The extension is consulted only when --language was not given.
  if (Highlighter == nullptr) {
    const std::string Ext = ExtractFileExt(Name);
    Highlighter = HighlighterForExtension(Ext, Highlighters);
    if (Highlighter == nullptr) {
      Fail((Ext.empty() ? Name + " has no extension to choose a highlighter by"
                        : "no highlighter for the extension \"" + Ext + "\" of " + Name) +
           "; choose one with --language (" + LanguageList(Highlighters) + ")");
    }
  }
  // A form file in binary form exports as the text the window shows of it.
  const TFormFileKind FormKind =
      AnsiUpperCase(ExtractFileExt(Name)) == ".DFM" ? FormFileKindOf(Name) : fkNotAForm;
  const bool BinaryForm = FormKind == fkBinary || FormKind == fkResource;
  // Binary and resource forms skip the text-file test, since their bytes are not text.
  if (!BinaryForm && !IsTextFile(Name)) Fail(Name + " is not a text file");
  if (A.HasOutput && IsSameFile(Name, A.OutputName))
    Fail("will not write to " + A.OutputName + ": export never overwrites the document's own file");

  TSrcEditStringList Lines;
  if (BinaryForm) {
    bool WasText;
    LoadFormFile(Name, Lines, WasText);
  } else {
    Lines.LoadFromFile(Name);
  }

  // The user's colours, as the main window loads them at start; a damaged setting costs the rest
  // of that language's settings, not the export.
  try {
    LoadHighlighterSettings(*Highlighter);
  } catch (const Exception& E) {
    Warn(Err, "settings of " + Highlighter->LanguageName() + ": " + E.Message());
  }
  // This is a separate warning about the settings store as a whole, reported even when the
  // highlighter's settings loaded.
  if (!DefaultRegistryStore().LastLoadError().empty()) Warn(Err, DefaultRegistryStore().LastLoadError());

  std::unique_ptr<TSrcCustomExporter> Exporter;
  if (A.Format == efHTML) {
    Exporter = std::make_unique<TSrcExporterHTML>(nullptr);
  } else {
    Exporter = std::make_unique<TSrcExporterRTF>(nullptr);
  }
  SetUpMainWindowExporter(*Exporter);
  ExportDocument(*Exporter, Highlighter, Lines, ExpandFileName(Name));

  if (A.HasOutput) {
    Exporter->SaveBufferToFile(A.OutputName);
  } else {
    // errno is cleared first, so a non-zero errno afterwards comes from these writes or the flush;
    // otherwise the generic "write error" is reported.
    errno = 0;
    bool Written = true;
    Exporter->WriteBuffer([&](std::string_view Piece) {
      // Once one write comes up short, Written stays false and the && skips every later fwrite.
      Written = Written && std::fwrite(Piece.data(), 1, Piece.size(), Out) == Piece.size();
    });
    if (!Written || std::fflush(Out) != 0)
      Fail(std::string("cannot write the export: ") + (errno != 0 ? std::strerror(errno) : "write error"));
  }
  return 0;
}

}  // namespace

// The scan stops at "--", as ParseArgs does, so "quillo -- --export-html" is not treated as an
// export.
bool IsExportCommand(int argc, char** argv) {
  for (int I = 1; I < argc; ++I) {
    const std::string_view Arg = argv[I];
    if (Arg == "--") break;
    if (Arg == "--export-html" || Arg == "--export-rtf") return true;
  }
  return false;
}

// Each failure prints one "quillo:" line on Err. Only usage errors add the --help hint and return
// 2; the other failures return 1.
int RunExportCommand(int argc, char** argv, FILE* Out, FILE* Err) {
  try {
    return Run(ParseArgs(argc, argv), Out, Err);
  } catch (const TCommandError& E) {
    std::fprintf(Err, "quillo: %s\n", E.Message.c_str());
    if (E.Status == 2) std::fputs("Try 'quillo --help' for more information.\n", Err);
    return E.Status;
  } catch (const EAbort&) {
    std::fputs("quillo: there is nothing to export\n", Err);
    return 1;
  } catch (const Exception& E) {
    std::fprintf(Err, "quillo: %s\n", E.Message().c_str());
    return 1;
  } catch (const std::bad_alloc&) {
    std::fputs("quillo: out of memory\n", Err);
    return 1;
  }
}
