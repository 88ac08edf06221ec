#pragma once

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
// buttons (Game::run_menu).
class PauseMenu final {
public:
    enum class Page { Main, Controls, Leave };
    // The rows of the main page, in order.
    enum class Item { PlayOn, Sound, Controls, FullScreen, Leave, Count };
    // The rows of the controls page after the actions.
    static constexpr int kResetRow = 0;  // added to Input::kActionCount
    static constexpr int kBackRow = 1;
    // The rows of the question before leaving the run.
    enum class Answer { Stay, Leave, Count };

    // The main page with its first row chosen; "Back to the title" is among its rows only when
    // the run can be left.
    void open(bool can_leave);
    void show(Page next, int row);
    // Chooses the row by steps from the chosen one; the ends wrap around.
    void move(int steps, int rows);
    // What the menu shows with these keys and settings, full screen or not.
    MenuView view(const Input& input, const Settings& settings, bool fullscreen) const;

    Page page = Page::Main;
    int chosen = 0;
    // The chosen action of the controls page takes the next key pressed.
    bool capturing = false;
    std::string note;
    // The main page's last row, "Back to the title", is shown and taken.
    bool can_leave = true;
};
