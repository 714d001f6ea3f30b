// The composition root: the one place where the platform and the game meet.
#include "game/tarmac_module.hpp"
#include "platform/app/app_main.hpp"

int main(int argc, char** argv) {
    const tarmac::TarmacModule game;
    return tarmac::app_main(game, argc, argv);
}
