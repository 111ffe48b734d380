// Form files: binary forms built here byte by byte go to text and back unchanged (the text kept as
// golden files beside the binary fixtures), text written by hand converts as the text form reads,
// damaged forms and text with errors are refused with messages that say what and where, and the
// file routines read and write forms without touching what a failure would spoil.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "Golden.h"
#include "TestFiles.h"
#include "highlighters/SrcFormFile.h"

namespace {

// Binary fixtures and their golden text files sit here side by side, named after each fixture.
const std::string DataDir = std::string(QUILLO_TEST_DATA_DIR) + "/formfiles/";

// ---- building binary forms ------------------------------------------------------------------------

std::string LE(uint64_t V, int N) {
  // Writes the low N bytes of V, least significant first: LE(0x1030, 2) gives 0x30 then 0x10. A
  // negative value cast to uint64_t keeps its two's-complement low bytes, so LE(-1, 4) is four
  // 0xFF bytes.
  std::string S;
  for (int I = 0; I < N; ++I) S += static_cast<char>((V >> (8 * I)) & 0xFF);
  return S;
}
std::string Tag(int T) { return std::string(1, static_cast<char>(T)); }
// A short string is one length byte followed by the bytes; names, identifiers and Str values use
// it.
std::string Short(const std::string& S) { return static_cast<char>(S.size()) + S; }

// Each integer is its tag followed by 1, 2, 4 or 8 little-endian bytes. The tag fixes the width,
// so a small value can be stored in a wider type, as the Wide properties below are.
std::string Int8(int V) { return Tag(2) + LE(static_cast<uint64_t>(V), 1); }
std::string Int16(int V) { return Tag(3) + LE(static_cast<uint64_t>(V), 2); }
std::string Int32(int64_t V) { return Tag(4) + LE(static_cast<uint64_t>(V), 4); }
std::string Int64(int64_t V) { return Tag(19) + LE(static_cast<uint64_t>(V), 8); }
std::string Extended(uint64_t Mantissa, unsigned SignExp) {
  // An extended value is eight mantissa bytes followed by two bytes of sign and exponent, both
  // little-endian.
  return Tag(5) + LE(Mantissa, 8) + LE(SignExp, 2);
}
template <class T>
std::string Bits(T V) {
  // Copies V's bytes exactly as the host holds them in memory, without swapping them.
  std::string S(sizeof V, '\0');
  std::memcpy(S.data(), &V, sizeof V);
  return S;
}
std::string Single(float V) { return Tag(15) + Bits(V); }
std::string Double(double V) { return Tag(21) + Bits(V); }
std::string Date(double V) { return Tag(17) + Bits(V); }
// The argument counts ten-thousandths, so Currency(125000) is 12.5.
std::string Currency(int64_t TenThousandths) {
  return Tag(16) + LE(static_cast<uint64_t>(TenThousandths), 8);
}
std::string Str(const std::string& S) { return Tag(6) + Short(S); }
// A long string has a four-byte length, which lets it exceed the 255 bytes of a short string.
std::string LStr(const std::string& S) { return Tag(12) + LE(S.size(), 4) + S; }
std::string WStr(const std::u16string& S) {
  std::string R = Tag(18) + LE(S.size(), 4);
  for (const char16_t C : S) R += LE(C, 2);
  return R;
}
std::string Utf8(const std::string& S) { return Tag(20) + LE(S.size(), 4) + S; }
std::string Ident(const std::string& S) { return Tag(7) + Short(S); }
std::string Binary(const std::string& S) { return Tag(10) + LE(S.size(), 4) + S; }
std::string Set(std::initializer_list<std::string> Names) {
  // A set is its tag, each element name as a short string, then a zero byte; the empty set is the
  // tag and the zero alone.
  std::string R = Tag(11);
  for (const std::string& N : Names) R += Short(N);
  return R + '\0';
}
std::string List(std::initializer_list<std::string> Values) {
  // A list is its tag, the values, each with its own tag, then a zero byte, so lists can nest
  // inside lists.
  std::string R = Tag(1);
  for (const std::string& V : Values) R += V;
  return R + '\0';
}
// The name is a short string, followed directly by the value and its tag.
std::string Prop(const std::string& Name, const std::string& Value) { return Short(Name) + Value; }
std::string Props(std::initializer_list<std::string> Properties) {
  std::string R;
  for (const std::string& P : Properties) R += P;
  // A zero byte ends the property list.
  return R + '\0';
}
// A collection item: its index value (or nothing) and its properties.
std::string Item(const std::string& Index, std::initializer_list<std::string> Properties) {
  // An empty Index writes no index value. Otherwise the index value comes first, then tag 1 opens
  // the item's properties; the damaged-forms test refuses an item whose next byte is not that tag.
  return Index + Tag(1) + Props(Properties);
}
std::string Collection(std::initializer_list<std::string> Items) {
  std::string R = Tag(14);
  for (const std::string& I : Items) R += I;
  return R + '\0';
}
// Flags: 1 inherited, 2 child position (Position is then its value), 4 inline.
std::string Object(const std::string& Class, const std::string& Name, const std::string& Properties,
                   std::initializer_list<std::string> Children = {}, int Flags = 0,
                   const std::string& Position = "") {
  // Nonzero flags add one prefix byte, 0xF0 | Flags, before the class name, followed by Position.
  // Position is appended whenever Flags is nonzero, so it must stay empty unless flag 2 is set.
  // For example, flags 1|2|4 with Int8(2) write 0xF7, 0x02, 0x02.
  std::string R = Flags != 0 ? static_cast<char>(0xF0 | Flags) + Position : "";
  // Props already ends the properties with a zero, so the final zero below ends the children.
  R += Short(Class) + Short(Name) + Properties;
  for (const std::string& C : Children) R += C;
  return R + '\0';
}
// A binary form starts with the signature TPF0, which the damaged-forms test requires.
std::string Form(const std::string& Root) { return "TPF0" + Root; }
std::string Resource(const std::string& Name, const std::string& Form) {
  // The header is 0xFF, the two-byte type 10, the name and a zero, two more bytes, and then the
  // form's size in four bytes. For a name of n bytes it is 10 + n bytes long, and the size field
  // starts at byte 3 + n.
  return "\xFF" + LE(10, 2) + Name + '\0' + LE(0x1030, 2) + LE(Form.size(), 4) + Form;
}

// Every value type and the spelling of every value whose storage the plain text would not give.
std::string ValuesForm() {
  // The 300 bytes cycle through a to z, more than a one-byte length can count.
  const std::string Long = [] {
    std::string S;
    for (int I = 0; I < 300; ++I) S += static_cast<char>('a' + I % 26);
    return S;
  }();
  // The Wide properties hold small values in wider types, so the text must record the stored width
  // for a round trip to rebuild the same bytes. WideSurrogates ends in a lone high surrogate after
  // a valid pair.
  const std::string Root = Object(
      "TValues", "Values",
      Props({
          Prop("Int8", Int8(127)),
          Prop("Int8Low", Int8(-128)),
          Prop("Int16", Int16(300)),
          Prop("Int16Low", Int16(-32768)),
          Prop("Int32", Int32(100000)),
          Prop("Int32Low", Int32(-2147483648LL)),
          Prop("Int64", Int64(5000000000LL)),
          Prop("Int64Low", Int64(INT64_MIN)),
          Prop("WideInt16", Int16(5)),
          Prop("WideInt32", Int32(-1)),
          Prop("WideInt64", Int64(7)),
          Prop("Extended", Extended(0xC000000000000000ull, 0x3FFF)),  // 1.5
          Prop("ExtendedTenth", Extended(0xCCCCCCCCCCCCCCCDull, 0x3FFB)),
          Prop("ExtendedNegZero", Extended(0, 0x8000)),
          Prop("ExtendedBig", Extended(0xBC4C79A6D8F3E6E0ull, 0x403C)),
          Prop("ExtendedHuge", Extended(0x8000000000000000ull, 0x43FE)),
          Prop("ExtendedSmall", Extended(0xD1B71758E219652Cull, 0x3FF2)),  // the last plain exponent, -4
          Prop("ExtendedTiny", Extended(0xA7C5AC471B478423ull, 0x3FEE)),   // the first with an exponent
          Prop("ExtendedDenormal", Extended(1, 0)),
          Prop("Single", Single(0.1f)),
          Prop("SingleNegative", Single(-2.5f)),
          Prop("Double", Double(0.1)),
          Prop("Currency", Currency(125000)),
          Prop("CurrencyTiny", Currency(-1)),
          Prop("CurrencyLow", Currency(INT64_MIN)),
          Prop("Date", Date(45000.25)),
          Prop("String", Str("It's\r\ncaf\xE9")),
          Prop("Empty", Str("")),
          Prop("Long", LStr(Long)),
          Prop("ShortLString", LStr("a")),
          Prop("Wide", WStr(u"\u03A9mega")),
          Prop("WideAscii", WStr(u"abc")),
          Prop("WideSurrogates", WStr(std::u16string(u"\U0001F600") + char16_t(0xD800))),
          Prop("Utf8", Utf8("caf\xC3\xA9 \xF0\x9F\x98\x80")),
          Prop("Ident", Ident("alClient")),
          Prop("Dotted.Name", Ident("Form1.Button1")),
          Prop("IdentTrue", Ident("True")),
          Prop("False", Tag(8)),
          Prop("True", Tag(9)),
          Prop("Nil", Tag(13)),
          Prop("Null", Tag(0)),
          Prop("Set", Set({"fsBold", "fsItalic"})),
          Prop("EmptySet", Set({})),
          Prop("List", List({Str("a"), Int8(1), List({Int16(1000), List({})}), Ident("x"),
                             Str(Long.substr(0, 70)), WStr(u"abc")})),
          Prop("EmptyList", List({})),
          Prop("Items", Collection({Item("", {Prop("Caption", Str("first")), Prop("Width", Int8(50))}),
                                    Item(Int8(3), {}), Item(Int32(70000), {Prop("Nested", Collection({}))}),
                                    Item(Int16(1), {Prop("Items", Collection({Item("", {})}))})})),
          Prop("EmptyItems", Collection({})),
          Prop("Data", Binary(std::string("\x00\x01\x7F\x80\xFF", 5) + std::string(35, 'Z'))),
          Prop("NoData", Binary("")),
      }));
  // The resource is named after the class in capitals, which the header test expects when the root
  // class is renamed.
  return Resource("TVALUES", Form(Root));
}

// Object headers: inherited and inline objects, child positions, nesting, an object without a
// name; a bare binary form without a resource header.
std::string InheritedForm() {
  // The root has flag 1. Panel1 is inline with position Int8(1), Sub has all three flags with
  // Int8(2), Sub2 has only a position held in an Int16, and the label has an empty name.
  const std::string Root = Object("TFrame2", "Frame", Props({Prop("Left", Int8(0))}),
                                  {Object("TPanel", "Panel1", Props({Prop("Align", Ident("alTop"))}),
                                          {Object("TButton", "Button1", Props({Prop("Caption", Str("OK"))})),
                                           Object("TSub", "Sub", Props({}), {}, 1 | 2 | 4, Int8(2)),
                                           Object("TSub", "Sub2", Props({}), {}, 2, Int16(1))},
                                          4 | 2, Int8(1)),
                                   Object("TLabel", "", Props({}))},
                                  1);
  // No resource header here: the bytes begin at the signature.
  return Form(Root);
}

// Every line ends in "\n", the last one included, matching the layout of the golden text files.
std::string Join(const std::vector<std::string>& Lines) {
  std::string S;
  for (const std::string& L : Lines) S += L + "\n";
  return S;
}

// The inverse of Join: a final "\n" adds no empty last line, while "a\n\nb" keeps its empty middle
// line.
std::vector<std::string> SplitLines(const std::string& Text) {
  std::vector<std::string> Lines;
  size_t I = 0;
  while (I < Text.size()) {
    size_t J = Text.find('\n', I);
    if (J == std::string::npos) J = Text.size();
    Lines.push_back(Text.substr(I, J - I));
    I = J + 1;
  }
  return Lines;
}

template <class F>
std::string Failure(F&& Convert) {
  // Returns the EFormFileError message, or "" when Convert returns normally. Other exceptions pass
  // through and fail the test.
  try {
    Convert();
  } catch (const EFormFileError& E) {
    return E.what();
  }
  return "";
}

// ---- round trips ----------------------------------------------------------------------------------

TEST(FormFile, FixturesRoundTripExactly) {
  struct TFixture {
    const char* Name;
    std::string Bytes;
  };
  const TFixture Fixtures[] = {{"values", ValuesForm()}, {"inherited", InheritedForm()}};
  // With the same variable that rewrites golden files, the builders' bytes also overwrite the .dfm
  // fixtures before they are compared.
  const bool Update = std::getenv("QUILLO_UPDATE_GOLDEN") != nullptr;
  for (const TFixture& F : Fixtures) {
    SCOPED_TRACE(F.Name);
    const std::string Dfm = DataDir + F.Name + ".dfm";
    // The fixtures on disk are what the builders above make (they also seed the fuzz target).
    if (Update) WriteFileBytes(Dfm, F.Bytes);
    EXPECT_EQ(ReadFileBytes(Dfm), F.Bytes);

    TFormFileFormat Stored;
    // Stored records the input's format, which ObjectTextToResource uses to write back the same
    // kind of file.
    const std::vector<std::string> Text = ObjectResourceToText(F.Bytes, Stored);
    ExpectGolden(DataDir + F.Name + ".txt", Join(Text));
    // Binary -> text -> binary, and the golden text itself -> binary -> text.
    EXPECT_EQ(ObjectTextToResource(Text, Stored), F.Bytes);
    const std::vector<std::string> Golden = SplitLines(ReadFileBytes(DataDir + F.Name + ".txt"));
    EXPECT_EQ(ObjectResourceToText(ObjectTextToResource(Golden, Stored), Stored), Golden);
  }
}

TEST(FormFile, ResourceHeaderIsKeptOrNamedAfterTheNewRootClass) {
  TFormFileFormat Stored;
  // The resource name MYNAME differs from the class, so the round trip below must keep the name
  // that was read.
  const std::string Bytes = Resource("MYNAME", Form(Object("TForm1", "Form1", Props({}))));
  std::vector<std::string> Text = ObjectResourceToText(Bytes, Stored);
  EXPECT_TRUE(Stored.Binary);
  EXPECT_TRUE(Stored.Resource);
  EXPECT_EQ(Stored.RootClass, "TForm1");
  EXPECT_EQ(ObjectTextToResource(Text, Stored), Bytes);
  // Text[0] is the object line; giving it the class TMainForm renames the resource TMAINFORM.
  Text[0] = "object Form1: TMainForm";
  EXPECT_EQ(ObjectTextToResource(Text, Stored),
            Resource("TMAINFORM", Form(Object("TMainForm", "Form1", Props({})))));
  // Without a header the form stays without one.
  const std::string Bare = Form(Object("TForm1", "Form1", Props({})));
  // Reusing Stored shows that each conversion overwrites the format recorded before it.
  Text = ObjectResourceToText(Bare, Stored);
  EXPECT_FALSE(Stored.Resource);
  EXPECT_EQ(ObjectTextToResource(Text, Stored), Bare);
}

TEST(FormFile, TextWrittenByHandReadsAsTheTextFormDoes) {
  // Spacing and line breaks are free, '+' joins strings across lines, '#' takes decimal or '$'
  // hexadecimal codes, '$' numbers are hexadecimal, keywords ignore case, a plain number takes
  // the narrowest integer, and a quoted byte above 127 is a Windows-1252 character.
  const std::vector<std::string> Lines = {
      "OBJECT Form1 : TForm1",   "  Tag=$FF  Left = -1",
      "  Caption = 'a' +",       "     'b'#$43#68",
      "  Hint = 'x'#1000'\x80'", "  Style = [ a , b ]",
      "  Data = { 0a",           "           FF }",
      "  Wide = WString ('x')",  "END",
  };
  // "WString (" with a blank is an identifier and a list: here it fails as a property would.
  EXPECT_EQ(Failure([&] { ObjectTextToBinary(Lines); }), "line 9: 'end' expected but \"(\" found");
  // Drops the WString line, the ninth, so the rest converts.
  std::vector<std::string> Good = Lines;
  Good.erase(Good.begin() + 8);
  // $FF is 255, too large for an Int8, so it becomes an Int16. $43 and 68 are 'C' and 'D', giving
  // "abCD". #1000 is above 255, which makes Hint a wide string, and the quoted 0x80 becomes
  // U+20AC. The binary digits join across the line break into 0x0A 0xFF.
  EXPECT_EQ(ObjectTextToBinary(Good),
            Form(Object("TForm1", "Form1",
                        Props({Prop("Tag", Int16(255)), Prop("Left", Int8(-1)), Prop("Caption", Str("abCD")),
                               Prop("Hint", WStr(u"x\u03E8\u20AC")), Prop("Style", Set({"a", "b"})),
                               Prop("Data", Binary("\x0A\xFF"))}))));
}

// ---- damaged forms --------------------------------------------------------------------------------

TEST(FormFile, DamagedBinaryFormsAreRefusedWithWhatAndWhere) {
  const std::string Head = "TPF0" + Short("TForm") + Short("F");  // properties start at byte 12
  // One zero ends the property list and one ends the children, so only the given property is
  // damaged.
  auto With = [&](const std::string& Property) { return Head + Property + '\0' + '\0'; };
  // The list tags start at byte 9, after 4 bytes of signature and three short strings; the failure
  // at byte 264 falls on the 256th tag.
  std::string Deep = "TPF0" + Short("T") + Short("") + Short("X");
  for (int I = 0; I < 300; ++I) Deep += Tag(1);
  // This form is 18 bytes: the name X at 12, its value's tag at 14, the value at 15, then two
  // zeros. Cutting three bytes leaves 15, and two extra bytes start at 18.
  const std::string Good = Form(Object("TForm", "F", Props({Prop("X", Int8(1))})));
  struct TCase {
    const char* What;
    std::string Bytes;
    std::string Message;
  };
  // Each message points where the bad part starts: property values at 14, property names at 12,
  // object flags at 4, and the header's type and size fields at 1 and 7.
  const TCase Cases[] = {
      {"truncated", Good.substr(0, Good.size() - 3), "the form ends too early (at byte 15)"},
      {"bad tag", With(Prop("X", Tag(42))), "unknown value type 42 (at byte 14)"},
      {"string past the end",
       With(Prop("X", Tag(6) + "\xC8"
                               "abc")),
       "a string of 200 bytes runs past the end of the form (at byte 14)"},
      {"huge long string", With(Prop("X", Tag(12) + LE(0xFFFFFFF0u, 4))),
       "a string of 4294967280 bytes runs past the end of the form (at byte 14)"},
      {"huge wide string", With(Prop("X", Tag(18) + LE(0x7FFFFFFF, 4))),
       "a wide string of 2147483647 characters runs past the end of the form (at byte 14)"},
      {"huge binary data", With(Prop("X", Tag(10) + LE(0xFFFFFFFFu, 4))),
       "binary data of 4294967295 bytes runs past the end of the form (at byte 14)"},
      {"nesting too deep", Deep,
       "objects, lists and collections are nested more than 256 deep (at byte 264)"},
      {"no signature", "TPF1" + Good.substr(4),
       "the signature TPF0 that begins a binary form is missing (at byte 0)"},
      {"data after the form", Good + "xy", "2 bytes follow the end of the form (at byte 18)"},
      {"not a form resource", "\xFF" + LE(12, 2) + Good,
       "the resource is of type 12, not a form (type 10) (at byte 1)"},
      {"header size wrong", Resource("F", Good) + "!",
       "the resource header gives the form 18 bytes, but 19 follow it (at byte 7)"},
      {"unnamed resource", "\xFF" + LE(10, 2) + "NAME", "the resource name has no end (at byte 3)"},
      {"bad property name", With(Prop("a b", Int8(1))),
       "the property name \"a b\" is not a name (at byte 12)"},
      {"keyword as a property", With(Prop("end", Int8(1))),
       "a property named \"end\" would read as a keyword (at byte 12)"},
      {"not a number", With(Prop("X", Extended(0xC000000000000000ull, 0x7FFF))),
       "an extended value that is not a finite number (at byte 14)"},
      {"unnormal extended", With(Prop("X", Extended(0x4000000000000000ull, 0x3FFF))),
       "an extended value that is not a finite number (at byte 14)"},
      {"bad UTF-8", With(Prop("X", Utf8("\xC3("))), "a UTF-8 string that is not valid UTF-8 (at byte 14)"},
      {"unknown flags", "TPF0\xF8" + Good.substr(4), "an object has unknown flags (8) (at byte 4)"},
      {"item without properties", With(Prop("X", Tag(14) + Int8(1) + Int8(2))),
       "a collection item does not begin with its property list (at byte 17)"},
      {"wide position", "TPF0\xF2" + Int64(1) + Good.substr(4),
       "an object's position is not an integer of up to "
       "32 bits (at byte 5)"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // Each case gets a fresh Stored, so no case's format carries into the next.
    TFormFileFormat Stored;
    EXPECT_EQ(Failure([&] { ObjectResourceToText(C.Bytes, Stored); }), C.Message);
  }
}

TEST(FormFile, TextErrorsNameTheLine) {
  auto In = [](const std::string& Property) {
    return std::vector<std::string>{"object A: TA", "  " + Property, "end"};
  };
  std::string Deep = "X = ";
  for (int I = 0; I < 300; ++I) Deep += "(";
  struct TCase {
    std::vector<std::string> Lines;
    std::string Message;
  };
  // Names that are too long appear in messages cut to 40 characters plus "...". The class "T"
  // followed by 240 x's shows as "T", 39 x's and "...", and the 256 P's show as 40 P's.
  const TCase Cases[] = {
      {{}, "line 1: the text holds no form"},
      {{"object A: TA", "  Left = 1"}, "line 2: 'end' expected but the end of the text found"},
      {{"object A: TA", "end", "more"}, "line 3: \"more\" follows the end of the form"},
      {{"A: TA", "end"}, "line 1: 'object', 'inherited' or 'inline' expected but \"A\" found"},
      {In("Caption = 'abc"), "line 2: a string is not closed on its line"},
      {In("Left 10"), "line 2: '=' expected after \"Left\" but \"10\" found"},
      {In("Left = 99999999999999999999"), "line 2: \"99999999999999999999\" is out of range"},
      {In("Left = Int8(300)"), "line 2: \"300\" is out of range"},
      {In("Left = 1.5E99999"), "line 2: \"1.5E99999\" is out of range"},
      {In("Left = 12abc"), "line 2: \"12a\" is not a number"},
      {In("Left = Foo(1)"), "line 2: \"Foo\" is not a type of value"},
      {In("Left = %"), "line 2: the character '%' does not belong here"},
      {In("Text = #1114112"), "line 2: #1114112 is beyond the last character code"},
      {In("Text = UTF8String(#55296)"), "line 2: #55296 is a surrogate, which UTF-8 cannot hold"},
      {In("Text = LString(#300)"), "line 2: #300 does not fit in an 8-bit string"},
      {In("Data = {0A1}"), "line 2: binary data has an odd number of hexadecimal digits"},
      {In("Data = {0G}"), "line 2: 'G' is not a hexadecimal digit of binary data"},
      {{"object A: TA", "  Data = {0A"}, "line 2: binary data is not closed by '}'"},
      {In("Items = (Null)"), "line 2: Null cannot be an item of a list"},
      {In("Style = [a, 1]"), "line 2: a set element expected but \"1\" found"},
      {In("Items = <item Left = 1>"), "line 2: 'end' expected but \">\" found"},
      {In("Items = <item [1.5] end>"),
       "line 2: a collection item's index must be an integer of up to 32 bits"},
      {In(Deep), "line 2: objects, lists and collections are nested more than 256 deep"},
      {{"object A: T" + std::string(240, 'x'), "end"},
       "line 1: the class name \"T" + std::string(39, 'x') + "...\" is too long (239 characters at most)"},
      {In(std::string(256, 'P') + " = 1"),
       "line 2: the property name \"" + std::string(40, 'P') + "...\" is longer than 255 characters"},
  };
  for (const TCase& C : Cases) {
    // The trace shows the property line, or the only line, of the failing case.
    SCOPED_TRACE(C.Lines.empty() ? "" : C.Lines.size() > 1 ? C.Lines[1] : C.Lines[0]);
    EXPECT_EQ(Failure([&] { ObjectTextToBinary(C.Lines); }), C.Message);
  }
}

// ---- the file routines ----------------------------------------------------------------------------

TEST(FormFile, LoadReadsTextAsItIsAndBinaryAsText) {
  TTempDir Dir;
  TStringList Lines;
  bool WasText = false;
  TFormFileFormat Stored;
  // The text file comes back byte for byte with its CR LF line ends, and WasText reports that it
  // was text.
  WriteFileBytes(Dir.File("text.dfm"), "object A: TA\r\n  Left = $10\r\nend\r\n");
  LoadFormFile(Dir.File("text.dfm"), Lines, WasText, &Stored);
  EXPECT_TRUE(WasText);
  EXPECT_FALSE(Stored.Binary);
  EXPECT_EQ(Lines.Text(), "object A: TA\r\n  Left = $10\r\nend\r\n");

  // The bare binary form loads as text equal to the inherited golden file, and Stored records it
  // as binary without a resource header.
  WriteFileBytes(Dir.File("binary.dfm"), InheritedForm());
  LoadFormFile(Dir.File("binary.dfm"), Lines, WasText, &Stored);
  EXPECT_FALSE(WasText);
  EXPECT_TRUE(Stored.Binary);
  EXPECT_FALSE(Stored.Resource);
  std::vector<std::string> Shown;
  for (int I = 0; I < Lines.Count(); ++I) Shown.push_back(Lines[I]);
  EXPECT_EQ(Join(Shown), ReadFileBytes(DataDir + "inherited.txt"));
}

TEST(FormFile, LoadRefusesWhatItCannotShowAndKeepsTheLines) {
  TTempDir Dir;
  const std::string Name = Dir.File("damaged.dfm");
  const std::string Good = ValuesForm();
  TStringList Lines;
  Lines.Add("kept");
  bool WasText = true;
  struct TCase {
    std::string Bytes;
    std::string Why;
  };
  const TCase Cases[] = {
      {Good.substr(0, Good.size() / 2),
       Format("the resource header gives the form %zu bytes, but %zu follow it (at byte 13)",
              Good.size() - 17, Good.size() / 2 - 17)},
      {"garbage", "the signature TPF0 that begins a binary form is missing (at byte 0)"},
  };
  for (const TCase& C : Cases) {
    WriteFileBytes(Name, C.Bytes);
    EXPECT_EQ(Failure([&] { LoadFormFile(Name, Lines, WasText); }),
              "The form file \"" + Name + "\" cannot be read: " + C.Why);
    // A refused load must leave the earlier contents of Lines in place.
    ASSERT_EQ(Lines.Count(), 1);
    EXPECT_EQ(Lines[0], "kept");
  }
}

TEST(FormFile, SaveWritesTheBinaryFormOrNothing) {
  TTempDir Dir;
  const std::string Name = Dir.File("form.dfm");
  WriteFileBytes(Name, ValuesForm());
  TStringList Lines;
  bool WasText;
  TFormFileFormat Stored;
  LoadFormFile(Name, Lines, WasText, &Stored);
  // Saving the loaded text with the stored format must reproduce the original bytes exactly.
  SaveFormFile(Lines, Name, Stored);
  EXPECT_EQ(ReadFileBytes(Name), ValuesForm());

  Lines.Insert(1, "  Left = 'unclosed");
  EXPECT_EQ(Failure([&] { SaveFormFile(Lines, Name, Stored); }),
            "Cannot save " + Name + ": line 2: a string is not closed on its line");
  // The failed save leaves the file as it was, and leaves no other file behind in the directory.
  EXPECT_EQ(ReadFileBytes(Name), ValuesForm());
  EXPECT_EQ(ListDir(Dir.Path()), "form.dfm");
}

TEST(FormFile, KindFollowsTheFirstBytes) {
  // Only the first bytes decide. 0xFF followed by 0x0A marks a resource, and all four bytes of
  // TPF0 are needed for a binary form. Leading whitespace such as a tab, VT, a blank or CR LF, or
  // a keyword in any case, marks text. A lone "\n", "{" or "end" marks no form.
  EXPECT_EQ(FormFileKind(""), fkNotAForm);
  EXPECT_EQ(FormFileKind("\xFF\x0A"), fkResource);
  EXPECT_EQ(FormFileKind("TPF0"), fkBinary);
  EXPECT_EQ(FormFileKind("TPF"), fkNotAForm);
  for (const char* Text : {"\tobject", "\x0B", "\r\n", " ", "Inherited", "Object", "inline", "object"})
    EXPECT_EQ(FormFileKind(Text), fkText) << Text;
  for (const char* Other : {"\n", "{", "end", "x"}) EXPECT_EQ(FormFileKind(Other), fkNotAForm) << Other;
}

}  // namespace
