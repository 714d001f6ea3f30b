#pragma once

#include "platform/core/schema.hpp"
#include "platform/ui/widgets.hpp"
#include "race/vechicallist.hpp"

#include <cstdint>

namespace tarmac {

class CarUserControl;

// The car showroom: shows the selected car ("pointer") on a turntable, steps through the
// catalogue storing every step as the selection, shows the wallet and the car's price or
// "Owned", and buys the shown car with coins.
class rotatecar : public Component {
  public:
    static void describe(Schema<rotatecar>& s);

    Ref<GameObject> toRotate;        // the turntable: the shown car is its child
    Ref<GameObject> buyButton;       // shown while the shown car is not owned
    Ref<GameObject> startButton;     // shown while it is owned
    Ref<Vechicallist> listofvechile; // the showroom's catalogue, the same as every level's
    float rotateSpeed = 15.0f;       // degrees per second of game time
    std::int32_t vehiclePointer = 0; // the shown car's index; the stored "pointer" on waking
    Ref<Label> currency;             // the wallet, "$250"
    Ref<Label> carInfo;              // "Owned", or "Racer $ 300"

    void awake() override;
    void physics_tick() override;

    void getCarInfo();      // the labels and buttons for the stored selection
    void rightbutton();     // the next car; nothing at the last
    void Leftbutton();      // the previous car; nothing at the first
    void BuyButton();       // the shown car, when the wallet covers its price
    void StartGameButton(); // back to the main menu

  private:
    void show(std::int32_t index);
    void step(std::int32_t by);
    const CarUserControl& entry(std::int32_t index);
};

} // namespace tarmac
