#include "engine/pause_menu.h"

void PauseMenu::open(bool leave) {
    can_leave = leave;
    show(Page::Main, 0);
}

void PauseMenu::show(Page next, int row) {
    page = next;
    chosen = row;
    capturing = false;
    note.clear();
}

void PauseMenu::move(int steps, int rows) {
    if (rows > 0) {
        chosen = ((chosen + steps) % rows + rows) % rows;
    }
}
