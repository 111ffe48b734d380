#pragma once
// Sets and enumeration values as text, the way the settings store them:
// "[eoAutoIndent,eoDragDropEditing]". The type information a C++ enumeration lacks is given by a
// TEnumTypeInfo naming its values.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Exceptions.h"

QUILLO_DECLARE_EXCEPTION(ESetStringError, Exception);

enum TTypeKind { tkEnumeration, tkSet, tkInteger, tkChar, tkString, tkFloat };

// An enumeration (Names[i] is the value Low + i), or a set of one (the set's range is
// SetLow..SetHigh), or another kind where that matters for the messages.
struct TEnumTypeInfo {
  TTypeKind Kind = tkEnumeration;
  std::string KindName;  // shown in messages for kinds that are not allowed
  std::vector<std::string> Names;
  int Low = 0;
  int SetLow = 0;
  int SetHigh = -1;  // -1: the whole enumeration
};

// "[a,b]"; members in ascending order of value; the empty set is Open + Close.
// A type that is not a set raises "SetToString: argument must be a set type; %s not allowed".
std::string SetToString(const TEnumTypeInfo& Info, uint64_t Bits, std::string_view Separator = ",",
                        std::string_view Open = "[", std::string_view Close = "]");
// Clears the set and adds every member named in Text (brackets, commas and blanks are skipped;
// letter case is ignored). Raises "StringToSet: %s is not a valid literal for the set type" or
// "StringToSet: %0:d is out of range [%1:d..%2:d]".
uint64_t StringToSet(std::string_view Text, const TEnumTypeInfo& Info);
// The name of an enumeration value; decimal for integers; 'c' or #n for characters. Another kind
// raises "OrdToString: type kind must be ordinal, not %s".
std::string OrdToString(const TEnumTypeInfo& Info, int64_t Value);
