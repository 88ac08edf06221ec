/*
 * Passes as soon as the test program builds, links and runs.
 */
#include <gtest/gtest.h>

#include "tests/support.h"

TEST(Smoke, builds) { SUCCEED(); }
