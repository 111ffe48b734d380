// The replace dialog shows the search state and gives it back, with the accepted texts on top of
// their histories.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "app/widgets/QLSearchText.h"

TEST(QLSearchDialogs, TheReplaceDialogRoundTripsTheSearchState) {
  TQLSearchState S;
  S.SearchBackwards = true;
  S.SearchCaseSensitive = true;
  S.SearchFromCaret = false;
  S.SearchSelectionOnly = true;
  S.SearchWholeWords = true;
  S.SearchText = "caf\xE9";
  S.SearchTextHistory = "caf\xE9\r\nold";
  S.ReplaceText = "new";
  S.ReplaceTextHistory = "new\r\nNEWER";

  TfmQLSearchReplace D;
  EXPECT_EQ(D.windowTitle(), QStringLiteral("Replace Text"));
  EXPECT_EQ(D.size(), QSize(332, 210));
  D.LoadState(S);
  EXPECT_EQ(D.cbSearchText->currentText(), QStringLiteral("caf\u00e9"));
  TQLSearchState Back;
  D.StoreState(Back);
  EXPECT_EQ(Back.SearchBackwards, S.SearchBackwards);
  EXPECT_EQ(Back.SearchCaseSensitive, S.SearchCaseSensitive);
  EXPECT_EQ(Back.SearchFromCaret, S.SearchFromCaret);
  EXPECT_EQ(Back.SearchSelectionOnly, S.SearchSelectionOnly);
  EXPECT_EQ(Back.SearchWholeWords, S.SearchWholeWords);
  EXPECT_EQ(Back.SearchText, S.SearchText);
  EXPECT_EQ(Back.SearchTextHistory, S.SearchTextHistory);
  EXPECT_EQ(Back.ReplaceText, S.ReplaceText);
  EXPECT_EQ(Back.ReplaceTextHistory, S.ReplaceTextHistory);

  // The user's choices, accepted with OK.
  D.cbSearchText->setEditText(QStringLiteral("OLD"));
  D.cbReplaceText->setEditText(QStringLiteral("newer"));
  D.rbForward->setChecked(true);
  D.cbSearchFromCursor->setChecked(true);
  D.accept();
  D.StoreState(Back);
  EXPECT_EQ(Back.SearchText, "OLD");
  EXPECT_EQ(Back.SearchTextHistory, "OLD\r\ncaf\xE9");
  EXPECT_EQ(Back.ReplaceText, "newer");
  EXPECT_EQ(Back.ReplaceTextHistory, "newer\r\nnew");
  EXPECT_FALSE(Back.SearchBackwards);
  EXPECT_TRUE(Back.SearchFromCaret);
}

// An Alt+letter two controls share only moves the focus between them and never ticks a box.
TEST(QLSearchDialogs, EveryMnemonicReachesOneControl) {
  TfmQLTextSearch Search;
  TfmQLSearchReplace Replace;
  for (QDialog* D : {static_cast<QDialog*>(&Search), static_cast<QDialog*>(&Replace)}) {
    QList<QKeySequence> Keys;
    for (const QAbstractButton* B : D->findChildren<QAbstractButton*>())
      Keys << QKeySequence::mnemonic(B->text());
    for (const QLabel* L : D->findChildren<QLabel*>()) Keys << QKeySequence::mnemonic(L->text());
    Keys.removeAll(QKeySequence());
    for (const QKeySequence& K : Keys)
      EXPECT_EQ(Keys.count(K), 1) << D->windowTitle().toStdString() << ": " << K.toString().toStdString();
  }
  EXPECT_EQ(QKeySequence::mnemonic(Search.cbSearchSelectedOnly->text()), QKeySequence(Qt::ALT | Qt::Key_L));
}

// What the user types is what is searched for and replaced with, whatever the history holds in
// other letter case: neither Enter nor leaving the box swaps in a history entry. Accepted, the
// text drops the older entry that differs only in case.
TEST(QLSearchDialogs, TheBoxesKeepTheLetterCaseTyped) {
  struct TCase {
    const char* Typed;
    bool Enter;  // else the focus leaves the box
    const char* SearchHistory;
    const char* ReplaceHistory;
  };
  const TCase Cases[] = {
      {"FOO", true, "FOO\r\nbar", "FOO\r\nbar"},
      {"FOO", false, "FOO\r\nbar", "FOO\r\nbar"},
      {"BAR", false, "BAR\r\nfoo", "BAR\r\nfoo"},
      {"Fo", true, "Fo\r\nfoo\r\nbar", "Fo\r\nbar\r\nfoo"},
  };
  for (const TCase& C : Cases) {
    TfmQLSearchReplace D;
    TQLSearchState S;
    S.SearchTextHistory = "foo\r\nbar";
    S.ReplaceTextHistory = "bar\r\nfoo";
    D.LoadState(S);
    D.show();
    D.activateWindow();
    for (QComboBox* Box : {D.cbSearchText, D.cbReplaceText}) {
      Box->setFocus();
      Box->lineEdit()->clear();
      QTest::keyClicks(Box->lineEdit(), QString::fromLatin1(C.Typed));
      if (C.Enter)
        QTest::keyClick(Box->lineEdit(), Qt::Key_Return);
      else
        D.cbSearchCaseSensitive->setFocus();
      QApplication::processEvents();
      EXPECT_EQ(Box->currentText().toStdString(), C.Typed) << (C.Enter ? "Enter" : "focus out");
    }
    D.accept();
    TQLSearchState Back;
    D.StoreState(Back);
    EXPECT_EQ(Back.SearchText, C.Typed);
    EXPECT_EQ(Back.ReplaceText, C.Typed);
    EXPECT_EQ(Back.SearchTextHistory, C.SearchHistory);
    EXPECT_EQ(Back.ReplaceTextHistory, C.ReplaceHistory);
  }
}
