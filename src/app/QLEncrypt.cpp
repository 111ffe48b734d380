#include "app/QLEncrypt.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "app/QLEditor.h"
#include "app/QLEditorFiles.h"
#include "crypto/IDEA.h"
#include "highlighters/SrcFormFile.h"
#include "platform/Services.h"
#include "runtime/CodePage.h"
#include "runtime/Exceptions.h"
#include "runtime/Files.h"
#include "runtime/StrUtils.h"
#include "runtime/Streams.h"

void EncryptDocumentBytes(std::string_view PassPhrase, uint8_t* Data, size_t Size) {
  // The cipher wipes its subkeys and chaining values when it goes, also on an exception.
  TIdea Cipher;
  Cipher.InitFromPassPhrase(PassPhrase);
  Cipher.EncryptCBC(Data, Data, Size);
}

void DecryptDocumentBytes(std::string_view PassPhrase, uint8_t* Data, size_t Size) {
  TIdea Cipher;
  Cipher.InitFromPassPhrase(PassPhrase);
  Cipher.DecryptCBC(Data, Data, Size);
}

namespace {
constexpr const char* Unit = "QLEditor";

// A pass phrase as the input box hands it back, overwritten on every way out of the command.
struct TPassPhrase {
  AnsiString Text;
  TPassPhrase() = default;
  TPassPhrase(const TPassPhrase&) = delete;
  TPassPhrase& operator=(const TPassPhrase&) = delete;
  ~TPassPhrase() { SecureWipe(Text); }
};

// A whole file in memory: one block of exactly its size, so that no grown-out-of copy of the plain
// text is left behind unwiped, and overwritten before it is freed.
class TFileBytes {
 public:
  explicit TFileBytes(const std::string& FileName) {
    TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
    const int64_t Size = Stream.Size();
    if (Size < 0) throw EReadError("Stream read error");
    FSize = static_cast<size_t>(Size);
    FData.reset(new (std::nothrow) uint8_t[std::max<size_t>(FSize, 1)]);
    if (!FData) throw EOutOfMemory(FileName + " is too large to be held in memory.");
    Stream.ReadBuffer(FData.get(), Size);
    // A file that grew while it was read would lose its end when written back.
    uint8_t More;
    if (Stream.Read(&More, 1) != 0) throw EReadError(FileName + " changed while it was being read.");
  }
  ~TFileBytes() {
    if (FData) SecureWipe(FData.get(), FSize);
  }
  TFileBytes(const TFileBytes&) = delete;
  TFileBytes& operator=(const TFileBytes&) = delete;

  uint8_t* Data() { return FData.get(); }
  size_t Size() const { return FSize; }
  // The old file stays whole until all of the new one is on disk.
  void SaveToFile(const std::string& FileName) const {
    TSafeFileStream Stream(FileName);
    Stream.WriteBuffer(FData.get(), static_cast<int64_t>(FSize));
    Stream.Commit();
  }
  // Whether the bytes open as a document when the file FileName is opened again: they pass the
  // text test, or, in a form file, they are a form in binary form.
  bool OpensAsText(const std::string& FileName) const {
    const std::string_view Bytes(reinterpret_cast<const char*>(FData.get()), FSize);
    if (IsTextData(Bytes.substr(0, 1000))) return true;
    if (AnsiUpperCase(ExtractFileExt(FileName)) != ".DFM") return false;
    try {
      TFormFileFormat Stored;
      ObjectResourceToText(Bytes, Stored);
      return true;
    } catch (const EFormFileError&) {
      return false;
    }
  }

 private:
  std::unique_ptr<uint8_t[]> FData;
  size_t FSize = 0;
};

// What both commands do first: a modified text document or an untitled one is saved (an untitled
// one through the Save As dialog). The answer is the file to work on, or nothing when the document
// still has unsaved changes or no file of its own; a read-only file raises.
std::optional<std::string> SavedFileOf(TQLEditorShell& Shell, TFileTab& Tab) {
  // Save runs only where it is offered: for a modified text document. An untitled one that is not
  // modified has nothing to save, and a hex view is never saved.
  if (TSrcEdit* Editor = Shell.ActiveEditor(); Editor != nullptr && Editor->Modified())
    Shell.actSaveExecute();
  // An untitled document's name is a caption: a file of that name in the current folder is not it.
  if (Shell.IndexOfTab(&Tab) < 0 || Tab.FUntitled) return std::nullopt;
  const std::string Name = Tab.FFileName;
  if (IsFileReadOnly(Name)) throw Exception(Name + " is read-only.  Please save to another filename.");
  if (Tab.GetModified()) return std::nullopt;
  return Name;
}

// The file was rewritten: the tab that shows it goes (it is unmodified, so without a prompt) and the
// file opens again on a new last tab, judged afresh as text or binary. The tab is looked up by its
// file: while a box of the command was open, change watching may have replaced it.
void Reopen(TQLEditorShell& Shell, const std::string& Name) {
  for (int I = 0; I < Shell.TabCount(); ++I) {
    TFileTab& Tab = Shell.Tabs(I);
    if (!Tab.FUntitled && Tab.FFileName == Name) {
      Shell.CloseFile(Tab);
      break;
    }
  }
  try {
    Shell.OpenFile(Name, false);
  } catch (...) {
    Shell.EnsureDocument();
    throw;
  }
}
}  // namespace

void TQLEditorShell::actEncryptExecute() {
  TFileTab* Tab = ActiveTab();
  QUILLO_ASSERT(Unit, Tab != nullptr);
  const std::optional<std::string> Name = SavedFileOf(*this, *Tab);
  if (!Name) return;
  TPassPhrase Phrase, Again;
  if (!Dialogs().InputQuery("Enter Encryption Phrase", "Encryption phrase", Phrase.Text, true)) return;
  // There is no check value in the file: a phrase mistyped once would lock its owner out for good.
  if (!Dialogs().InputQuery("Enter Encryption Phrase", "Confirm encryption phrase", Again.Text, true)) return;
  if (Phrase.Text != Again.Text) {
    Dialogs().MessageDlg("The two encryption phrases differ.  The file was not encrypted.", mtError,
                         TMsgDlgButtons{mbOK});
    return;
  }
  {
    TFileBytes Bytes(*Name);
    EncryptDocumentBytes(Phrase.Text, Bytes.Data(), Bytes.Size());
    Bytes.SaveToFile(*Name);
  }
  Reopen(*this, *Name);
}

void TQLEditorShell::actDecryptExecute() {
  TFileTab* Tab = ActiveTab();
  QUILLO_ASSERT(Unit, Tab != nullptr);
  const std::optional<std::string> Name = SavedFileOf(*this, *Tab);
  if (!Name) return;
  TPassPhrase Phrase;
  if (!Dialogs().InputQuery("Enter Decryption Phrase", "Decryption phrase", Phrase.Text, true)) return;
  {
    TFileBytes Bytes(*Name);
    DecryptDocumentBytes(Phrase.Text, Bytes.Data(), Bytes.Size());
    // A wrong phrase gives bytes that are no text: the user decides before the encrypted file is
    // replaced by them.
    if (!Bytes.OpensAsText(*Name) &&
        Dialogs().MessageDlg(*Name + " does not decrypt to text with this phrase; the phrase may be wrong." +
                                 "  Replace the file with the decrypted bytes anyway?",
                             mtWarning, TMsgDlgButtons{mbYes, mbNo}) != mrYes)
      return;
    Bytes.SaveToFile(*Name);
  }
  Reopen(*this, *Name);
}
