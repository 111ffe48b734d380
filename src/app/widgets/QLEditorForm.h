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
class QToolBar;
class TQLPageControl;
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
  // The document tabs, in rows when they do not fit in one.
  TQLPageControl* Pages() const { return FPages; }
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
  // Every command's enabled and checked state and the caret panels, as the shell decides them. Runs
  // whenever the program falls idle, and as a menu opens.
  void ActionsUpdate();
  QAction* Action(TQLAction A) const { return FActions[A]; }
  QToolBar* ToolBar() const { return FToolBar; }
  QMenu* EditorPopup() const { return FEditorPopup; }

 protected:
  // The close query: every document is offered for saving first; a Cancel keeps the window.
  void closeEvent(QCloseEvent* Event) override;
  // Hints go to status panel 0 (the shell's ApplicationHint), not over the whole status bar.
  bool event(QEvent* Event) override;

 private:
  class TTabPage;
  TTabPage* PageOf(const TFileTab& Tab) const;
  int PageIndexOf(const TFileTab& Tab) const;
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreatePopupMenu();
  void CreateStatusBar();
  // Runs a command of the table; its enabling guarantees what it needs.
  void ExecuteAction(TQLAction Action);
  // The "Highlight Mode" entries follow the shell's list, with the active editor's one checked.
  void UpdateHighlightMenu();
  // The pop-up menu opens on a tab or an editor: its bookmark items need a text document.
  void ShowEditorPopup(const QPoint& GlobalPos);
  void actAboutExecute();

  TQLPageControl* FPages = nullptr;
  QLabel* FPanels[3] = {};
  QMenu* FHighlightMenu = nullptr;
  QActionGroup* FHighlightGroup = nullptr;
  std::vector<QAction*> FHighlightActions;
  QAction* FActions[QLActionCount] = {};
  QMenu* FEditorPopup = nullptr;
  QMenu* FToggleBookmarks = nullptr;
  QMenu* FGotoBookmarks = nullptr;
  std::unique_ptr<TQLSearchCommands> FSearch;
  QToolBar* FToolBar = nullptr;
  std::unique_ptr<TQLEditorShell> FShell;
};
