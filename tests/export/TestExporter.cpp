// The exporter framework on its own: which formatting changes it reports between tokens, which part
// of the lines it walks, when it gives up, and what it does with the finished buffer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ExportTesting.h"
#include "FakeDbcsCodePage.h"
#include "TestFiles.h"
#include "export/SrcEditExport.h"
#include "export/SrcExportHTML.h"
#include "platform/Clipboard.h"

namespace {

// Splits a line into runs of blanks and words; a word's first letter picks its attribute.
class TScriptHighlighter : public TSrcCustomHighlighter {
 public:
  explicit TScriptHighlighter(TComponent* AOwner) : TSrcCustomHighlighter(AOwner) {
    FSpace = Add("Space", clNone, clWindow, {});                    // like the C++ highlighter's blanks
    FKey = Add("Key", clNone, clNone, {fsBold});                    // K
    FComment = Add("Comment", clNone, clBlue, {fsBold, fsItalic});  // C
    FUnder = Add("Under", clNone, clNone, {fsBold, fsUnderline});   // U
    FRed = Add("Red", clNone, clRed, {});                           // R
    FLime = Add("Lime", clLime, clNone, {});                        // G
    FPlain = Add("Plain", clNone, clNone, {});  // anything else; N has no attribute at all
    WatchAttributes();
  }
  TSrcHighlighterAttributes* DefaultAttribute(TSrcDefaultAttributeKind) const override { return nullptr; }
  bool AtLineEnd() const override { return FStart >= FLine.size(); }
  std::string_view TokenText() const override { return FLine.substr(FStart, FEnd - FStart); }
  int TokenKind() const override { return 0; }
  int TokenStart() const override { return static_cast<int>(FStart); }
  TSrcHighlighterAttributes* TokenAttribute() const override {
    switch (FLine[FStart]) {
      case ' ':
        return FSpace;
      case 'K':
        return FKey;
      case 'C':
        return FComment;
      case 'U':
        return FUnder;
      case 'R':
        return FRed;
      case 'G':
        return FLime;
      case 'N':
        return nullptr;
      default:
        return FPlain;
    }
  }
  void BeginLine(std::string_view LineText, int) override {
    FLine = LineText;
    FEnd = 0;
    NextToken();
  }
  void NextToken() override {
    FStart = FEnd;
    if (FStart >= FLine.size()) return;
    const bool Blank = FLine[FStart] == ' ';
    while (FEnd < FLine.size() && (FLine[FEnd] == ' ') == Blank) ++FEnd;
  }

 private:
  TSrcHighlighterAttributes* Add(const char* Name, TColor Bg, TColor Fg, TFontStyles Style) {
    auto A = std::make_unique<TSrcHighlighterAttributes>(Name);
    A->SetBackground(Bg);
    A->SetForeground(Fg);
    A->SetStyle(Style);
    return RegisterAttribute(std::move(A));
  }
  TSrcHighlighterAttributes *FSpace, *FKey, *FComment, *FUnder, *FRed, *FLime, *FPlain;
  std::string_view FLine;
  size_t FStart = 0, FEnd = 0;
};

std::string StyleLetters(TFontStyles S) {
  std::string R;
  if (S.Contains(fsBold)) R += 'b';
  if (S.Contains(fsItalic)) R += 'i';
  if (S.Contains(fsUnderline)) R += 'u';
  if (S.Contains(fsStrikeOut)) R += 's';
  return R;
}

// Writes the operations it is asked for as text: <first ...>, <c ...> and <o ...> with the colours
// that changed and the styles that end (-) or begin (+), | for a line break, <last>, and H{ } for
// the header and footer.
class TRecorder : public TSrcCustomExporter {
 public:
  using TSrcCustomExporter::EscapeToken;
  using TSrcCustomExporter::TSrcCustomExporter;
  void SetReplacement(uint8_t C, std::string Text) { FReplacements[C] = std::move(Text); }

 protected:
  static std::string Flags(bool Bg, bool Fg) { return std::string(Bg ? " bg" : "") + (Fg ? " fg" : ""); }
  void CloseAttribute(bool Bg, bool Fg, TFontStyles S) override {
    AddText("<c" + Flags(Bg, Fg) + (S.Empty() ? "" : " -" + StyleLetters(S)) + ">");
  }
  void OpenAttribute(bool Bg, bool Fg, TFontStyles S) override {
    AddText("<o" + Flags(Bg, Fg) + (S.Empty() ? "" : " +" + StyleLetters(S)) + ">");
  }
  void OpenFirstAttribute(bool Bg, bool Fg, TFontStyles S) override {
    AddText("<first" + Flags(Bg, Fg) + (S.Empty() ? "" : " " + StyleLetters(S)) + ">");
  }
  void CloseLastAttribute() override { AddText("<last>"); }
  void WriteLineBreak() override { AddText("|"); }
  std::string Header() override { return "H{"; }
  std::string Footer() override { return "}"; }
};

struct TRig {
  TScriptHighlighter HL{nullptr};
  TRecorder Exporter{nullptr};
  TRig() { Exporter.SetHighlighter(&HL); }
  std::string All(const std::string& Text) {
    Exporter.ExportAll(exptest::LinesOf(Text).get());
    return Exporter.Buffer();
  }
};

}  // namespace

TEST(Exporter, ReportsOnlyTheFormattingThatChanges) {
  struct TCase {
    const char* Text;
    bool UseBackground;
    const char* Expected;
  };
  const std::vector<TCase> Cases = {
      // A run of blanks keeps the style in force; its own attribute still calls both operations.
      {"Kint Kx", false, "H{<first b>Kint<c><o> Kx|<last>}"},
      {"Rr Pp", false, "H{<first fg>Rr <c fg><o fg>Pp|<last>}"},
      // The first token takes its own attribute even when it is blank.
      {"  Pp", false, "H{<first fg>  <c fg><o fg>Pp|<last>}"},
      {"Cc Kk", false, "H{<first fg bi>Cc<c><o> <c fg -i><o fg>Kk|<last>}"},
      {"Kk Uu", false, "H{<first b>Kk<c><o> <c><o +u>Uu|<last>}"},
      {"Kk\nPp", false, "H{<first b>Kk|<c -b><o>Pp|<last>}"},
      // Backgrounds only with UseBackground, and then for blanks too.
      {"Gg Pp", false, "H{<first>Gg Pp|<last>}"},
      {"Gg Pp", true, "H{<first bg>Gg<c bg><o bg> Pp|<last>}"},
      // No attribute: the exporter's own colours.
      {"Nn Pp", false, "H{<first>Nn Pp|<last>}"},
      // Nothing to walk: a valid document with an empty body.
      {"", false, "H{}"},
      {"\n", false, "H{}"},
      {"\n\n", false, "H{||}"},
  };
  for (const auto& C : Cases) {
    TRig Rig;
    Rig.Exporter.SetUseBackground(C.UseBackground);
    EXPECT_EQ(Rig.All(C.Text), C.Expected) << C.Text;
  }
}

TEST(Exporter, WalksExactlyTheRange) {
  struct TCase {
    TPoint Start, Stop;
    const char* Expected;
  };
  const std::vector<TCase> Cases = {
      {{3, 1}, {4, 2}, "H{<first>c def|ghi|<last>}"},
      {{0, -5}, {99, 1}, "H{<first>abc def|<last>}"},       // clamped to the lines
      {{2, 3}, {INT_MAX, INT_MAX}, "H{<first>no|<last>}"},  // to the end
      {{5, 1}, {5, 1}, "H{}"},                              // an empty range
      {{5, 1}, {2, 1}, "H{}"},
  };
  for (const auto& C : Cases) {
    TRig Rig;
    Rig.Exporter.ExportRange(exptest::LinesOf("abc def\nghi jkl\nmno").get(), C.Start, C.Stop);
    EXPECT_EQ(Rig.Exporter.Buffer(), C.Expected) << C.Start.X << "," << C.Start.Y;
  }
}

TEST(Exporter, GivesUpSilentlyAndKeepsTheLastDocument) {
  TRig Rig;
  const auto Lines = exptest::LinesOf("a\nb");
  const std::string Before = Rig.All("a\nb");
  EXPECT_THROW(Rig.Exporter.ExportAll(nullptr), EAbort);
  EXPECT_THROW(Rig.Exporter.ExportRange(Lines.get(), Point(1, 3), Point(1, 3)), EAbort);  // after the end
  EXPECT_THROW(Rig.Exporter.ExportRange(Lines.get(), Point(1, 2), Point(1, 1)),
               EAbort);  // ends before it starts
  EXPECT_EQ(Rig.Exporter.Buffer(), Before);
  // Two exports in a row give the same bytes: the second starts from the start of the buffer.
  EXPECT_EQ(Rig.All("a\nb"), Before);

  TRecorder NoHighlighter(nullptr);
  EXPECT_THROW(NoHighlighter.ExportAll(Lines.get()), EAbort);
}

TEST(Exporter, WalkStartsFromTheInitialRangeWhateverLineItStartsAt) {
  // The second line lies inside a block comment, but an export from it colours it as code, exactly
  // as if it were a document of its own.
  exptest::TMainWindow W;
  TSrcExporterHTML Exporter(nullptr);
  Exporter.SetHighlighter(&W.Cpp());
  Exporter.ExportRange(exptest::LinesOf("/* a\nint b */ x").get(), Point(1, 2), Point(INT_MAX, INT_MAX));
  const std::string FromMiddle = Exporter.Buffer();
  Exporter.ExportAll(exptest::LinesOf("int b */ x").get());
  EXPECT_EQ(FromMiddle, Exporter.Buffer());
}

TEST(Exporter, EscapesTokensAndTellsBlanks) {
  TRecorder R(nullptr);
  R.SetReplacement('<', "&lt;");
  struct TCase {
    std::string Token, Escaped;
    bool AllSpaces;
  };
  const std::vector<TCase> Cases = {
      {"    ", "    ", true},    {"", "", true}, {"\t", "\t", false}, {" a ", " a ", false},
      {"<<", "&lt;&lt;", false},
  };
  for (const auto& C : Cases) {
    bool AllSpaces = !C.AllSpaces;
    EXPECT_EQ(R.EscapeToken(C.Token, AllSpaces), C.Escaped) << C.Token;
    EXPECT_EQ(AllSpaces, C.AllSpaces) << C.Token;
  }
  // A double-byte character stays whole even when its trail byte is one the format replaces; a lead
  // byte that ends the token stands alone.
  R.SetCodePage(FakeDbcsCodePage());
  R.SetReplacement('\\', "\\\\");
  bool AllSpaces;
  EXPECT_EQ(R.EscapeToken("\x81\\x\\", AllSpaces), "\x81\\x\\\\");
  EXPECT_EQ(R.EscapeToken("x\x81", AllSpaces), "x\x81");
}

TEST(Exporter, PropertiesAndReferences) {
  TRecorder R(nullptr);
  EXPECT_EQ(R.Title(), "Untitled");
  R.SetTitle("x.cpp");
  R.SetTitle("");
  EXPECT_EQ(R.Title(), "Untitled");
  EXPECT_EQ(R.Font().Name(), "Courier New");
  EXPECT_EQ(R.Font().Size(), 10);
  EXPECT_EQ(R.Font().Color(), clBlack);
  EXPECT_EQ(R.Color(), clWindow);
  TFont Other;
  Other.SetName("Liberation Mono");
  R.SetFont(&Other);
  EXPECT_EQ(R.Font().Name(), "Liberation Mono");
  R.SetFont(nullptr);
  EXPECT_EQ(R.Font().Name(), "Courier New");

  // A new highlighter or document form forgets the last document; a freed highlighter is dropped.
  auto HL = std::make_unique<TScriptHighlighter>(nullptr);
  R.SetHighlighter(HL.get());
  R.ExportAll(exptest::LinesOf("a").get());
  R.SetExportAsDocument(!R.ExportAsDocument());
  EXPECT_EQ(R.BufferSize(), 0);
  R.ExportAll(exptest::LinesOf("a").get());
  HL.reset();
  EXPECT_EQ(R.Highlighter(), nullptr);
  EXPECT_EQ(R.BufferSize(), 0);
}

TEST(Exporter, SavesAndCopiesTheBuffer) {
  TRig Rig;
  const std::string Doc = Rig.All("Kk\nPp");
  TTempDir Dir;
  WriteFileBytes(Dir.File("out.x"), "an older and longer document");
  Rig.Exporter.SaveBufferToFile(Dir.File("out.x"));
  EXPECT_EQ(ReadFileBytes(Dir.File("out.x")), Doc);
  std::unique_ptr<TMemoryStream> Stream = std::make_unique<TMemoryStream>();
  Rig.Exporter.SaveToStream(*Stream);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Stream->Memory()), Stream->Size()), Doc);
  // A folder that does not exist: the error, and nothing left behind.
  EXPECT_THROW(Rig.Exporter.SaveBufferToFile(Dir.File("missing/out.x")), EFCreateError);
  EXPECT_EQ(ListDir(Dir.Path()), "out.x");

  // On the clipboard as text, and in the format's own form where it has one.
  TSrcExporterHTML HTML(nullptr);
  HTML.SetHighlighter(&Rig.HL);
  HTML.ExportAll(exptest::LinesOf("Kk").get());
  HTML.CopyToClipboard();
  EXPECT_EQ(Clipboard().Text(), HTML.Buffer());
  EXPECT_EQ(Clipboard().Data(HTML.ClipboardFormat()), HTML.Buffer());
  EXPECT_EQ(Clipboard().RegisterFormat("HTML Format"), HTML.ClipboardFormat());
}
