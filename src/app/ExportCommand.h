#pragma once
// Export without a window: "quillo --export-html FILE [-o OUT]" and "--export-rtf", optionally with
// "--language NAME". The file is judged, loaded and highlighted as the main window would open it,
// and exported by exporters set up as the main window's, so the output is byte for byte what the
// window's Export to HTML or RTF writes for the same document. No display is needed.

#include <cstdio>
#include <string>

#include "export/SrcEditExport.h"
#include "highlighters/SrcEditHighlighter.h"
#include "runtime/Strings.h"

// Gives an exporter the property values the main window's form gives its exporters: the page in
// clWindow, "Courier New" at 13 pixels (10 points at 96 dpi) in clBlack, no background changes,
// the title "Quillo Export", and for HTML the default font size and the window's filter.
void SetUpMainWindowExporter(TSrcCustomExporter& Exporter);

// What the Export command does once the user chose a target: exports all of Lines as a document
// with the highlighter, titled with the file name without its directory (when there is a name).
void ExportDocument(TSrcCustomExporter& Exporter, TSrcCustomHighlighter* Highlighter, const TStrings& Lines,
                    const std::string& DocumentFileName);

// Whether the arguments ask for a headless export (--export-html or --export-rtf among them).
bool IsExportCommand(int argc, char** argv);

// Runs the export the arguments describe. The document goes to Out, or with "-o OUT" to the file OUT
// through the safe writer, never over the document's own file. Answers the exit status: 0 done,
// 1 an error (one line "quillo: ..." on Err), 2 arguments that make no sense (the same, plus a
// pointer to --help).
int RunExportCommand(int argc, char** argv, FILE* Out, FILE* Err);
