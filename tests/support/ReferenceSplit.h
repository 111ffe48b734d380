#pragma once
// The plain meaning of a text file, written as simply as possible to check the real reader
// against: split at LF, CR LF or CR; no empty line after a final break.

#include <string>
#include <vector>

inline std::vector<std::string> ReferenceSplit(const std::string& Bytes, bool& SawCR) {
  std::vector<std::string> R;
  SawCR = false;
  size_t I = 0;
  while (I < Bytes.size()) {
    size_t J = Bytes.find_first_of("\r\n", I);
    if (J == std::string::npos) {
      R.push_back(Bytes.substr(I));
      break;
    }
    R.push_back(Bytes.substr(I, J - I));
    if (Bytes[J] == '\r') {
      SawCR = true;
      if (J + 1 < Bytes.size() && Bytes[J + 1] == '\n') ++J;
    }
    I = J + 1;
  }
  return R;
}
