/*
 * Wires every change event of a line store to a member that appends its name, plus any index, to a
 * space-separated log; Take hands the log over and leaves it empty for the next step.
 */
#include "EventLog.h"

TLineStoreEventLog::TLineStoreEventLog(TSrcEditStringList& Lines) {
  Lines.OnChanging = TNotifyEvent::Of<&TLineStoreEventLog::Changing>(this);
  Lines.OnChange = TNotifyEvent::Of<&TLineStoreEventLog::Change>(this);
  Lines.OnListCleared = TNotifyEvent::Of<&TLineStoreEventLog::Cleared>(this);
  Lines.OnLinesAdded = TStringListIndexEvent::Of<&TLineStoreEventLog::Added>(this);
  Lines.OnLinesDeleted = TStringListIndexEvent::Of<&TLineStoreEventLog::Deleted>(this);
  Lines.OnLineInserted = TStringListIndexEvent::Of<&TLineStoreEventLog::Inserted>(this);
  Lines.OnLineReplaced = TStringListIndexEvent::Of<&TLineStoreEventLog::Replaced>(this);
}

std::string TLineStoreEventLog::Take() {
  std::string R;
  R.swap(FLog);
  return R;
}
