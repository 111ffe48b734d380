#include "app/widgets/QLEditorForm.h"

#include "app/widgets/QLSearchDialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "qt/Guarded.h"
#include "qt/QtControlWidget.h"

namespace {
QString FromUtf8(const std::string& S) {
  return QString::fromUtf8(S.data(), static_cast<qsizetype>(S.size()));
}
}  // namespace

// A tab's page: the widget hosting its view, and, once the shell let go of it, the tab itself.
class TfmQLEditor::TTabPage : public QWidget {
 public:
  TTabPage(TFileTab& ATab, QWidget* Parent) : QWidget(Parent), Tab(&ATab) {
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Host();
  }
  // A widget for the tab's view as it is now.
  void Host() {
    Control = new TQtControlWidget(Tab->View(), this);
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
  TQtControlWidget* Control;
  std::unique_ptr<TFileTab> Owned;
};

TfmQLEditor::TfmQLEditor(QWidget* Parent) : QMainWindow(Parent) {
  setWindowTitle(QStringLiteral("Quillo"));
  resize(571, 470);
  setMinimumSize(220, 180);

  FPages = new QTabWidget(this);
  FPages->setUsesScrollButtons(true);
  FPages->setFocusPolicy(Qt::NoFocus);
  setCentralWidget(FPages);
  connect(FPages, &QTabWidget::currentChanged, this, [this](int Index) {
    // Also while the shell is being taken down: then there is no one to tell.
    if (!FShell) return;
    auto* Page = dynamic_cast<TTabPage*>(FPages->widget(Index));
    guarded([&] { FShell->PageSelected(Page == nullptr ? nullptr : Page->Tab); });
    guarded([&] { UpdateFileActions(); });
  });

  CreateStatusBar();
  FShell = std::make_unique<TQLEditorShell>(*this);
  CreateMenus();
  // The commands' states and the caret panels follow every user action, the hex view's caret
  // moves among them, once the program has nothing else to do.
  if (TAppHost* Host = PlatformServices().AppHost)
    Host->OnIdle([this] { guarded([&] { UpdateFileActions(); }); });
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

QAction* TfmQLEditor::AddAction(QMenu* Menu, const char* Name, const char* Caption, const QKeySequence& Key,
                                void (TQLEditorShell::*Handler)(), bool NeedsText) {
  QAction* A = Menu->addAction(QString::fromLatin1(Caption));
  A->setObjectName(QString::fromLatin1(Name));
  A->setShortcut(Key);
  connect(A, &QAction::triggered, this, [this, Handler, NeedsText] {
    // A short cut can come before the enabled state caught up with a document opened from an event.
    if (!NeedsText || FShell->ActiveEditor() != nullptr) guarded([&] { (FShell.get()->*Handler)(); });
    guarded([&] { UpdateFileActions(); });
  });
  return A;
}

void TfmQLEditor::CreateMenus() {
  QMenu* File = menuBar()->addMenu(QStringLiteral("&File"));
  actOpen = File->addAction(QStringLiteral("Open..."));
  actOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  actOpen->setStatusTip(QStringLiteral("Open file"));
  connect(actOpen, &QAction::triggered, this, [this] { guarded([&] { FShell->actOpenExecute(); }); });
  actNew = File->addAction(QStringLiteral("New"));
  actNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  actNew->setStatusTip(QStringLiteral("New file"));
  connect(actNew, &QAction::triggered, this, [this] { guarded([&] { FShell->actNewExecute(); }); });
  actSave = AddAction(File, "actSave", "Save", QKeySequence(Qt::CTRL | Qt::Key_S),
                      &TQLEditorShell::actSaveExecute, true);
  actSaveAs =
      AddAction(File, "actSaveAs", "Save As...", QKeySequence(), &TQLEditorShell::actSaveAsExecute, true);
  actClose = AddAction(File, "actClose", "Close", QKeySequence(Qt::CTRL | Qt::Key_F4),
                       &TQLEditorShell::actCloseExecute);
  actCloseAll =
      AddAction(File, "actCloseAll", "Close All", QKeySequence(), &TQLEditorShell::actCloseAllExecute);
  actReload = AddAction(File, "actReload", "Reload", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R),
                        &TQLEditorShell::actReloadExecute);
  actReadOnly =
      AddAction(File, "actReadOnly", "Read Only", QKeySequence(), &TQLEditorShell::actReadOnlyExecute);
  actReadOnly->setCheckable(true);
  connect(File, &QMenu::aboutToShow, this, [this] { guarded([&] { UpdateFileActions(); }); });
  File->addSeparator();
  actExit = File->addAction(QStringLiteral("Exit"));
  actExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
  actExit->setStatusTip(QStringLiteral("Exit"));
  connect(actExit, &QAction::triggered, this, &QWidget::close);

  QMenu* Edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  actGotoLine = AddAction(Edit, "actGotoLine", "Goto Line...", QKeySequence(Qt::CTRL | Qt::Key_G),
                          &TQLEditorShell::actGotoLineExecute, true);
  actGotoLine->setStatusTip(QStringLiteral("Goto line"));
  Edit->addSeparator();
  actColumnSelectMode = AddAction(Edit, "actColumnSelectMode", "Column Select Mode",
                                  QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_B),
                                  &TQLEditorShell::actColumnSelectModeExecute, true);
  actColumnSelectMode->setCheckable(true);
  Edit->addSeparator();
  QMenu* Insert = Edit->addMenu(QStringLiteral("Insert"));
  actInsertGuid =
      AddAction(Insert, "actInsertGuid", "Insert Guid", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_G),
                &TQLEditorShell::actInsertGuidExecute, true);
  actInsertGuid->setStatusTip(QStringLiteral("Insert a randomly generated GUID"));
  actInsertShortDate = AddAction(Insert, "actInsertShortDate", "Insert Short Date", QKeySequence(),
                                 &TQLEditorShell::actInsertShortDateExecute, true);
  actInsertLongDate = AddAction(Insert, "actInsertLongDate", "Insert Long Date", QKeySequence(),
                                &TQLEditorShell::actInsertLongDateExecute, true);
  actInsertShortDateTime = AddAction(Insert, "actInsertShortDateTime", "Insert Short Date Time",
                                     QKeySequence(), &TQLEditorShell::actInsertShortDateTimeExecute, true);
  actInsertLongDateTime = AddAction(Insert, "actInsertLongDateTime", "Insert Long Date Time", QKeySequence(),
                                    &TQLEditorShell::actInsertLongDateTimeExecute, true);
  connect(Edit, &QMenu::aboutToShow, this, [this] { guarded([&] { UpdateFileActions(); }); });

  QMenu* Search = menuBar()->addMenu(QStringLiteral("&Search"));
  FSearch = std::make_unique<TQLSearchCommands>(this, [this](const std::string& Text) { FShell->ShowStatusMessage(Text); });
  auto AddSearch = [&](const char* Name, const char* Caption, const QKeySequence& Key,
                       void (TQLSearchCommands::*Handler)(TCustomSrcEdit*)) {
    QAction* A = Search->addAction(QString::fromLatin1(Caption));
    A->setObjectName(QString::fromLatin1(Name));
    A->setShortcut(Key);
    connect(A, &QAction::triggered, this, [this, Handler] {
      guarded([&] {
        if (TCustomSrcEdit* Editor = FShell->ActiveEditor()) ((*FSearch).*Handler)(Editor);
        UpdateFileActions();
      });
    });
    return A;
  };
  actFind = AddSearch("actFind", "Find...", QKeySequence(Qt::CTRL | Qt::Key_F), &TQLSearchCommands::Find);
  actFindNext = AddSearch("actFindNext", "Find Next", QKeySequence(Qt::Key_F3), &TQLSearchCommands::FindNext);
  actFindPrevious =
      AddSearch("actFindPrevious", "Find Previous", QKeySequence(Qt::CTRL | Qt::Key_F3), &TQLSearchCommands::FindPrevious);
  actReplace = AddSearch("actReplace", "Replace...", QKeySequence(Qt::CTRL | Qt::Key_R), &TQLSearchCommands::Replace);
  connect(Search, &QMenu::aboutToShow, this, [this] { guarded([&] { UpdateFileActions(); }); });

  QMenu* View = menuBar()->addMenu(QStringLiteral("&View"));
  FHighlightMenu = View->addMenu(QStringLiteral("Highlight Mode"));
  FHighlightGroup = new QActionGroup(this);
  FHighlightGroup->setExclusive(true);
  // Only a text document has a highlighter to choose.
  connect(View, &QMenu::aboutToShow, this, [this] {
    guarded([&] { FHighlightMenu->setEnabled(FShell && FShell->ActiveEditor() != nullptr); });
  });
  connect(FHighlightMenu, &QMenu::aboutToShow, this, [this] { guarded([&] { UpdateHighlightMenu(); }); });

  FToolBar = addToolBar(QStringLiteral("Standard"));
  FToolBar->setObjectName(QStringLiteral("ToolBar1"));
  FToolBar->setMovable(false);
  FToolBar->addAction(actNew);
  FToolBar->addAction(actOpen);
  FToolBar->addAction(actSave);
}

void TfmQLEditor::UpdateFileActions() {
  if (!FShell || actSave == nullptr) return;
  const bool Text = FShell->ActiveEditor() != nullptr;
  actSave->setEnabled(Text);
  actSaveAs->setEnabled(Text);
  TFileTab* Tab = FShell->ActiveTab();
  actReadOnly->setEnabled(Tab != nullptr);
  actReadOnly->setChecked(Tab != nullptr && Tab->GetReadOnly());
  TSrcEdit* Editor = FShell->ActiveEditor();
  const bool Writable = Text && !Tab->GetReadOnly();
  actGotoLine->setEnabled(Text);
  actInsertGuid->setEnabled(Text);
  actColumnSelectMode->setEnabled(Text);
  actColumnSelectMode->setChecked(Text && Editor->SelectionMode() == smColumn);
  for (QAction* A : {actInsertShortDate, actInsertLongDate, actInsertShortDateTime, actInsertLongDateTime})
    A->setEnabled(Writable);
  FShell->UpdateCaretPanels();
  if (FSearch) {
    actFind->setEnabled(Text);
    actFindNext->setEnabled(Text && FSearch->CanFindNext());
    actFindPrevious->setEnabled(Text && FSearch->CanFindNext());
    actReplace->setEnabled(Text && !FShell->ActiveEditor()->ReadOnly());
  }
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
  guarded([&] { UpdateFileActions(); });
}

TWindowPlacement TfmQLEditor::GetWindowPlacement() const {
  TWindowPlacement P;
  P.State = isMaximized() ? 2 : isMinimized() ? 1 : 0;
  const QRect R = isMaximized() || isMinimized() ? normalGeometry() : geometry();
  P.Restored = TRect{R.left(), R.top(), R.left() + R.width(), R.top() + R.height()};
  return P;
}

void TfmQLEditor::SetWindowPlacement(const TWindowPlacement& Placement) {
  const TRect& R = Placement.Restored;
  if (Placement.State != 2 && isMaximized()) showNormal();
  setGeometry(R.Left, R.Top, R.Width(), R.Height());
  if (Placement.State == 2) setWindowState(windowState() | Qt::WindowMaximized);
}

void TfmQLEditor::ShowToolbar(bool Visible) {
  if (FToolBar != nullptr) FToolBar->setVisible(Visible);
}

void TfmQLEditor::ShowStatusBar(bool Visible) { statusBar()->setVisible(Visible); }

void TfmQLEditor::CreateStatusBar() {
  QStatusBar* Bar = statusBar();
  const char* Initial[3] = {"", "Line 1", "Col 1"};
  const int Widths[3] = {400, 75, 75};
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
  guarded([&] { UpdateFileActions(); });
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
  auto* Page = new TTabPage(Tab, FPages);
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
  if (Panel >= 0 && Panel < 3) FPanels[Panel]->setText(FromUtf8(Text));
}

void TfmQLEditor::FocusView(TFileTab& Tab) {
  if (TQtControlWidget* Control = ControlOf(Tab)) Control->setFocus();
}
