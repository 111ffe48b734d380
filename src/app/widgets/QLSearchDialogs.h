#pragma once
// The find and replace commands of one main window on Qt: the search state lives here for as long
// as the window, the dialogs are created for each command.

#include <functional>
#include <memory>
#include <string>

#include "app/QLSearch.h"

class QWidget;
class TfmQLConfirmReplace;

// The dialogs of TQLSearch on Qt. The confirmation dialog is owned by the application (no parent)
// and lives for one replace run.
class TQtSearchUI : public TQLSearchUI {
 public:
  // Window parents the search dialogs and bounds the confirmation's placement; StatusMessage shows
  // a text in status panel 0.
  TQtSearchUI(QWidget* Window, std::function<void(const std::string&)> StatusMessage);
  ~TQtSearchUI() override;

  bool ExecuteSearchDialog(bool Replace, TQLSearchState& State) override;
  TSrcReplaceAction ConfirmReplace(const AnsiString& SearchText, int X, int Y1, int Y2) override;
  void EndConfirmations() override;
  void ShowStatusMessage(const std::string& Text) override;

 private:
  QWidget* FWindow;
  std::function<void(const std::string&)> FStatusMessage;
  std::unique_ptr<TfmQLConfirmReplace> FConfirm;
};

// What the main window keeps and calls: one per window.
//   actFind          Find(ActiveEditor)          enabled with a text document
//   actReplace       Replace(ActiveEditor)       enabled with a text document that is not read-only
//   actFindNext      FindNext(ActiveEditor)      enabled as Find, and CanFindNext()
//   actFindPrevious  FindPrevious(ActiveEditor)  the same
class TQLSearchCommands {
 public:
  TQLSearchCommands(QWidget* Window, std::function<void(const std::string&)> StatusMessage)
      : FUI(Window, std::move(StatusMessage)), FSearch(FUI) {}

  void Find(TCustomSrcEdit* Editor) { FSearch.ShowSearchDialog(Editor, false); }
  void Replace(TCustomSrcEdit* Editor) { FSearch.ShowSearchDialog(Editor, true); }
  void FindNext(TCustomSrcEdit* Editor) { FSearch.FindNext(Editor); }
  void FindPrevious(TCustomSrcEdit* Editor) { FSearch.FindPrevious(Editor); }
  bool CanFindNext() const { return FSearch.CanFindNext(); }
  TQLSearch& Search() { return FSearch; }

 private:
  TQtSearchUI FUI;
  TQLSearch FSearch;
};
