#pragma once
// The main window: document tabs, the status bar and the menus, each tab's view hosted in a
// TQtControlWidget. What happens is the shell's (TQLEditorShell); the window shows it and hands the
// user's choices back, every one through guarded().

#include <QKeySequence>
#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "app/QLEditor.h"

class QAction;
class TQLSearchCommands;
class QActionGroup;
class QLabel;
class QMenu;
class QTabWidget;
class QToolBar;
class TQtControlWidget;

class TfmQLEditor : public QMainWindow, public TQLEditorView {
  Q_OBJECT

 public:
  // The Qt platform must be installed first (InstallQtPlatform).
  explicit TfmQLEditor(QWidget* Parent = nullptr);
  ~TfmQLEditor() override;

  // The start-up sequence with the command line's arguments (without the program's name). A failure
  // is shown in the standard error box, after the window has its document.
  void FormCreate(const std::vector<std::string>& Arguments);

  TQLEditorShell& Shell() { return *FShell; }
  QTabWidget* Pages() const { return FPages; }
  QLabel* StatusPanel(int Index) const { return FPanels[Index]; }
  // The widget that shows the tab's view; nullptr when the tab has no page.
  TQtControlWidget* ControlOf(const TFileTab& Tab) const;
  QMenu* HighlightMenu() const { return FHighlightMenu; }
  // The tabs as the window shows them, one line each: number, caption, highlighter, and which is
  // active. The program prints it for scripted runs.
  std::string DescribeTabs() const;

  // TQLEditorView
  void AddPage(TFileTab& Tab) override;
  void RemovePage(std::unique_ptr<TFileTab> Tab) override;
  void DetachView(TFileTab& Tab) override;
  void AttachView(TFileTab& Tab) override;
  void ActivatePage(TFileTab& Tab) override;
  void SetPageCaption(TFileTab& Tab, const std::string& Caption) override;
  void SetStatusText(int Panel, const std::string& Text) override;
  void FocusView(TFileTab& Tab) override;
  TWindowPlacement GetWindowPlacement() const override;
  void SetWindowPlacement(const TWindowPlacement& Placement) override;
  void ShowToolbar(bool Visible) override;
  void ShowStatusBar(bool Visible) override;

  QAction* Action(const char* Name) const;

 protected:
  // The close query: every document is offered for saving first; a Cancel keeps the window.
  void closeEvent(QCloseEvent* Event) override;

 private:
  class TTabPage;
  TTabPage* PageOf(const TFileTab& Tab) const;
  int PageIndexOf(const TFileTab& Tab) const;
  void CreateMenus();
  void CreateStatusBar();
  // The "Highlight Mode" entries follow the shell's list, with the active editor's one checked.
  void UpdateHighlightMenu();
  // Save, Save As, Find, Goto Line, Insert Guid and Column Select Mode need a text document;
  // Replace and the date inserts a writable one; Find Next and Find Previous a search done before;
  // Read Only and Column Select Mode show the active document's state. The caret panels follow.
  void UpdateFileActions();
  QAction* AddAction(QMenu* Menu, const char* Name, const char* Caption, const QKeySequence& Key,
                     void (TQLEditorShell::*Handler)(), bool NeedsText = false);

  QTabWidget* FPages = nullptr;
  QLabel* FPanels[3] = {};
  QMenu* FHighlightMenu = nullptr;
  QActionGroup* FHighlightGroup = nullptr;
  std::vector<QAction*> FHighlightActions;
  QAction* actNew = nullptr;
  QAction* actOpen = nullptr;
  QAction* actExit = nullptr;
  QAction* actSave = nullptr;
  QAction* actSaveAs = nullptr;
  QAction* actClose = nullptr;
  QAction* actCloseAll = nullptr;
  QAction* actReload = nullptr;
  QAction* actReadOnly = nullptr;
  QAction* actFind = nullptr;
  QAction* actFindNext = nullptr;
  QAction* actFindPrevious = nullptr;
  QAction* actReplace = nullptr;
  QAction* actGotoLine = nullptr;
  QAction* actColumnSelectMode = nullptr;
  QAction* actInsertGuid = nullptr;
  QAction* actInsertShortDate = nullptr;
  QAction* actInsertLongDate = nullptr;
  QAction* actInsertShortDateTime = nullptr;
  QAction* actInsertLongDateTime = nullptr;
  std::unique_ptr<TQLSearchCommands> FSearch;
  QToolBar* FToolBar = nullptr;
  std::unique_ptr<TQLEditorShell> FShell;
};
