#include "game/config.h"

#include "game/controls.h"

Config::Config() {
    fullscreen = false;
    vsync = true;
    integer_scale = true;
    scale = 1;
    title = "Tarvick";
    width = kPictureWidth;
    height = kPictureHeight;
    icon = "icon-64.bmp";
    frequency = 22050;
    channels = 2;
    chunk_size = 1024;
    format = 0x8010;
    fade_ms = 500;
    // One of the lock's pads: a soft bell note under half a second long.
    level_sample = "simon2.wav";
    controls = ::controls::table();
    menu_words = ::controls::menu_words();
}

Text game_font() {
    return Text("text.png", 8, 16);
}
