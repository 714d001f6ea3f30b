#pragma once

#include "platform/physics/bullet/records.hpp"

#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

namespace tarmac::bullet {

// The ray of one wheel: skips what a tyre cannot stand on (triggers, the car's own pieces) and
// meets boxes exactly. Bullet's own raycaster takes the closest hit, so a checkpoint across the
// road lifted every wheel; and its ray test against convex shapes is iterative and loses big
// boxes (measured: 6 cm off on a 400 m box, half the rays missing 300 m from the centre of a
// 4 km one, even with the GJK cast), so a car on a large flat ground bobbed and fell through.
class WheelRaycaster : public btVehicleRaycaster {
  public:
    WheelRaycaster(btDynamicsWorld& world, const BodyRec& own) : m_world(world), m_own(own) {}

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override;

  private:
    btDynamicsWorld& m_world;
    const BodyRec& m_own;
};

// Where a ray from `from` to `to` (in the box's frame) first meets a box: the fraction along the
// ray and the face's normal. A ray starting inside meets it at once, on the nearest face, so
// that a wheel pushed into the ground pushes back out.
bool ray_box(const btVector3& from, const btVector3& to, const btVector3& half, btScalar& fraction,
             btVector3& normal);

} // namespace tarmac::bullet
