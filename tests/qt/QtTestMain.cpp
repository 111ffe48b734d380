// The Qt layer's tests need an application object; they run without a display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QtGlobal>

#include "qt/QtServices.h"

int main(int argc, char** argv) {
  // Also when ctest lists the tests, before its environment settings apply.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  InstallQtPlatform();
  testing::InitGoogleTest(&argc, argv);
  int Result = RUN_ALL_TESTS();
  UninstallQtPlatform();
  return Result;
}
