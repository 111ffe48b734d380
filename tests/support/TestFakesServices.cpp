// Scripted dialogs and the other service fakes: a prompt nobody expected must fail the test, and the
// answers must come back in the order written.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <set>

#include "FakePrinter.h"
#include "FakeServices.h"

namespace {

TEST(ScriptedDialogs, AnswersInOrderAndKeepsWhatWasShown) {
  TScriptedDialogs D;
  // Expectations are chained in the order the dialogs must appear, and each carries the answer to
  // give back.
  D.ExpectMessage("Save changes to a.c?", mtConfirmation, {mbYes, mbNo, mbCancel}, mrNo)
      .ExpectInput("Pass phrase:", AnsiString("secret"), true)
      .ExpectInput("Again:", std::nullopt)
      .ExpectSaveFile("b.c", 2)
      .ExpectException("Cannot open file");

  EXPECT_EQ(D.MessageDlg("Save changes to a.c?", mtConfirmation, {mbYes, mbNo, mbCancel}), mrNo);
  AnsiString Phrase;
  // The scripted text goes into Phrase and the call returns true, as an accepted input box would.
  EXPECT_TRUE(D.InputQuery("Encrypt", "Pass phrase:", Phrase, true));
  EXPECT_EQ(Phrase, "secret");
  AnsiString Again = "kept";
  // std::nullopt scripts a cancelled input box.
  EXPECT_FALSE(D.InputQuery("Encrypt", "Again:", Again));
  EXPECT_EQ(Again, "kept");  // a cancelled box leaves the value alone
  TFileDialogOptions Settings;
  Settings.Title = "Save As";
  Settings.Filter = "C files|*.c";
  // The file dialog answers with the scripted file and filter index, and keeps the settings it was
  // given for later checks.
  const auto Saved = D.SaveFile(Settings);
  ASSERT_TRUE(Saved);
  EXPECT_EQ(Saved->Files, std::vector<std::string>{"b.c"});
  EXPECT_EQ(Saved->FilterIndex, 2);
  EXPECT_EQ(D.FileDialogSettings().at(0).Filter, "C files|*.c");
  D.ShowException("Cannot open file");

  // UsedUp means every expectation was consumed.
  EXPECT_TRUE(D.UsedUp());
  // Shown lists the message or prompt of each dialog, and the title for a file dialog.
  EXPECT_EQ(D.Shown(), (std::vector<std::string>{"Save changes to a.c?", "Pass phrase:", "Again:", "Save As",
                                                 "Cannot open file"}));
  EXPECT_EQ(D.Log().front(), "MessageDlg mtConfirmation [mbYes,mbNo,mbCancel] Save changes to a.c? -> mrNo");
}

// EXPECT_NONFATAL_FAILURE needs exactly one non-fatal failure containing the text, so each block
// must produce just one. An unexpected message box answers mrCancel. The second block clears its
// unmet expectation so it is not reported a second time. The last block fails only when its unmet
// script goes out of scope.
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
  // Registering the same name twice returns the same format number.
  EXPECT_EQ(C.RegisterFormat("Block type"), Block);
  C.Set("one", Block, "\x01\x02");
  // Only the next Set fails: it throws and leaves the old contents in place.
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
  // A plain Set empties the clipboard before writing, which drops the block format.
  EXPECT_FALSE(C.HasFormat(Block));  // setting empties the clipboard first
  // Only successful sets count: "one" and "three".
  EXPECT_EQ(C.SetCount(), 2);
}

TEST(FakeServices, InstallForOneTestAndPutBackAfterwards) {
  const TPlatformServices Before = PlatformServices();
  TClipboardService* const ClipboardBefore = &Clipboard();
  {
    // The fakes are installed for the lifetime of F, and the previous services return when it is
    // destroyed.
    TFakeServices F;
    EXPECT_EQ(PlatformServices().Dialogs, &F.Dialogs);
    EXPECT_EQ(&Clipboard(), &F.Clipboard);
    // The GUID text is fixed, so output containing it can be compared.
    EXPECT_EQ(PlatformServices().SystemInfo->NewGuidText(), "{01234567-89AB-CDEF-0123-456789ABCDEF}");
    std::set<std::string> Dates;
    for (auto Format : {TSystemInfo::dfShortDate, TSystemInfo::dfLongDate, TSystemInfo::dfShortTime,
                        TSystemInfo::dfLongTime}) {
      Dates.insert(F.SystemInfo.FormatNow(Format));
    }
    // Four distinct strings show that each format gives a different text.
    EXPECT_EQ(Dates.size(), 4u);
    int Idle = 0;
    F.AppHost.OnIdle([&] { ++Idle; });
    // Idle runs the registered idle handler and returns true, while Activate returns false.
    EXPECT_TRUE(F.AppHost.Idle());
    EXPECT_FALSE(F.AppHost.Activate());
    EXPECT_EQ(Idle, 1);
  }
  EXPECT_EQ(PlatformServices().Dialogs, Before.Dialogs);
  EXPECT_EQ(&Clipboard(), ClipboardBefore);
}

TEST(FakePrinter, NoneInstalledUntilOneIsThenRecordsEveryPageOfAJob) {
  TFakeGraphicsSystem G;
  TPrinter* const Before = &Printer();
  {
    TScopedFakePrinter P(G);
    EXPECT_EQ(&Printer(), &P);
    // With no printer installed the index is -1, and BeginDoc throws the no-printer message and
    // logs a failed BeginDoc.
    EXPECT_EQ(P.PrinterIndex(), -1);
    EXPECT_EQ(P.PrinterCount(), 0);
    try {
      P.BeginDoc();
      ADD_FAILURE() << "BeginDoc without a printer";
    } catch (const EPrinter& E) {
      EXPECT_STREQ(E.what(), SNoPrinterInstalled);
    }

    // Installing makes the first printer current, at index 0, with the page geometry the device
    // caps report.
    P.Install("Laser");
    EXPECT_EQ(P.PrinterIndex(), 0);
    EXPECT_EQ(P.PrinterName(), "Laser");
    EXPECT_EQ(P.GetDeviceCaps(PHYSICALWIDTH), 2481);
    EXPECT_EQ(P.GetDeviceCaps(PHYSICALOFFSETY), 50);
    EXPECT_EQ(P.PageHeight(), 3407);
    P.SetTitle("Quillo: a.cpp");
    P.BeginDoc();
    TSurface* const First = &P.Surface();
    P.NewPage();
    // Each NewPage gives a fresh surface, so a job keeps one recording per page.
    EXPECT_NE(&P.Surface(), First);  // one surface per page
    EXPECT_EQ(P.Surface().DpiY(), 300);
    P.EndDoc();
    // The second EndDoc leaves no second entry in the log.
    P.EndDoc();  // a second end does nothing
    ASSERT_EQ(P.Jobs().size(), 1u);
    EXPECT_EQ(P.LastJob()->Title, "Quillo: a.cpp");
    EXPECT_EQ(P.LastJob()->Pages.size(), 2u);
    EXPECT_TRUE(P.LastJob()->Ended);

    // A failing page; the job is then aborted and its end does nothing.
    P.FailNewPage(1, "Out of paper");
    P.BeginDoc();
    // After the scripted failure NewPage throws. Abort then leaves the job not ended, and EndDoc
    // after it does nothing.
    EXPECT_THROW(P.NewPage(), EPrinter);
    P.Abort();
    P.EndDoc();
    EXPECT_FALSE(P.Printing());
    EXPECT_TRUE(P.Aborted());
    EXPECT_FALSE(P.LastJob()->Ended);
    // The log keeps failures too, in call order.
    EXPECT_EQ(P.Log(), (std::vector<std::string>{
                           "BeginDoc failed: No printer is installed.", "BeginDoc Quillo: a.cpp", "NewPage",
                           "EndDoc", "BeginDoc Quillo: a.cpp", "NewPage failed: Out of paper", "Abort"}));
  }
  EXPECT_EQ(&Printer(), Before);
  // The previous printer is back, with none installed.
  EXPECT_EQ(Printer().PrinterIndex(), -1);  // the built-in printer: none installed
}

}  // namespace
