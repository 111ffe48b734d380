/*
 * Lays out and paints a tab strip that wraps onto several rows using the style's own tab
 * primitives, and pairs it with a stacked widget to form a page control. TQLTabRows keeps each
 * tab's caption and rectangle, and every change to the tabs, width, font or style reruns Arrange
 * through Relayout. Its rowsChanged signal makes TQLPageControl resize the rows and the stack
 * below them, and its currentChanged signal sets the stack's current page. Page and tab indices
 * must therefore stay equal, so addTab and removeTab change the stack first and the rows second.
 */
#include "app/widgets/QLPageControl.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>
#include <algorithm>

// ---- the rows of tabs -------------------------------------------------------------------------------

TQLTabRows::TQLTabRows(QWidget* Parent) : QWidget(Parent) {
  // Mouse tracking delivers mouseMoveEvent without a pressed button, so the hover highlight
  // follows the pointer.
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover);
  // The rows never take keyboard focus; switching pages by key is handled in
  // TQLPageControl::keyPressEvent.
  setFocusPolicy(Qt::NoFocus);
  // The height is not stretched: TQLPageControl sets it from heightForWidth.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TQLTabRows::insertTab(int Index, const QString& Text) {
  // An out-of-range index is clamped, so -1 inserts first and anything past the end appends.
  Index = std::clamp(Index, 0, count());
  FTabs.insert(FTabs.begin() + Index, TTab{Text, QRect()});
  // The hover index moves with the tab it pointed at; -1 stays -1.
  if (FHover >= Index) ++FHover;
  Relayout();
  emit rowsChanged();
  // The first tab becomes current at once and emits currentChanged. Otherwise the current index
  // only shifts right when the insert lands at or before it, with no signal, since the same tab
  // stays current.
  if (FCurrent < 0) {
    setCurrentIndex(Index);
  } else if (Index <= FCurrent) {
    ++FCurrent;
  }
}

void TQLTabRows::removeTab(int Index) {
  if (Index < 0 || Index >= count()) return;
  FTabs.erase(FTabs.begin() + Index);
  // The hover is cleared; the next mouse move finds it again.
  FHover = -1;
  Relayout();
  emit rowsChanged();
  if (Index == FCurrent) {
    // The tab to the right takes its place, or the one to the left when it was the last.
    FCurrent = -1;
    if (count() > 0)
      setCurrentIndex(std::min(Index, count() - 1));
    else
      emit currentChanged(-1);
  } else if (Index < FCurrent) {
    // The same tab stays current but its index drops by one, so currentChanged is emitted to keep
    // the stack's index in step.
    --FCurrent;
    update();
    emit currentChanged(FCurrent);
  }
}

QString TQLTabRows::tabText(int Index) const {
  return Index >= 0 && Index < count() ? FTabs[static_cast<size_t>(Index)].Text : QString();
}

void TQLTabRows::setTabText(int Index, const QString& Text) {
  // An unchanged caption returns early, with no relayout and no rowsChanged.
  if (Index < 0 || Index >= count() || FTabs[static_cast<size_t>(Index)].Text == Text) return;
  FTabs[static_cast<size_t>(Index)].Text = Text;
  Relayout();
  emit rowsChanged();
}

void TQLTabRows::setCurrentIndex(int Index) {
  // Selecting the current tab again does nothing and emits nothing.
  if (Index < 0 || Index >= count() || Index == FCurrent) return;
  FCurrent = Index;
  update();
  emit currentChanged(Index);
}

QRect TQLTabRows::tabRect(int Index) const {
  return Index >= 0 && Index < count() ? FTabs[static_cast<size_t>(Index)].Rect : QRect();
}

// The rectangles are those from the last Relayout.
int TQLTabRows::tabAt(const QPoint& Pos) const {
  for (int I = 0; I < count(); ++I)
    if (FTabs[static_cast<size_t>(I)].Rect.contains(Pos)) return I;
  return -1;
}

void TQLTabRows::InitOption(QStyleOptionTab& Option, int Index) const {
  Option.initFrom(this);
  Option.shape = QTabBar::RoundedNorth;
  // The caption is a file name: an ampersand in it is shown, not taken for a mnemonic.
  Option.text = tabText(Index).replace(QLatin1Char('&'), QStringLiteral("&&"));
  Option.tabIndex = Index;
  if (Index == FCurrent) Option.state |= QStyle::State_Selected;
  // MouseOver may come from initFrom, so it is cleared on every tab but the hovered one, and also
  // when the widget is disabled.
  if (Index == FHover && isEnabled())
    Option.state |= QStyle::State_MouseOver;
  else
    Option.state &= ~QStyle::State_MouseOver;
}

QSize TQLTabRows::TabSize(int Index) const {
  QStyleOptionTab Option;
  InitOption(Option, Index);
  const QFontMetrics Metrics = fontMetrics();
  const int HSpace = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &Option, this);
  const int VSpace = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &Option, this);
  // The content is the caption's width plus the style's horizontal padding, and the font height
  // plus its vertical padding; sizeFromContents then adds the style's tab margins.
  const QSize Content(Metrics.size(Qt::TextShowMnemonic, Option.text).width() + HSpace,
                      Metrics.height() + VSpace);
  return style()->sizeFromContents(QStyle::CT_TabBarTab, &Option, Content, this);
}

// The tallest tab sets the height shared by every row.
int TQLTabRows::RowHeight() const {
  int Height = 0;
  for (int I = 0; I < count(); ++I) Height = std::max(Height, TabSize(I).height());
  return Height;
}

// Tabs fill rows greedily. For example, with Width 300 and tab widths 120, 120 and 100, the third
// tab's 240 + 100 exceeds 300, so it wraps to row 1. Row 0 then has Spare = 300 - 239 - 1 = 60,
// split 30 and 30 into rects 0-150 and 150-300. Row 1's single tab grows to 300.
std::vector<QRect> TQLTabRows::Arrange(int Width, int* Rows) const {
  std::vector<QRect> Rects;
  *Rows = 0;
  if (count() == 0) return Rects;
  // A width of at least 1 keeps every tab's clamped width positive, so a collapsed widget gives
  // one tab per row instead of zero-width tabs.
  Width = std::max(Width, 1);
  const int Height = RowHeight();
  std::vector<int> RowStarts{0};
  int X = 0;
  for (int I = 0; I < count(); ++I) {
    // A tab wider than the row is clipped to the row's width; paintEvent elides its caption to
    // match.
    const int W = std::min(TabSize(I).width(), Width);
    // Because X > 0 is required, a row's first tab never wraps, so every row holds at least one
    // tab.
    if (X > 0 && X + W > Width) {
      RowStarts.push_back(I);
      X = 0;
    }
    Rects.emplace_back(X, static_cast<int>(RowStarts.size() - 1) * Height, W, Height);
    X += W;
  }
  *Rows = static_cast<int>(RowStarts.size());
  // Once the tabs take several rows, each row is spread over the full width, as a block.
  if (*Rows > 1) {
    RowStarts.push_back(count());
    for (size_t R = 0; R + 1 < RowStarts.size(); ++R) {
      const int First = RowStarts[R], End = RowStarts[R + 1];
      const int N = End - First;
      const int Spare = Width - Rects[static_cast<size_t>(End - 1)].right() - 1;
      int Shift = 0;
      for (int I = First; I < End; ++I) {
        QRect& Rect = Rects[static_cast<size_t>(I)];
        // The remainder of Spare goes one pixel each to the first tabs: Spare 7 over 3 tabs gives
        // 3, 2 and 2.
        const int Extra = Spare / N + (I - First < Spare % N ? 1 : 0);
        Rect.translate(Shift, 0);
        Rect.setWidth(Rect.width() + Extra);
        Shift += Extra;
      }
    }
  }
  return Rects;
}

void TQLTabRows::Relayout() {
  // Arrange returns one rect per tab and also stores the row count in FRows.
  const std::vector<QRect> Rects = Arrange(width(), &FRows);
  for (size_t I = 0; I < Rects.size(); ++I) FTabs[I].Rect = Rects[I];
  update();
}

// This computes the height for another width without touching the stored layout; it is 0 with no
// tabs.
int TQLTabRows::heightForWidth(int Width) const {
  int Rows = 0;
  Arrange(Width, &Rows);
  return Rows * RowHeight();
}

// The preferred width is all tabs side by side in a single row.
QSize TQLTabRows::sizeHint() const {
  int Width = 0;
  for (int I = 0; I < count(); ++I) Width += TabSize(I).width();
  return QSize(Width, count() == 0 ? 0 : RowHeight());
}

// The minimum width is 0, so the rows never hold the window wide; they wrap instead.
QSize TQLTabRows::minimumSizeHint() const { return QSize(0, count() == 0 ? 0 : RowHeight()); }

void TQLTabRows::paintEvent(QPaintEvent*) {
  QStylePainter Painter(this);
  auto Draw = [&](int I) {
    const TTab& Tab = FTabs[static_cast<size_t>(I)];
    QStyleOptionTab Option;
    InitOption(Option, I);
    Option.rect = Tab.Rect;
    // Row ends are found by comparing tops, so each row gets its own Beginning and End shapes.
    const bool First = I == 0 || FTabs[static_cast<size_t>(I - 1)].Rect.top() != Tab.Rect.top();
    const bool Last = I == count() - 1 || FTabs[static_cast<size_t>(I + 1)].Rect.top() != Tab.Rect.top();
    Option.position = First && Last ? QStyleOptionTab::OnlyOneTab
                      : First       ? QStyleOptionTab::Beginning
                      : Last        ? QStyleOptionTab::End
                                    : QStyleOptionTab::Middle;
    // These tell the style to draw the edge next to the selected tab, but only when that tab is in
    // the same row.
    if (!Last && I + 1 == FCurrent) Option.selectedPosition = QStyleOptionTab::NextIsSelected;
    if (!First && I - 1 == FCurrent) Option.selectedPosition = QStyleOptionTab::PreviousIsSelected;
    // A caption wider than its row is shortened to fit.
    const int Missing = TabSize(I).width() - Tab.Rect.width();
    if (Missing > 0) {
      const QString Plain = tabText(I);
      Option.text = fontMetrics()
                        .elidedText(Plain, Qt::ElideRight, fontMetrics().horizontalAdvance(Plain) - Missing)
                        .replace(QLatin1Char('&'), QStringLiteral("&&"));
    }
    Painter.drawControl(QStyle::CE_TabBarTab, Option);
  };
  // The current tab last, so that it lies over its neighbours.
  for (int I = 0; I < count(); ++I)
    if (I != FCurrent) Draw(I);
  if (FCurrent >= 0) Draw(FCurrent);
}

void TQLTabRows::mousePressEvent(QMouseEvent* Event) {
  // Other buttons are ignored, so they pass on to the parent widget.
  if (Event->button() != Qt::LeftButton) {
    Event->ignore();
    return;
  }
  // A press on the empty space after the last tab is accepted but changes nothing.
  const int Index = tabAt(Event->position().toPoint());
  if (Index >= 0) setCurrentIndex(Index);
  Event->accept();
}

void TQLTabRows::mouseMoveEvent(QMouseEvent* Event) {
  const int Index = tabAt(Event->position().toPoint());
  if (Index != FHover) {
    FHover = Index;
    update();
  }
  QWidget::mouseMoveEvent(Event);
}

void TQLTabRows::leaveEvent(QEvent* Event) {
  if (FHover >= 0) {
    FHover = -1;
    update();
  }
  QWidget::leaveEvent(Event);
}

// A resize reruns Arrange for the new width. rowsChanged is not emitted because this geometry was
// set by the parent.
void TQLTabRows::resizeEvent(QResizeEvent* Event) {
  Relayout();
  QWidget::resizeEvent(Event);
}

void TQLTabRows::changeEvent(QEvent* Event) {
  // A font or style change alters tab sizes and possibly the row height, so the parent has to be
  // told as well.
  if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange) {
    Relayout();
    emit rowsChanged();
  }
  QWidget::changeEvent(Event);
}

// ---- the page control -------------------------------------------------------------------------------

TQLPageControl::TQLPageControl(QWidget* Parent)
    : QWidget(Parent), FBar(new TQLTabRows(this)), FStack(new QStackedWidget(this)) {
  // Index -1 means the last tab is gone and leaves the stack alone; every other index is mirrored
  // into the stack before the signal is forwarded.
  connect(FBar, &TQLTabRows::currentChanged, this, [this](int Index) {
    if (Index >= 0) FStack->setCurrentIndex(Index);
    emit currentChanged(Index);
  });
  connect(FBar, &TQLTabRows::rowsChanged, this, [this] { LayoutChildren(); });
  // The rows lie over the pane's top edge, so that the current tab joins its page.
  FBar->raise();
}

int TQLPageControl::addTab(QWidget* Page, const QString& Text) {
  // addWidget appends, so Index is the last position and insertTab puts the new tab last as well.
  const int Index = FStack->addWidget(Page);
  FBar->insertTab(Index, Text);
  return Index;
}

void TQLPageControl::removeTab(int Index) {
  QWidget* Page = FStack->widget(Index);
  // An invalid index gives no widget, and nothing changes.
  if (Page == nullptr) return;
  // The stack goes first, so that when the rows' removeTab emits currentChanged, the stack no
  // longer holds the page and the indices agree.
  FStack->removeWidget(Page);
  FBar->removeTab(Index);
}

int TQLPageControl::count() const { return FStack->count(); }
QWidget* TQLPageControl::widget(int Index) const { return FStack->widget(Index); }
int TQLPageControl::indexOf(const QWidget* Page) const { return FStack->indexOf(Page); }
QWidget* TQLPageControl::currentWidget() const { return FStack->widget(currentIndex()); }

void TQLPageControl::setCurrentWidget(QWidget* Page) {
  const int Index = indexOf(Page);
  if (Index >= 0) setCurrentIndex(Index);
}

// The pane starts below the rows, raised by the style's overlap so the frame's top edge runs under
// the tabs. A 50-pixel strip with an overlap of 2 gives Top 48; with no tabs, Top is 0.
QRect TQLPageControl::PaneRect() const {
  int Top = 0;
  if (FBar->count() > 0)
    Top = std::max(0, FBar->height() - style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this));
  return QRect(0, Top, width(), std::max(0, height() - Top));
}

void TQLPageControl::LayoutChildren() {
  // The rows get the full width and exactly the height their wrapping needs; the stack sits inside
  // the pane, inset by the frame width.
  FBar->setGeometry(0, 0, width(), FBar->heightForWidth(width()));
  const int Frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  FStack->setGeometry(PaneRect().adjusted(Frame, Frame, -Frame, -Frame));
  update();
}

void TQLPageControl::resizeEvent(QResizeEvent* Event) {
  LayoutChildren();
  QWidget::resizeEvent(Event);
}

void TQLPageControl::paintEvent(QPaintEvent*) {
  QStylePainter Painter(this);
  QStyleOptionTabWidgetFrame Option;
  Option.initFrom(this);
  Option.rect = PaneRect();
  Option.shape = QTabBar::RoundedNorth;
  Option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  Option.tabBarSize = FBar->size();
  Option.tabBarRect = FBar->geometry();
  // The style leaves a gap in the frame's top edge under the selected tab, in this widget's
  // coordinates. With no current tab, tabRect is empty.
  Option.selectedTabRect = FBar->tabRect(FBar->currentIndex()).translated(FBar->pos());
  Painter.drawPrimitive(QStyle::PE_FrameTabWidget, Option);
}

void TQLPageControl::keyPressEvent(QKeyEvent* Event) {
  const int Key = Event->key();
  const bool Ctrl = Event->modifiers() & Qt::ControlModifier;
  int Step = 0;
  if (Ctrl && (Key == Qt::Key_Tab || Key == Qt::Key_PageDown)) Step = 1;
  if (Ctrl && (Key == Qt::Key_Backtab || Key == Qt::Key_PageUp)) Step = -1;
  // Ctrl+Shift+Tab reported as Key_Tab reverses the step; Shift+Tab without Ctrl stays at 0.
  if (Key == Qt::Key_Tab && (Event->modifiers() & Qt::ShiftModifier)) Step = -Step;
  // Other keys, or a single page, are ignored so they pass on to the parent.
  if (Step == 0 || count() < 2) {
    Event->ignore();
    return;
  }
  // Wraps around: with 3 pages, going back from page 0 gives (0 - 1 + 3) % 3 = 2.
  setCurrentIndex((currentIndex() + Step + count()) % count());
  // When focus lies outside the control, it is moved to the control itself.
  if (!isAncestorOf(QApplication::focusWidget())) setFocus();
}

QSize TQLPageControl::sizeHint() const {
  const int Frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  // The pages' hint plus the frame on both sides; the height adds the rows wrapped at that width.
  const QSize Pages = FStack->sizeHint() + QSize(Frame, Frame);
  return QSize(std::max(Pages.width(), FBar->minimumSizeHint().width()),
               Pages.height() + FBar->heightForWidth(Pages.width()));
}

QSize TQLPageControl::minimumSizeHint() const {
  const int Frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  return FStack->minimumSizeHint() + QSize(Frame, Frame + FBar->minimumSizeHint().height());
}
