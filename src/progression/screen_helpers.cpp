/*
 * Keeps button states, colours and labels in step with values held elsewhere: the stored wallet,
 * the showroom's index and the entry of the car on the turntable. On a frame tick ShowroomStatus
 * hands the shown car's price to an AffordableButton, which weighs it against the stored
 * "currency" at its own next refresh. LoadingTitle stands apart and acts when its Show operation
 * is called.
 */
#include "progression/screen_helpers.hpp"

#include "driving/car_user_control.hpp"
#include "platform/core/engine.hpp"
#include "platform/store/prefs.hpp"
#include "progression/rotatecar.hpp"

namespace tarmac {

void AffordableButton::describe(Schema<AffordableButton>& s) {
    s.field("price", &AffordableButton::price); // coins, default 0
}

void AffordableButton::refresh() {
    Button* button = game_object().get_component<Button>();
    if (!button) throw ConfigError("no Button on its object");
    // Equality is enough: at price 300, a wallet of 300 enables the button and 299 greys it.
    button->interactable = engine().prefs().get_int("currency") >= price;
}

void LoadingTitle::describe(Schema<LoadingTitle>& s) {
    s.field("title", &LoadingTitle::title)
        .field("trackName", &LoadingTitle::trackName)
        .op("Show", &LoadingTitle::Show);
}

void LoadingTitle::Show() {
    title->text = trackName;
}

void ShowroomStatus::describe(Schema<ShowroomStatus>& s) {
    s.field("showroom", &ShowroomStatus::showroom)
        .field("carName", &ShowroomStatus::carName)
        .field("previous", &ShowroomStatus::previous)
        .field("next", &ShowroomStatus::next)
        .field("buy", &ShowroomStatus::buy)
        .field("ownedColor", &ShowroomStatus::ownedColor)
        .field("priceColor", &ShowroomStatus::priceColor);
}

void ShowroomStatus::frame_tick() {
    const rotatecar& room = *showroom;
    const auto count = static_cast<std::int64_t>(room.listofvechile->vechial.size());
    previous->interactable = room.vehiclePointer > 0;
    // Widened to 64 bits so that adding 1 cannot overflow the index. With three cars, index 2
    // gives 3 < 3 and greys the button; an empty catalogue at index 0 greys both.
    next->interactable = room.vehiclePointer + std::int64_t{1} < count;
    // This label may be absent, and then no colour is set. The choice depends on the showroom
    // writing exactly "Owned".
    if (Label* info = room.carInfo.try_get())
        info->color = info->text == "Owned" ? ownedColor : priceColor;
    const CarUserControl& entry = car_on_show();
    carName->text = entry.carName;
    buy->price = entry.carPrice;
}

const CarUserControl& ShowroomStatus::car_on_show() {
    // The car on the turntable is the one tagged "Player": the showroom tags nothing else. The
    // one found is kept until it leaves (a browse destroys it and shows the next).
    if (const CarUserControl* kept = m_car.try_get()) {
        // The reference can still resolve once its car is marked for removal, so the car's state
        // is checked before the kept entry is reused.
        const GameObject& car = kept->game_object();
        if (!car.destroyed() && car.tag() == "Player" && car.active_in_hierarchy()) return *kept;
    }
    const GameObject* car = game_object().scene().find_with_tag("Player");
    CarUserControl* entry = car ? car->get_component<CarUserControl>() : nullptr;
    if (!entry) throw ConfigError("no car on show: nothing tagged \"Player\" has a car entry");
    m_car = entry;
    return *entry;
}

} // namespace tarmac
