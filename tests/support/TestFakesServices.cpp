// Scripted dialogs and the other service fakes: a prompt nobody expected must fail the test, and the
// answers must come back in the order written.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <set>

#include "FakeServices.h"

namespace {

TEST(ScriptedDialogs, AnswersInOrderAndKeepsWhatWasShown) {
  TScriptedDialogs D;
  D.ExpectMessage("Save changes to a.c?", mtConfirmation, {mbYes, mbNo, mbCancel}, mrNo)
      .ExpectInput("Pass phrase:", AnsiString("secret"), true)
      .ExpectInput("Again:", std::nullopt)
      .ExpectSaveFile("b.c", 2)
      .ExpectException("Cannot open file");

  EXPECT_EQ(D.MessageDlg("Save changes to a.c?", mtConfirmation, {mbYes, mbNo, mbCancel}), mrNo);
  AnsiString Phrase;
  EXPECT_TRUE(D.InputQuery("Encrypt", "Pass phrase:", Phrase, true));
  EXPECT_EQ(Phrase, "secret");
  AnsiString Again = "kept";
  EXPECT_FALSE(D.InputQuery("Encrypt", "Again:", Again));
  EXPECT_EQ(Again, "kept");  // a cancelled box leaves the value alone
  TFileDialogOptions Settings;
  Settings.Title = "Save As";
  Settings.Filter = "C files|*.c";
  const auto Saved = D.SaveFile(Settings);
  ASSERT_TRUE(Saved);
  EXPECT_EQ(Saved->Files, std::vector<std::string>{"b.c"});
  EXPECT_EQ(Saved->FilterIndex, 2);
  EXPECT_EQ(D.FileDialogSettings().at(0).Filter, "C files|*.c");
  D.ShowException("Cannot open file");

  EXPECT_TRUE(D.UsedUp());
  EXPECT_EQ(D.Shown(), (std::vector<std::string>{"Save changes to a.c?", "Pass phrase:", "Again:", "Save As",
                                                 "Cannot open file"}));
  EXPECT_EQ(D.Log().front(), "MessageDlg mtConfirmation [mbYes,mbNo,mbCancel] Save changes to a.c? -> mrNo");
}

TEST(ScriptedDialogs, FailsOnWhatTheScriptDidNotSay) {
  // A prompt with nothing expected.
  EXPECT_NONFATAL_FAILURE(
      {
        TScriptedDialogs D;
        EXPECT_EQ(D.MessageDlg("Replace this occurrence?", mtConfirmation, {mbYes, mbNo}), mrCancel);
      },
      "unexpected message box: \"Replace this occurrence?\"");
  // Another kind of dialog than the next one expected: the expectation stays.
  EXPECT_NONFATAL_FAILURE(
      {
        TScriptedDialogs D;
        D.ExpectMessage("Done", mrOk);
        AnsiString V;
        EXPECT_FALSE(D.InputQuery("Go to", "Line number:", V));
        EXPECT_EQ(D.Remaining(), 1u);
        D.Clear();
      },
      "unexpected input box: \"Line number:\"");
  // The right kind with other details: reported, and the scripted answer given.
  EXPECT_NONFATAL_FAILURE(
      {
        TScriptedDialogs D;
        D.ExpectMessage("Delete?", mtWarning, {mbYes, mbNo}, mrYes);
        EXPECT_EQ(D.MessageDlg("Delete?", mtConfirmation, {mbYes, mbNo}), mrYes);
      },
      "of type mtConfirmation, expected mtWarning");
  // An expectation never met.
  EXPECT_NONFATAL_FAILURE(
      {
        TScriptedDialogs D;
        D.ExpectException("Disk full");
      },
      "error box \"Disk full\"");
}

TEST(FakeClipboard, FailsOnceWhenToldAndKeepsItsContents) {
  TFakeClipboard C;
  const unsigned Block = C.RegisterFormat("Block type");
  EXPECT_EQ(C.RegisterFormat("Block type"), Block);
  C.Set("one", Block, "\x01\x02");
  C.FailNextSet();
  try {
    C.Set("two");
    ADD_FAILURE() << "no exception";
  } catch (const EClipboardException& E) {
    EXPECT_EQ(E.Message(), "Clipboard copy operation failed");
  }
  EXPECT_EQ(C.Text(), "one");
  EXPECT_EQ(C.Data(Block), "\x01\x02");
  C.Set("three");
  EXPECT_EQ(C.Text(), "three");
  EXPECT_FALSE(C.HasFormat(Block));  // setting empties the clipboard first
  EXPECT_EQ(C.SetCount(), 2);
}

TEST(FakeServices, InstallForOneTestAndPutBackAfterwards) {
  const TPlatformServices Before = PlatformServices();
  TClipboardService* const ClipboardBefore = &Clipboard();
  {
    TFakeServices F;
    EXPECT_EQ(PlatformServices().Dialogs, &F.Dialogs);
    EXPECT_EQ(&Clipboard(), &F.Clipboard);
    EXPECT_EQ(PlatformServices().SystemInfo->NewGuidText(), "{01234567-89AB-CDEF-0123-456789ABCDEF}");
    std::set<std::string> Dates;
    for (auto Format : {TSystemInfo::dfShortDate, TSystemInfo::dfLongDate, TSystemInfo::dfShortTime,
                        TSystemInfo::dfLongTime}) {
      Dates.insert(F.SystemInfo.FormatNow(Format));
    }
    EXPECT_EQ(Dates.size(), 4u);
    int Idle = 0;
    F.AppHost.OnIdle([&] { ++Idle; });
    EXPECT_TRUE(F.AppHost.Idle());
    EXPECT_FALSE(F.AppHost.Activate());
    EXPECT_EQ(Idle, 1);
  }
  EXPECT_EQ(PlatformServices().Dialogs, Before.Dialogs);
  EXPECT_EQ(&Clipboard(), ClipboardBefore);
}

}  // namespace
