/*
 * Lofts a car body mesh from side-view curves and a few sizes, and answers questions about where
 * its surface lies. The curve methods give sill, belt, roof and half width at a z, and Section
 * joins them into a half ring of 15 points. Build places rings at the z values from Stations,
 * mirrors them, caps both ends, then adds arch lips and liners. SideAt and TopAt walk the same
 * Section points, so decals built from them follow the shell. Sections are not cached, so each
 * such query computes its ring again from the stored shape.
 */
#include "content/models/CarBody.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "content/models/ShapeBuilder.hpp"
#include "engine/math/Mathf.hpp"

namespace nh {

namespace {

constexpr float kNone = -std::numeric_limits<float>::infinity();

// The polyline through (z, y) points at z, held flat past its ends.
float Lin(const std::vector<Vector2>& pts, float z) {
    // No points gives height 0. Otherwise the points must be sorted by z, which sits in the x
    // member of each Vector2.
    if (pts.empty())
        return 0;
    if (z <= pts.front().x)
        return pts.front().y;
    for (size_t i = 1; i < pts.size(); ++i) {
        const Vector2 &a = pts[i - 1], &b = pts[i];
        // Points (0, 1) and (2, 3) give 1.5 at z = 0.5. Two points at nearly the same z form a
        // step, and taking b.y there avoids dividing by almost zero.
        if (z <= b.x)
            return b.x - a.x < 1e-5f ? b.y : a.y + (b.y - a.y) * (z - a.x) / (b.x - a.x);
    }
    return pts.back().y;
}

// The polyline with its corners rounded over `r` metres either side.
float Smooth(const std::vector<Vector2>& pts, float z, float r) {
    // The weights are 1/4, 1/2 and 1/4, so straight runs keep their height and only z within r of
    // a corner changes. Flat at 1 and then climbing 0.5 per metre, with r = 0.1, the corner itself
    // becomes (1 + 2 + 1.05) / 4 = 1.0125.
    return (Lin(pts, z - r) + 2 * Lin(pts, z) + Lin(pts, z + r)) * 0.25f;
}

bool InRanges(const std::vector<std::pair<float, float>>& ranges, float z) {
    // Both limits are exclusive, so a z exactly on a window's edge counts as outside. BandColor is
    // given the middle of a strip, which keeps the test away from those edges.
    for (const auto& [a, b] : ranges)
        if (z > a && z < b)
            return true;
    return false;
}

// Segment bands of a section, bottom middle to top middle.
constexpr int kPoints = 15;

// The height comes from p but x is passed separately, so callers can mirror a point by negating x.
Vector3 At(float x, const Vector2& p, float z) { return {x, p.y, z}; }

// Appends a quad a-b-c-d (any winding) with its corners' normals, front face out.
void Quad(Mesh& m, const Vector3 (&v)[4], const Vector3 (&n)[4], const Color& c) {
    // Every quad gets four vertices of its own. Neighbouring bands can then change colour sharply
    // at a shared edge while equal normals still shade smoothly across it.
    const uint32_t base = uint32_t(m.vertices.size());
    for (int i = 0; i < 4; ++i) {
        m.vertices.push_back(v[i]);
        m.normals.push_back(n[i]);
        m.colors.push_back(c);
    }
    // Each half on its own: where the glasshouse grows out of the deck a quad can fold, and a
    // folded half must still face the way its normals light it.
    for (const auto& t : {std::array<uint32_t, 3>{0, 1, 2}, std::array<uint32_t, 3>{0, 2, 3}}) {
        Vector3 cr = Vector3::Cross(v[t[1]] - v[t[0]], v[t[2]] - v[t[0]]);
        if (Vector3::Dot(cr, n[t[0]] + n[t[1]] + n[t[2]]) >= 0)
            m.indices.insert(m.indices.end(), {base + t[0], base + t[1], base + t[2]});
        else
            m.indices.insert(m.indices.end(), {base + t[0], base + t[2], base + t[1]});
    }
}

// Smooth normals of a grid of points (rows along z, columns across), pointing away from `inside`.
std::vector<std::vector<Vector3>> GridNormals(const std::vector<std::vector<Vector3>>& g,
                                              const std::vector<Vector3>& inside) {
    const size_t rows = g.size(), cols = g.empty() ? 0 : g[0].size();
    std::vector<std::vector<Vector3>> n(rows, std::vector<Vector3>(cols));
    for (size_t i = 0; i < rows; ++i)
        for (size_t k = 0; k < cols; ++k) {
            // A central difference between the rows before and after. At the first and last row
            // the index is clamped, which makes it one-sided.
            Vector3 along = g[std::min(rows - 1, i + 1)][k] - g[i > 0 ? i - 1 : 0][k];
            // Collapsed neighbours (a glasshouse of no height) give no direction: look further out.
            Vector3 across;
            // The reach widens until the two neighbours are more than 1 mm apart (1e-6 is a
            // squared length). If the whole row has collapsed, the last difference is kept and the
            // fallback below takes over.
            for (size_t reach = 1; reach < cols; ++reach) {
                across = g[i][std::min(cols - 1, k + reach)] - g[i][k >= reach ? k - reach : 0];
                if (across.sqrMagnitude() > 1e-6f)
                    break;
            }
            Vector3 c = Vector3::Cross(along, across);
            // With no usable cross product, the direction from the row's inner point to the vertex
            // stands in for the normal.
            if (c.sqrMagnitude() < 1e-12f)
                c = g[i][k] - inside[i];
            c = c.normalized();
            // The sign of the cross product depends on which side of the car the grid describes,
            // so it is flipped wherever it points toward the inner point.
            if (Vector3::Dot(c, g[i][k] - inside[i]) < 0)
                c = c * -1.0f;
            n[i][k] = c;
        }
    return n;
}

}  // namespace

// The belt alone fixes the length of the body, so its points must run from tail to nose. An empty
// belt leaves both ends at 0.
CarBody::CarBody(CarBodyShape shape) : s_(std::move(shape)) {
    if (!s_.belt.empty()) {
        rearZ_ = s_.belt.front().x;
        frontZ_ = s_.belt.back().x;
    }
}

float CarBody::EndAt(float x, bool front) const {
    const float c = std::max(1e-3f, s_.cornerPlan), half = s_.width * 0.5f;
    float ax = std::abs(x), over = ax - (half - c);
    float back = over <= 0 ? 0 : c - std::sqrt(std::max(0.0f, c * c - std::min(over, c) * std::min(over, c)));
    return front ? frontZ_ - back : rearZ_ + back;
}

// The same corner circle as EndAt, solved the other way: 0.07 from an end, a 1.8 wide car with
// radius 0.35 has half width 0.55 + 0.21 = 0.76. From 0.35 inward it is the full 0.9, and at or
// beyond the ends it stays at 0.55. A change to one method's rounding needs the same change in the
// other.
float CarBody::HalfWidthAt(float z) const {
    const float c = std::max(1e-3f, s_.cornerPlan), half = s_.width * 0.5f;
    float d = std::clamp(std::min(z - rearZ_, frontZ_ - z), 0.0f, c);
    return half - c + std::sqrt(std::max(0.0f, c * c - (c - d) * (c - d)));
}

float CarBody::BeltAt(float z) const {
    float y = Smooth(s_.belt, z, 0.1f);
    float d = std::min(z - rearZ_, frontZ_ - z);
    if (d < s_.endRound) {
        // t runs from 0 where the rounding begins to 1 at the very end, and squaring it makes the
        // drop start gently. With endRound 0.18, a point 0.09 from the end has t = 0.5 and drops
        // 0.0125 of the full 0.05.
        float t = 1 - std::max(0.0f, d) / s_.endRound;
        y -= 0.05f * t * t;
    }
    return y;
}

float CarBody::RoofAt(float z) const {
    float belt = BeltAt(z);
    if (s_.roof.size() < 2 || z < s_.roof.front().x || z > s_.roof.back().x)
        return belt;
    const float r = 0.12f;
    // Rounding needs r of curve on both sides. Nearer to the roof's ends the plain polyline is
    // used, so the glass still starts and stops at the heights given there.
    float y =
        (z - r >= s_.roof.front().x && z + r <= s_.roof.back().x) ? Smooth(s_.roof, z, r) : Lin(s_.roof, z);
    return std::max(belt, y);
}

float CarBody::SillAt(float z) const {
    float y = s_.sill;
    float d = std::min(z - rearZ_, frontZ_ - z);
    if (d < s_.endRound) {
        float t = 1 - std::max(0.0f, d) / s_.endRound;
        y += 0.1f * t * t;  // the bumpers tuck under
    }
    // Within this radius of a wheel centre the bottom edge rises to the upper half of a circle. A
    // wheel centre at 0.34 with r = 0.34 + 0.07 = 0.41 lifts it to 0.75 straight above the wheel,
    // unless the belt caps it below.
    const float r = s_.wheelRadius + s_.archGap;
    for (float wz : s_.wheelZ) {
        float dz = z - wz;
        if (std::abs(dz) < r)
            y = std::max(y, s_.wheelY + std::sqrt(r * r - dz * dz));
    }
    // A low bonnet leaves a thin skin over a tall wheel rather than none.
    return std::min(y, BeltAt(z) - s_.shoulder - 0.03f);
}

// The order of the points is a contract: kBands in Build colours the strips between them by index,
// SideAt walks points 1 to 8 and TopAt walks 8 to 14. Adding or moving a point means updating all
// three and kPoints.
CarBody::Ring CarBody::Section(float z) const {
    Ring ring;
    ring.z = z;
    auto& p = ring.p;
    p.resize(kPoints);
    const float sill = SillAt(z), belt = BeltAt(z), top = RoofAt(z), hw = HalfWidthAt(z);
    const float sh = s_.shoulder, h = top - belt;
    // Fades the glasshouse in over its first 0.3 m of height, so the roof's inset grows along with
    // the glass instead of appearing at once. At h = 0.15 the factor is 0.5 and a tumblehome of
    // 0.16 draws the roof in by 0.08. At h = 0 points 9, 10 and 11 fall together.
    const float hFrac = std::clamp(h / 0.3f, 0.0f, 1.0f);
    const float sideLow = sill + 0.06f, sideTop = belt - sh;
    p[0] = {0, sill};
    p[1] = {hw - 0.07f, sill};
    p[2] = {hw - 0.022f, sill + 0.016f};
    p[3] = {hw - 0.004f, sideLow};
    p[4] = {hw + s_.bulge, Mathf::Lerp(sideLow, sideTop, 0.38f)};
    p[5] = {hw + s_.bulge * 0.7f, Mathf::Lerp(sideLow, sideTop, 0.76f)};
    p[6] = {hw, sideTop};
    p[7] = {hw - sh * 0.3f, belt - sh * 0.3f};
    p[8] = {hw - sh, belt};
    const float xg = hw - sh - 0.012f, xr = xg - s_.tumblehome * hFrac;
    p[9] = {xg, belt + std::min(h, 0.025f)};
    // The max keeps the top of the window from falling below its foot when the glasshouse is only
    // a few centimetres high.
    p[10] = {xr + 0.012f * hFrac, std::max(p[9].y, top - 0.045f * hFrac)};
    p[11] = {xr - 0.04f * hFrac, top};
    const float edge = p[11].x;
    // A parabola from the roof edge (f = 1, no rise) to the middle (f = 0, the full crown). RoofAt
    // therefore gives the height of the edge, and the middle stands higher by the crown.
    auto crowned = [&](float f) { return Vector2{edge * f, top + s_.crown * (1 - f * f)}; };
    p[12] = crowned(0.62f);
    p[13] = crowned(0.28f);
    p[14] = crowned(0);
    return ring;
}

Color CarBody::BandColor(Band band, float z) const {
    const Color paint = Paint(s_.paint), glass = Glass(s_.glass), trim = Trim(s_.trim);
    switch (band) {
        case Under:
        case Sill:
            return trim;
        case Side:
            for (float seam : s_.doorSeams)
                if (std::abs(z - seam) < 0.011f)
                    return trim;
            return paint;
        case BeltTrim:
            return InRanges(s_.sideGlass, z) ? trim : paint;
        case Window:
            return InRanges(s_.sideGlass, z) ? glass : paint;
        case RoofEdge:
        case Roof:
            // The windscreen and rear window are parts of the roof surface: inside a topGlass
            // range these two bands turn to glass while the rail beside them stays painted.
            return InRanges(s_.topGlass, z) ? glass : paint;
        case Shoulder:
        case Rail:
            return paint;
    }
    return paint;
}

std::vector<float> CarBody::Stations() const {
    // Stations that shape something (arch, window and seam edges, roof corners, the ends) are kept
    // where they are; the even spacing between them only fills the gaps.
    std::vector<float> keys{rearZ_, frontZ_};
    const float r = s_.wheelRadius + s_.archGap;
    for (float wz : s_.wheelZ) {
        float dy = s_.wheelY - s_.sill;
        // Half the length of the arch circle at sill height, by Pythagoras. It becomes 0 when the
        // sill is farther from the wheel centre than r.
        float reach = std::sqrt(std::max(0.0f, r * r - dy * dy));
        keys.push_back(wz - reach);
        keys.push_back(wz + reach);
        // Five more stations at equal angles of 30 degrees. Their z spacing tightens toward the
        // arch's ends, where the curve is steepest.
        for (int k = 1; k < 6; ++k) keys.push_back(wz + r * std::cos(Mathf::PI * float(k) / 6));
    }
    for (const auto* ranges : {&s_.sideGlass, &s_.topGlass})
        for (const auto& [a, b] : *ranges) {
            keys.push_back(a);
            keys.push_back(b);
        }
    for (float seam : s_.doorSeams) {
        keys.push_back(seam - 0.011f);
        keys.push_back(seam + 0.011f);
    }
    for (const Vector2& p : s_.roof) keys.push_back(p.x);
    for (float d : {0.04f, 0.12f}) {
        keys.push_back(rearZ_ + d);
        keys.push_back(frontZ_ - d);
    }
    // Wheels, windows or seams given past the body's ends must not produce rings outside it.
    for (float& v : keys) v = std::clamp(v, rearZ_, frontZ_);
    std::vector<float> z = keys;
    const float len = frontZ_ - rearZ_;
    // A 4 m body gets ceil(13.3) = 14 even steps of about 0.286 m.
    const int n = std::max(2, int(std::ceil(len / 0.3f)));
    for (int i = 1; i < n; ++i) {
        float f = rearZ_ + len * float(i) / float(n);
        bool near = false;
        // An even station closer than 6 cm to a shaping one would only add a thin strip, so it is
        // left out.
        for (float k : keys) near = near || std::abs(k - f) < 0.06f;
        if (!near)
            z.push_back(f);
    }
    std::sort(z.begin(), z.end());
    std::vector<float> out;
    // Rings 5 mm apart or less are merged, which also removes duplicates, such as a window edge
    // that lies on a roof corner.
    for (float v : z)
        if (out.empty() || v - out.back() > 0.005f)
            out.push_back(v);
    // The ends are kept exact: the caps close them.
    if (out.back() < frontZ_)
        out.back() = frontZ_;
    return out;
}

std::shared_ptr<Mesh> CarBody::Build() const {
    // Entry k colours the strip between ring points k and k + 1, which is why there is one entry
    // fewer than there are points.
    static constexpr Band kBands[kPoints - 1] = {Under,    Sill,     Sill,   Side, Side,     Side, Shoulder,
                                                 Shoulder, BeltTrim, Window, Rail, RoofEdge, Roof, Roof};
    const std::vector<float> zs = Stations();
    std::vector<Ring> rings;
    for (float z : zs) rings.push_back(Section(z));
    auto shell = std::make_shared<Mesh>();
    shell->name = "CarBody";
    for (int side = -1; side <= 1; side += 2) {
        const float sx = float(side);
        // The half's grid with a mirrored column each side of the middle, so normals there are level.
        std::vector<std::vector<Vector3>> grid;
        std::vector<Vector3> inside;
        for (const Ring& r : rings) {
            std::vector<Vector3> row;
            // This extra column shifts the grid by one, so ring point k sits in column k + 1; the
            // strip loop below adds that 1.
            row.push_back(At(-sx * r.p[1].x, r.p[1], r.z));
            for (const Vector2& q : r.p) row.push_back(At(sx * q.x, q, r.z));
            row.push_back(At(-sx * r.p[kPoints - 2].x, r.p[kPoints - 2], r.z));
            grid.push_back(std::move(row));
            inside.push_back({0, (r.p[0].y + r.p[kPoints - 1].y) * 0.5f, r.z});
        }
        auto normals = GridNormals(grid, inside);
        for (size_t i = 0; i + 1 < rings.size(); ++i) {
            // Colours are chosen at the middle of the strip, so a window or seam changes colour
            // exactly at the ring placed on its edge.
            const float mid = (rings[i].z + rings[i + 1].z) * 0.5f;
            for (int k = 0; k < kPoints - 1; ++k) {
                const size_t a = size_t(k) + 1, b = a + 1;
                const Vector3 v[4] = {grid[i][a], grid[i][b], grid[i + 1][b], grid[i + 1][a]};
                // Skips strips with no width at both rings, as happens where there is no
                // glasshouse. A strip collapsed at only one ring is kept, since it closes the
                // glass down onto the deck.
                if ((v[1] - v[0]).sqrMagnitude() < 1e-8f && (v[2] - v[3]).sqrMagnitude() < 1e-8f)
                    continue;
                const Vector3 n[4] = {normals[i][a], normals[i][b], normals[i + 1][b], normals[i + 1][a]};
                Quad(*shell, v, n, BandColor(kBands[k], mid));
            }
        }
    }
    // Nose and tail: the end sections closed flat, fanned from their middle.
    for (int end = 0; end < 2; ++end) {
        const Ring& r = end ? rings.back() : rings.front();
        const Vector3 n{0, 0, end ? 1.0f : -1.0f};
        const Color paint = Paint(s_.paint);
        // The caps add their own vertices instead of sharing the shell's, because they need one
        // flat normal straight along z.
        const uint32_t centre = uint32_t(shell->vertices.size());
        shell->vertices.push_back({0, (r.p[0].y + r.p[kPoints - 1].y) * 0.5f, r.z});
        std::vector<Vector3> loop;
        for (int k = 0; k < kPoints; ++k) loop.push_back(At(r.p[size_t(k)].x, r.p[size_t(k)], r.z));
        // The way back down the other side leaves out points 14 and 0, which lie on the middle
        // line and are already in the loop. That gives 15 + 13 = 28 points.
        for (int k = kPoints - 2; k > 0; --k) loop.push_back(At(-r.p[size_t(k)].x, r.p[size_t(k)], r.z));
        for (const Vector3& v : loop) shell->vertices.push_back(v);
        shell->normals.insert(shell->normals.end(), loop.size() + 1, n);
        shell->colors.insert(shell->colors.end(), loop.size() + 1, paint);
        for (size_t k = 0; k < loop.size(); ++k) {
            uint32_t p = centre + 1 + uint32_t(k), q = centre + 1 + uint32_t((k + 1) % loop.size());
            Vector3 cr = Vector3::Cross(shell->vertices[p] - shell->vertices[centre],
                                        shell->vertices[q] - shell->vertices[centre]);
            // Points that coincide in the end section would give triangles without area, whose
            // cross product cannot tell which way to wind them.
            if (cr.sqrMagnitude() < 1e-10f)
                continue;
            if (Vector3::Dot(cr, n) >= 0)
                shell->indices.insert(shell->indices.end(), {centre, p, q});
            else
                shell->indices.insert(shell->indices.end(), {centre, q, p});
        }
    }
    shell->MarkModified();

    ShapeBuilder b;
    b.Add(shell, {});
    // Arch lips: a rolled edge round each cut, and a dark liner between the wheels behind it.
    const float r = s_.wheelRadius + s_.archGap;
    const Color lip = s_.trimArches ? Trim(s_.trim) : Paint(s_.paint * 0.92f);
    for (float wz : s_.wheelZ) {
        auto m = std::make_shared<Mesh>();
        // The angle below the wheel centre at which the lip meets the sill. With the centre at
        // 0.34, the sill at 0.3 and r = 0.41 it is asin(0.098), about 5.6 degrees, so the lip
        // sweeps about 191 degrees. A sill at or above the centre gives 0 and a plain half circle.
        const float a0 = std::asin(std::clamp((s_.wheelY - s_.sill) / r, 0.0f, 1.0f));
        const int segs = 12;
        for (int side = -1; side <= 1; side += 2) {
            const uint32_t base = uint32_t(m->vertices.size());
            for (int i = 0; i <= segs; ++i) {
                float a = -a0 + (Mathf::PI + 2 * a0) * float(i) / float(segs);
                float c = std::cos(a), s = std::sin(a);
                // Where a low bonnet caps the arch, the lip follows the cut under it.
                float z = wz + c * r, y = std::min(s_.wheelY + s * r, SillAt(z) + 0.002f);
                float x = SideAt(std::max(y, s_.sill + 0.07f), z);
                // The profile starts 5 cm inside the car's side at the cut, flares to 1.8 cm
                // outside it, then settles back to 0.6 cm at 6.5 cm farther from the wheel, close
                // to the paint.
                const float rows[3][2] = {
                    {-0.05f, 0.0f}, {0.018f, 0.012f}, {0.006f, 0.065f}};  // (x out, radius out)
                for (const auto& row : rows) {
                    m->vertices.push_back({float(side) * (x + row[0]), y + s * row[1], z + c * row[1]});
                    m->colors.push_back(lip);
                }
            }
            for (int i = 0; i < segs; ++i)
                for (uint32_t k = 0; k < 2; ++k) {
                    // Each step along the arc adds three vertices, so the same profile row in the
                    // next step is 3 further on.
                    uint32_t a = base + uint32_t(i) * 3 + k, bq = a + 1, c = a + 3, d = a + 4;
                    m->indices.insert(m->indices.end(), {a, c, d, a, d, bq});
                }
        }
        // Faces look out of the car's side and in at the tyre.
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
            uint32_t a = m->indices[i], bb = m->indices[i + 1], c = m->indices[i + 2];
            Vector3 centre = (m->vertices[a] + m->vertices[bb] + m->vertices[c]) * (1.0f / 3);
            // Subtracting the direction away from the wheel from the direction out of the car
            // gives a reference that suits both the inner and the outer row. Triangles that
            // disagree with it are turned round before the normals are computed.
            Vector3 radial = Vector3{0, centre.y - s_.wheelY, centre.z - wz}.normalized();
            Vector3 ref = Vector3{centre.x > 0 ? 1.0f : -1.0f, 0, 0} - radial;
            Vector3 cr = Vector3::Cross(m->vertices[bb] - m->vertices[a], m->vertices[c] - m->vertices[a]);
            if (Vector3::Dot(cr, ref) < 0)
                std::swap(m->indices[i + 1], m->indices[i + 2]);
        }
        m->RecalculateNormals();
        m->MarkModified();
        b.Add(m, {});
        float linerTop = s_.wheelY + r;
        for (float dz : {-r, -r * 0.5f, 0.0f, r * 0.5f, r})
            linerTop = std::min(linerTop, SillAt(wz + dz) + 0.01f);
        linerTop = std::max(linerTop, s_.sill + 0.05f);
        b.Box({0, (s_.sill + linerTop) * 0.5f, wz},
              {s_.trackWidth - s_.wheelWidth - 0.06f, linerTop - s_.sill, r * 1.9f}, Trim(s_.trim * 0.6f));
    }
    return b.Build();
}

// Point heights rise from 1 to 8, so the first segment that spans y gives the answer. Below the
// sill it returns the bottom edge's x and above the belt the deck edge's x; it doesn't follow the
// glass. The result is the positive side, and callers mirror it.
float CarBody::SideAt(float y, float z) const {
    Ring r = Section(z);
    const auto& p = r.p;
    if (y <= p[1].y)
        return p[1].x;
    for (int k = 1; k < 8; ++k) {
        const Vector2 &a = p[size_t(k)], &b = p[size_t(k) + 1];
        if (y >= a.y && y <= b.y)
            return b.y - a.y < 1e-5f ? std::max(a.x, b.x) : a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
    }
    return p[8].x;
}

// Walks inward from the deck edge over the glass and roof to the middle, and the sign of x doesn't
// matter. Outside the deck edge it returns the belt height. With the belt at 0.8, no glasshouse
// and a crown of 0.03, x = 0 gives 0.83.
float CarBody::TopAt(float x, float z) const {
    Ring r = Section(z);
    const auto& p = r.p;
    x = std::abs(x);
    if (x >= p[8].x)
        return p[8].y;
    for (int k = 8; k < kPoints - 1; ++k) {
        const Vector2 &a = p[size_t(k)], &b = p[size_t(k) + 1];
        // Where two points share almost the same x the higher one is taken, which avoids a
        // division by nearly zero.
        if (x <= a.x && x >= b.x)
            return a.x - b.x < 1e-5f ? std::max(a.y, b.y) : b.y + (a.y - b.y) * (x - b.x) / (a.x - b.x);
    }
    return p[kPoints - 1].y;
}

namespace {
// A strip grid rows x cols of points with outward normals computed from it.
std::shared_ptr<Mesh> Strip(const std::vector<std::vector<Vector3>>& g, const Vector3& out,
                            const Color& color) {
    // Unlike Quad, the cells share vertices, so one colour covers the whole strip. An empty grid
    // gives an empty mesh.
    auto m = std::make_shared<Mesh>();
    const size_t rows = g.size(), cols = rows ? g[0].size() : 0;
    for (const auto& row : g)
        for (const Vector3& v : row) {
            m->vertices.push_back(v);
            m->colors.push_back(color);
        }
    for (size_t i = 0; i + 1 < rows; ++i)
        for (size_t k = 0; k + 1 < cols; ++k) {
            uint32_t a = uint32_t(i * cols + k), b = a + 1, c = uint32_t((i + 1) * cols + k + 1), d = c - 1;
            Vector3 cr = Vector3::Cross(m->vertices[b] - m->vertices[a], m->vertices[c] - m->vertices[a]);
            // The first triangle decides the winding for both halves of the cell, using the single
            // outward direction given for the strip.
            if (Vector3::Dot(cr, out) >= 0)
                m->indices.insert(m->indices.end(), {a, b, c, a, c, d});
            else
                m->indices.insert(m->indices.end(), {a, c, b, a, d, c});
        }
    m->RecalculateNormals();
    m->MarkModified();
    return m;
}
}  // namespace

std::vector<float> CarBody::DecalStations(float z0, float z1) const {
    // The shell's own stations inside the strip: it bends where the shell does, so it never dips
    // under the shell's facets.
    std::vector<float> z{z0, z1};
    // Strict limits, because z0 and z1 are in the list already. A strip lying wholly past the
    // body's ends is left with just those two.
    for (float v : Stations())
        if (v > z0 && v < z1)
            z.push_back(v);
    std::sort(z.begin(), z.end());
    std::vector<float> out;
    for (float v : z)
        if (out.empty() || v - out.back() > 0.004f)
            out.push_back(v);
    return out;
}

std::shared_ptr<Mesh> CarBody::SideDecal(int side, float z0, float z1, float y0, float y1, const Color& color,
                                         float lift) const {
    std::vector<std::vector<Vector3>> g;
    for (float z : DecalStations(z0, z1)) {
        std::vector<Vector3> row;
        // Five points up the strip let it bend with the swell of the side: y0 = 0.4 and y1 = 0.8
        // sample 0.4, 0.5, 0.6, 0.7 and 0.8.
        for (int k = 0; k <= 4; ++k) {
            float y = y0 + (y1 - y0) * float(k) * 0.25f;
            // The lift is added along x before mirroring, so the strip moves outward on either
            // side.
            row.push_back({float(side) * (SideAt(y, z) + lift), y, z});
        }
        g.push_back(std::move(row));
    }
    return Strip(g, {float(side), 0, 0}, color);
}

std::shared_ptr<Mesh> CarBody::TopDecal(float z0, float z1, float x0, float x1, const Color& color) const {
    std::vector<std::vector<Vector3>> g;
    for (float z : DecalStations(z0, z1)) {
        std::vector<Vector3> row;
        for (int k = 0; k <= 4; ++k) {
            float x = x0 + (x1 - x0) * float(k) / 4;
            // Here x keeps its sign, so a strip may cross the middle. It is raised 8 mm straight
            // up to lie above the paint.
            row.push_back({x, TopAt(x, z) + 0.008f, z});
        }
        g.push_back(std::move(row));
    }
    return Strip(g, {0, 1, 0}, color);
}

}  // namespace nh
