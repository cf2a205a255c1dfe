#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/models/ModelLibrary.hpp"
#include "content/models/VehicleParts.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "packages/driving/CarParts.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh {
namespace {

class VehicleModelsTest : public testing::EngineFixture {};

// Drawn as a piece of the car itself: a child of the root or of its body (not the gunner's figure).
bool IsPiece(GameObject* car, MeshRenderer* r) {
    Transform* parent = r->transform()->parent();
    return parent == car->transform() || (parent && parent->gameObject()->name == "Body");
}

const Template* const kCars[] = {&ModelLibrary::Saloon(),    &ModelLibrary::SportsCar(),
                                 &ModelLibrary::Van(),       &ModelLibrary::Humvee(),
                                 &ModelLibrary::PoliceCar(), &ModelLibrary::GunTruck()};

// The arches are cut from the body's own lines, the wheels placed from the tuning: a change to
// either must not leave paint inside a tyre.
TEST_F(VehicleModelsTest, NoCarBodyReachesIntoItsWheels) {
    for (const Template* t : kCars) {
        SCOPED_TRACE(t->name());
        GameObject* car = Instantiate(*t);
        auto* parts = car->GetComponent<VehicleParts>();
        ASSERT_EQ(parts->wheelMeshes.size(), 4u);
        Transform* body = car->transform()->Find("Body");
        ASSERT_NE(body, nullptr);
        const Mesh& mesh = *body->gameObject()->GetComponent<MeshRenderer>()->mesh;
        const float radius = parts->wheels[0]->radius;
        int inside = 0;
        for (const auto& w : parts->wheelMeshes) {
            Vector3 c = car->transform()->InverseTransformPoint(w->position());
            for (const Vector3& v : mesh.vertices) {
                // The tyre's tread and sidewalls: 0.24 m wide, with a little room to spare.
                if (std::abs(v.x - c.x) > 0.14f)
                    continue;
                float r = std::hypot(v.y - c.y, v.z - c.z);
                inside += r < radius + 0.02f ? 1 : 0;
            }
        }
        EXPECT_EQ(inside, 0);
    }
}

// A car costs one draw for its painted body (glass and trim included) and one for its lenses; the
// wheels are one mesh drawn four times, the brake lamps show only while braking, the beams only
// with the head lamps on. The police car adds its light bar.
TEST_F(VehicleModelsTest, EachCarDrawsItsBodyAndItsLampsInTwoCalls) {
    for (const Template* t : kCars) {
        SCOPED_TRACE(t->name());
        GameObject* car = Instantiate(*t);
        int other = 0;
        const MeshRenderer* body = nullptr;
        const MeshRenderer* lamps = nullptr;
        for (MeshRenderer* r : car->GetComponentsInChildren<MeshRenderer>(true)) {
            const std::string& n = r->gameObject()->name;
            if (n == "Body")
                body = r;
            else if (n == "Lamps")
                lamps = r;
            else if (n == "BrakeLamps" || n == "Beam")
                EXPECT_FALSE(r->isActiveAndEnabled()) << n;
            else if (n.rfind("Wheel", 0) == 0 && n.find("Model") != std::string::npos)
                continue;
            // Parts of their own that move or flash: the police light bar, the truck's gun.
            else if (n != "LightBar" && n != "Gun" && r->isActiveAndEnabled() && IsPiece(car, r))
                ++other;
        }
        ASSERT_NE(body, nullptr);
        ASSERT_NE(lamps, nullptr);
        EXPECT_EQ(body->sharedMaterial()->surface, SurfaceKind::Paint);
        EXPECT_GT(lamps->sharedMaterial()->nightEmission.r, 0) << "lenses glow at night";
        EXPECT_EQ(other, 0);
    }
}

// Traffic shows the tail lamps lit up while a car brakes or stands, in place of the stock boxes.
TEST_F(VehicleModelsTest, StandingTrafficLightsItsOwnBrakeLamps) {
    GameObject* car = Instantiate(ModelLibrary::Saloon());
    auto* parts = car->AddComponent<CarParts>();
    StepFrames(2);
    ASSERT_EQ(parts->brakeLights.size(), 1u);
    MeshRenderer* brake = parts->brakeLights[0].get();
    ASSERT_NE(brake, nullptr);
    EXPECT_EQ(brake->gameObject()->name, "BrakeLamps");
    EXPECT_TRUE(brake->isActiveAndEnabled());
    EXPECT_EQ(car->transform()->Find("BrakeLight"), nullptr);
}

}  // namespace
}  // namespace nh
