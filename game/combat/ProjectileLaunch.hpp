#pragma once

namespace nh {

class Behaviour;

// What every projectile does on its first frame: its object is removed `lifetime` seconds of
// game time later (0: at the end of this frame), and its rigid body gets one impulse of `speed`
// along the object's forward axis. Nothing steers it afterwards.
void LaunchProjectile(Behaviour& projectile, float lifetime, float speed);
// The impulse alone, for a projectile that schedules its own removal.
void LaunchImpulse(Behaviour& projectile, float speed);

// A projectile made inside the one who fired it would hit its shooter before it left (the
// player's launcher rests on the shoulder, a truck's gun stands over its own bed). It passes
// through the vehicle it was spawned under, and through the player's body when it starts within
// `reach` metres of it.
void IgnoreShooter(Behaviour& projectile, float reach);

}  // namespace nh
