// The test thread is the UI thread: the application is initialised once.
#include <gtest/gtest.h>

#include "platform/Application.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  Application.Initialize();
  return RUN_ALL_TESTS();
}
