// The document tabs in rows: however many there are, every tab lies within the control, in order,
// without overlapping another, and a click on any of them shows its page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <vector>

#include "app/widgets/QLPageControl.h"

namespace {

// "" when every tab lies inside the rows, in reading order, and no two overlap.
std::string TabsProblem(const TQLTabRows& Bar) {
  const QRect Area = Bar.rect();
  for (int I = 0; I < Bar.count(); ++I) {
    const QRect R = Bar.tabRect(I);
    if (R.isEmpty() || !Area.contains(R)) return "tab " + std::to_string(I) + " is outside the rows";
    if (I == 0) continue;
    const QRect P = Bar.tabRect(I - 1);
    if (P.intersects(R)) return "tabs " + std::to_string(I - 1) + " and " + std::to_string(I) + " overlap";
    const bool SameRow = P.top() == R.top() && P.right() < R.left();
    const bool NextRow = R.top() >= P.bottom() && R.left() == 0;
    if (!SameRow && !NextRow) return "tab " + std::to_string(I) + " is out of order";
  }
  return "";
}

struct TPages {
  TQLPageControl Control;
  std::vector<QLabel*> Pages;
  explicit TPages(int Count, int Width) {
    for (int I = 0; I < Count; ++I) {
      Pages.push_back(new QLabel(QString::number(I)));
      Control.addTab(Pages.back(), QStringLiteral("document-%1.cpp").arg(I, 2, 10, QLatin1Char('0')));
    }
    Control.resize(Width, 600);
    Control.show();
    QApplication::processEvents();
  }
};

}  // namespace

TEST(QLPageControl, ManyTabsWrapOntoRowsAndEachOneIsReachable) {
  struct TCase {
    int Count, Width;
    bool SeveralRows;
  };
  for (const TCase& C :
       {TCase{2, 571, false}, TCase{30, 571, true}, TCase{30, 400, true}, TCase{60, 1200, true}}) {
    TPages P(C.Count, C.Width);
    const TQLTabRows& Bar = *P.Control.tabBar();
    EXPECT_EQ(Bar.rowCount() > 1, C.SeveralRows) << C.Count << " at " << C.Width;
    EXPECT_EQ(TabsProblem(Bar), "") << C.Count << " at " << C.Width;
    const QRect G = Bar.geometry();
    EXPECT_TRUE(P.Control.rect().contains(G))
        << C.Count << " at " << C.Width << ": rows " << G.x() << "," << G.y() << " " << G.width() << "x"
        << G.height() << " in " << P.Control.width() << "x" << P.Control.height();
    // The pages lie below the rows.
    EXPECT_GE(P.Pages[0]->parentWidget()->geometry().top(), Bar.geometry().bottom() - 4);
    for (int I : {0, C.Count / 2, C.Count - 1}) {
      QTest::mouseClick(P.Control.tabBar(), Qt::LeftButton, {}, Bar.tabRect(I).center());
      EXPECT_EQ(P.Control.currentIndex(), I);
      EXPECT_EQ(P.Control.currentWidget(), P.Pages[static_cast<size_t>(I)]);
      EXPECT_TRUE(P.Pages[static_cast<size_t>(I)]->isVisible());
    }
  }
}

TEST(QLPageControl, RowsFollowTheWidthAndTheCaptions) {
  TPages P(30, 300);
  TQLTabRows& Bar = *P.Control.tabBar();
  const int Narrow = Bar.rowCount();
  P.Control.resize(1500, 600);
  QApplication::processEvents();
  EXPECT_LT(Bar.rowCount(), Narrow);
  EXPECT_EQ(TabsProblem(Bar), "");
  EXPECT_EQ(Bar.height(), Bar.heightForWidth(1500));

  // A caption wider than any row is shortened to the row; an ampersand is part of the name.
  P.Control.resize(120, 600);
  P.Control.setTabText(3, QString(80, QLatin1Char('x')) + QStringLiteral("&y.cpp"));
  QApplication::processEvents();
  EXPECT_EQ(TabsProblem(Bar), "");
  EXPECT_LE(Bar.tabRect(3).width(), 120);
  EXPECT_EQ(P.Control.tabText(3), QString(80, QLatin1Char('x')) + QStringLiteral("&y.cpp"));
}

TEST(QLPageControl, RemovingATabChoosesTheNextAsATabWidgetDoes) {
  TPages P(4, 571);
  QSignalSpy Changed(&P.Control, &TQLPageControl::currentChanged);
  P.Control.setCurrentIndex(1);
  struct TStep {
    int Remove;
    int Current;  // afterwards
  };
  // The current tab goes: the one to its right follows it, or the one to its left at the end. A tab
  // before the current one goes: the same page stays current, one place further left.
  for (const TStep& S : {TStep{1, 1}, TStep{0, 0}, TStep{1, 0}, TStep{0, -1}}) {
    QWidget* Page = P.Control.widget(S.Remove);
    const QWidget* Staying = P.Control.currentIndex() == S.Remove ? nullptr : P.Control.currentWidget();
    P.Control.removeTab(S.Remove);
    delete Page;
    EXPECT_EQ(P.Control.currentIndex(), S.Current);
    EXPECT_EQ(Changed.last().at(0).toInt(), S.Current);
    if (Staying != nullptr) EXPECT_EQ(P.Control.currentWidget(), Staying);
  }
  EXPECT_EQ(P.Control.count(), 0);
  EXPECT_EQ(P.Control.tabBar()->height(), 0);
}
