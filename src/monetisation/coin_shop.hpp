#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

// Opens and closes the main menu's coin shop panel.
class CoinShop : public Component {
  public:
    static void describe(Schema<CoinShop>& s);

    Ref<GameObject> shop; // the panel of coin packs

    void Open();
    void Close();
};

} // namespace tarmac
