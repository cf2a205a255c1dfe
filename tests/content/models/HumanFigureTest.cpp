/*
 * Checks the built human figure and the clips that animate it. The figure must have its named
 * bones and sockets, human proportions, and one skinned body with two coarser meshes on the same
 * skeleton. Clips and figure are tied together by bone names alone, so each track's target is
 * looked up in the figure's list. Clips are sampled directly, without an Animator, to check that
 * they move and that looping ones close.
 */
#include <gtest/gtest.h>

#include "content/models/HumanClips.hpp"
#include "content/models/HumanFigure.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh {
namespace {

class HumanFigureTest : public testing::EngineFixture {};

TEST_F(HumanFigureTest, HasEveryBoneAndSocketAndStandsAboutAPersonTall) {
    GameObject* man = Make("Man");
    HumanFigure::Build(*man);
    for (auto& n : HumanFigure::BoneNames()) EXPECT_NE(HumanFigure::Find(*man, n), nullptr) << n;
    for (auto& n : HumanFigure::SocketNames()) EXPECT_NE(HumanFigure::Find(*man, n), nullptr) << n;
    float top = HumanFigure::Find(*man, HumanFigure::HeadTopSocket)->position().y;
    EXPECT_GT(top, 1.72f);
    EXPECT_LT(top, 1.9f);
    EXPECT_NEAR(HumanFigure::Find(*man, HumanFigure::LeftFoot)->position().y, 0.06f, 0.03f);
    float reach = HumanFigure::Find(*man, HumanFigure::RightHand)->position().y;
    EXPECT_GT(reach, 0.8f);  // hands hang at mid-thigh
    EXPECT_LT(reach, 1.0f);
    EXPECT_GT(HumanFigure::Find(*man, HumanFigure::RightHand)->position().x, 0);  // +x is the right side
    // One smooth body bent by every bone, standing as tall as the skeleton.
    auto skins = man->GetComponentsInChildren<SkinnedMeshRenderer>();
    // An assert, as the first element is taken right after. The whole body is a single skinned
    // mesh, not one per limb.
    ASSERT_EQ(skins.size(), 1u);
    SkinnedMeshRenderer* skin = skins[0];
    ASSERT_EQ(skin->bones.size(), HumanFigure::BoneNames().size());
    // Order matters as well as presence: a skinned mesh refers to its bones by index, so a swapped
    // pair would bend the wrong limb.
    for (size_t i = 0; i < skin->bones.size(); ++i)
        EXPECT_EQ(skin->bones[i].get(), HumanFigure::Find(*man, HumanFigure::BoneNames()[i]));
    ASSERT_TRUE(skin->mesh && skin->mesh->skinned());
    EXPECT_EQ(skin->mesh->bindposes.size(), skin->bones.size());
    EXPECT_GT(skin->mesh->triangleCount(), 2000);
    ASSERT_TRUE(skin->lodMesh && skin->lodMesh->skinned());
    // Each coarser mesh must be a real saving. If the full mesh had 3000 triangles, the middle one
    // would need fewer than 1500; with 1200 there, the far one would need fewer than 800.
    EXPECT_LT(skin->lodMesh->triangleCount(), skin->mesh->triangleCount() / 2);
    ASSERT_TRUE(skin->farMesh && skin->farMesh->skinned());
    EXPECT_EQ(skin->farMesh->bindposes.size(), skin->bones.size());
    EXPECT_LT(skin->farMesh->triangleCount(), skin->lodMesh->triangleCount() * 2 / 3);
    // The far mesh keeps the full height, so a figure does not seem to shrink or grow when the
    // meshes are switched.
    EXPECT_NEAR(skin->farMesh->bounds().max().y, skin->mesh->bounds().max().y, 0.05f);
    Bounds b = skin->bounds();
    EXPECT_NEAR(b.min().y, 0, 0.03f);
    EXPECT_NEAR(b.max().y, top, 0.05f);
    // At rest every vertex sits where the mesh was made.
    for (size_t i = 0; i < skin->mesh->vertices.size(); i += 97)
        EXPECT_LT((skin->SkinnedVertex(*skin->mesh, i) - skin->mesh->vertices[i]).magnitude(), 1e-4f) << i;
    // An arm raised forward takes the hand, and the bounds, with it.
    HumanFigure::Find(*man, HumanFigure::RightUpperArm)->SetLocalEulerAngles({-90, 0, 0});
    // The bounds have to follow the pose and not stay those of the rest mesh, or a figure could be
    // culled while its raised arm is still in view.
    EXPECT_GT(skin->bounds().max().z, 0.5f);
    // Body parts sit under the bones but never share a bone's name.
    for (auto* r : man->GetComponentsInChildren<MeshRenderer>())
        EXPECT_EQ(std::find(HumanFigure::BoneNames().begin(), HumanFigure::BoneNames().end(),
                            r->gameObject()->name),
                  HumanFigure::BoneNames().end());
}

TEST_F(HumanFigureTest, EveryClipKeysOnlyFigureBonesAndMovesIt) {
    const auto& bones = HumanFigure::BoneNames();
    for (const auto& clip : HumanClips::All()) {
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->Length(), 0) << clip->name;
        float moved = 0;
        for (size_t k = 0; k < clip->tracks.size(); ++k) {
            auto& tr = clip->tracks[k];
            EXPECT_NE(std::find(bones.begin(), bones.end(), tr.target), bones.end())
                << clip->name << " " << tr.target;
            // Five points from start to end, both included, so keys at the very edges are sampled
            // too.
            for (float f : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
                auto s = clip->SampleTrack(k, f * clip->Length());
                EXPECT_TRUE(s.rotation.IsFinite() && s.position.IsFinite()) << clip->name;
                // Tracks that key no rotation are left out of the measure. The largest turn over
                // all tracks must pass 10 degrees, which catches a clip whose keys are nearly all
                // at rest.
                if (s.hasRotation)
                    moved = std::max(moved, Quaternion::Angle(s.rotation, Quaternion::identity()));
            }
        }
        EXPECT_GT(moved, 10.0f) << clip->name << " barely moves";
    }
    EXPECT_EQ(HumanClips::Get("CrossPunch")->name, "CrossPunch");
    EXPECT_NE(HumanClips::Get("Mma Kick"), nullptr);
    // The capture opens before the lookup of a clip that does not exist, which must return null
    // and name the missing clip in the log.
    Log::Capture log;
    EXPECT_EQ(HumanClips::Get("Moonwalk"), nullptr);
    EXPECT_TRUE(log.Contains("no clip named 'Moonwalk'"));
}

TEST_F(HumanFigureTest, LoopingClipsEndWhereTheyStart) {
    for (const auto& clip : HumanClips::All()) {
        // One-shot clips may end in another pose, as a fall does. A looping clip jumps from its
        // end to its start, so a difference between the two would show as a twitch on every round.
        if (!clip->loop)
            continue;
        for (size_t k = 0; k < clip->tracks.size(); ++k) {
            auto a = clip->SampleTrack(k, 0), b = clip->SampleTrack(k, clip->Length());
            EXPECT_LT(Quaternion::Angle(a.rotation, b.rotation), 0.5f)
                << clip->name << " " << clip->tracks[k].target;
            EXPECT_LT((a.position - b.position).magnitude(), 1e-3f) << clip->name;
        }
    }
}

}  // namespace
}  // namespace nh
