#pragma once
// The window of a core control (the editor, the hex view, the print preview): a scroll area that
// turns Qt's events into the core's calls and serves as its window host. It paints through a
// TQtSurface, keeps a caret of its own (Qt has none), runs scroll bars with the original
// platform's range rules and scroll codes, and routes every call into the core through guarded().

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <memory>

#include "platform/Window.h"

class QMimeData;
class QScrollBar;

class TQtControlWidget : public QAbstractScrollArea, public TWindowHost {
  Q_OBJECT

 public:
  // The core is not owned; it must outlive the widget. It is attached at once and detached when
  // the widget goes. The Qt platform must be installed first (InstallQtPlatform).
  explicit TQtControlWidget(TControlCore& Core, QWidget* Parent = nullptr);
  ~TQtControlWidget() override;

  TControlCore& Core() { return FCore; }

  // TWindowHost
  TSize ClientSize() const override;
  bool Focused() const override;
  void SetFocus() override;
  void Invalidate(const TRect* R) override;
  void Update() override;
  void ScrollContents(int DX, int DY, const TRect* Area) override;
  void CreateCaret(const TCaretShape& Shape) override;
  void DestroyCaret() override;
  void SetCaretPos(TPoint P) override;
  void ShowCaret() override;
  void HideCaret() override;
  void SetScrollInfo(TScrollBarKind Bar, const TScrollInfo& Info) override;
  void ShowScrollBar(TScrollBarKind Bar, bool Show) override;
  void EnableScrollArrows(TScrollBarKind Bar, unsigned Flags) override;
  void SetScrollBarStyle(TScrollBarStyle Style) override { FScrollBarStyle = Style; }
  void SetCapture() override;
  void ReleaseCapture() override;
  bool HasCapture() const override { return FCapture; }
  TPoint CursorPos() const override;
  void SetCursor(TCursor Cursor) override;
  void BeginDrag(TDragSource& Source) override;
  void AcceptFiles(bool Accept) override { FAcceptFiles = Accept; }
  TShiftState KeyState() const override;
  TPoint ClientToScreen(TPoint P) const override;
  std::unique_ptr<TTimer> CreateTimer() override;
  void Post(std::function<void()> Call) override;
  void SetImePosition(TPoint P) override;
  void SetImeFont(const TFont& Font) override;
  void Recreate() override;

  // The caret as the user sees it now: shown, not hidden, in its visible blink phase.
  bool CaretVisible() const;
  QRect CaretRect() const;
  TScrollBarStyle ScrollBarStyle() const { return FScrollBarStyle; }

 signals:
  // A right click (or the menu key) asks for the control's pop-up menu at this screen position.
  void PopupRequested(QPoint GlobalPos);

 protected:
  bool event(QEvent* E) override;
  bool viewportEvent(QEvent* E) override;
  bool eventFilter(QObject* Watched, QEvent* E) override;
  void paintEvent(QPaintEvent* E) override;
  void focusInEvent(QFocusEvent* E) override;
  void focusOutEvent(QFocusEvent* E) override;
  void changeEvent(QEvent* E) override;
  void keyPressEvent(QKeyEvent* E) override;
  void keyReleaseEvent(QKeyEvent* E) override;
  void inputMethodEvent(QInputMethodEvent* E) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;
  void mousePressEvent(QMouseEvent* E) override;
  void mouseDoubleClickEvent(QMouseEvent* E) override;
  void mouseMoveEvent(QMouseEvent* E) override;
  void mouseReleaseEvent(QMouseEvent* E) override;
  void wheelEvent(QWheelEvent* E) override;
  void contextMenuEvent(QContextMenuEvent* E) override;
  void dragEnterEvent(QDragEnterEvent* E) override;
  void dragMoveEvent(QDragMoveEvent* E) override;
  void dragLeaveEvent(QDragLeaveEvent* E) override;
  void dropEvent(QDropEvent* E) override;
  void scrollContentsBy(int DX, int DY) override;

 private:
  struct TBarState {
    TScrollInfo Info;
    bool Shown = true;
    bool Scrollable = false;
    unsigned Arrows = ESB_ENABLE_BOTH;
    bool EndScrollPending = false;
  };

  QScrollBar* Bar(TScrollBarKind Kind) const;
  TBarState& BarState(TScrollBarKind Kind) { return Kind == sbHorizontal ? FHorz : FVert; }
  void ApplyBar(TScrollBarKind Kind);
  void BarAction(TScrollBarKind Kind, int Action);
  void BarReleased(TScrollBarKind Kind);
  void SendScroll(TScrollBarKind Kind, TScrollCode Code, int Pos);
  void WheelAt(QWheelEvent* E, QPoint ViewportPos);
  void InvalidateCaret();
  void InvertCaret(QPainter& P) const;
  void RestartBlink();
  void Blink();
  void CaretChanged(bool WasVisible);
  bool WantsTab(Qt::KeyboardModifiers Modifiers);
  void LoseCapture();
  bool DialogTakes(uint16_t VirtualKey, TShiftState Shift);
  void ApplyCursor(TCursor Cursor);
  TDragSource* IncomingDrag(const QMimeData* Data) const;

  TControlCore& FCore;
  bool FAttached = false;
  QRegion FPending;  // invalid and not yet painted
  bool FInPaint = false;
  bool FDragInside = false;

  // The caret: created hidden, shown when its hide count reaches 0, blinking while shown.
  bool FCaretCreated = false;
  int FCaretHideCount = 0;
  TPoint FCaretPos;
  TSize FCaretSize;
  QImage FCaretImage;  // empty: a solid inverting block
  bool FBlinkOn = true;
  QTimer FBlinkTimer;
  // What the retained pixels under the caret rectangle hold: the core's paint, with the caret
  // inverted over it when FCaretDrawn. Unknown once they moved, or the rectangle did, or a paint
  // covered only part of it. While known, a blink turns the caret over without the core.
  bool FCaretPixelsKnown = false;
  bool FCaretDrawn = false;

  TBarState FHorz;
  TBarState FVert;
  bool FSettingBar = false;
  TScrollBarStyle FScrollBarStyle = ssRegular;

  bool FCapture = false;
  bool FGrabbed = false;
  bool FAcceptFiles = false;
  QPoint FImePos;
  std::unique_ptr<QFont> FImeFont;
  QSize FLastViewportSize;
};
