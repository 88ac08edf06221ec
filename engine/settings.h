#pragma once

#include <string>

// What the player chooses that outlives the program: for now, whether the sound is off. Kept
// as "key=value" lines of text, in a file of the user's data folder on the desktop and in the
// page's local storage in a browser; both read the same text the same way.
class Settings final {
public:
    bool muted = false;

    // Reads the text: one "key=value" a line, spaces around either ignored; blank lines and
    // lines starting with '#' are skipped; unknown keys are ignored, since a later version may
    // write keys this one does not know. A line that is not "key=value", or a known key with a
    // value it cannot take, is broken: it is ignored, and `problem` (if given) describes the
    // broken lines, or is left empty when there are none. The last of repeated keys wins.
    static Settings parse(const std::string& text, std::string* problem = nullptr);
    // The text that parse reads back as these settings.
    std::string text() const;

    // Where the settings of an application are kept: the file "settings.txt" in SDL's
    // preference folder for org and app (SDL makes the folder), or, in a browser, the local
    // storage key "org/app/settings.txt". Empty when the platform has no such folder; a
    // message says so.
    static std::string place_for(const char* org, const char* app);
    // The settings kept at place. Nothing kept there, or nothing readable, gives the defaults
    // without a word; broken lines are ignored with one message on standard error naming the
    // place and the first broken line.
    static Settings load(const std::string& place);
    // Keeps the settings at place, replacing what was there as a whole or not at all (a file
    // is written beside it and renamed over it). On a failure one message goes to standard
    // error and false is returned.
    bool save(const std::string& place) const;
};
