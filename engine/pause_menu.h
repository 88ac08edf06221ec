#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

class Input;
class Settings;

// What a paused play screen shows: a title, rows of a label and a value, the chosen row and one
// line under them. The frame loop makes it from its menu; the screen draws it in its own look.
struct MenuView {
    struct Row {
        std::string label;
        std::string value;
        // A third column, right-aligned (the controller's button of an action).
        std::string extra;
    };
    std::string title;
    std::vector<Row> rows;
    int chosen = 0;
    std::string note;
    // Where the values start, in characters from the labels' start.
    int value_column = 0;
    // Characters across the box's text.
    int columns = 44;
};

// The pause menu's own state: its page, the chosen row, whether a key is being chosen for an
// action, and what the last change says. The frame loop drives it with the frame's logical
// buttons (Game::run_menu); the game gives it its words.
class PauseMenu final {
public:
    enum class Page { Main, Controls, Leave };
    // The rows of the main page, in order.
    enum class Item { PlayOn, Sound, Controls, FullScreen, Leave, Count };
    // The rows of the controls page after the actions.
    static constexpr int kResetRow = 0;  // added to the number of actions
    static constexpr int kBackRow = 1;
    // The rows of the question before leaving the run.
    enum class Answer { Stay, Leave, Count };
    // Characters across the controls page: its note is never longer.
    static constexpr std::size_t kControlsColumns = 56;

    // What the menu says, given by the game. In a pattern, %1 and %2 stand for what the comment
    // names. The action button is the action that presses Input::Button::A; the sound action the
    // one that gives Input::Command::Mute.
    struct Words {
        // The main page: its title, its rows in Item's order, the values of its rows.
        std::string title;
        std::array<std::string, static_cast<std::size_t>(Item::Count)> rows;
        std::string on;
        std::string off;
        std::string muted;        // the sound off: %1 the sound action's first key or label
        std::string main_note;    // %1 the action button's first key
        std::string no_take_key;  // that, when the action button has no key
        // The controls page.
        std::string controls_title;
        std::string asking;  // the value of the action awaiting its key
        std::string reset;
        std::string back;
        std::string capturing_note;
        std::string controls_note;  // %1 the action button's first key
        // The question before leaving the run: its title, its answers, its note.
        std::string leave_title;
        std::array<std::string, static_cast<std::size_t>(Answer::Count)> answers;
        std::string leave_note;
        // What a change of keys says; %1 is the key.
        std::string unchanged;
        std::string cannot_keep;
        std::string needs;  // %1 the action that would lose its last key, %2 the key
        std::string moved;  // %2 the action that had it
        std::string now;    // %2 the action that has it now
        std::string no_longer_pauses;
        std::string no_longer_starts;
        std::string freed;     // %1 the keys let go
        std::string and_word;  // between the last two of the keys let go
        std::string reset_done;
    };
    // The pattern with %1 and %2 replaced.
    static std::string fill(const std::string& pattern, const std::string& first,
                            const std::string& second = "");

    // The main page with its first row chosen; its last row, leaving the run, is among its rows
    // only when the run can be left.
    void open(bool can_leave);
    void show(Page next, int row);
    // Chooses the row by steps from the chosen one; the ends wrap around.
    void move(int steps, int rows);
    // The number of rows of the page shown, with the input's actions.
    int rows(const Input& input) const;
    // What the menu shows with these keys and settings, full screen or not.
    MenuView view(const Input& input, const Settings& settings, bool fullscreen) const;

    Words words;
    Page page = Page::Main;
    int chosen = 0;
    // The chosen action of the controls page takes the next key pressed.
    bool capturing = false;
    std::string note;
    // The main page's last row, leaving the run, is shown and taken.
    bool can_leave = true;
};
