/*
 * Turns contacts into menu panels and a time scale, choosing by the contact's tag. Winmanu stops
 * the world at the finish, while the other two handlers set the scale to 1. No handler keeps state
 * of its own, so a repeated contact simply runs the same steps again.
 */
#include "race/race_outcome.hpp"

#include "platform/core/engine.hpp"

namespace tarmac {
namespace {

constexpr std::string_view position_tag = "CarPos";
constexpr std::string_view obstacle_tag = "col";
constexpr std::string_view win_tag = "win";

} // namespace

void Winmanu::describe(Schema<Winmanu>& s) {
    s.field("WinUI", &Winmanu::WinUI).field("loseui", &Winmanu::loseui);
}

void Winmanu::on_trigger_enter(const Contact& contact) {
    if (contact.tag == position_tag) {
        engine().log().plain("win");
        WinUI->set_active(true);
        // Clears a lose panel shown by an earlier contact of the same physics tick. The other
        // branch leaves WinUI as it is, so a win followed by a loss has both active.
        loseui->set_active(false);
    } else {
        engine().log().plain("loss");
        loseui->set_active(true);
    }
    engine().set_time_scale(0.0f);
}

void Showfinishpoint::describe(Schema<Showfinishpoint>& s) {
    s.field("WinUI", &Showfinishpoint::WinUI).field("StartUI", &Showfinishpoint::StartUI);
}

void Showfinishpoint::on_trigger_leave(const Contact& contact) {
    // Other colliders of the car leave the trigger too; without this test each would reveal the
    // line.
    if (contact.tag != position_tag) return;
    engine().log().plain("Apair finish line");
    WinUI->set_active(true);
    StartUI->set_active(false);
    engine().set_time_scale(1.0f);
}

void collision::describe(Schema<collision>& s) {
    s.field("GameoverMenuUI", &collision::GameoverMenuUI)
        .field("GameWinMenuUI", &collision::GameWinMenuUI);
}

void collision::on_collision_begin(const Contact& contact) {
    // A contact has one tag, so at most one of the two tests matches, and any other tag changes
    // nothing.
    if (contact.tag == obstacle_tag) {
        engine().log().plain("we hit obstacle");
        GameoverMenuUI->set_active(true);
        engine().set_time_scale(1.0f);
    }
    if (contact.tag == win_tag) {
        engine().log().plain("Game over");
        GameWinMenuUI->set_active(true);
        engine().set_time_scale(1.0f);
    }
}

void Backbutton::describe(Schema<Backbutton>&) {}

} // namespace tarmac
