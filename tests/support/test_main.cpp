/*
 * Runs the tests, turning log printing on only if LONGSHOT_TEST_LOG exists in the environment.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  eng::Log::SetPrint(getenv("LONGSHOT_TEST_LOG") != nullptr);
  return RUN_ALL_TESTS();
}
