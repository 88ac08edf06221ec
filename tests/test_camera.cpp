#include <gtest/gtest.h>

#include "engine/rect.h"
#include "game/camera.h"
#include "game/config.h"

namespace {

// A target of one tile whose top-left corner is (left, top).
Rect tile_at(double left, double top) {
    return Rect(left, top, left + 16, top + 16);
}

}  // namespace

TEST(Camera, ScreenIsTheGamesLogicalSize) {
    ASSERT_EQ(kConfig.width, 512);
    ASSERT_EQ(kConfig.height, 480);
    const Camera camera;
    EXPECT_EQ(camera.x, 0);
    EXPECT_EQ(camera.y, 0);
}

TEST(Camera, SnapCentresTheTargetCorner) {
    Camera camera;
    camera.snap(Rect(360, 960, 376, 976));  // the player's draw box at the entrance
    EXPECT_EQ(camera.x, 104);
    EXPECT_EQ(camera.y, 720);
    camera.snap(tile_at(-10.5, 3.25));
    EXPECT_EQ(camera.x, -266.5);
    EXPECT_EQ(camera.y, -236.75);
}

TEST(Camera, FocusAreaUsesTheDecimalConstants) {
    Camera camera;
    camera.snap(Rect(360, 960, 376, 976));
    const Rect f = camera.focus();
    EXPECT_DOUBLE_EQ(f.left, 104 + 170.496);
    EXPECT_DOUBLE_EQ(f.right, 104 + 341.504);
    EXPECT_DOUBLE_EQ(f.top, 720 + 120);
    EXPECT_DOUBLE_EQ(f.bottom, 720 + 360);
}

TEST(Camera, StaysStillWhileTheTargetCornerIsInTheFocus) {
    const struct {
        double left;
        double top;
    } cases[] = {
        {170.496, 120},                // edges belong to the focus
        {341.504, 360}, {170.6, 200},  // inside with 0.333, outside with a third (170.67)
        {341.4, 200},                  // inside with 0.667, outside with two thirds (341.33)
        {256, 240},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top);
        Camera camera;
        camera.update(tile_at(c.left, c.top), 1000000);
        EXPECT_EQ(camera.x, 0);
        EXPECT_EQ(camera.y, 0);
    }
}

TEST(Camera, PansAtMostPointFourPixelsPerMillisecond) {
    // The target sits 100 pixels outside one edge of the focus, the other axis inside.
    const struct {
        const char* name;
        double left;
        double top;
        double step_x;
        double step_y;
    } cases[] = {
        {"left", 70.496, 200, -6.4, 0},
        {"right", 441.504, 200, 6.4, 0},
        {"up", 200, 20, 0, -6.4},
        {"down", 200, 460, 0, 6.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera;
        const Rect target = tile_at(c.left, c.top);
        camera.update(target, 16);
        EXPECT_NEAR(camera.x, c.step_x, 1e-9);
        EXPECT_NEAR(camera.y, c.step_y, 1e-9);
        // Frame after frame it closes the gap and then stops exactly at the focus edge.
        for (int frame = 0; frame < 30; ++frame) {
            camera.update(target, 16);
        }
        EXPECT_NEAR(camera.x, c.step_x / 6.4 * 100, 1e-9);
        EXPECT_NEAR(camera.y, c.step_y / 6.4 * 100, 1e-9);
    }
}

TEST(Camera, NeverMovesPastTheRemainingDistance) {
    Camera camera;
    camera.update(tile_at(170.496 - 3, 362), 16);  // 3 left of the focus, 2 below it
    EXPECT_NEAR(camera.x, -3, 1e-9);
    EXPECT_NEAR(camera.y, 2, 1e-9);
    const Rect f = camera.focus();
    EXPECT_NEAR(f.left, 170.496 - 3, 1e-9);
    EXPECT_NEAR(f.bottom, 362, 1e-9);
}

TEST(Camera, BothAxesMoveIndependently) {
    Camera camera;
    camera.update(tile_at(0, 0), 10);
    EXPECT_NEAR(camera.x, -4, 1e-9);
    EXPECT_NEAR(camera.y, -4, 1e-9);
}

TEST(Camera, ClampKeepsTheTargetCornerOnScreen) {
    const struct {
        double left;
        double top;
        double x;
        double y;
    } cases[] = {
        {5000, 200, 5000 - 512, 0},      // far right: the corner at the right edge
        {-5000, 200, -5000, 0},          // far left: the corner at the left edge
        {200, 4000, 0, 4000 - 480},      // far below
        {200, -4000, 0, -4000},          // far above
        {-900, 9000, -900, 9000 - 480},  // both
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top);
        Camera camera;
        camera.update(tile_at(c.left, c.top), 16);
        EXPECT_NEAR(camera.x, c.x, 1e-9);
        EXPECT_NEAR(camera.y, c.y, 1e-9);
    }
}

TEST(Camera, HugeFrameTimeStillStopsAtTheFocus) {
    Camera camera;
    camera.update(tile_at(10, 200), 4000000000u);
    EXPECT_NEAR(camera.x, 10 - 170.496, 1e-9);
    EXPECT_EQ(camera.y, 0);
}
