#include "highlighters/SrcHighlighterHashEntries.h"

#include "runtime/CodePage.h"
#include "runtime/Exceptions.h"

TSrcHashEntry::TSrcHashEntry(std::string_view AKeyword, int AKind)
    : FKeyLen(static_cast<int>(AKeyword.size())), FKeyword(AKeyword), FKind(AKind) {}

TSrcHashEntry::~TSrcHashEntry() {
  // Freed one by one rather than recursively, so a long chain cannot exhaust the stack.
  TSrcHashEntry* Entry = FNext;
  while (Entry != nullptr) {
    TSrcHashEntry* Following = Entry->FNext;
    Entry->FNext = nullptr;
    delete Entry;
    Entry = Following;
  }
}

TSrcHashEntryList::~TSrcHashEntryList() { TSrcHashEntryList::Clear(); }

void TSrcHashEntryList::SetBucket(int Index, std::unique_ptr<TSrcHashEntry> Entry) {
  if (!Entry) return;
  if (Index < 0) throw EListError(Format("List index out of bounds (%d)", Index));
  if (Index >= Count()) {
    SetCapacity(Index + 1);
    while (Count() <= Index) Add(nullptr);
  }
  TSrcHashEntry* Head = static_cast<TSrcHashEntry*>(Items(Index));
  // Walk past every word not longer than the new one: those include all words it could duplicate.
  TSrcHashEntry** Link = &Head;
  while (*Link != nullptr) {
    TSrcHashEntry* Here = *Link;
    if (AnsiSameText(Entry->FKeyword, Here->FKeyword))
      throw Exception(Format("Keyword \"%s\" already in list", Here->FKeyword.c_str()));
    if (Entry->FKeyLen < Here->FKeyLen) break;
    Link = &Here->FNext;
  }
  TSrcHashEntry* Added = Entry.release();
  Added->FNext = *Link;
  *Link = Added;
  SetItems(Index, Head);
}

void TSrcHashEntryList::Clear() {
  for (int I = Count() - 1; I >= 0; --I) {
    delete static_cast<TSrcHashEntry*>(Items(I));
    SetItems(I, nullptr);
  }
  TList::Clear();
}

void EnumerateKeywords(int AKind, std::string_view AKeywords, const TSrcIdentChars& WordChars,
                       TSrcAddKeywordProc AddProc, TSrcCustomHighlighter* Highlighter) {
  if (AddProc == nullptr || AKeywords.empty()) return;
  const size_t Len = AKeywords.size();
  auto IsWordChar = [&](size_t I) { return WordChars[static_cast<unsigned char>(AKeywords[I])]; };
  size_t Run = 0;
  while (Run < Len) {
    while (Run < Len && !IsWordChar(Run)) ++Run;
    if (Run >= Len) break;
    const size_t Start = Run;
    while (Run < Len && IsWordChar(Run)) ++Run;
    AddProc(Highlighter, AKeywords.substr(Start, Run - Start), AKind);
    // The separator after a word is passed over unseen; the end of the text stops the walk either way.
    ++Run;
  }
}
