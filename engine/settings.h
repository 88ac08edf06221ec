#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio.h"

class Input;

// What the player chooses that outlives the program: whether the sound is off, its level, and
// the keys given to the actions of the pause menu's controls list. Kept
// as "key=value" lines of text, in a file of the user's data folder on the desktop and in the
// page's local storage in a browser; both read the same text the same way.
class Settings final {
public:
    bool muted = false;
    static constexpr int kMaxSoundLevel = Audio::kMaxSoundLevel;
    // 0 (silent) to kMaxSoundLevel (full); muting keeps it for the sound coming back.
    int sound_level = kMaxSoundLevel;
    // The keys (SDL scancodes) of the actions whose keys the player changed, by the action's
    // kept name (Input::Action::id); an action not named here keeps its default keys. Kept as
    // "keys.<action>=<key>,<key>" with the keys' kept names (key_names).
    std::map<std::string, std::vector<int>> keys;
    // The keys bound at first to no action that the player's changes left bound to nothing, so
    // that they stay so. Kept as "freed_keys=<key>,<key>,...".
    std::vector<int> freed_keys;

    // Reads the text: one "key=value" a line, spaces around either ignored; blank lines and
    // lines starting with '#' are skipped; unknown keys are ignored, since a later version may
    // write keys this one does not know. A line that is not "key=value", or a known key with a
    // value it cannot take (a key binding naming a key that is unknown or Escape, or more than
    // two keys), is broken: it is ignored, and `problem` (if given) describes the broken lines,
    // or is left empty when there are none. What it quotes of the text is made safe to print and
    // cut short (Util::printable). The last of repeated keys wins.
    // Given the input the keys are for, the key bindings are also checked as the pause menu
    // checks a change (Input::use_keys): a line naming no action of the input is broken, and so
    // is a line that would leave an action that must keep a key without one (the action's own
    // line, or the line that takes all its default keys). A key named under two actions breaks
    // both lines. The action of a broken line keeps its default keys.
    static Settings parse(const std::string& text, std::string* problem = nullptr,
                          const Input* input = nullptr);
    // The text that parse reads back as these settings, under a comment line saying what the
    // file is: `header`, given by the program that keeps it (a line break in it becomes a space).
    std::string text(const std::string& header) const;

    // Where the settings of an application are kept: the file "settings.txt" in SDL's
    // preference folder for org and app (SDL makes the folder), or, in a browser, the local
    // storage key "org/app/settings.txt". Empty when the platform has no such folder; a
    // message says so.
    static std::string place_for(const char* org, const char* app);
    // The same place, found without making any folder, for a program that only reads the
    // settings (the usage of --help): on Linux below XDG_DATA_HOME or ~/.local/share, on Windows
    // below the roaming application data, as SDL puts it. Elsewhere, or where neither is
    // known, it is place_for's.
    static std::string find_place(const char* org, const char* app);
    // The settings kept at place, the key bindings checked against input as parse checks them.
    // Nothing kept there, or nothing readable, gives the defaults
    // without a word. Broken lines are ignored, and something at place that is not a plain
    // file (a pipe, a device, a folder) or that is too large is not read; either gives one
    // message on standard error naming the place. Opening never waits for a writer: a pipe at
    // place does not hold up the start.
    static Settings load(const std::string& place, const Input* input = nullptr);
    // Keeps text at place, replacing what was there as a whole or not at all (a file is
    // written out to the disk beside it and renamed over it, and the folder is then written out
    // too). The file keeps the permissions of the one it replaces; a new one gets those of any
    // new file. What a write cut short left beside it is removed first. A symbolic link at
    // place stays one, and the file it leads to is replaced, except on Windows: there the
    // rename (MoveFileExW) replaces the link itself with a plain file. Something there that is
    // not a plain file is left alone. On a failure one message goes to standard error, reason
    // (if given) says why, and false is returned; on success reason is emptied. This waits
    // for the disk: a frame hands the text to a SettingsWriter instead.
    static bool save_text(const std::string& place, const std::string& text,
                          std::string* reason = nullptr);
    bool save(const std::string& place, const std::string& header) const {
        return save_text(place, text(header));
    }
};
