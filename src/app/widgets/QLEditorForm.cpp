#include "app/widgets/QLEditorForm.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "app/widgets/QLPageControl.h"
#include "app/widgets/QLSearchDialogs.h"
#include "qt/Guarded.h"
#include "qt/QtControlWidget.h"

namespace {
// The width of the caret's status panels, unless their text needs more.
constexpr int kCaretPanelWidth = 75;

QString FromUtf8(const std::string& S) {
  return QString::fromUtf8(S.data(), static_cast<qsizetype>(S.size()));
}
}  // namespace

// A tab's page: the widget hosting its view, and, once the shell let go of it, the tab itself.
class TfmQLEditor::TTabPage : public QWidget {
 public:
  TTabPage(TFileTab& ATab, TfmQLEditor& AForm, QWidget* Parent) : QWidget(Parent), Tab(&ATab), Form(AForm) {
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Host();
  }
  // A widget for the tab's view as it is now.
  void Host() {
    Control = new TQtControlWidget(Tab->View(), this);
    QObject::connect(Control, &TQtControlWidget::PopupRequested, &Form,
                     [this](QPoint GlobalPos) { Form.ShowEditorPopup(GlobalPos); });
    layout()->addWidget(Control);
    Control->show();
  }
  ~TTabPage() override {
    // The widget refers to the view it hosts: it goes first, the tab (owning the view) after.
    delete Control;
    Control = nullptr;
  }
  TTabPage(const TTabPage&) = delete;
  TTabPage& operator=(const TTabPage&) = delete;

  TFileTab* Tab;
  TfmQLEditor& Form;
  TQtControlWidget* Control;
  std::unique_ptr<TFileTab> Owned;
};

TfmQLEditor::TfmQLEditor(QWidget* Parent) : QMainWindow(Parent) {
  setWindowTitle(QStringLiteral("Quillo"));
  resize(571, 470);
  setMinimumSize(220, 180);

  FPages = new TQLPageControl(this);
  FPages->setFocusPolicy(Qt::NoFocus);
  setCentralWidget(FPages);
  connect(FPages, &TQLPageControl::currentChanged, this, [this](int Index) {
    // Also while the shell is being taken down: then there is no one to tell.
    if (!FShell) return;
    auto* Page = dynamic_cast<TTabPage*>(FPages->widget(Index));
    guarded([&] { FShell->PageSelected(Page == nullptr ? nullptr : Page->Tab); });
    guarded([&] { ActionsUpdate(); });
  });

  CreateStatusBar();
  FShell = std::make_unique<TQLEditorShell>(*this);
  FSearch = std::make_unique<TQLSearchCommands>(
      this, [this](const std::string& Text) { FShell->ShowStatusMessage(Text); });
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreatePopupMenu();
  // The commands' states and the caret panels follow every user action, the hex view's caret
  // moves among them, once the program has nothing else to do.
  if (TAppHost* Host = PlatformServices().AppHost)
    Host->OnIdle([this] { guarded([&] { ActionsUpdate(); }); });
  // Each return to the program looks for files other programs changed or deleted.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState State) {
    if (State == Qt::ApplicationActive && FShell) guarded([&] { FShell->ApplicationFocused(); });
  });
}

TfmQLEditor::~TfmQLEditor() {
  if (TAppHost* Host = PlatformServices().AppHost) Host->OnIdle(nullptr);
  guarded([&] { FShell->FormDestroy(); });
  // The shell hands back every tab while this window can still take them; the pages, children of
  // the window, then go with it, each view's widget before the view.
  FShell.reset();
}

namespace {
#include "toolbar/actClose.xpm"
#include "toolbar/actCopy.xpm"
#include "toolbar/actCut.xpm"
#include "toolbar/actDecrypt.xpm"
#include "toolbar/actEncrypt.xpm"
#include "toolbar/actFind.xpm"
#include "toolbar/actGotoLine.xpm"
#include "toolbar/actNew.xpm"
#include "toolbar/actOpen.xpm"
#include "toolbar/actOpenInBrowser.xpm"
#include "toolbar/actOptions.xpm"
#include "toolbar/actPaste.xpm"
#include "toolbar/actPrint.xpm"
#include "toolbar/actPrintPreview.xpm"
#include "toolbar/actRedo.xpm"
#include "toolbar/actReplace.xpm"
#include "toolbar/actSave.xpm"
#include "toolbar/actUndo.xpm"

// The commands that have a picture, on the tool bar and beside their menu items.
const char* const* ImageOf(TQLAction Action) {
  switch (Action) {
    case actNew:
      return actNew_xpm;
    case actOpen:
      return actOpen_xpm;
    case actSave:
      return actSave_xpm;
    case actClose:
      return actClose_xpm;
    case actEncrypt:
      return actEncrypt_xpm;
    case actDecrypt:
      return actDecrypt_xpm;
    case actCut:
      return actCut_xpm;
    case actCopy:
      return actCopy_xpm;
    case actPaste:
      return actPaste_xpm;
    case actUndo:
      return actUndo_xpm;
    case actRedo:
      return actRedo_xpm;
    case actFind:
      return actFind_xpm;
    case actReplace:
      return actReplace_xpm;
    case actGotoLine:
      return actGotoLine_xpm;
    case actPrint:
      return actPrint_xpm;
    case actPrintPreview:
      return actPrintPreview_xpm;
    case actOpenInBrowser:
      return actOpenInBrowser_xpm;
    case actOptions:
      return actOptions_xpm;
    default:
      return nullptr;
  }
}

// "-" in a layout is a separator.
constexpr int Separator = -1;

// The actions of Layout onto a menu or tool bar, a separator only between two items: commands not
// in this build leave no empty groups behind.
void AddItems(QWidget* Target, QAction* const* Actions, std::initializer_list<int> Layout) {
  bool Pending = false;
  bool Any = false;
  for (const int Item : Layout) {
    if (Item == Separator) {
      Pending = Any;
      continue;
    }
    QAction* A = Actions[Item];
    if (A == nullptr) continue;
    if (Pending) {
      auto* Line = new QAction(Target);
      Line->setSeparator(true);
      Target->addAction(Line);
    }
    Pending = false;
    Any = true;
    Target->addAction(A);
  }
}

// Glyph Index of a strip of equal glyphs as a picture of its own.
QIcon GlyphIcon(const TPixelImage& Strip, int Count, int Index) {
  const QImage All(reinterpret_cast<const uchar*>(Strip.Pixels.data()), Strip.Width, Strip.Height,
                   Strip.Width * 4, QImage::Format_ARGB32);
  const int W = Strip.Width / Count;
  return QIcon(QPixmap::fromImage(All.copy(Index * W, 0, W, Strip.Height)));
}
}  // namespace

void TfmQLEditor::CreateActions() {
  for (const TQLActionInfo& Info : QLActions()) {
    // A command of a feature this build does not have is left out rather than shown dead.
    if (!Info.Available) continue;
    const QString Caption = QString::fromLatin1(Info.Caption);
    const QString Keys = QString::fromLatin1(Info.ShortCut);
    // The menus spell the short cut our way ("Shift+Ctrl+Z"): a text with a tab keeps Qt's own
    // spelling out of the menu.
    auto* A = new QAction(Keys.isEmpty() ? Caption : Caption + QLatin1Char('\t') + Keys, this);
    A->setObjectName(QString::fromLatin1(Info.Name));
    A->setShortcut(QKeySequence::fromString(Keys, QKeySequence::PortableText));
    const QString Hint = QString::fromLatin1(Info.Hint);
    A->setStatusTip(Hint);
    A->setToolTip(Hint.isEmpty() ? Caption : Hint);
    A->setCheckable(Info.Checkable);
    if (const char* const* Xpm = ImageOf(Info.Action)) A->setIcon(QIcon(QPixmap(Xpm)));
    // Short cuts work while the window is active, whichever of its controls has the focus.
    addAction(A);
    const TQLAction Action = Info.Action;
    connect(A, &QAction::triggered, this, [this, Action] {
      // A short cut can come before the enabled states caught up with a document opened from an
      // event: the command is checked once more against the document as it is now.
      guarded([&] { ActionsUpdate(); });
      if (FActions[Action]->isEnabled()) guarded([&] { ExecuteAction(Action); });
      guarded([&] { ActionsUpdate(); });
    });
    FActions[Info.Action] = A;
  }
  FActions[actAbout]->setStatusTip(QStringLiteral("About Quillo"));
}

void TfmQLEditor::ExecuteAction(TQLAction Action) {
  TQLEditorShell& S = *FShell;
  switch (Action) {
    case actNew:
      S.actNewExecute();
      break;
    case actOpen:
      S.actOpenExecute();
      break;
    case actReload:
      S.actReloadExecute();
      break;
    case actClose:
      S.actCloseExecute();
      break;
    case actCloseAll:
      S.actCloseAllExecute();
      break;
    case actEncrypt:
      S.actEncryptExecute();
      break;
    case actDecrypt:
      S.actDecryptExecute();
      break;
    case actSave:
      S.actSaveExecute();
      break;
    case actSaveAs:
      S.actSaveAsExecute();
      break;
    case actReadOnly:
      S.actReadOnlyExecute();
      break;
    case actExit:
      close();
      break;
    case actUndo:
      S.actUndoExecute();
      break;
    case actRedo:
      S.actRedoExecute();
      break;
    case actCut:
      S.actCutExecute();
      break;
    case actCopy:
      S.actCopyExecute();
      break;
    case actPaste:
      S.actPasteExecute();
      break;
    case actSelectAll:
      S.actSelectAllExecute();
      break;
    case actGotoLine:
      S.actGotoLineExecute();
      break;
    case actFind:
      FSearch->Find(S.ActiveEditor());
      break;
    case actFindNext:
      FSearch->FindNext(S.ActiveEditor());
      break;
    case actFindPrevious:
      FSearch->FindPrevious(S.ActiveEditor());
      break;
    case actReplace:
      FSearch->Replace(S.ActiveEditor());
      break;
    case actColumnSelectMode:
      S.actColumnSelectModeExecute();
      break;
    case actInsertGuid:
      S.actInsertGuidExecute();
      break;
    case actInsertShortDate:
      S.actInsertShortDateExecute();
      break;
    case actInsertLongDate:
      S.actInsertLongDateExecute();
      break;
    case actInsertShortDateTime:
      S.actInsertShortDateTimeExecute();
      break;
    case actInsertLongDateTime:
      S.actInsertLongDateTimeExecute();
      break;
    case actViewToolbar:
      S.actViewToolbarExecute();
      break;
    case actViewStatusBar:
      S.actViewStatusBarExecute();
      break;
    case actAbout:
      actAboutExecute();
      break;
    default:
      break;  // not in this build: never shown
  }
}

void TfmQLEditor::CreateMenus() {
  QAction* const* A = FActions;
  QMenu* File = menuBar()->addMenu(QStringLiteral("&File"));
  AddItems(File, A,
           {actOpen, actNew, actReload, actClose, actCloseAll, Separator, actEncrypt, actDecrypt, Separator,
            actSave, actSaveAs, actSaveAll});
  if (A[actExportHtml] != nullptr || A[actExportRtf] != nullptr) {
    QMenu* Export = File->addMenu(QStringLiteral("Export"));
    AddItems(Export, A, {actExportHtml, actExportRtf});
  }
  AddItems(File, A, {actOpenInBrowser, actReadOnly});
  File->addSeparator();
  AddItems(File, A, {actPrinterSetup, actPageSetup, actPrintPreview, actPrint, Separator, actExit});

  QMenu* Edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  AddItems(Edit, A,
           {actUndo, actRedo, Separator, actCut, actCopy, actPaste, actSelectAll, Separator, actGotoLine,
            actFind, actFindNext, actFindPrevious, actReplace, Separator, actColumnSelectMode});
  Edit->addSeparator();
  QMenu* Insert = Edit->addMenu(QStringLiteral("Insert"));
  AddItems(
      Insert, A,
      {actInsertGuid, actInsertShortDate, actInsertLongDate, actInsertShortDateTime, actInsertLongDateTime});

  QMenu* View = menuBar()->addMenu(QStringLiteral("&View"));
  AddItems(View, A, {actOptions});
  FHighlightMenu = View->addMenu(QStringLiteral("Highlight Mode"));
  FHighlightMenu->setObjectName(QStringLiteral("mitViewHighlight"));
  FHighlightGroup = new QActionGroup(this);
  FHighlightGroup->setExclusive(true);
  connect(FHighlightMenu, &QMenu::aboutToShow, this, [this] { guarded([&] { UpdateHighlightMenu(); }); });
  AddItems(View, A, {actViewToolbar, actViewStatusBar});

  QMenu* Help = menuBar()->addMenu(QStringLiteral("&Help"));
  AddItems(Help, A, {actAbout});

  // A menu shows the states as they are the moment it opens.
  for (QMenu* M : {File, Edit, View, Help})
    connect(M, &QMenu::aboutToShow, this, [this] { guarded([&] { ActionsUpdate(); }); });
}

void TfmQLEditor::CreateToolBar() {
  FToolBar = addToolBar(QStringLiteral("Standard"));
  FToolBar->setObjectName(QStringLiteral("ToolBar"));
  FToolBar->setMovable(false);
  FToolBar->setFloatable(false);
  FToolBar->setIconSize(QSize(16, 16));
  FToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  // The bar has no menu of its own for hiding it: View's Show Toolbar does that.
  FToolBar->toggleViewAction()->setVisible(false);
  setContextMenuPolicy(Qt::NoContextMenu);
  AddItems(FToolBar, FActions,
           {actNew,     actOpen,   actSave,         actClose,         Separator,  actEncrypt,
            actDecrypt, Separator, actCut,          actCopy,          actPaste,   Separator,
            actUndo,    actRedo,   Separator,       actFind,          actReplace, actGotoLine,
            Separator,  actPrint,  actPrintPreview, actOpenInBrowser, Separator,  actOptions});
}

void TfmQLEditor::CreatePopupMenu() {
  FEditorPopup = new QMenu(this);
  FEditorPopup->setObjectName(QStringLiteral("EditorPopup"));
  AddItems(FEditorPopup, FActions, {actClose, Separator, actCut, actCopy, actPaste});
  FEditorPopup->addSeparator();
  FToggleBookmarks = FEditorPopup->addMenu(QStringLiteral("Toggle Bookmarks"));
  FToggleBookmarks->setObjectName(QStringLiteral("mitPToggleBookmark"));
  FGotoBookmarks = FEditorPopup->addMenu(QStringLiteral("Goto Bookmarks"));
  FGotoBookmarks->setObjectName(QStringLiteral("mitPGotoBookmark"));
  const TQLBookmarkImages& Images = FShell->imgBookmarks();
  for (QMenu* Menu : {FToggleBookmarks, FGotoBookmarks}) {
    const bool Toggle = Menu == FToggleBookmarks;
    // Items 1 to 9, then 0 as the tenth, each with its digit's glyph.
    for (int Item = 1; Item <= 10; ++Item) {
      const int Tag = Item % 10;
      QAction* A = Menu->addAction(Item < 10 ? QStringLiteral("Bookmark &%1").arg(Item)
                                             : QStringLiteral("Bookmark 1&0"));
      A->setObjectName(QStringLiteral("%1%2").arg(Toggle ? "mitToggleBookmark" : "mitGotoBookmark").arg(Tag));
      A->setData(Tag);
      A->setIcon(GlyphIcon(Images.Strip(), Images.Count(), Tag));
      connect(A, &QAction::triggered, this, [this, Toggle, Tag] {
        guarded([&] {
          if (Toggle) {
            FShell->mitToggleBookmarkClick(Tag);
          } else {
            FShell->mitGotoBookmarkClick(Tag);
          }
        });
        guarded([&] { ActionsUpdate(); });
      });
    }
  }
  connect(FEditorPopup, &QMenu::aboutToShow, this, [this] { guarded([&] { ActionsUpdate(); }); });
  // The tab strip offers the same menu.
  FPages->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FPages->tabBar(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& Pos) { ShowEditorPopup(FPages->tabBar()->mapToGlobal(Pos)); });
}

void TfmQLEditor::ShowEditorPopup(const QPoint& GlobalPos) {
  guarded([&] { ActionsUpdate(); });
  FEditorPopup->popup(GlobalPos);
}

void TfmQLEditor::ActionsUpdate() {
  if (!FShell || FEditorPopup == nullptr) return;
  const TQLActionStates States = FShell->ActionsUpdate(FSearch->CanFindNext());
  for (const TQLActionInfo& Info : QLActions()) {
    QAction* A = FActions[Info.Action];
    if (A == nullptr) continue;
    A->setEnabled(States[Info.Action].Enabled);
    if (A->isCheckable()) A->setChecked(States[Info.Action].Checked);
  }
  FHighlightMenu->setEnabled(States.HighlightMenu);
  FToggleBookmarks->setEnabled(States.BookmarkMenus);
  FGotoBookmarks->setEnabled(States.BookmarkMenus);
}

void TfmQLEditor::actAboutExecute() {
  QMessageBox Box(QMessageBox::Information, QStringLiteral("About Quillo"),
                  QStringLiteral("<b>Quillo</b> %1<br>A desktop editor for program source.<br><br>"
                                 "Tamberlyn &lt;quillo@tamberlyn.example&gt;")
                      .arg(QStringLiteral(QUILLO_APP_VERSION)),
                  QMessageBox::Ok, this);
  Box.setObjectName(QStringLiteral("fmAbout"));
  Box.setTextFormat(Qt::RichText);
  Box.exec();
}

bool TfmQLEditor::event(QEvent* Event) {
  // The hint reached the shell through the application's hint handler already.
  if (Event->type() == QEvent::StatusTip) return true;
  return QMainWindow::event(Event);
}

QAction* TfmQLEditor::Action(const char* Name) const {
  return findChild<QAction*>(QString::fromLatin1(Name));
}

void TfmQLEditor::closeEvent(QCloseEvent* Event) {
  bool Closed = false;
  guarded([&] {
    FShell->FormCloseQuery();
    Closed = true;
  });
  if (Closed) {
    Event->accept();
  } else {
    Event->ignore();
  }
  guarded([&] { ActionsUpdate(); });
}

TWindowPlacement TfmQLEditor::GetWindowPlacement() const {
  TWindowPlacement P;
  P.State = isMaximized() ? 2 : isMinimized() ? 1 : 0;
  const QRect R = isMaximized() || isMinimized() ? normalGeometry() : geometry();
  P.Restored = TRect{R.left(), R.top(), R.left() + R.width(), R.top() + R.height()};
  const QRect Inner = geometry(), Outer = frameGeometry();
  P.Frame = TRect{Inner.left() - Outer.left(), Inner.top() - Outer.top(), Outer.right() - Inner.right(),
                  Outer.bottom() - Inner.bottom()};
  return P;
}

void TfmQLEditor::SetWindowPlacement(const TWindowPlacement& Placement) {
  const TRect& R = Placement.Restored;
  if (Placement.State != 2 && isMaximized()) showNormal();
  // The shell gives a rectangle on a screen; a width that does not fit an int is still no width.
  const auto Size = [](int64_t From, int64_t To) {
    return static_cast<int>(std::clamp<int64_t>(To - From, 1, QWIDGETSIZE_MAX));
  };
  setGeometry(R.Left, R.Top, Size(R.Left, R.Right), Size(R.Top, R.Bottom));
  if (Placement.State == 2) setWindowState(windowState() | Qt::WindowMaximized);
}

void TfmQLEditor::ShowToolbar(bool Visible) {
  if (FToolBar != nullptr) FToolBar->setVisible(Visible);
}

void TfmQLEditor::ShowStatusBar(bool Visible) { statusBar()->setVisible(Visible); }

void TfmQLEditor::CreateStatusBar() {
  QStatusBar* Bar = statusBar();
  const char* Initial[3] = {"", "Line 1", "Col 1"};
  const int Widths[3] = {400, kCaretPanelWidth, kCaretPanelWidth};
  for (int I = 0; I < 3; ++I) {
    FPanels[I] = new QLabel(QString::fromLatin1(Initial[I]), Bar);
    FPanels[I]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    if (I == 0) {
      // Panel 0 takes what the caret panels leave of the bar.
      FPanels[I]->setMinimumWidth(0);
      FPanels[I]->resize(Widths[I], FPanels[I]->height());
      Bar->addWidget(FPanels[I], 1);
    } else {
      FPanels[I]->setFixedWidth(Widths[I]);
      Bar->addPermanentWidget(FPanels[I]);
    }
  }
}

void TfmQLEditor::UpdateHighlightMenu() {
  const std::vector<THighlighterMenuItem>& Items = FShell->HighlighterMenu();
  if (FHighlightActions.size() != Items.size()) {
    for (QAction* A : FHighlightActions) delete A;
    FHighlightActions.clear();
    for (size_t I = 0; I < Items.size(); ++I) {
      QAction* A = FHighlightMenu->addAction(FromUtf8(Items[I].Caption));
      A->setObjectName(FromUtf8(Items[I].Name));
      A->setCheckable(true);
      FHighlightGroup->addAction(A);
      const int Index = static_cast<int>(I);
      connect(A, &QAction::triggered, this,
              [this, Index] { guarded([&] { FShell->mitHighlightersClick(Index); }); });
      FHighlightActions.push_back(A);
    }
  }
  const int Checked = FShell->mitViewHighlightClick();
  for (size_t I = 0; I < FHighlightActions.size(); ++I)
    FHighlightActions[I]->setChecked(static_cast<int>(I) == Checked);
}

void TfmQLEditor::FormCreate(const std::vector<std::string>& Arguments) {
  guarded([&] { FShell->FormCreate(Arguments); });
  guarded([&] { UpdateHighlightMenu(); });
  guarded([&] { ActionsUpdate(); });
}

TfmQLEditor::TTabPage* TfmQLEditor::PageOf(const TFileTab& Tab) const {
  const int Index = PageIndexOf(Tab);
  return Index < 0 ? nullptr : static_cast<TTabPage*>(FPages->widget(Index));
}

int TfmQLEditor::PageIndexOf(const TFileTab& Tab) const {
  for (int I = 0; I < FPages->count(); ++I) {
    auto* Page = dynamic_cast<TTabPage*>(FPages->widget(I));
    if (Page != nullptr && Page->Tab == &Tab) return I;
  }
  return -1;
}

TQtControlWidget* TfmQLEditor::ControlOf(const TFileTab& Tab) const {
  TTabPage* Page = PageOf(Tab);
  return Page == nullptr ? nullptr : Page->Control;
}

std::string TfmQLEditor::DescribeTabs() const {
  std::string Text;
  for (int I = 0; I < FPages->count(); ++I) {
    auto* Page = dynamic_cast<TTabPage*>(FPages->widget(I));
    std::string Kind = "Hex";
    if (Page != nullptr && Page->Tab->IsTextDocument()) {
      const TSrcCustomHighlighter* H = Page->Tab->TextEditor().Highlighter();
      Kind = H == nullptr ? std::string("None") : H->LanguageName();
    }
    Text += "tab " + std::to_string(I + 1) + ": " + FPages->tabText(I).toStdString() + " [" + Kind + "]" +
            (I == FPages->currentIndex() ? " (active)" : "") + "\n";
  }
  return Text;
}

// ---- TQLEditorView ---------------------------------------------------------------------------------

void TfmQLEditor::AddPage(TFileTab& Tab) {
  auto* Page = new TTabPage(Tab, *this, FPages);
  FPages->addTab(Page, FromUtf8(Tab.Caption()));
}

void TfmQLEditor::RemovePage(std::unique_ptr<TFileTab> Tab) {
  TTabPage* Page = PageOf(*Tab);
  if (Page == nullptr) return;  // never shown: the tab goes now
  FPages->removeTab(FPages->indexOf(Page));
  Page->hide();
  // The tab may be closed from inside an event of its own editor (a file dropped on a pristine
  // document): page, widget and tab go once that event is over.
  Page->Owned = std::move(Tab);
  Page->deleteLater();
}

void TfmQLEditor::DetachView(TFileTab& Tab) {
  TTabPage* Page = PageOf(Tab);
  if (Page == nullptr || Page->Control == nullptr) return;
  delete Page->Control;
  Page->Control = nullptr;
}

void TfmQLEditor::AttachView(TFileTab& Tab) {
  TTabPage* Page = PageOf(Tab);
  if (Page != nullptr && Page->Control == nullptr) Page->Host();
}

void TfmQLEditor::ActivatePage(TFileTab& Tab) {
  if (TTabPage* Page = PageOf(Tab)) FPages->setCurrentWidget(Page);
}

void TfmQLEditor::SetPageCaption(TFileTab& Tab, const std::string& Caption) {
  const int Index = PageIndexOf(Tab);
  if (Index >= 0) FPages->setTabText(Index, FromUtf8(Caption));
}

void TfmQLEditor::SetStatusText(int Panel, const std::string& Text) {
  if (Panel < 0 || Panel >= 3) return;
  QLabel* Label = FPanels[Panel];
  const QString New = FromUtf8(Text);
  // The panels are set at every idle moment; touching them when nothing changed would make work
  // for the layout, which would end the idle moment and start the next one.
  if (Label->text() == New) return;
  Label->setText(New);
  // The caret panels keep their width of 75 unless their text needs more ("Line 5000000",
  // "Byte 2147483632"): a number cut short is a wrong number.
  if (Panel > 0) {
    // A label's size hint is never below its minimum size: measure the text without it.
    const int Fixed = Label->maximumWidth();
    Label->setMinimumWidth(0);
    const int Width = std::max(kCaretPanelWidth, Label->sizeHint().width());
    Label->setMinimumWidth(Fixed);
    if (Width != Fixed) Label->setFixedWidth(Width);
  }
}

void TfmQLEditor::FocusView(TFileTab& Tab) {
  if (TQtControlWidget* Control = ControlOf(Tab)) Control->setFocus();
}
