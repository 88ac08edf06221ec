#pragma once

#include <string>

class Graphics;

// One picture stretched over the whole logical screen.
class Backdrop {
public:
    explicit Backdrop(const std::string& file);

    void draw(Graphics& graphics) const;
    virtual void update();

    std::string file;
};
