#pragma once
// Keyword buckets for highlighters with long vocabularies (SQL, Inno Setup, x86 assembly). Each
// highlighter hashes a word with its own character weights, picks the bucket and compares only
// with the few words chained there; the list itself knows nothing of hashing.

#include <memory>
#include <string>
#include <string_view>

#include "highlighters/SrcScanHighlighter.h"
#include "runtime/List.h"
#include "runtime/StrUtils.h"

// One keyword of a bucket. A bucket's chain is kept ordered by keyword length so that a lookup can
// stop at the first entry longer than the word under the cursor.
class TSrcHashEntry {
 public:
  TSrcHashEntry(std::string_view AKeyword, int AKind);
  // Frees the rest of the chain too: the head of a bucket owns everything behind it.
  ~TSrcHashEntry();
  TSrcHashEntry(const TSrcHashEntry&) = delete;
  TSrcHashEntry& operator=(const TSrcHashEntry&) = delete;

  TSrcHashEntry* Next() const { return FNext; }
  int KeyLen() const { return FKeyLen; }
  const AnsiString& Keyword() const { return FKeyword; }
  int Kind() const { return FKind; }

 private:
  friend class TSrcHashEntryList;

  TSrcHashEntry* FNext = nullptr;
  int FKeyLen;
  AnsiString FKeyword;
  int FKind;
};

// Element i of the list is the head of bucket i's chain, or null. The list owns every entry; the
// untyped TList operations it inherits are for reading (Count) and must not be used to put or drop
// buckets behind its back.
class TSrcHashEntryList : public TList {
 public:
  TSrcHashEntryList() = default;
  ~TSrcHashEntryList() override;
  TSrcHashEntryList(const TSrcHashEntryList&) = delete;
  TSrcHashEntryList& operator=(const TSrcHashEntryList&) = delete;

  // The head of bucket Index; null outside 0..Count-1.
  TSrcHashEntry* Bucket(int Index) const {
    return Index >= 0 && Index < Count() ? static_cast<TSrcHashEntry*>(Items(Index)) : nullptr;
  }
  // Takes Entry into bucket Index, growing the list with empty buckets as needed. The chain stays
  // ordered by keyword length, equal lengths in the order of adding. A word already in the bucket
  // (letter case ignored) raises Exception "Keyword "%s" already in list" and the new entry is
  // freed. A negative index raises EListError and frees the entry as well.
  void SetBucket(int Index, std::unique_ptr<TSrcHashEntry> Entry);

  // The first entry of bucket Index whose keyword matches Word, or none: same length, and each
  // pair of characters mapped to the same byte by Compare (SrcCaseSensitive, SrcIgnoreCase or the
  // language's own map). The chain's length order ends the search at the first longer keyword.
  const TSrcHashEntry* Find(int Index, std::string_view Word, const TSrcCharMap& Compare) const {
    for (const TSrcHashEntry* Entry = Bucket(Index); Entry != nullptr; Entry = Entry->FNext) {
      const auto KeyLen = static_cast<size_t>(Entry->FKeyLen);
      if (KeyLen > Word.size()) break;
      if (KeyLen < Word.size()) continue;
      const char* Key = Entry->FKeyword.data();
      size_t I = 0;
      while (I < KeyLen && Compare[Word[I]] == Compare[Key[I]]) ++I;
      if (I == KeyLen) return Entry;
    }
    return nullptr;
  }

  // Frees every chain and empties the list.
  void Clear() override;
};

// The routine a highlighter hands to EnumerateKeywords to take one word into its own list.
using TSrcAddKeywordProc = void (*)(TSrcCustomHighlighter* Highlighter, std::string_view AKeyword, int AKind);

// Splits a comma-separated word text into the runs of WordChars (the highlighter's identifier
// characters) and hands each run to AddProc with AKind; whatever lies between runs only separates
// them. Nothing happens without AddProc or with an empty text.
void EnumerateKeywords(int AKind, std::string_view AKeywords, const TSrcIdentChars& WordChars,
                       TSrcAddKeywordProc AddProc, TSrcCustomHighlighter* Highlighter);
