#pragma once
// A hex view in a 640 x 198 fake window with the fixed test metrics: "Courier" 12 points is 16
// pixels high, so a cell is 10 pixels wide and a row 22 high (20 for "yY", plus 2). Working files go
// to a temporary folder of the test's own.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "FakeGraphicsSystem.h"
#include "FakeWindowHost.h"
#include "RecordingSurface.h"
#include "TestFiles.h"
#include "hexview/hexeditor.h"

// Points TMPDIR at a folder for as long as it lives.
class TScopedTempFolder {
 public:
  const TTempDir& Dir() const { return FDir; }

 private:
  TTempDir FDir;
  TScopedEnv FEnv{"TMPDIR", FDir.Path()};
};

// Bytes 0, 1, 2, ... N - 1 (modulo 256).
inline std::string Counting(size_t N) {
  std::string S(N, '\0');
  for (size_t I = 0; I < N; ++I) S[I] = static_cast<char>(I & 0xFF);
  return S;
}

class HexViewTest : public ::testing::Test {
 protected:
  static constexpr int W = 10;
  static constexpr int RH = 22;

  HexViewTest() { Driver = std::make_unique<THostDriver>(H, Host, G); }
  ~HexViewTest() override { Driver.reset(); }

  // Writes Bytes to a file of the test folder and loads it.
  void Load(const std::string& Bytes, const std::string& Name = "data.bin") {
    Data = Temp.Dir().File(Name);
    WriteFileBytes(Data, Bytes);
    ASSERT_TRUE(H.LoadFromFile(Data));
  }
  // The cell's top-left corner, and a point inside it.
  TPoint CellCorner(int Col, int64_t Row) const {
    const TRect R = H.CellRect(Col, Row);
    return Point(R.Left, R.Top);
  }
  TPoint Inside(int Col, int64_t Row) const {
    const TRect R = H.CellRect(Col, Row);
    return Point(R.Left + 2, R.Top + 2);
  }
  // The cell view of a paint: 10 x 22 cells from (0, 0); the marker column (x 50..60 with a
  // two-digit offset) draws a proportional digit and is placed loosely.
  TCellView View(const TRecordingSurface& S, int MarkerLeft = 50) const {
    return S.CellView(
        TCellGrid{Point(0, 0), TSize{W, RH}, 64, 9, {Rect(MarkerLeft, 0, MarkerLeft + W, 198)}});
  }

  TScopedFakeGraphics G;
  TScopedTempFolder Temp;
  THexEditor H{nullptr};
  TFakeWindowHost Host{{640, 198}};
  std::unique_ptr<THostDriver> Driver;
  std::string Data;
};
