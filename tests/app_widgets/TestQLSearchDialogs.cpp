// The replace dialog shows the search state and gives it back, with the accepted texts on top of
// their histories.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QRadioButton>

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
