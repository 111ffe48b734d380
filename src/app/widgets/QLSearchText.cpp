/*
 * Builds the search dialog and the replace dialog as fixed-geometry Qt widgets, and moves their
 * settings between the widgets and a TQLSearchState. Text is converted at the boundary: AnsiString
 * values become UTF-8 QStrings on the way in and are converted back on the way out. Each editable
 * combo's item list serves as its history. LoadState fills the history before it sets the edit
 * text, and accept pushes the current texts onto their histories through the virtual
 * UpdateHistories before the dialog closes. The replace dialog adds one row, shifts the controls
 * below it down by 30 pixels, and extends each virtual method by calling the base first.
 */
#include "app/widgets/QLSearchText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "runtime/CodePage.h"

namespace {

// AnsiToUtf8 produces a UTF-8 std::string, and fromStdString reads it as UTF-8; FromQ runs the
// same two steps in reverse.
QString ToQ(const AnsiString& S) { return QString::fromStdString(AnsiToUtf8(S)); }
AnsiString FromQ(const QString& S) { return Utf8ToAnsi(S.toStdString()); }

// Collects every list item, top first, and QLHistoryText joins them into one string; the edit text
// is included only if it is also an item.
AnsiString ComboHistory(const QComboBox* Box) {
  std::vector<AnsiString> Items;
  for (int I = 0; I < Box->count(); ++I) Items.push_back(FromQ(Box->itemText(I)));
  return QLHistoryText(Items);
}

// Clearing and refilling the items would disturb what is typed, so the text is saved first and
// restored afterwards.
void SetComboHistory(QComboBox* Box, const AnsiString& History) {
  const QString Text = Box->currentText();
  Box->clear();
  for (const AnsiString& Item : QLHistoryItems(History)) Box->addItem(ToQ(Item));
  Box->setEditText(Text);
}

// The accepted text goes on top of the list, once.
void AddComboHistory(QComboBox* Box) {
  const AnsiString Text = FromQ(Box->currentText());
  // An empty text never enters the history.
  if (Text.empty()) return;
  std::vector<AnsiString> Items;
  for (int I = 0; I < Box->count(); ++I) Items.push_back(FromQ(Box->itemText(I)));
  QLAddToHistory(Items, Text);
  // After the list is rebuilt, the accepted text is set again, so the box still shows it.
  Box->clear();
  for (const AnsiString& Item : Items) Box->addItem(ToQ(Item));
  Box->setEditText(ToQ(Text));
}

// Both the search combo and the replace combo are created here, so they share the same editing
// rules.
QComboBox* NewCombo(QWidget* Parent) {
  auto* Box = new QComboBox(Parent);
  Box->setEditable(true);
  // The list is the history, kept by the dialog itself; typing must not add to it.
  Box->setInsertPolicy(QComboBox::NoInsert);
  // The box's own completion matches the history ignoring case and puts the entry in place of
  // what was typed (on Enter and when the focus leaves), so "FOO" would be searched for as "foo".
  // The text typed is the text used; the history is there to pick from.
  Box->setCompleter(nullptr);
  return Box;
}

}  // namespace

// Every widget is parented to the dialog or to a group box, so Qt deletes it along with the
// dialog. Coordinates of the check boxes and radio buttons are relative to their group box.
TfmQLTextSearch::TfmQLTextSearch(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(QStringLiteral("Search Text"));
  setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  lblSearchText = new QLabel(QStringLiteral("&Search for:"), this);
  cbSearchText = NewCombo(this);
  lblSearchText->setBuddy(cbSearchText);
  gbSearchOptions = new QGroupBox(QStringLiteral("Options"), this);
  cbSearchCaseSensitive = new QCheckBox(QStringLiteral("C&ase sensitive"), gbSearchOptions);
  cbSearchWholeWords = new QCheckBox(QStringLiteral("&Whole words only"), gbSearchOptions);
  cbSearchFromCursor = new QCheckBox(QStringLiteral("Search from &caret"), gbSearchOptions);
  // One ampersand only: Qt makes the first one the mnemonic, and Alt+S already belongs to "Search for".
  cbSearchSelectedOnly = new QCheckBox(QStringLiteral("Se&lected text only"), gbSearchOptions);
  rgSearchDirection = new QGroupBox(QStringLiteral("Direction"), this);
  rbForward = new QRadioButton(QStringLiteral("&Forward"), rgSearchDirection);
  rbBackward = new QRadioButton(QStringLiteral("&Backward"), rgSearchDirection);
  // Both radio buttons share a parent, so they are mutually exclusive; checking Forward here means
  // a direction is always set.
  rbForward->setChecked(true);
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  // Enter presses OK, which runs accept and therefore updates the histories.
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  cbSearchCaseSensitive->setGeometry(8, 18, 170, 20);
  cbSearchWholeWords->setGeometry(8, 38, 170, 20);
  cbSearchFromCursor->setGeometry(8, 58, 170, 20);
  cbSearchSelectedOnly->setGeometry(8, 78, 170, 20);
  rbForward->setGeometry(8, 18, 120, 20);
  rbBackward->setGeometry(8, 38, 120, 20);
  PlaceControls(0);
}

// With Offset 0 the dialog is 332 by 180. With the replace dialog's 30 it is 210 high, the groups
// start at y 70 and the buttons at y 178; the search row does not move.
void TfmQLTextSearch::PlaceControls(int Offset) {
  setFixedSize(332, 180 + Offset);
  lblSearchText->setGeometry(8, 12, 84, 17);
  cbSearchText->setGeometry(96, 8, 228, 22);
  gbSearchOptions->setGeometry(8, 40 + Offset, 186, 104);
  rgSearchDirection->setGeometry(200, 40 + Offset, 124, 64);
  btnOK->setGeometry(168, 148 + Offset, 75, 25);
  btnCancel->setGeometry(249, 148 + Offset, 75, 25);
}

bool TfmQLTextSearch::SearchBackwards() const { return rbBackward->isChecked(); }
// Setting the other button to checked clears this one through the shared exclusivity, so false
// selects Forward.
void TfmQLTextSearch::SetSearchBackwards(bool Value) { (Value ? rbBackward : rbForward)->setChecked(true); }
bool TfmQLTextSearch::SearchCaseSensitive() const { return cbSearchCaseSensitive->isChecked(); }
void TfmQLTextSearch::SetSearchCaseSensitive(bool Value) { cbSearchCaseSensitive->setChecked(Value); }
bool TfmQLTextSearch::SearchWholeWords() const { return cbSearchWholeWords->isChecked(); }
void TfmQLTextSearch::SetSearchWholeWords(bool Value) { cbSearchWholeWords->setChecked(Value); }
bool TfmQLTextSearch::SearchFromCursor() const { return cbSearchFromCursor->isChecked(); }
void TfmQLTextSearch::SetSearchFromCursor(bool Value) { cbSearchFromCursor->setChecked(Value); }
bool TfmQLTextSearch::SearchInSelectionOnly() const { return cbSearchSelectedOnly->isChecked(); }
void TfmQLTextSearch::SetSearchInSelectionOnly(bool Value) { cbSearchSelectedOnly->setChecked(Value); }
// This returns the typed edit text, which may differ from every history item.
AnsiString TfmQLTextSearch::SearchText() const { return FromQ(cbSearchText->currentText()); }
void TfmQLTextSearch::SetSearchText(const AnsiString& Value) { cbSearchText->setEditText(ToQ(Value)); }
AnsiString TfmQLTextSearch::SearchTextHistory() const { return ComboHistory(cbSearchText); }
void TfmQLTextSearch::SetSearchTextHistory(const AnsiString& Value) { SetComboHistory(cbSearchText, Value); }

void TfmQLTextSearch::LoadState(const TQLSearchState& State) {
  SetSearchBackwards(State.SearchBackwards);
  SetSearchCaseSensitive(State.SearchCaseSensitive);
  SetSearchFromCursor(State.SearchFromCaret);
  SetSearchInSelectionOnly(State.SearchSelectionOnly);
  // The history first: filling the list must not replace the text.
  SetSearchTextHistory(State.SearchTextHistory);
  SetSearchText(State.SearchText);
  SetSearchWholeWords(State.SearchWholeWords);
}

// The histories read here include the current texts only after accept has run; after Cancel they
// are as they were loaded.
void TfmQLTextSearch::StoreState(TQLSearchState& State) const {
  State.SearchBackwards = SearchBackwards();
  State.SearchCaseSensitive = SearchCaseSensitive();
  State.SearchFromCaret = SearchFromCursor();
  State.SearchSelectionOnly = SearchInSelectionOnly();
  State.SearchText = SearchText();
  State.SearchTextHistory = SearchTextHistory();
  State.SearchWholeWords = SearchWholeWords();
}

// UpdateHistories is virtual, so the replace combo is included too. It runs before the dialog
// closes, so a StoreState after exec already sees the new entries.
void TfmQLTextSearch::accept() {
  UpdateHistories();
  QDialog::accept();
}

void TfmQLTextSearch::UpdateHistories() { AddComboHistory(cbSearchText); }

// The base constructor has already built and placed the search controls. Because the replace combo
// is created last, setTabOrder moves it right after the search text instead of the end of the tab
// chain.
TfmQLSearchReplace::TfmQLSearchReplace(QWidget* Parent) : TfmQLTextSearch(Parent) {
  setWindowTitle(QStringLiteral("Replace Text"));
  lblReplaceText = new QLabel(QStringLiteral("&Replace with:"), this);
  cbReplaceText = NewCombo(this);
  lblReplaceText->setBuddy(cbReplaceText);
  lblReplaceText->setGeometry(8, 41, 84, 17);
  cbReplaceText->setGeometry(96, 37, 228, 22);
  setTabOrder(cbSearchText, cbReplaceText);
  PlaceControls(30);
}

AnsiString TfmQLSearchReplace::ReplaceText() const { return FromQ(cbReplaceText->currentText()); }
void TfmQLSearchReplace::SetReplaceText(const AnsiString& Value) { cbReplaceText->setEditText(ToQ(Value)); }
AnsiString TfmQLSearchReplace::ReplaceTextHistory() const { return ComboHistory(cbReplaceText); }
void TfmQLSearchReplace::SetReplaceTextHistory(const AnsiString& Value) {
  SetComboHistory(cbReplaceText, Value);
}

// The replace history is loaded before the replace text for the same reason as in the base class.
void TfmQLSearchReplace::LoadState(const TQLSearchState& State) {
  TfmQLTextSearch::LoadState(State);
  SetReplaceTextHistory(State.ReplaceTextHistory);
  SetReplaceText(State.ReplaceText);
}

void TfmQLSearchReplace::StoreState(TQLSearchState& State) const {
  TfmQLTextSearch::StoreState(State);
  State.ReplaceText = ReplaceText();
  State.ReplaceTextHistory = ReplaceTextHistory();
}

// Adds the search text first and then the replace text, each to its own list.
void TfmQLSearchReplace::UpdateHistories() {
  TfmQLTextSearch::UpdateHistories();
  AddComboHistory(cbReplaceText);
}
