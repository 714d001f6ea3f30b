#pragma once

#include "platform/core/schema.hpp"
#include "platform/ui/widgets.hpp"

#include <cstdint>
#include <string>

namespace tarmac {

class CarUserControl;
class rotatecar;

// Greys its object's button while the wallet is short of `price`. A payment the wallet cannot
// cover is refused without a word, so the offer should read as "not now" before the press.
// The wallet is read every frame and again when a finger goes down, so a press just after the
// coins arrived goes through.
class AffordableButton : public Component {
  public:
    static void describe(Schema<AffordableButton>& s);

    std::int32_t price = 0; // coins

    void frame_tick() override { refresh(); }
    void on_pointer_down(int) override { refresh(); }

  private:
    void refresh();
};

// Names the track on the level select's loading screen: the loader is told only a build
// index, so each level's card sets the title before it starts the load.
class LoadingTitle : public Component {
  public:
    static void describe(Schema<LoadingTitle>& s);

    Ref<Label> title;      // the loading screen's title
    std::string trackName; // what it reads for this card's level

    void Show();
};

// What the showroom's own read-outs leave out: the shown car's name (its info reads only
// "Owned" once the car is bought), the browse buttons greyed at the ends of the catalogue,
// Buy greyed while the wallet is short of the shown car's price, and "Owned" in its own colour.
class ShowroomStatus : public Component {
  public:
    static void describe(Schema<ShowroomStatus>& s);

    Ref<rotatecar> showroom;
    Ref<Label> carName;                                // the shown car's name
    Ref<Button> previous;                              // greyed at the first car
    Ref<Button> next;                                  // greyed at the last
    Ref<AffordableButton> buy;                         // given the shown car's price
    glm::vec4 ownedColor{0.2f, 0.64f, 0.34f, 1.0f};    // the info's colour when it reads "Owned"
    glm::vec4 priceColor{1.0f, 0.79f, 0.22f, 1.0f};    // and when it gives a price

    void frame_tick() override;

  private:
    // The entry of the car on the turntable; a configuration error when there is none.
    const CarUserControl& car_on_show();

    Ref<CarUserControl> m_car; // the car on show, as last found
};

} // namespace tarmac
