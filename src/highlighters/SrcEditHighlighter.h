#pragma once
// The base of every language highlighter: named display attributes, the attribute list and its
// registry storage, the chain that tells editors an attribute changed, and the token walk that
// painting, range rescanning, the exporters and the print engine share.
//
// One instance per language is shared by every editor, exporter and print job, so a highlighter
// keeps nothing between walks: each walk sets the range, then the line, then reads tokens.

#include <bitset>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "highlighters/SrcHighlighterRange.h"
#include "runtime/Colors.h"
#include "runtime/Component.h"
#include "runtime/Events.h"
#include "runtime/Font.h"
#include "runtime/MethodChains.h"
#include "runtime/Registry.h"
#include "runtime/Set.h"
#include "runtime/Strings.h"

// The role an attribute plays in its language; the editor asks only for daWhitespace, whose
// background fills the area behind the text.
enum TSrcDefaultAttributeKind {
  daComment = 0,
  daIdentifier = 1,
  daKeyword = 2,
  daString = 3,
  daWhitespace = 4
};

enum TSrcHighlighterCapability { hcImportSettings = 0, hcRegistryStorage = 1 };
using TSrcHighlighterCapabilities = TSet<TSrcHighlighterCapability>;

// A set of the 256 character codes.
using TSrcIdentChars = std::bitset<256>;

// The registry access of the highlighters; nothing is added to TRegistry.
class TBetterRegistry : public TRegistry {
 public:
  using TRegistry::TRegistry;
  const char* ClassName() const override { return "TBetterRegistry"; }
};

class TSrcHighlighterAttributes : public TPersistent {
 public:
  // A new attribute has no colours of its own (clNone) and no style.
  explicit TSrcHighlighterAttributes(std::string AName);
  TSrcHighlighterAttributes(const TSrcHighlighterAttributes&) = delete;
  TSrcHighlighterAttributes& operator=(const TSrcHighlighterAttributes&) = delete;

  const char* ClassName() const override { return "TSrcHighlighterAttributes"; }

  // From another attribute: Name, then the colours and style, with one NotifyChange when any of
  // those three moved. Anything else goes the TPersistent way (and fails for unrelated classes).
  void Assign(const TPersistent* Source) override;
  void Assign(const TSrcHighlighterAttributes& Source) { Assign(static_cast<const TPersistent*>(&Source)); }
  virtual void NotifyChange();
  // Taking colours from another tool's settings is not supported: always false.
  virtual bool ImportFromIdeKey(const std::string& AttrKey);

  // Display name, and the attribute's registry sub-key; unique within one highlighter.
  const std::string& Name() const { return FName; }

  // Setting a different value stores it and calls NotifyChange; the same value does nothing.
  TColor Background() const { return FBackground; }
  void SetBackground(TColor Value);
  TColor Foreground() const { return FForeground; }
  void SetForeground(TColor Value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);

  // The values as the highlighter's constructor left them (see CaptureDefaults).
  TColor BackgroundDefault() const { return FBackgroundDefault; }
  TColor ForegroundDefault() const { return FForegroundDefault; }
  TFontStyles StyleDefault() const { return FStyleDefault; }
  // Whether a property is written when component properties are streamed: only where it differs
  // from its default.
  bool BackgroundStored() const { return FBackground != FBackgroundDefault; }
  bool ForegroundStored() const { return FForeground != FForegroundDefault; }
  bool StyleStored() const { return FStyle != FStyleDefault; }
  // Makes the current values the defaults.
  void CaptureDefaults();

  // Called with the attribute after any of Background, Foreground or Style changed.
  const TNotifyEvent& OnAttributeChange() const { return FOnAttributeChange; }
  void SetOnAttributeChange(TNotifyEvent Value) { FOnAttributeChange = Value; }

  // The stored form of a style: bit 0 fsBold, bit 1 fsItalic, bit 2 fsUnderline, bit 3
  // fsStrikeOut; other bits are ignored when reading.
  static int StyleToInteger(TFontStyles Value);
  static TFontStyles IntegerToStyle(int Value);

 private:
  TColor FBackground = clNone;
  TColor FBackgroundDefault = clNone;
  TColor FForeground = clNone;
  TColor FForegroundDefault = clNone;
  std::string FName;
  TFontStyles FStyle;
  TFontStyles FStyleDefault;
  TNotifyEvent FOnAttributeChange;
};

class TSrcCustomHighlighter : public TComponent {
 public:
  explicit TSrcCustomHighlighter(TComponent* AOwner);
  // Frees the attributes, last index first.
  ~TSrcCustomHighlighter() override;

  const char* ClassName() const override { return "TSrcCustomHighlighter"; }

  // From another highlighter: each own attribute takes the values of the source's attribute with
  // exactly the same Name (case-sensitive); the others keep theirs. From the same class the
  // source's SampleSource is handed over too. Anything else goes the TPersistent way.
  void Assign(const TPersistent* Source) override;

  // ---- attributes, in Name order (case-insensitive, the user's locale) ----
  virtual int AttributeCount() const;
  // None (nullptr) when Index is outside 0..AttributeCount()-1.
  virtual TSrcHighlighterAttributes* Attribute(int Index) const;
  // The attribute that plays the role in this language, or none.
  virtual TSrcHighlighterAttributes* DefaultAttribute(TSrcDefaultAttributeKind Index) const = 0;

  // ---- language facts ----
  // The open-dialog filter: a caption, a vertical bar, then patterns separated by ';'.
  virtual std::string DefaultFilter() const;
  virtual void SetDefaultFilter(const std::string& Value);
  virtual bool DefaultFilterStored() const;
  // Every character from 0x21 to 0xFF unless the language says otherwise.
  virtual TSrcIdentChars IdentifierChars() const;
  virtual std::string SampleSource() const;
  // Ignored by every highlighter; the value exists only for streaming.
  virtual void SetSampleSource(const std::string& Value);
  virtual TSrcHighlighterCapabilities Capabilities() const;
  // The language's key under "Highlighters" in the registry, and its name in menus.
  virtual std::string LanguageName() const;

  // ---- the token walk ----
  // 1. ClearRange for the first line of a document, else RestoreRange with the line's stored range.
  // 2. BeginLine: the highlighter keeps a view of the text (the caller keeps the string alive until
  //    the walk ends), starts at offset 0 and scans the first token. The range is not changed.
  // 3. While !AtLineEnd(): read TokenStart/TokenText/TokenAttribute/TokenKind, then NextToken.
  // 4. CurrentRange is then the range in force at the start of the next line.
  // Tokens cover the line in order without gaps or overlaps; a token may be empty. The end-of-line
  // token is empty and never shown. NextToken at the end of the line stays at the end. No call
  // allocates: TokenText is a view into the caller's line.
  virtual bool AtLineEnd() const = 0;
  virtual TSrcEditRange CurrentRange() const;
  virtual std::string_view TokenText() const = 0;
  // None means: draw with the surface's own font colour, background and style.
  virtual TSrcHighlighterAttributes* TokenAttribute() const = 0;
  virtual int TokenKind() const = 0;
  // 0-based offset of the token's first character in the line.
  virtual int TokenStart() const = 0;
  virtual bool MatchesKeyword(std::string_view AKeyword) const;
  virtual void NextToken() = 0;
  // LineNumber is informational; no result depends on it.
  virtual void BeginLine(std::string_view LineText, int LineNumber) = 0;
  virtual void RestoreRange(TSrcEditRange Value);
  virtual void ClearRange();
  void SkipToLineEnd();

  // ---- settings of other tools (not supported: nothing listed, import fails) ----
  virtual bool ImportSettings(int Index);
  virtual void ListSettingsSources(TStrings& List);

  // ---- registry: one sub-key per attribute Name under Key, with the DWORD values "Background",
  // "Foreground" and "Style". Both stop at the first attribute (in Name order) whose sub-key cannot
  // be opened (load) or created (save) and answer whether every attribute was done. A value of the
  // wrong type raises ERegistryException; attributes already loaded keep their new values.
  virtual bool LoadAttributesFromRegistry(HKEY RootKey, const std::string& Key);
  virtual bool SaveAttributesToRegistry(HKEY RootKey, const std::string& Key);

  // ---- change notification ----
  // Editors listen here; every listener is called, in the order added, with the highlighter.
  void AddChangeListener(const TNotifyEvent& Listener);
  void RemoveChangeListener(const TNotifyEvent& Listener);
  // Fires the change chain. Sender is ignored: listeners always hear the highlighter.
  void AttributesChanged(TObject* Sender);

 protected:
  // Takes ownership and inserts the attribute under its Name; a Name already present (letter case
  // ignored) raises EStringListError "String list does not allow duplicates".
  TSrcHighlighterAttributes* RegisterAttribute(std::unique_ptr<TSrcHighlighterAttributes> Attr);
  // Called by every constructor once the attributes have their built-in values: routes their
  // changes to AttributesChanged and captures those values as the defaults.
  void WatchAttributes();

 private:
  std::vector<std::unique_ptr<TSrcHighlighterAttributes>> FAttributes;
  TSrcNotifyEventChain FAttrChangeHooks;
  std::string FDefaultFilter;
};
