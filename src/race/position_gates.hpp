#pragma once

#include "platform/core/schema.hpp"
#include "platform/ui/widgets.hpp"
#include "race/gamemanegar.hpp"

#include <string>

namespace tarmac {

// A position gate: a trigger volume that moves the player's place when the car's "CarPos"
// collider leaves it. An up gate counts a place lost, a down gate a place regained. The two
// gates of a pair hold the same two objects, `Incri` (the up gate's) and `decri` (the down
// gate's), and each, when it fires, disarms itself and arms its partner, so a pair counts a
// fall-back and a regained place strictly in turn. The place has no bounds.
class PositionGate : public Component {
  public:
    enum class Kind { up, down };

    Ref<GameObject> Incri;    // the object of the pair's up gate
    Ref<GameObject> decri;    // the object of the pair's down gate
    Ref<KartLap> carPosition; // the placed car's, looked up again on every frame tick

    Kind kind() const { return m_kind; }

    void frame_tick() override;
    void on_trigger_leave(const Contact& contact) override;

  protected:
    explicit PositionGate(Kind kind) : m_kind(kind) {}

    template <class T> static void describe_gate(Schema<T>& s) {
        s.field("Incri", &PositionGate::Incri)
            .field("decri", &PositionGate::decri)
            .field("carPosition", &PositionGate::carPosition);
    }

    // After the car was found: labelled gates rewrite their read-out.
    virtual void refresh() {}

  private:
    Kind m_kind;
};

// A gate that also keeps the position read-out ("2 / 5") up to date.
class LabelledPositionGate : public PositionGate {
  public:
    Ref<Label> Text;          // the position read-out
    std::string str = " / 5"; // written after the number

  protected:
    using PositionGate::PositionGate;

    template <class T> static void describe_labelled(Schema<T>& s) {
        describe_gate(s);
        s.field("Text", &LabelledPositionGate::Text).field("str", &LabelledPositionGate::str);
    }

    void refresh() override;
};

// Each gate of the fourteen is its own component type, so one scene can hold them all; `Pair`
// only tells the types apart.
template <PositionGate::Kind K, int Pair> class PlainGate final : public PositionGate {
  public:
    PlainGate() : PositionGate(K) {}
    static void describe(Schema<PlainGate>& s) { describe_gate(s); }
};

template <PositionGate::Kind K, int Pair> class LabelledGate final : public LabelledPositionGate {
  public:
    LabelledGate() : LabelledPositionGate(K) {}
    static void describe(Schema<LabelledGate>& s) { describe_labelled(s); }
};

using CarPositionUp = LabelledGate<PositionGate::Kind::up, 1>;
using CarPositionDown = LabelledGate<PositionGate::Kind::down, 1>;
using Incpossec = LabelledGate<PositionGate::Kind::up, 2>;
using decrisepossec = LabelledGate<PositionGate::Kind::down, 2>;
using incriseposthi = PlainGate<PositionGate::Kind::up, 3>;
using dicposthi = PlainGate<PositionGate::Kind::down, 3>;
using incposfor = PlainGate<PositionGate::Kind::up, 4>;
using dicposfor = PlainGate<PositionGate::Kind::down, 4>;
using Incriseposfive = PlainGate<PositionGate::Kind::up, 5>;
using decriseposfive = PlainGate<PositionGate::Kind::down, 5>;
using incrisepossix = PlainGate<PositionGate::Kind::up, 6>;
using decrisepossix = PlainGate<PositionGate::Kind::down, 6>;
using incriseposeight = PlainGate<PositionGate::Kind::up, 7>;
using decriseposeight = PlainGate<PositionGate::Kind::down, 7>;

// Registers the fourteen gates under their game names.
void register_position_gates(ComponentRegistry& registry);

} // namespace tarmac
