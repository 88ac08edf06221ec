#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/box.h"
#include "engine/text.h"
#include "engine/text_picture.h"

class Graphics;
class Input;

// The story's message box: up to four lines that type themselves out near the top of the
// screen and wait for the action button.
class Dialog {
public:
    Dialog();

    void set_message(const std::string& message);
    void update(const Input& input, unsigned int elapsed);
    // framed: whether the box is drawn behind the text.
    void draw(Graphics& graphics, bool framed) const;
    bool showing() const { return !message.empty(); }
    // A screen's frame before its own play: while a message is shown the dialog takes the
    // input and time; otherwise the next of the opening texts, if one is left, is put up and
    // next_opening counts it. True when the dialog took the frame and play waits.
    bool takes_frame(const Input& input, unsigned int elapsed,
                     const std::vector<std::string>& opening, std::size_t& next_opening);

    Text text;
    Box box;
    std::string message;
    // Accumulates only while text is left to reveal and is never reset, so it delays just
    // the first character of the dialog's life.
    int timer = 0;
    std::size_t shown = 0;

private:
    // The text typed so far, kept between frames: drawing keeps it up to date.
    mutable TextPicture picture;
};
