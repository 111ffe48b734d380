#pragma once
// The main window's file rules that need no widget: which highlighter a file's extension selects,
// whether a file is text, and the highlighter components themselves, made in the window's component
// order with the window's settings. The main window and the headless export command both use them,
// so a file is judged and highlighted the same way on either road.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "highlighters/SrcEditHighlighter.h"
#include "runtime/Component.h"

// The registry key under which each highlighter keeps its attributes, in a sub-key named after its
// LanguageName.
inline constexpr const char* HighlightersRegistryKey = "Software\\Tamberlyn\\Quillo\\1.0\\Highlighters";

// The bytes that count as text: 9, 10, 12, 13, 32 to 126 and 161 to 255.
bool IsTextByte(uint8_t Byte);
// The text test on the first bytes of a file: the first and the last byte are not examined, and
// up to max(5, n / 100) other bytes may be binary. Up to 2 bytes are always text.
bool IsTextData(std::string_view Head);
// Reads up to the first 1000 bytes of the file (closing it again on every path) and tests them.
// A file that cannot be opened raises EFOpenError "Cannot open file %s".
bool IsTextFile(const std::string& FileName);

// Whether the masks of the highlighter's DefaultFilter list the extension: "*.cpp" matches ".cpp",
// "cpp" and ".CPP". A mask is compared by the text after its first dot (a mask without one whole),
// the extension by the text after its first dot, letter case ignored.
bool FilterMatchesExtension(std::string_view Ext, const TSrcCustomHighlighter& Highlighter);
// The first highlighter, in the given order, whose filter lists the extension; none (nullptr)
// otherwise or for an empty extension.
TSrcCustomHighlighter* HighlighterForExtension(std::string_view Ext,
                                               std::span<TSrcCustomHighlighter* const> Highlighters);
// The highlighter whose LanguageName is Name, letter case ignored; none otherwise.
TSrcCustomHighlighter* HighlighterForLanguage(std::string_view Name,
                                              std::span<TSrcCustomHighlighter* const> Highlighters);

// Makes the main window's highlighter components, owned by Owner, in the window's component order,
// with the property values the window gives them (filters, colours, the SQL dialect). Their stored
// attributes are not loaded yet: see LoadHighlighterSettings.
std::vector<TSrcCustomHighlighter*> CreateMainWindowHighlighters(TComponent* Owner);
// Loads the highlighter's stored attributes from the user's registry, under
// HighlightersRegistryKey and its LanguageName. Answers whether every attribute was found; a value
// of the wrong type raises ERegistryException, the attributes loaded before it keeping their values.
bool LoadHighlighterSettings(TSrcCustomHighlighter& Highlighter);
