/*
 * Builds the skinned meshes of human figures and their hair from tables of cross-sections, and the
 * colours that go with them. Body, FarBody and HairShape look in static arrays and build a missing
 * entry once. The part functions feed rings and ellipsoids to a Builder, which appends vertices,
 * bone weights and region numbers in step and turns the triangles outward. Finish must come last,
 * since normals need the complete triangles. Colour stays out of the mesh: PaintOf gives one
 * colour per region, so differently dressed figures can share a shape.
 */
#include "content/models/BodyMesh.hpp"

#include <cmath>
#include <cstring>
#include <iterator>

#include "content/models/HumanFigure.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quaternion.hpp"

namespace nh {

namespace {

// Bone indices in HumanFigure::BoneNames order.
enum Bone : uint8_t {
    kHips,
    kSpine,
    kChest,
    kNeck,
    kHead,
    kLUpperArm,
    kLLowerArm,
    kLHand,
    kRUpperArm,
    kRLowerArm,
    kRHand,
    kLUpperLeg,
    kLLowerLeg,
    kLFoot,
    kRUpperLeg,
    kRLowerLeg,
    kRFoot,
    // Sizes the rest-point table in Finish, whose rows follow this same order; a bone added or
    // moved here must be added or moved there and in BoneNames too.
    kBoneCount
};

// Ties a vertex wholly to bone b. Only the index is written, so the weight in slot 0 comes from
// BoneWeight's defaults.
BoneWeight One(uint8_t b) {
    BoneWeight w;
    w.boneIndex[0] = b;
    return w;
}
// `t` of the way from bone a to bone b.
BoneWeight Blend(uint8_t a, uint8_t b, float t) {
    t = Mathf::Clamp01(t);
    // Close to either end the minor bone is dropped, so a vertex doesn't carry a second influence
    // of a thousandth or less.
    if (t <= 0.001f)
        return One(a);
    if (t >= 0.999f)
        return One(b);
    BoneWeight w;
    w.boneIndex[0] = a;
    w.boneIndex[1] = b;
    w.weight[0] = 1 - t;
    w.weight[1] = t;
    return w;
}
// Eased step from 0 at e0 to 1 at e1. The edges may run downward: Smooth(1.2, 1.1, 1.175) has t =
// 0.25 and gives 0.0625 * 2.5, about 0.16. They must not be equal, as their difference is the
// divisor.
float Smooth(float e0, float e1, float x) {
    float t = Mathf::Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// One cross-section of a tube: its centre, its half widths along the two axes given to Loft, and
// the weights and region shared by its whole rim.
struct Ring {
    Vector3 c;
    float rx, rz;
    BoneWeight w;
    uint8_t region;
};

// Halfway between two weightings, keeping the four heaviest bones.
BoneWeight Mid(const BoneWeight& a, const BoneWeight& b) {
    // Two weightings of four bones can name up to eight different ones. A bone found in both gets
    // a single slot, so its two halves add up.
    uint8_t idx[8];
    float wt[8];
    int n = 0;
    for (const BoneWeight* s : {&a, &b})
        for (int k = 0; k < 4; ++k) {
            if (s->weight[k] <= 0)
                continue;
            int j = 0;
            while (j < n && idx[j] != s->boneIndex[k]) ++j;
            if (j == n) {
                idx[n] = s->boneIndex[k];
                wt[n++] = 0;
            }
            wt[j] += s->weight[k] * 0.5f;
        }
    BoneWeight w;
    w.weight[0] = 0;
    float sum = 0;
    // Takes the heaviest bone left, then overwrites its slot with the last in the list, so it
    // can't be picked twice.
    for (int k = 0; k < 4 && n > 0; ++k) {
        int best = 0;
        for (int j = 1; j < n; ++j)
            if (wt[j] > wt[best])
                best = j;
        w.boneIndex[k] = idx[best];
        w.weight[k] = wt[best];
        sum += wt[best];
        idx[best] = idx[n - 1];
        wt[best] = wt[n - 1];
        --n;
    }
    // Dropping bones beyond the fourth loses weight, so the rest are scaled back to a sum of 1.
    // The test avoids dividing by zero when neither input had any weight.
    for (float& f : w.weight) f /= sum > 0 ? sum : 1;
    return w;
}

// Where two neighbouring sections belong to different regions, a seam halfway between them
// (two rings in one place) keeps each region's colour from bleeding into the next.
std::vector<Ring> WithSeams(const std::vector<Ring>& in) {
    std::vector<Ring> out;
    for (size_t i = 0; i < in.size(); ++i) {
        if (i > 0 && in[i].region != in[i - 1].region) {
            const Ring &a = in[i - 1], &b = in[i];
            // The two rings differ only in region. Faces between them have no area and Tri drops
            // them, so a seam adds vertices but no triangles.
            Ring m{(a.c + b.c) * 0.5f, (a.rx + b.rx) * 0.5f, (a.rz + b.rz) * 0.5f, Mid(a.w, b.w), a.region};
            out.push_back(m);
            m.region = b.region;
            out.push_back(m);
        }
        out.push_back(in[i]);
    }
    return out;
}

// Collects skinned primitives into one mesh; each triangle is wound against the direction
// that points out of its primitive, as the engine's builders do.
class Builder {
public:
    // Keeps references into the shape, so s must already have its mesh and must outlive the
    // builder.
    explicit Builder(BodyMesh::Shape& s, bool coarse = false) : m_(*s.mesh), reg_(s.regions), coarse_(coarse) {}

    // A tube through `rings` (each in the plane spanned by ax and az), closed with rounded caps.
    void Loft(const std::vector<Ring>& sections, int seg, bool capStart, bool capEnd, Vector3 ax = {1, 0, 0},
              Vector3 az = {0, 0, 1}) {
        // Thinning comes before the seams; the other way round it could drop one ring of a pair
        // and let two colours blend. From here on, counts follow rings, not sections.
        const std::vector<Ring> rings = WithSeams(coarse_ ? EveryOther(sections) : sections);
        const uint32_t base = uint32_t(m_.vertices.size());
        for (const Ring& r : rings)
            for (int k = 0; k < seg; ++k) {
                float a = 2 * Mathf::PI * float(k) / float(seg);
                Add(r.c + ax * (r.rx * std::cos(a)) + az * (r.rz * std::sin(a)), r.w, r.region);
            }
        for (size_t i = 0; i + 1 < rings.size(); ++i)
            for (int k = 0; k < seg; ++k) {
                uint32_t a = base + uint32_t(i * seg + k), b = base + uint32_t(i * seg + (k + 1) % seg);
                uint32_t c = a + uint32_t(seg), d = b + uint32_t(seg);
                // The middle of the axis between two rings is the inside point by which Tri picks
                // the winding.
                Vector3 mid = (rings[i].c + rings[i + 1].c) * 0.5f;
                Tri(a, b, d, mid);
                Tri(a, d, c, mid);
            }
        auto cap = [&](size_t ri, size_t nextI, uint32_t ringBase) {
            const Ring& r = rings[ri];
            // Points outward along the axis, away from the neighbouring ring, so the two centres
            // must differ.
            Vector3 dir = (r.c - rings[nextI].c).normalized();
            // The bulge follows the thinner radius, so flat sections get short caps: radii of
            // 0.008 and 0.022 give a length of 0.006.
            float len = std::min(r.rx, r.rz) * 0.75f;
            // A half-size ring part way out, then the pole: a rounded end rather than a flat one.
            uint32_t mid = uint32_t(m_.vertices.size());
            for (int k = 0; k < seg; ++k) {
                float a = 2 * Mathf::PI * float(k) / float(seg);
                Add(r.c + dir * (len * 0.6f) + ax * (r.rx * 0.75f * std::cos(a)) +
                        az * (r.rz * 0.75f * std::sin(a)),
                    r.w, r.region);
            }
            uint32_t pole = Add(r.c + dir * len, r.w, r.region);
            for (int k = 0; k < seg; ++k) {
                uint32_t a = ringBase + uint32_t(k), b = ringBase + uint32_t((k + 1) % seg);
                uint32_t c = mid + uint32_t(k), d = mid + uint32_t((k + 1) % seg);
                // The first band starts from the tube's own end ring, so cap and side share those
                // vertices. The inside point lies one cap length back within the tube.
                Tri(a, b, d, r.c - dir * len);
                Tri(a, d, c, r.c - dir * len);
                Tri(c, d, pole, r.c);
            }
        };
        // A lone ring has no neighbour to take a direction from, so it gets no cap.
        if (capStart && rings.size() > 1)
            cap(0, 1, base);
        if (capEnd && rings.size() > 1)
            cap(rings.size() - 1, rings.size() - 2, base + uint32_t((rings.size() - 1) * seg));
    }

    // An ellipsoid with radii r turned by `rot`; `maxPolar(azimuth)` (radians from the top) cuts
    // it open below, for hair caps (null: whole).
    template <class Cut>
    void Ellipsoid(const Vector3& c, const Vector3& r, const Quaternion& rot, const BoneWeight& w,
                   uint8_t region, int seg, int rings, Cut maxPolar) {
        const uint32_t base = uint32_t(m_.vertices.size());
        // Row 0 puts all its vertices on the top pole, and a whole ellipsoid ends the same way
        // below; Tri discards the flat triangles there. 10 sides and 6 rings make 70 vertices.
        for (int i = 0; i <= rings; ++i)
            for (int k = 0; k < seg; ++k) {
                float az = 2 * Mathf::PI * float(k) / float(seg);
                // The cut is asked for at each azimuth and the rows spread evenly over the arc it
                // leaves, so an open rim can rise and fall around the shape.
                float th = maxPolar(az) * float(i) / float(rings);
                Vector3 p{r.x * std::sin(th) * std::cos(az), r.y * std::cos(th),
                          r.z * std::sin(th) * std::sin(az)};
                Add(c + rot * p, w, region);
            }
        for (int i = 0; i < rings; ++i)
            for (int k = 0; k < seg; ++k) {
                uint32_t a = base + uint32_t(i * seg + k), b = base + uint32_t(i * seg + (k + 1) % seg);
                Tri(a, b, b + uint32_t(seg), c);
                Tri(a, b + uint32_t(seg), a + uint32_t(seg), c);
            }
    }
    void Ellipsoid(const Vector3& c, const Vector3& r, const BoneWeight& w, uint8_t region, int seg,
                   int rings, const Quaternion& rot = Quaternion::identity()) {
        Ellipsoid(c, r, rot, w, region, seg, rings, [](float) { return Mathf::PI; });
    }

private:
    // Grows the three per-vertex arrays together. Index i must mean the same vertex in each of
    // them, so nothing should be pushed to one alone.
    uint32_t Add(const Vector3& p, const BoneWeight& w, uint8_t region) {
        m_.vertices.push_back(p);
        m_.boneWeights.push_back(w);
        reg_.push_back(region);
        return uint32_t(m_.vertices.size() - 1);
    }
    // `inside` is a point behind the face. If the normal leans toward it, two corners are swapped,
    // so callers needn't care in which order they pass them.
    void Tri(uint32_t a, uint32_t b, uint32_t c, const Vector3& inside) {
        const Vector3 &pa = m_.vertices[a], &pb = m_.vertices[b], &pc = m_.vertices[c];
        Vector3 n = Vector3::Cross(pb - pa, pc - pa);
        // Two edges of 0.01 at right angles give 1e-8 here and are kept; coincident corners give 0
        // and are dropped, as they have no normal to judge by.
        if (n.sqrMagnitude() < 1e-16f)
            return;  // poles
        if (Vector3::Dot(n, (pa + pb + pc) / 3.0f - inside) < 0)
            std::swap(b, c);
        m_.indices.insert(m_.indices.end(), {a, b, c});
    }
    // Every other section, the ends kept: a far figure's outline hardly changes.
    static std::vector<Ring> EveryOther(const std::vector<Ring>& in) {
        std::vector<Ring> out;
        // Twelve torso sections become seven: 0, 2, 4, 6, 8, 10 and the last, 11. Without the
        // second test an even count would lose its end and shorten the part.
        for (size_t i = 0; i < in.size(); ++i)
            if (i % 2 == 0 || i + 1 == in.size()) out.push_back(in[i]);
        return out;
    }
    Mesh& m_;
    std::vector<uint8_t>& reg_;
    bool coarse_;
};

using R = BodyMesh::Region;
using K = BodyMesh::Kind;

// Joints at rest in the figure root's space (feet on y = 0); HumanFigure::Build places the bones
// at the same points.
const Vector3 kHipsAt{0, HumanFigure::kHipsHeight, 0};
// The torso, arm and leg tables below hold absolute heights, while hands, neck and head are placed
// from these joints. A change to kHipsHeight moves the bones and the second group but not the
// first.
const float kChestY = HumanFigure::kHipsHeight + 0.32f, kNeckY = kChestY + 0.24f, kHeadY = kNeckY + 0.07f;

// y, half width, half depth, forward shift.
struct S4 {
    float y, rx, rz, z;
};
// Rows must rise strictly in y: TorsoSection searches upward and divides by the gap between
// neighbours.
const S4 kMan[] = {
    {0.845f, 0.10f, 0.08f, 0},        {0.88f, 0.158f, 0.108f, 0},        {0.96f, 0.165f, 0.112f, 0},
    {1.04f, 0.158f, 0.104f, 0},       {1.11f, 0.148f, 0.098f, 0.004f},   {1.19f, 0.154f, 0.100f, 0.006f},
    {1.27f, 0.172f, 0.110f, 0.006f},  {1.35f, 0.186f, 0.116f, 0.004f},   {1.42f, 0.196f, 0.112f, 0},
    {1.48f, 0.184f, 0.098f, -0.004f}, {1.525f, 0.115f, 0.075f, -0.006f}, {1.555f, 0.058f, 0.05f, -0.004f}};
const S4 kWoman[] = {
    {0.845f, 0.11f, 0.085f, 0},       {0.88f, 0.172f, 0.112f, -0.004f}, {0.96f, 0.18f, 0.116f, -0.004f},
    {1.04f, 0.162f, 0.102f, 0},       {1.11f, 0.132f, 0.09f, 0.004f},   {1.19f, 0.138f, 0.094f, 0.008f},
    {1.27f, 0.158f, 0.112f, 0.018f},  {1.33f, 0.166f, 0.122f, 0.024f},  {1.40f, 0.172f, 0.108f, 0.008f},
    {1.47f, 0.164f, 0.094f, -0.004f}, {1.52f, 0.108f, 0.07f, -0.006f},  {1.553f, 0.052f, 0.046f, -0.004f}};

void Torso(Builder& b, K kind, int seg) {
    std::vector<Ring> rings;
    for (const S4& s : kind == K::Female ? kWoman : kMan) {
        // Each cut lies where both neighbouring blends have settled on the bone they share, so
        // weights don't jump: pure spine at 1.15, pure chest at 1.5. Between them they mix: y =
        // 1.04 is halfway from 0.98 to 1.1 and splits evenly between hips and spine.
        BoneWeight w = s.y < 1.15f  ? Blend(kHips, kSpine, Smooth(0.98f, 1.1f, s.y))
                       : s.y < 1.5f ? Blend(kSpine, kChest, Smooth(1.2f, 1.3f, s.y))
                                    : Blend(kChest, kNeck, Smooth(1.5f, 1.56f, s.y));
        // Decides where trousers end. At full detail the ring at 1.04 is Pelvis and the one at
        // 1.11 is Belly, so the seam puts the colour change at 1.075.
        uint8_t region = s.y < 1.06f ? R::Pelvis : s.y < 1.24f ? R::Belly : R::Chest;
        rings.push_back({{0, s.y, s.z}, s.rx, s.rz, w, region});
    }
    b.Loft(rings, seg, true, false);
}

void Arm(Builder& b, K kind, int side, int seg) {
    // A woman's arms hang at about 0.2 instead of 0.215; the bind points in Finish are 0.215 for
    // every kind.
    const float x = 0.215f * float(side) * (kind == K::Female ? 0.93f : 1.0f);
    const uint8_t upper = side > 0 ? kRUpperArm : kLUpperArm, lower = side > 0 ? kRLowerArm : kLLowerArm,
                  hand = side > 0 ? kRHand : kLHand;
    const float thin = kind == K::Female ? 0.88f : 1.0f;
    struct S {
        float y, r;
    };
    const S s[] = {{1.49f, 0.044f}, {1.47f, 0.055f}, {1.44f, 0.058f}, {1.40f, 0.056f},
                   {1.30f, 0.05f},  {1.22f, 0.045f}, {1.18f, 0.042f}, {1.12f, 0.044f},
                   {1.04f, 0.04f},  {0.96f, 0.032f}, {0.925f, 0.029f}};
    // These come to kChestY + 0.17, - 0.12 and - 0.39, the points where Finish binds the arm
    // bones. Changed on one side alone, the bends would slide off the joints.
    const float shoulderY = kChestY + 0.17f, elbowY = shoulderY - 0.29f, wristY = elbowY - 0.27f;
    std::vector<Ring> rings;
    for (const S& q : s) {
        // Above the joint the chest keeps up to 0.45, so the top of the shoulder follows a raised
        // arm only in part. Elbow and wrist pass their edges to Smooth from high to low, so the
        // lower bone's share grows downward and is one half at elbowY.
        BoneWeight w =
            q.y > shoulderY ? Blend(kChest, upper, 1 - Smooth(shoulderY, shoulderY + 0.08f, q.y) * 0.45f)
            : q.y > elbowY + 0.06f ? One(upper)
            : q.y > wristY + 0.04f ? Blend(upper, lower, Smooth(elbowY + 0.05f, elbowY - 0.05f, q.y))
                                   : Blend(lower, hand, Smooth(wristY + 0.035f, wristY - 0.01f, q.y));
        // PaintOf gives Shoulder and UpperArm the shirt colour and LowerArm the skin, so the elbow
        // limit is also the end of the sleeve.
        uint8_t region = q.y > 1.36f ? R::Shoulder : q.y > elbowY + 0.01f ? R::UpperArm : R::LowerArm;
        // Forearms hang a little forward of the shoulder line.
        float z = (shoulderY - q.y) * 0.04f;
        // The arm leans inward by 0.02 per unit of drop. At the wrist, 0.56 down, that makes about
        // 0.011, the offset HandShape uses to meet it.
        rings.push_back({{x - float(side) * (shoulderY - q.y) * 0.02f, q.y, z},
                         q.r * thin,
                         q.r * thin * 0.94f,
                         w,
                         region});
    }
    b.Loft(rings, seg, true, false);
}

void HandShape(Builder& b, K kind, int side, int seg, bool thumb) {
    const float sx = float(side);
    const float x = 0.215f * sx * (kind == K::Female ? 0.93f : 1.0f) - sx * 0.011f;
    const uint8_t hand = side > 0 ? kRHand : kLHand, lower = side > 0 ? kRLowerArm : kLLowerArm;
    // Must stay equal to Arm's wristY, or hand and forearm come apart.
    const float wristY = kChestY + 0.17f - 0.29f - 0.27f;
    const float k = kind == K::Female ? 0.9f : 1.0f;
    // A mitten: palm widening from the wrist, fingers together, narrowing to the tips.
    struct S {
        float y, rx, rz, z;
    };
    const S s[] = {{wristY + 0.02f, 0.024f, 0.03f, 0.012f},  {wristY - 0.01f, 0.02f, 0.04f, 0.014f},
                   {wristY - 0.05f, 0.019f, 0.045f, 0.016f}, {wristY - 0.09f, 0.016f, 0.043f, 0.02f},
                   {wristY - 0.13f, 0.012f, 0.034f, 0.026f}, {wristY - 0.15f, 0.008f, 0.022f, 0.03f}};
    std::vector<Ring> rings;
    // The ring above the wrist overlaps the forearm and takes 0.6 of the hand's motion, which
    // spreads a turn of the wrist; the others move rigidly with the hand.
    for (const S& q : s)
        rings.push_back({{x, q.y, q.z},
                         q.rx * k,
                         q.rz * k,
                         q.y > wristY ? Blend(lower, hand, 0.6f) : One(hand),
                         R::Hand});
    b.Loft(rings, seg, false, true);
    if (!thumb)
        return;
    std::vector<Ring> t = {
        {{x - sx * 0.012f, wristY - 0.015f, 0.04f}, 0.012f * k, 0.012f * k, One(hand), R::Hand},
        {{x - sx * 0.02f, wristY - 0.045f, 0.06f}, 0.011f * k, 0.011f * k, One(hand), R::Hand},
        {{x - sx * 0.022f, wristY - 0.075f, 0.068f}, 0.009f * k, 0.009f * k, One(hand), R::Hand}};
    b.Loft(t, std::max(6, seg - 2), false, true);
}

void Leg(Builder& b, K kind, int side, int seg) {
    const float sx = float(side);
    const uint8_t upper = side > 0 ? kRUpperLeg : kLUpperLeg, lower = side > 0 ? kRLowerLeg : kLLowerLeg,
                  foot = side > 0 ? kRFoot : kLFoot;
    // Hip, knee and ankle lie 0.05, 0.49 and 0.92 below the hips, matching the leg rows in Finish.
    const float hipY = HumanFigure::kHipsHeight - 0.05f, kneeY = hipY - 0.44f, ankleY = kneeY - 0.43f;
    const float k = kind == K::Female ? 0.96f : 1.0f;
    struct S {
        float y, r, z;
    };
    const S s[] = {{1.0f, 0.082f, 0},       {0.93f, 0.09f, 0.004f},  {0.82f, 0.088f, 0.006f},
                   {0.70f, 0.077f, 0.004f}, {0.58f, 0.064f, 0.006f}, {0.50f, 0.057f, 0.008f},
                   {0.44f, 0.059f, 0.0f},   {0.34f, 0.061f, -0.01f}, {0.22f, 0.047f, -0.004f},
                   {0.12f, 0.037f, 0},      {0.075f, 0.035f, 0}};
    std::vector<Ring> rings;
    for (const S& q : s) {
        // The thigh bone's share falls from 1 at 0.05 below the hip joint to 0.5 at 0.07 above it,
        // the hips holding the rest, so a lifted leg bends the groin gradually. Knee and ankle
        // hand over downward, as in Arm.
        BoneWeight w = q.y > hipY - 0.05f
                           ? Blend(kHips, upper, 1 - Smooth(hipY - 0.05f, hipY + 0.07f, q.y) * 0.5f)
                       : q.y > kneeY + 0.06f  ? One(upper)
                       : q.y > ankleY + 0.05f ? Blend(upper, lower, Smooth(kneeY + 0.05f, kneeY - 0.05f, q.y))
                                              : Blend(lower, foot, Smooth(ankleY + 0.04f, ankleY, q.y));
        // The >= matters: the ring at exactly 0.70 is the last of the thigh, and with > it would
        // become Knee.
        uint8_t region = q.y >= 0.70f ? R::Thigh : q.y > kneeY ? R::Knee : R::Shin;
        // Thighs meet at the crotch and part toward the knees.
        float x = sx * (0.1f - Smooth(0.86f, 1.0f, q.y) * 0.025f) * (kind == K::Female ? 1.04f : 1.0f);
        // At y = 1.0 a man's offset is 0.075 against a radius of 0.082, so the thighs overlap in
        // the middle; from 0.86 down it is the full 0.1, in line with the leg bones.
        rings.push_back({{x, q.y, q.z}, q.r * k, q.r * k * 1.02f, w, region});
    }
    b.Loft(rings, seg, true, false);
}

void FootShape(Builder& b, int side, int seg) {
    const float x = 0.1f * float(side);
    const uint8_t foot = side > 0 ? kRFoot : kLFoot;
    struct S {
        float z, rx, ry, y;
    };
    // Rows run from heel to toe. Past the raised heel end, y - ry stays within 0.004 of zero,
    // which keeps the sole on the ground.
    const S s[] = {{-0.06f, 0.032f, 0.032f, 0.045f}, {-0.035f, 0.044f, 0.046f, 0.05f},
                   {0.02f, 0.05f, 0.046f, 0.046f},   {0.09f, 0.053f, 0.034f, 0.033f},
                   {0.15f, 0.047f, 0.026f, 0.027f},  {0.185f, 0.034f, 0.018f, 0.022f}};
    std::vector<Ring> rings;
    for (const S& q : s) rings.push_back({{x, q.y, q.z}, q.rx, q.ry, One(foot), R::Foot});
    // These rings stand upright, spanned by x and y, so the loft runs forward and Ring's rz
    // carries the height.
    b.Loft(rings, seg, true, true, {1, 0, 0}, {0, 1, 0});
}

void NeckShape(Builder& b, K kind, int seg) {
    const float r = kind == K::Female ? 0.043f : 0.05f;
    std::vector<Ring> rings = {
        {{0, kNeckY - 0.05f, -0.005f}, r * 1.1f, r * 1.05f, Blend(kChest, kNeck, 0.5f), R::Skin},
        {{0, kNeckY + 0.03f, 0}, r, r, One(kNeck), R::Skin},
        {{0, kHeadY + 0.03f, 0.005f}, r * 0.98f, r, Blend(kNeck, kHead, 0.7f), R::Skin}};
    // Both ends stay open. The upper one stops 0.03 above kHeadY, inside the skull, which
    // HeadShape begins 0.03 below it.
    b.Loft(rings, seg, false, false);
}

void HeadShape(Builder& b, K kind, int seg, bool features) {
    const float h = kHeadY;
    const BoneWeight w = One(kHead);
    const float k = kind == K::Female ? 0.95f : 1.0f;
    struct S {
        float y, rx, rz, z;
    };
    // Heights count from kHeadY. The lowest rings are small and pushed forward, which forms the
    // chin; the face looks along +z.
    const S s[] = {{-0.03f, 0.026f, 0.026f, 0.062f}, {-0.018f, 0.05f, 0.05f, 0.048f},
                   {0.0f, 0.066f, 0.076f, 0.032f},   {0.03f, 0.079f, 0.093f, 0.016f},
                   {0.07f, 0.088f, 0.102f, 0.008f},  {0.11f, 0.093f, 0.107f, 0.004f},
                   {0.15f, 0.092f, 0.106f, 0.0f},    {0.185f, 0.08f, 0.093f, -0.005f},
                   {0.21f, 0.055f, 0.066f, -0.008f}, {0.222f, 0.024f, 0.03f, -0.008f}};
    std::vector<Ring> rings;
    // A single bone carries the whole head, so the face parts and hair, weighted to it as well,
    // keep their place on the skull.
    for (const S& q : s) rings.push_back({{0, h + q.y, q.z}, q.rx * k, q.rz * k, w, R::Skin});
    b.Loft(rings, seg, true, true);
    if (!features)
        return;
    // Shrinks x and z with the skull but leaves height alone, as the rings above do, so the
    // features stay on a woman's narrower face.
    auto at = [&](float x, float y, float z) { return Vector3{x * k, h + y, z * k}; };
    for (int sd = -1; sd <= 1; sd += 2) {
        const float s = float(sd);
        b.Ellipsoid(at(s * 0.034f, 0.113f, 0.094f), {0.017f, 0.011f, 0.01f}, w, R::EyeWhite, 10, 6);
        // The pupil has to stand proud of the white or it would be hidden: its front reaches 0.103
        // + 0.004 = 0.107, the white's 0.094 + 0.01 = 0.104.
        b.Ellipsoid(at(s * 0.034f, 0.113f, 0.103f), {0.008f, 0.0085f, 0.004f}, w, R::Pupil, 8, 4);
        b.Ellipsoid(at(s * 0.036f, 0.137f, 0.1f), {0.022f, 0.0055f, 0.008f}, w, R::Brow, 8, 4,
                    Quaternion::Euler(0, 0, s * -8.0f));
        b.Ellipsoid(at(s * 0.091f, 0.1f, -0.002f), {0.013f, 0.028f, 0.02f}, w, R::Skin, 8, 5,
                    Quaternion::Euler(0, s * 15.0f, 0));
    }
    b.Ellipsoid(at(0, 0.083f, 0.108f), {0.014f, 0.026f, 0.018f}, w, R::Nose, 8, 6,
                Quaternion::Euler(-12, 0, 0));
    b.Ellipsoid(at(0, 0.046f, 0.1f), {0.024f, 0.008f, 0.012f}, w, R::Lips, 10, 4);
}

// A cap of hair over the crown, lower at the back and sides than over the brow.
void HairCap(Builder& b, int seg, int rings, float back) {
    // sin(az) is 1 at the face and -1 behind, so the cap ends 1.1 radians from the top over the
    // brow, 1.5 at the sides and 1.9 + back behind. Long passes 0.25 and reaches 2.15.
    b.Ellipsoid({0, kHeadY + 0.118f, -0.006f}, {0.101f, 0.118f, 0.119f}, Quaternion::identity(), One(kHead),
                R::Hair, seg, rings, [back](float az) {
                    return 1.5f - 0.4f * std::sin(az) + back * std::max(0.0f, -std::sin(az));
                });
}

std::shared_ptr<Mesh> NewMesh(const char* name) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    return m;
}

void Finish(BodyMesh::Shape& s) {
    s.mesh->RecalculateNormals();
    // Bind poses: the bones stand at their rest points with no rotation, so each is a translation.
    const Vector3 at[kBoneCount] = {kHipsAt,
                                    {0, HumanFigure::kHipsHeight + 0.1f, 0},
                                    {0, kChestY, 0},
                                    {0, kNeckY, 0},
                                    {0, kHeadY, 0},
                                    {-0.215f, kChestY + 0.17f, 0},
                                    {-0.215f, kChestY - 0.12f, 0},
                                    {-0.215f, kChestY - 0.39f, 0},
                                    {0.215f, kChestY + 0.17f, 0},
                                    {0.215f, kChestY - 0.12f, 0},
                                    {0.215f, kChestY - 0.39f, 0},
                                    {-0.1f, HumanFigure::kHipsHeight - 0.05f, 0},
                                    {-0.1f, HumanFigure::kHipsHeight - 0.49f, 0},
                                    {-0.1f, HumanFigure::kHipsHeight - 0.92f, 0},
                                    {0.1f, HumanFigure::kHipsHeight - 0.05f, 0},
                                    {0.1f, HumanFigure::kHipsHeight - 0.49f, 0},
                                    {0.1f, HumanFigure::kHipsHeight - 0.92f, 0}};
    // A bind pose carries a vertex from figure space into its bone's space: a foot at x = -0.1
    // gets a shift of +0.1. Hair receives all 17 too, because its weights name the head by its
    // index, 4.
    s.mesh->bindposes.clear();
    for (const Vector3& p : at) s.mesh->bindposes.push_back(Matrix4x4::Translate(p * -1.0f));
    s.mesh->MarkModified();
}

// The farthest figures' body: few sides, half the sections, no face.
BodyMesh::Shape MakeFarBody(K kind) {
    BodyMesh::Shape s{NewMesh("BodyFar"), {}};
    // The coarse flag thins each Loft, so the part tables need no far versions: the leg's 11
    // sections come down to 6.
    Builder b(s, true);
    Torso(b, kind, 6);
    NeckShape(b, kind, 4);
    HeadShape(b, kind, 6, false);
    for (int side = -1; side <= 1; side += 2) {
        Arm(b, kind, side, 4);
        HandShape(b, kind, side, 4, false);
        Leg(b, kind, side, 4);
        FootShape(b, side, 4);
    }
    Finish(s);
    return s;
}

BodyMesh::Shape MakeBody(K kind, bool low) {
    BodyMesh::Shape s{NewMesh(low ? "BodyLow" : "Body"), {}};
    Builder b(s);
    const bool robot = kind == K::Robot;
    // A robot's plates are faceted: few sides, no face.
    const int limb = low     ? 6
                     : robot ? 6
                             : 12,
              trunk = low     ? 8
                      : robot ? 8
                              : 18,
              head = low     ? 8
                     : robot ? 8
                             : 18;
    Torso(b, kind, trunk);
    NeckShape(b, kind, limb);
    // Only the detailed human gets eyes, brows, ears, nose and lips.
    HeadShape(b, kind, head, !low && !robot);
    for (int side = -1; side <= 1; side += 2) {
        Arm(b, kind, side, limb);
        // The hands are all that differs between a robot's two levels: ten sides and a thumb, or
        // six and none. Its other side counts are equal.
        HandShape(b, kind, side, low ? 6 : 10, !low);
        Leg(b, kind, side, limb);
        FootShape(b, side, low ? 6 : robot ? 6 : 12);
    }
    Finish(s);
    return s;
}

BodyMesh::Shape MakeHair(BodyMesh::HairStyle style, bool low) {
    using H = BodyMesh::HairStyle;
    BodyMesh::Shape s{NewMesh("Hair"), {}};
    Builder b(s);
    const int seg = low ? 8 : 18, rings = low ? 4 : 8;
    const BoneWeight w = One(kHead);
    switch (style) {
        case H::None:
            // Leaves an empty mesh rather than a null one, so HairShape counts the entry as built.
            break;
        // Both styles share one shape; PaintOf tells them apart by mixing skin into a shaved
        // head's colour.
        case H::Short:
        case H::Shaved:
            HairCap(b, seg, rings, 0);
            break;
        case H::Long: {
            HairCap(b, seg, rings, 0.25f);
            // Falling to the shoulders behind, thinning toward the ends.
            std::vector<Ring> fall = {{{0, kHeadY + 0.14f, -0.05f}, 0.1f, 0.075f, w, R::Hair},
                                      {{0, kHeadY + 0.06f, -0.06f}, 0.104f, 0.065f, w, R::Hair},
                                      {{0, kHeadY - 0.04f, -0.075f}, 0.1f, 0.045f, w, R::Hair},
                                      {{0, kHeadY - 0.11f, -0.085f}, 0.088f, 0.028f, w, R::Hair}};
            // The upper end starts at the height of the cap and stays open; only the tips are
            // rounded off.
            b.Loft(fall, seg, false, true);
            break;
        }
        case H::Ponytail: {
            HairCap(b, seg, rings, 0.1f);
            std::vector<Ring> tail = {{{0, kHeadY + 0.15f, -0.11f}, 0.032f, 0.03f, w, R::Hair},
                                      {{0, kHeadY + 0.1f, -0.155f}, 0.036f, 0.034f, w, R::Hair},
                                      {{0, kHeadY + 0.0f, -0.175f}, 0.03f, 0.028f, w, R::Hair},
                                      {{0, kHeadY - 0.09f, -0.17f}, 0.018f, 0.016f, w, R::Hair}};
            b.Loft(tail, low ? 6 : 10, true, true);
            break;
        }
    }
    Finish(s);
    return s;
}

}  // namespace

const BodyMesh::Shape& BodyMesh::Body(Kind kind, bool low) {
    // Room for three kinds at two levels. The index isn't checked, so a new Kind needs a larger
    // array. Callers share the one mesh, and a change made to it shows on each figure that uses
    // it.
    static Shape made[3][2];
    Shape& s = made[int(kind)][low ? 1 : 0];
    if (!s.mesh)
        s = MakeBody(kind, low);
    return s;
}

const BodyMesh::Shape& BodyMesh::FarBody(Kind kind) {
    static Shape made[3];
    Shape& s = made[int(kind)];
    if (!s.mesh)
        s = MakeFarBody(kind);
    return s;
}

const BodyMesh::Shape& BodyMesh::HairShape(HairStyle style, bool low) {
    // Five styles, as in MakeHair's switch; a new style has to be added in both places.
    static Shape made[5][2];
    Shape& s = made[int(style)][low ? 1 : 0];
    if (!s.mesh)
        s = MakeHair(style, low);
    return s;
}

BodyMesh::Paint BodyMesh::PaintOf(const HumanLook& look) {
    Paint p;
    const Color skin = look.skin;
    // Belly, Chest, Shoulder and UpperArm aren't named below and keep the shirt. The fill must
    // come first, or it would wipe out the other colours.
    p.fill(look.shirt);
    for (Region r : {Skin, LowerArm, Hand}) p[r] = skin;
    p[Nose] = skin * 0.95f;
    p[Lips] = Color::Lerp(skin, Color::FromBytes(150, 60, 60), 0.4f);
    p[EyeWhite] = Color::FromBytes(236, 236, 230);
    p[Pupil] = Color::FromBytes(40, 30, 24);
    p[Brow] = look.hair * 0.9f;
    p[Hair] = look.hairStyle == HairStyle::Shaved ? Color::Lerp(skin, look.hair, 0.45f) : look.hair;
    for (Region r : {Pelvis, Thigh, Knee, Shin}) p[r] = look.pants;
    p[Foot] = look.shoes;
    // Runs last so that each region ends up opaque, whatever alpha the look's colours or the
    // scaling and mixing above left behind.
    for (auto& c : p) c.a = 1;
    return p;
}

// Interpolates the man's table whatever the figure's kind. y = 1.0 lies halfway between the rows
// at 0.96 and 1.04 and gives 0.1615, 0.108 and 0.
BodyMesh::Section BodyMesh::TorsoSection(float y) {
    const size_t n = std::size(kMan);
    // Heights beyond either end of the table get the nearest end row, so sizes are never
    // extrapolated.
    if (y <= kMan[0].y)
        return {kMan[0].rx, kMan[0].rz, kMan[0].z};
    for (size_t i = 1; i < n; ++i)
        if (y <= kMan[i].y) {
            const S4 &a = kMan[i - 1], &b = kMan[i];
            float t = (y - a.y) / (b.y - a.y);
            return {Mathf::Lerp(a.rx, b.rx, t), Mathf::Lerp(a.rz, b.rz, t), Mathf::Lerp(a.z, b.z, t)};
        }
    return {kMan[n - 1].rx, kMan[n - 1].rz, kMan[n - 1].z};
}

// The result is the number used in the bone weights and as the position in bindposes. An unknown
// name gives -1, which must be checked before it is used as an index.
int BodyMesh::BoneIndex(const char* name) {
    const auto& names = HumanFigure::BoneNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return int(i);
    return -1;
}

}  // namespace nh
