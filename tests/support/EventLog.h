#pragma once
// Records the events a line store raises as one readable string: "Changing Added(0) Change".

#include <string>

#include "editor/SrcEditTextBuffer.h"

class TLineStoreEventLog : public TObject {
 public:
  explicit TLineStoreEventLog(TSrcEditStringList& Lines);
  std::string Take();  // the log so far, cleared

 private:
  void Changing(TObject*) { Log("Changing"); }
  void Change(TObject*) { Log("Change"); }
  void Cleared(TObject*) { Log("Cleared"); }
  void Added(TObject*, int I) { Log("Added(" + std::to_string(I) + ")"); }
  void Deleted(TObject*, int I) { Log("Deleted(" + std::to_string(I) + ")"); }
  void Inserted(TObject*, int I) { Log("Inserted(" + std::to_string(I) + ")"); }
  void Replaced(TObject*, int I) { Log("Replaced(" + std::to_string(I) + ")"); }
  void Log(const std::string& S) { FLog += (FLog.empty() ? "" : " ") + S; }
  std::string FLog;
};
