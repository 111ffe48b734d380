// The Qt services that can be checked without a person at the screen: the clipboard, file dialog
// filters, the input box, system information and the idle handler.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QInputDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QTimer>
#include <string>

#include "platform/Clipboard.h"
#include "platform/Services.h"
#include "qt/QtServices.h"

TEST(QtClipboard, TextTravelsAsUnicodeAndBlocksAsTheirOwnType) {
  TClipboardService& C = Clipboard();
  ASSERT_NE(dynamic_cast<TQtClipboard*>(&C), nullptr);
  const unsigned Block = C.RegisterFormat("SrcEdit Control Block Type");
  EXPECT_EQ(C.RegisterFormat("SrcEdit Control Block Type"), Block);
  EXPECT_NE(Block, 0u);
  EXPECT_EQ(static_cast<TQtClipboard&>(C).MimeType(Block),
            QStringLiteral("application/x-quillo-srcedit-control-block-type"));

  static const char Raw[] = "\x02line one\r\nt\x80te\xE9\0";  // mode byte, text, NUL
  const std::string Bytes(Raw, sizeof Raw - 1);
  C.Set("line one\r\nt\x80te\xE9", Block, Bytes);
  // Other programs see Unicode text with LF line ends.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("line one\nt\u20ACte\u00E9"));
  EXPECT_TRUE(C.HasText());
  EXPECT_TRUE(C.HasFormat(Block));
  EXPECT_EQ(C.Text(), std::optional<AnsiString>("line one\nt\x80te\xE9"));
  EXPECT_EQ(C.Data(Block), std::optional<std::string>(Bytes));

  // Text from elsewhere: what cp1252 lacks becomes '?', and our block is gone.
  QGuiApplication::clipboard()->setText(QString::fromUtf8("\u0159ez \u00E0 la"));
  EXPECT_EQ(C.Text(), std::optional<AnsiString>("?ez \xE0 la"));
  EXPECT_FALSE(C.HasFormat(Block));
  EXPECT_EQ(C.Data(Block), std::nullopt);
  EXPECT_EQ(C.Data(C.RegisterFormat("never set")), std::nullopt);

  QGuiApplication::clipboard()->setMimeData(new QMimeData);
  EXPECT_FALSE(C.HasText());
  EXPECT_EQ(C.Text(), std::nullopt);
}

TEST(QtDialogs, FileFiltersMatchEitherCaseAndKeepTheirNames) {
  const QStringList Filters = FileDialogNameFilters(
      "C/C++ Files (*.cpp,*.h,*.hpp,*.c)|*.cpp;*.h;*.hpp;*.c|Assembler (*.asm)|*.ASM|All files (*.*)|*.*");
  ASSERT_EQ(Filters.size(), 3);
  EXPECT_EQ(Filters[0], "C/C++ Files (*.cpp,*.h,*.hpp,*.c) (*.[cC][pP][pP] *.[hH] *.[hH][pP][pP] *.[cC])");
  EXPECT_EQ(Filters[2], "All files (*.*) (*)");
  struct TCase {
    int Filter;
    const char* Name;
    bool Match;
  };
  const TCase Cases[] = {{0, "main.cpp", true},  {0, "MAIN.CPP", true}, {0, "main.cp", false},
                         {0, "x.H", true},       {1, "boot.asm", true}, {1, "BOOT.ASM", true},
                         {1, "boot.asn", false}, {2, "Makefile", true}};
  // Qt's dialog takes the masks from the last parentheses and matches them as wildcards.
  for (const TCase& K : Cases) {
    const QString& F = Filters[K.Filter];
    QString Masks = F.mid(F.lastIndexOf('(') + 1).chopped(1);
    bool Matched = false;
    for (const QString& M : Masks.split(' '))
      Matched =
          Matched ||
          QRegularExpression(QRegularExpression::wildcardToRegularExpression(M)).match(K.Name).hasMatch();
    EXPECT_EQ(Matched, K.Match) << K.Name;
  }
}

// A pass phrase box shows no typed character; an ordinary one shows them. What was typed comes back
// in the Windows-1252 bytes the rest of the program works in.
TEST(QtDialogs, InputQueryHidesTypingWhenAskedTo) {
  for (const bool Hidden : {true, false}) {
    SCOPED_TRACE(Hidden);
    QLineEdit::EchoMode Mode = QLineEdit::NoEcho;
    QString Shown;
    QTimer::singleShot(0, [&] {
      auto* Box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(Box, nullptr);
      auto* Edit = Box->findChild<QLineEdit*>();
      ASSERT_NE(Edit, nullptr);
      Edit->setText(Edit->text() + QString::fromUtf8("caf\u00E9 \u20AC9"));
      Mode = Edit->echoMode();
      Shown = Edit->displayText();
      Box->accept();
    });
    AnsiString Value = "old";
    ASSERT_TRUE(PlatformServices().Dialogs->InputQuery("Caption", "Prompt", Value, Hidden));
    EXPECT_EQ(Value,
              "old"
              "caf\xE9 \x80"
              "9");
    if (Hidden) {
      EXPECT_EQ(Mode, QLineEdit::Password);
      EXPECT_FALSE(Shown.contains(QLatin1String("caf")));
    } else {
      EXPECT_EQ(Mode, QLineEdit::Normal);
      EXPECT_EQ(Shown, QString::fromUtf8("oldcaf\u00E9 \u20AC9"));
    }
  }
}

TEST(QtSystemInfo, GuidTextAndIdleHandler) {
  TSystemInfo& S = *PlatformServices().SystemInfo;
  const QRegularExpression Guid("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$");
  const AnsiString A = S.NewGuidText();
  EXPECT_TRUE(Guid.match(QString::fromStdString(A)).hasMatch()) << A;
  EXPECT_NE(S.NewGuidText(), A);
  EXPECT_EQ(PlatformServices().ScrollHint != PlatformServices().PageHint, true);

  // The idle handler runs once the loop has nothing left to do, and not again while nothing happens.
  int Idle = 0;
  PlatformServices().AppHost->OnIdle([&] { ++Idle; });
  bool Fired = false;
  QTimer::singleShot(0, [&] { Fired = true; });
  QEventLoop Loop;
  QTimer::singleShot(200, &Loop, &QEventLoop::quit);
  Loop.exec();
  EXPECT_TRUE(Fired);
  EXPECT_GE(Idle, 1);
  EXPECT_LE(Idle, 3);
  PlatformServices().AppHost->OnIdle(nullptr);
}
