#pragma once

class Graphics;

// An axis-aligned rectangle in doubles for collision, sight and camera work.
class Rect {
public:
    Rect() = default;
    Rect(double left, double top, double right, double bottom);

    // Overlap with a positive area: rectangles that only touch do not intersect.
    bool intersect(const Rect& other) const;
    // Every edge belongs to the rectangle.
    bool contains(double x, double y) const;
    // Outlines or fills the rectangle as seen by a camera whose top-left corner is (x, y).
    void draw(Graphics& graphics, int x, int y, unsigned int color, bool fill) const;

    double top = 0;
    double left = 0;
    double right = 0;
    double bottom = 0;
};
