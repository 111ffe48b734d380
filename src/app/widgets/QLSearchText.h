#pragma once
// The search dialog and the replace dialog built on it. Texts in the dialogs are UTF-8 on screen
// and ANSI (Windows-1252) in the properties, as everywhere in the document text.

#include <QDialog>

#include "app/QLSearch.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TfmQLTextSearch : public QDialog {
  Q_OBJECT

 public:
  explicit TfmQLTextSearch(QWidget* Parent = nullptr);

  bool SearchBackwards() const;
  void SetSearchBackwards(bool Value);
  bool SearchCaseSensitive() const;
  void SetSearchCaseSensitive(bool Value);
  bool SearchWholeWords() const;
  void SetSearchWholeWords(bool Value);
  bool SearchFromCursor() const;
  void SetSearchFromCursor(bool Value);
  bool SearchInSelectionOnly() const;
  void SetSearchInSelectionOnly(bool Value);
  AnsiString SearchText() const;
  void SetSearchText(const AnsiString& Value);
  AnsiString SearchTextHistory() const;
  void SetSearchTextHistory(const AnsiString& Value);

  // Fills the dialog from the search state, and writes what it shows back into it.
  virtual void LoadState(const TQLSearchState& State);
  virtual void StoreState(TQLSearchState& State) const;

  QComboBox* cbSearchText = nullptr;
  QCheckBox* cbSearchCaseSensitive = nullptr;
  QCheckBox* cbSearchWholeWords = nullptr;
  QCheckBox* cbSearchFromCursor = nullptr;
  QCheckBox* cbSearchSelectedOnly = nullptr;
  QRadioButton* rbForward = nullptr;
  QRadioButton* rbBackward = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 public slots:
  // Closing with OK first puts the texts on top of their histories.
  void accept() override;

 protected:
  // The replace dialog's extra row pushes everything below the search text down by Offset.
  void PlaceControls(int Offset);
  virtual void UpdateHistories();

  QLabel* lblSearchText = nullptr;
  QGroupBox* gbSearchOptions = nullptr;
  QGroupBox* rgSearchDirection = nullptr;
};

class TfmQLSearchReplace : public TfmQLTextSearch {
  Q_OBJECT

 public:
  explicit TfmQLSearchReplace(QWidget* Parent = nullptr);

  AnsiString ReplaceText() const;
  void SetReplaceText(const AnsiString& Value);
  AnsiString ReplaceTextHistory() const;
  void SetReplaceTextHistory(const AnsiString& Value);

  void LoadState(const TQLSearchState& State) override;
  void StoreState(TQLSearchState& State) const override;

  QComboBox* cbReplaceText = nullptr;

 protected:
  void UpdateHistories() override;

  QLabel* lblReplaceText = nullptr;
};
