/*
 * Synthesises an engine buzz and button clicks in SDL's audio callback. The game side sets target
 * values and click counts, and render(), called on SDL's audio thread, picks them up once per
 * buffer and glides towards them. The shared targets are therefore read through atomic loads.
 */
#include "platform/app/audio.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace tarmac {
namespace {

constexpr double two_pi = 6.283185307179586;
constexpr float click_seconds = 0.035f;

void callback(void* self, Uint8* stream, int bytes) {
    static_cast<Audio*>(self)->render(reinterpret_cast<float*>(stream),
                                      bytes / static_cast<int>(sizeof(float)));
}

} // namespace

Audio::Audio(bool open_now) {
    if (open_now) open();
}

void Audio::open() {
    if (m_opened) return;
    // Set before the attempt, so a machine without sound is tried once and the game stays silent.
    m_opened = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = m_rate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &callback;
    want.userdata = this;
    SDL_AudioSpec got{};
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (m_device == 0) return;
    m_rate = got.freq;
    // SDL opens a device paused; it is started only after m_rate holds the final rate that
    // render() divides by.
    SDL_PauseAudioDevice(m_device, 0);
}

Audio::~Audio() {
    // Closing the device stops the callback, which uses this object.
    if (m_device) SDL_CloseAudioDevice(m_device);
    if (m_opened) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// At 60 mph in gear 2 the car is 10 mph into its band, 0.4 of it, giving 55 + 24 + 38 = 117 Hz.
float Audio::engine_pitch(float speed_mph, int gear) {
    // Speed bands of the gearbox, roughly: each gear spans about 25 mph.
    constexpr float band = 25.0f;
    const float within =
        std::clamp((speed_mph - static_cast<float>(gear) * band) / band, 0.0f, 1.2f);
    return 55.0f + 12.0f * static_cast<float>(gear) + 95.0f * within;
}

void Audio::set_engine(bool running, float speed_mph, int gear) {
    m_target_pitch = engine_pitch(speed_mph, std::max(0, gear));
    m_target_volume = running ? 0.16f : 0.0f;
}

void Audio::set_paused(bool paused) {
    if (m_device) SDL_PauseAudioDevice(m_device, paused ? 1 : 0);
}

void Audio::render(float* out, int count) {
    const float target_pitch = m_target_pitch.load();
    const float target_volume = m_muted ? 0.0f : m_target_volume.load();
    // Takes all waiting clicks at once: several within one buffer sound as one, and those made
    // while muted are discarded.
    if (const int clicks = m_clicks.exchange(0); clicks > 0 && !m_muted) {
        m_click_left = static_cast<int>(click_seconds * static_cast<float>(m_rate));
        m_click_phase = 0.0;
    }
    // Each sample closes this fraction of the gap, about 63% after 50 ms, so changes make no
    // audible jump.
    const float glide = 1.0f - std::exp(-1.0f / (0.05f * static_cast<float>(m_rate))); // 50 ms
    const int click_length = static_cast<int>(click_seconds * static_cast<float>(m_rate));
    for (int i = 0; i < count; ++i) {
        m_pitch += (target_pitch - m_pitch) * glide;
        m_volume += (target_volume - m_volume) * glide;
        m_phase += m_pitch / m_rate;
        // The phase counts cycles and is kept in 0 to 1.
        m_phase -= std::floor(m_phase);
        // A sawtooth softened by its own second harmonic: a small engine's buzz.
        const double saw = 2.0 * m_phase - 1.0;
        const double body = 0.7 * saw + 0.3 * std::sin(two_pi * 2.0 * m_phase);
        float sample = static_cast<float>(body) * m_volume;
        if (m_click_left > 0) {
            const float t =
                1.0f - static_cast<float>(m_click_left) / static_cast<float>(click_length);
            m_click_phase += 1400.0 / m_rate;
            sample += 0.25f * (1.0f - t) * static_cast<float>(std::sin(two_pi * m_click_phase));
            --m_click_left;
        }
        out[i] = std::clamp(sample, -1.0f, 1.0f);
    }
}

} // namespace tarmac
