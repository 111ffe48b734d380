#pragma once
// The document tabs: a page control whose tabs wrap onto further rows when they do not fit in one,
// so that every tab stays in sight however many documents are open (a single scrolling row hides
// most of them behind its arrows). The pages lie in a stack below the rows; the calls are those of
// a tab widget, so the main window reads as it would with one.

#include <QString>
#include <QWidget>
#include <vector>

class QStackedWidget;
class QStyleOptionTab;

// The rows of tabs. Tabs keep their order, left to right and row after row from the top; a row
// that is followed by another is stretched to the full width, and a caption too wide for any row
// is shortened with an ellipsis.
class TQLTabRows : public QWidget {
  Q_OBJECT

 public:
  explicit TQLTabRows(QWidget* Parent = nullptr);

  int count() const { return static_cast<int>(FTabs.size()); }
  void insertTab(int Index, const QString& Text);
  void removeTab(int Index);
  QString tabText(int Index) const;
  void setTabText(int Index, const QString& Text);
  // -1 when there is no tab.
  int currentIndex() const { return FCurrent; }
  void setCurrentIndex(int Index);
  // Where the tab lies in this widget; empty for an index out of range.
  QRect tabRect(int Index) const;
  // The tab at Pos, -1 for none.
  int tabAt(const QPoint& Pos) const;
  int rowCount() const { return FRows; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int Width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void currentChanged(int Index);
  // The rows need another height: a tab came or went, a caption or the font changed.
  void rowsChanged();

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;

 private:
  struct TTab {
    QString Text;
    QRect Rect;
  };
  QSize TabSize(int Index) const;
  int RowHeight() const;
  // The tabs' rectangles for a width, and the number of rows they take.
  std::vector<QRect> Arrange(int Width, int* Rows) const;
  void Relayout();
  void InitOption(QStyleOptionTab& Option, int Index) const;

  std::vector<TTab> FTabs;
  int FCurrent = -1;
  int FHover = -1;
  int FRows = 0;
};

class TQLPageControl : public QWidget {
  Q_OBJECT

 public:
  explicit TQLPageControl(QWidget* Parent = nullptr);

  // The page is shown below the tabs while its tab is current; the control takes it over.
  int addTab(QWidget* Page, const QString& Text);
  // Takes the page out; it is neither hidden nor deleted.
  void removeTab(int Index);
  int count() const;
  QWidget* widget(int Index) const;
  int indexOf(const QWidget* Page) const;
  QString tabText(int Index) const { return FBar->tabText(Index); }
  void setTabText(int Index, const QString& Text) { FBar->setTabText(Index, Text); }
  int currentIndex() const { return FBar->currentIndex(); }
  QWidget* currentWidget() const;
  void setCurrentIndex(int Index) { FBar->setCurrentIndex(Index); }
  void setCurrentWidget(QWidget* Page);
  TQLTabRows* tabBar() const { return FBar; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void currentChanged(int Index);

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  // Ctrl+Tab and Ctrl+Page Down go to the next page, with Shift or Page Up to the previous one.
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  void LayoutChildren();
  QRect PaneRect() const;

  TQLTabRows* FBar;
  QStackedWidget* FStack;
};
