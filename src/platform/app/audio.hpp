#pragma once

#include <atomic>
#include <cstdint>

namespace tarmac {

// The game's sound, synthesised: an engine tone whose pitch follows the player car's speed
// and gear, and a click for button presses. No sound files to ship or load.
class Audio {
  public:
    // Opens the default output device (later, with open_now false); without one the game
    // stays silent.
    explicit Audio(bool open_now = true);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    bool available() const { return m_device != 0; }
    // Opens the device if it is not open yet. A browser starts sound only after the player's
    // first touch, click or key, so the browser build opens it then.
    void open();
    bool opened() const { return m_opened; }

    // Once per frame: the engine tone to play (silent when `running` is false).
    void set_engine(bool running, float speed_mph, int gear);
    void click() { m_clicks.fetch_add(1); }
    void set_muted(bool muted) { m_muted = muted; }
    // In the background the device stops; it goes on where it was when the game comes back.
    void set_paused(bool paused);

    // The engine tone's pitch for a speed and a gear: it climbs through each gear and drops
    // at a shift, as a real engine's does.
    static float engine_pitch(float speed_mph, int gear);

    // Fills `out` with `count` mono samples; SDL's audio thread calls it.
    void render(float* out, int count);

  private:
    std::uint32_t m_device = 0;
    bool m_opened = false;
    int m_rate = 44100;
    std::atomic<float> m_target_pitch{0.0f};
    std::atomic<float> m_target_volume{0.0f};
    std::atomic<int> m_clicks{0};
    std::atomic<bool> m_muted{false};
    // Audio thread only.
    float m_pitch = 60.0f;
    float m_volume = 0.0f;
    double m_phase = 0.0;
    int m_click_left = 0;
    double m_click_phase = 0.0;
};

} // namespace tarmac
