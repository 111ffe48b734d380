/*
 * Exercises the hex editor's model through the HexViewTest fixture, which supplies the editor H,
 * its host and driver, a temporary folder and helpers such as Load and Counting. Edits land in a
 * working copy, so the file on disk keeps its bytes. Row and column counts follow from the data
 * size and BytesPerLine. Further tests cover translation between bytes and shown or typed
 * characters, the read cache as painting sees it, change marks, deletion, posted notifications and
 * 64-bit cell arithmetic. Cases inside one test share H, so settings from one case carry into the
 * next.
 */
#include <sys/stat.h>

#include <string>
#include <vector>

#include "HexFixture.h"
#include "runtime/CodePage.h"

namespace {
// Counts notifications; Changed has the single TObject* parameter that TNotifyEvent::Of binds to
// this object.
struct TCounter : TObject {
  int Count = 0;
  void Changed(TObject*) { ++Count; }
};

}  // namespace

using HexModel = HexViewTest;

TEST_F(HexModel, LoadingSizesRowsAndState) {
  struct TCase {
    size_t Size;
    int BytesPerLine;
    int64_t Rows;
  };
  TCounter Events;
  H.OnStateChanged = TNotifyEvent::Of<&TCounter::Changed>(&Events);
  for (const TCase& C :
       std::vector<TCase>{{0, 16, 1}, {1, 16, 1}, {16, 16, 1}, {17, 16, 2}, {17, 1, 17}, {17, 256, 1}}) {
    SCOPED_TRACE(std::to_string(C.Size) + " bytes at " + std::to_string(C.BytesPerLine));
    H.SetBytesPerLine(C.BytesPerLine);
    const int Before = Events.Count;
    Load(Counting(C.Size));
    EXPECT_EQ(Events.Count, Before + 1);  // at once, not posted
    EXPECT_EQ(H.DataSize(), static_cast<int64_t>(C.Size));
    EXPECT_EQ(H.RowCount(), C.Rows);
    EXPECT_EQ(H.ColCount(), 3 * C.BytesPerLine + 3);
    EXPECT_EQ(H.FixedCols(), 2);
    EXPECT_EQ(H.FileName(), Data);
    EXPECT_FALSE(H.Modified());
    EXPECT_FALSE(H.IsReadOnlyFile());
    // Column 2 is the first nibble of byte 0, just past the offset and marker columns.
    EXPECT_EQ(H.CaretOffset(), 0);
    EXPECT_EQ(H.Col(), 2);
    // Asking for 1000 bytes returns only what the data holds.
    EXPECT_EQ(H.ReadBlock(0, 1000), Counting(C.Size));
  }

  // A file without write permission is read-only; its working copy is still writable.
  WriteFileBytes(Temp.Dir().File("ro.bin"), "abc");
  chmod(Temp.Dir().File("ro.bin").c_str(), 0444);
  ASSERT_TRUE(H.LoadFromFile(Temp.Dir().File("ro.bin")));
  EXPECT_TRUE(H.IsReadOnlyFile());
  // ChangeByte takes the old value, the new value and the offset.
  H.ChangeByte('a', 'z', 0);
  EXPECT_EQ(H.ReadBlock(0, 3), "zbc");
  EXPECT_EQ(ReadFileBytes(Temp.Dir().File("ro.bin")), "abc");

  // Neither a missing file nor a folder changes what is shown.
  EXPECT_FALSE(H.LoadFromFile(Temp.Dir().File("missing.bin")));
  // A folder fails like a missing file, and the previous document and name stay.
  EXPECT_FALSE(H.LoadFromFile(Temp.Dir().Path()));
  EXPECT_EQ(H.ReadBlock(0, 3), "zbc");
  EXPECT_EQ(H.FileName(), Temp.Dir().File("ro.bin"));
}

TEST_F(HexModel, FreshViewAndNewDocument) {
  // With no parent there is no window, and the name reads "---".
  THexEditor Fresh(nullptr);
  EXPECT_EQ(Fresh.FileName(), "---");
  EXPECT_EQ(H.FileName(), "Untitled");  // its window exists
  Load("abc");
  // NewDocument empties the data and reports it read-only; one empty row remains.
  H.NewDocument("Other");
  EXPECT_EQ(H.FileName(), "Other");
  EXPECT_EQ(H.DataSize(), 0);
  EXPECT_TRUE(H.IsReadOnlyFile());
  EXPECT_EQ(H.RowCount(), 1);
}

TEST_F(HexModel, BytesPerLineAndBytesPerColumnLimits) {
  Load(Counting(40));
  // With 16 per line, column 2 + 2 * 5 on row 1 is byte 16 + 5 = 21.
  H.MoveColRow(2 + 2 * 5, 1, true, true);  // byte 21
  ASSERT_EQ(H.CaretOffset(), 21);
  for (int Bad : {0, 257, -1}) {
    try {
      H.SetBytesPerLine(Bad);
      FAIL() << Bad;
    } catch (const EHexEditorError& E) {
      EXPECT_STREQ(E.what(), "Invalid BytesPerLine argument");
    }
  }
  EXPECT_EQ(H.BytesPerLine(), 16);
  // At 4 per line, byte 21 is on row 21 / 4 = 5, and 40 bytes need 10 rows.
  H.SetBytesPerLine(4);
  EXPECT_EQ(H.CaretOffset(), 21);  // the byte under the caret stays under it
  EXPECT_EQ(H.Row(), 5);
  EXPECT_EQ(H.RowCount(), 10);
  EXPECT_THROW(H.SetBytesPerColumn(0), EHexEditorError);
  EXPECT_EQ(H.BytesPerColumn(), 2);
}

TEST_F(HexModel, TranslationTables) {
  struct TShow {
    TTranslationType T;
    uint8_t Byte;
    char32_t Shown;
  };
  for (const TShow& C : std::vector<TShow>{
           {ttAnsi, 0x41, U'A'},
           {ttAnsi, 0x09, U'.'},
           {ttAnsi, 0x1F, U'.'},
           {ttAnsi, 0x20, U' '},
           {ttAnsi, 0xE9, U'é'},
           // Masking takes the characters below 32 only.
           {ttAnsi, 0x7F, U'\x7F'},
           {ttAnsi, 0x81, U'\x81'},
           {ttAnsi, 0xA0, U'\xA0'},
           {ttDos8, 0x82, U'é'},
           {ttDos8, 0xB0, U'░'},
           {ttASCII, 0x82, U'.'},
           {ttASCII, 0x41, U'A'},
           {ttMac, 0x41, U'A'},
           {ttMac, 0x80, U'Ä'},
           {ttMac, 0xA5, U'€'},
           {ttEBCDIC, 0xC1, U'A'},
           {ttEBCDIC, 0x00, U'.'},
           {ttEBCDIC, 0x40, U' '},
           {ttEBCDIC, 0x4F, U'þ'},
           {ttEBCDIC, 0xF9, U'9'},
       }) {
    H.SetTranslation(C.T);
    EXPECT_EQ(H.ByteToDisplayChar(C.Byte), C.Shown) << C.T << " " << int(C.Byte);
  }
  H.SetTranslation(ttAnsi);
  H.SetMaskWhiteSpaces(false);
  // With masking off, a tab shows as itself. The mask character is set back to '.' afterwards so
  // later cases see it.
  EXPECT_EQ(H.ByteToDisplayChar(0x09), U'\t');
  H.SetMaskWhiteSpaces(true);
  H.SetMaskChar('*');
  EXPECT_EQ(H.ByteToDisplayChar(0x09), U'*');
  H.SetMaskChar('.');

  struct TType {
    TTranslationType T;
    uint8_t Typed;
    uint8_t Byte;  // 0: refused
  };
  for (const TType& C : std::vector<TType>{
           {ttAnsi, 'a', 'a'},
           {ttAnsi, 9, 0},
           {ttAnsi, 0xE9, 0xE9},
           {ttDos8, 0xE9, 0x82},
           {ttDos8, 0x80, 0},
           {ttDos8, 9, 0},
           {ttASCII, 'a', 'a'},
           {ttASCII, 0xE9, 0},
           {ttMac, 0x80, 0xA5},
           {ttMac, 9, 0},
           {ttMac, 'z', 'z'},
           {ttEBCDIC, 'A', 0xC1},
           {ttEBCDIC, '&', 0x50},
           {ttEBCDIC, 0xFE, 0x4F},
           {ttEBCDIC, '[', 0},
           {ttEBCDIC, ' ', 0x40},
       }) {
    H.SetTranslation(C.T);
    // Typed values are ANSI characters, the code page the round trip below uses to turn shown
    // characters into keys. A tab is refused by the Ansi, Dos8 and Mac tables.
    EXPECT_EQ(H.TypedCharToByte(C.Typed), C.Byte) << C.T << " " << int(C.Typed);
  }

  // Typing a shown character gives its byte back: the Mac table is one-to-one, and every EBCDIC
  // byte that shows a character types back, but for the second of the two "&".
  H.SetMaskWhiteSpaces(false);
  for (TTranslationType T : {ttMac, ttEBCDIC}) {
    H.SetTranslation(T);
    int Shown = 0;
    // The Mac loop checks only the upper half, and all 128 of those bytes must count.
    for (int B = T == ttMac ? 128 : 0; B < 256; ++B) {
      const char32_t U = H.ByteToDisplayChar(static_cast<uint8_t>(B));
      // EBCDIC bytes shown as the mask '.' have nothing to type and are skipped, except 0x4B,
      // which must type back to itself.
      if (T == ttEBCDIC && U == U'.' && B != 0x4B) continue;
      ++Shown;
      const int Ansi = CodePage1252().FromUnicode(U);
      ASSERT_GE(Ansi, 0) << B;
      EXPECT_EQ(H.TypedCharToByte(static_cast<uint8_t>(Ansi)), B == 0x51 ? 0x50 : B) << T << " " << B;
    }
    EXPECT_EQ(Shown, T == ttMac ? 128 : 92);
  }
}

TEST_F(HexModel, ReadCacheFollowsThePaintedRowsAcrossItsWindow) {
  // 200 KiB in which every row differs from its neighbours and from rows 64 KiB away.
  std::string Bytes(200 * 1024, '\0');
  for (size_t I = 0; I < Bytes.size(); ++I) Bytes[I] = static_cast<char>((I * 7 + I / 256) & 0xFF);
  Load(Bytes);
  // Two digits per byte and a space after every second byte but the last give 32 digits plus 7
  // spaces, which is 39 characters.
  auto Expected = [&](int64_t Row) {
    std::string S;
    for (int K = 0; K < 16; ++K) {
      const size_t Off = static_cast<size_t>(Row * 16 + K);
      S += IntToHex(static_cast<uint8_t>(Bytes[Off]), 2);
      if (K % 2 == 1 && K < 15) S += ' ';
    }
    return S;
  };
  // Forwards over the first window's end, a jump back before its start, and the file's last rows.
  for (int64_t Top :
       {int64_t{0}, int64_t{4090}, int64_t{4095}, int64_t{6140}, int64_t{2000}, int64_t{12791}}) {
    SCOPED_TRACE(Top);
    H.SetTopRow(Top);
    const TCellView V = View(Driver->PaintAll(), 80);
    const int Shown = static_cast<int>(std::min<int64_t>(9, H.RowCount() - Top));
    std::vector<std::string> Want;
    for (int R = 0; R < Shown; ++R) Want.push_back(Expected(Top + R));
    std::vector<std::string> Got;
    const auto Text = V.TextRows();
    // Offsets up to 0x31FF0 take "0x", five digits and ":", which is 8 characters. The marker
    // column takes one more, so hex starts at character 9.
    for (int R = 0; R < Shown; ++R) Got.push_back(Text[static_cast<size_t>(R)].substr(9, 39));
    EXPECT_EQ(Got, Want);
  }
  // A byte written where the cache holds the file shows at once.
  H.SetTopRow(0);
  // Painting first brings byte 17 into the cache before it is changed.
  Driver->PaintAll();
  H.ChangeByte(static_cast<uint8_t>(Bytes[17]), 0xEE, 17);
  // Byte 17 is byte 1 of row 1, so its digits start at character 9 + 2 = 11.
  EXPECT_EQ(View(Driver->PaintAll(), 80).TextRows()[1].substr(11, 2), "EE");
}

TEST_F(HexModel, ChangesModifiedAndChangedBytes) {
  Load(Counting(40));
  H.ChangeByte(5, 5, 5);  // the same value: no change at all
  EXPECT_FALSE(H.Modified());
  H.ChangeByte(5, 0x55, 5);
  H.ChangeByte(6, 0x66, 6);
  EXPECT_TRUE(H.Modified());
  EXPECT_TRUE(H.ByteChanged(5));
  EXPECT_TRUE(H.ByteChanged(6));
  EXPECT_FALSE(H.ByteChanged(7));
  EXPECT_EQ(H.ReadByte(5), 0x55);
  EXPECT_EQ(ReadFileBytes(Data), Counting(40));  // the file itself is never touched
  // Setting Modified keeps the change marks; clearing it drops them, but the edited bytes stay.
  H.SetModified(true);
  EXPECT_TRUE(H.ByteChanged(5));
  H.SetModified(false);
  EXPECT_FALSE(H.ByteChanged(5));
  EXPECT_EQ(H.ReadByte(5), 0x55);

  // Outside the data: reads give nothing, writes are refused.
  EXPECT_EQ(H.ReadByte(40), 0);
  // A read past the end is cut to the 2 bytes left. Writes must lie wholly inside the data, so
  // byte 40 and two bytes at 39 both throw.
  EXPECT_EQ(H.ReadBlock(38, 10).size(), 2u);
  EXPECT_THROW(H.WriteByte(40, 1), EHexEditorError);
  EXPECT_THROW(H.WriteBlock(39, "ab"), EHexEditorError);
}

TEST_F(HexModel, DeleteRange) {
  struct TCase {
    const char* Name;
    int64_t From, To;  // the selection, or -1: the byte under the caret (byte 10)
    bool NoSizeChange;
    int64_t Size, Caret;
    std::string Head;  // the first bytes after it
  };
  for (const TCase& C : std::vector<TCase>{
           {"caret byte", -1, -1, false, 39, 10, std::string("\x08\x09\x0B\x0C", 4)},
           {"selection", 9, 12, false, 36, 9, std::string("\x07\x08\x0D\x0E", 4)},
           {"to the end", 30, 39, false, 30, 29, std::string("\x1C\x1D", 2)},
           {"no size change", 9, 12, true, 40, 12, std::string("\x07\x08\x09\x0A", 4)},
       }) {
    SCOPED_TRACE(C.Name);
    // NoSizeChange is set before Load and survives the reload.
    H.SetNoSizeChange(C.NoSizeChange);
    Load(Counting(40));
    H.ChangeByte(20, 0xAA, 20);
    H.MoveColRow(2 + 2 * 10, 0, true, true);
    if (C.From >= 0) {
      H.MoveColRow(2 + 2 * static_cast<int>(C.From % 16), C.From / 16, true, true);
      uint16_t Shift = VK_SHIFT;
      // Shift goes to the editor first, so the selection anchors at byte From. Each byte then
      // takes two Right presses, one per nibble, so 9 to 12 needs six presses with an inclusive
      // end.
      H.KeyDown(Shift, TShiftState{ssShift});
      for (int64_t I = C.From; I < C.To; ++I)
        Driver->Key(VK_RIGHT, TShiftState{ssShift}), Driver->Key(VK_RIGHT, TShiftState{ssShift});
      ASSERT_EQ(H.SelStart(), C.From);
      ASSERT_EQ(H.SelEnd(), C.To);
    }
    H.DeleteRange();
    EXPECT_EQ(H.DataSize(), C.Size);
    EXPECT_EQ(H.CaretOffset(), C.Caret);
    EXPECT_EQ(H.SelectionLength(), C.NoSizeChange ? 4 : 0);
    const int64_t Start = C.From >= 0 ? C.From : 10;
    // The selection is inclusive, so 9..12 removes 4 bytes. 30..39 removes 10, leaving 30 bytes
    // with the caret on the new last byte, 29.
    const int64_t Gone = C.NoSizeChange ? 0 : (C.From >= 0 ? C.To - C.From + 1 : 1);
    // Reading from two bytes before Start shows the bytes that close the gap, such as 07 08 then
    // 0D 0E after removing 9..12.
    EXPECT_EQ(H.ReadBlock(Start - 2, static_cast<int64_t>(C.Head.size())), C.Head);
    // The changed mark of byte 20 moves with it.
    if (20 >= Start + Gone) EXPECT_TRUE(H.ByteChanged(20 - Gone));
  }
}

TEST_F(HexModel, StateChangesArePostedAndSafeAfterTheViewGoes) {
  Load(Counting(40));
  TCounter Events;
  H.OnStateChanged = TNotifyEvent::Of<&TCounter::Changed>(&Events);
  Driver->Key(VK_RIGHT);
  Driver->Key(VK_RIGHT);
  // Two caret moves queue one notification, delivered only when the host pumps.
  EXPECT_EQ(Events.Count, 0);
  Host.Pump();
  EXPECT_EQ(Events.Count, 1);
  H.SetAllowInsertMode(true);
  Host.Pump();
  EXPECT_EQ(Events.Count, 2);

  // A notification still queued when its view is destroyed finds nobody.
  auto Gone = std::make_unique<THexEditor>(nullptr);
  // A separate host keeps the message queued after the view is destroyed.
  TFakeWindowHost OtherHost({640, 198});
  {
    THostDriver Other(*Gone, OtherHost, G);
    Gone->OnStateChanged = TNotifyEvent::Of<&TCounter::Changed>(&Events);
    Other.Key(VK_RIGHT);
  }
  Gone.reset();
  // The pump still delivers one message, but the count stays at 2.
  EXPECT_EQ(OtherHost.Pump(), 1);
  EXPECT_EQ(Events.Count, 2);
}

TEST_F(HexModel, CellsAndOffsetsIn64Bits) {
  struct TCase {
    int Col;
    int64_t Row;
    int64_t Byte;
    bool CharPane;
    int Twin;
  };
  const int64_t Far = int64_t{5} << 40;  // 5 TiB in: rows beyond what an int counts
  // Character columns start at 35, so byte k of a row has hex column 2 + 2k and twin 35 + k. For
  // example, column 13 is byte 5 with twin 40.
  for (const TCase& C :
       std::vector<TCase>{{2, 0, 0, false, 35},
                          {3, 0, 0, false, 35},
                          {33, 1, 31, false, 50},
                          {35, 2, 32, true, 2},
                          {50, 2, 47, true, 32},
                          {0, 3, 47, false, 34},  // fixed columns count as byte 0 of their row, less 1
                          {13, Far / 16, Far + 5, false, 40}}) {
    bool CharPane = !C.CharPane;
    EXPECT_EQ(H.ByteAtCell(C.Col, C.Row, &CharPane), C.Byte) << C.Col;
    EXPECT_EQ(CharPane, C.CharPane);
    EXPECT_EQ(H.TwinColumn(C.Col), C.Twin) << C.Col;
    if (C.Col < 2) continue;
    int Col;
    int64_t Row;
    H.CellOfByte(C.Byte, C.CharPane, Col, Row);
    EXPECT_EQ(Row, C.Row);
    // In the hex pane, CellOfByte returns the first nibble's column, so column 33 maps back to 32.
    EXPECT_EQ(Col, C.CharPane ? C.Col : C.Col - (C.Col - 2) % 2);
  }
  int Col;
  int64_t Row;
  H.CellOfByte(-1, true, Col, Row);
  EXPECT_EQ(Col, 2);
  EXPECT_EQ(Row, 0);
  // 5 << 40 prints as 0x50000000000.
  EXPECT_EQ(H.RowOffsetText(Far), "0x50000000000:");

  // The vertical bar scales when the rows outgrow its range, and finds the same rows again.
  H.SetRowCount(int64_t{3} << 32);
  const TScrollInfo& V = Host.ScrollBar(sbVertical).Info;
  // 3 * 2^32 rows exceed the bar, whose range is capped at 2^30 plus the 9-row page less one.
  EXPECT_EQ(V.Max, (1 << 30) + 9 - 1);
  H.Scroll(sbVertical, scTrack, 1 << 29);
  // Tracking to 2^29, half the range, puts the top row near half of the 3 * 2^32 - 9 scrollable
  // rows.
  EXPECT_NEAR(static_cast<double>(H.TopRow()), static_cast<double>((int64_t{3} << 32) - 9) / 2, 8.0);
  EXPECT_EQ(Host.ScrollBar(sbVertical).Info.Pos, 1 << 29);
  // Without data the offset is "0x0:", four characters. With the marker column, that puts column 2
  // five cells in, at x 50.
  EXPECT_EQ(H.CellRect(2, H.TopRow() + 1), Bounds(50, RH, W, RH));  // no data: a 4-character offset
}
