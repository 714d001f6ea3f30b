#pragma once

#include "platform/core/schema.hpp"

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

namespace tarmac {

// The reference canvas that every UI layout is written against; it scales to the window,
// anchors keeping elements at the screen edges.
inline constexpr glm::vec2 reference_canvas{1280.0f, 720.0f};

struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 max() const { return min + size; }
    bool contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y;
    }
};

// The place of a UI element, in reference pixels with the origin at the top left and y down.
// Its anchor box is a part of the parent's rect (the canvas for a root); the rect is that box
// grown by `size`, placed so that its pivot sits `position` away from the box's pivot point.
class UiRect : public Component {
  public:
    static void describe(Schema<UiRect>& s);

    glm::vec2 anchorMin{0.5f, 0.5f}; // 0..1 of the parent rect; (0,0) top left
    glm::vec2 anchorMax{0.5f, 0.5f}; // equal to anchorMin: a fixed-size element
    glm::vec2 pivot{0.5f, 0.5f};     // 0..1 of the own rect
    glm::vec2 position{0.0f};        // reference pixels from the anchor point to the pivot
    glm::vec2 size{100.0f, 100.0f};  // reference pixels added to the anchor box's size

    // The rect in reference pixels inside a canvas of `canvas` reference pixels.
    Rect rect(glm::vec2 canvas) const;
};

// How a screen of `screen` pixels maps to reference pixels: one scale for both axes, so the
// short side always shows the full reference height (or width on a tall screen).
float canvas_scale(glm::vec2 screen);
glm::vec2 canvas_size(glm::vec2 screen);

class Label : public Component {
  public:
    static void describe(Schema<Label>& s);

    std::string text;
    float fontSize = 32.0f;       // reference pixels
    glm::vec4 color{1.0f};        // RGBA 0..1
    std::string align = "center"; // "left", "center" or "right"
};

template <> struct RefText<Label> {
    static std::string text(const Label& label) { return "\"" + label.text + "\""; }
};

// A coloured rect (named "Image" in scene files), drawn turned about its pivot by its object's
// world z angle (anticlockwise as seen): a dial's needle. Presses still meet the unturned rect.
class UiImage : public Component {
  public:
    static void describe(Schema<UiImage>& s);

    glm::vec4 color{1.0f};     // RGBA 0..1
    bool raycastTarget = true; // whether it takes pointer presses (and hides what is under it)
    // Reference pixels; below 0 the standard: a button's rounded corners, square elsewhere.
    // Half the shorter side makes a pill, or a disc of a square.
    float cornerRadius = -1.0f;
    // Reference pixels: above 0 only a ring this wide inside the edge is drawn (a dial's rim,
    // a padlock's shackle); 0 fills the rect.
    float outline = 0.0f;
};

// A pressable element. Its click listeners (the scene's onClick bindings, then listeners
// added in code) run on a whole click: down and up with the same finger on this object.
class Button : public Component {
  public:
    static void describe(Schema<Button>& s);

    bool interactable = true;
    std::vector<Binding> onClick;

    void add_listener(std::function<void()> listener) {
        m_listeners.push_back(std::move(listener));
    }
    // Runs the listeners when interactable.
    void click();
    bool pressed() const { return m_pressed > 0; }

    void on_pointer_down(int finger) override;
    void on_pointer_up(int finger) override;

  private:
    std::vector<std::function<void()>> m_listeners;
    int m_pressed = 0; // fingers holding the button
};

class Slider : public Component {
  public:
    static void describe(Schema<Slider>& s);

    float value = 0.0f; // 0..1
    glm::vec4 fillColor{0.2f, 0.7f, 1.0f, 1.0f};
    glm::vec4 backColor{0.15f, 0.15f, 0.15f, 1.0f};
    bool knob = true; // false: a progress bar, which nothing should invite a finger to drag

    void set_value(float v);
};

} // namespace tarmac
