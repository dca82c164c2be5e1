// Flat projection and a plain edge-function rasteriser with a depth buffer per sample.
#include "engine/gfx/soft_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <queue>

namespace engine {
namespace {

// Faces this close in depth are one surface (a trim laid flush on a side): the one built later is drawn
// on top, as it was meant to be, instead of a stripe of each.
constexpr float kCoplanar = 1e-4f;

// Twice the signed area of triangle p, q, r: positive on one side of the line p to q, negative on
// the other, zero on it. For (0,0), (1,0), (0,1) it gives 1. Cover uses it both for the whole area
// and for the inside test.
float Edge(const Vec2& p, const Vec2& q, const Vec2& r) {
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
}

// Calls at(x, y, depth) for every cell centre (cell units) inside the triangle (points in cell units).
template <typename At>
void Cover(Vec2 a, Vec2 b, Vec2 c, float za, float zb, float zc, int width, int height, At at) {
    float area = Edge(a, b, c);
    // A triangle with no area covers nothing, and the interpolation below divides by area.
    if (std::fabs(area) < 1e-12f) return;
    // Either winding is accepted. Swapping two corners turns the area positive, so one sign test
    // serves below; the depths must swap with their points or they would belong to the wrong
    // corners.
    if (area < 0) {
        std::swap(b, c);
        std::swap(zb, zc);
        area = -area;
    }
    // The bounding box is clamped to the grid, so at() gets only valid cells. A triangle wholly
    // outside leaves an empty range and the loops do not run.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(width - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(height - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const Vec2 p(x + 0.5f, y + 0.5f);
            // Each weight is the area opposite one corner: wa equals area at a and zero along b-c.
            // Together they add up to area.
            const float wa = Edge(b, c, p), wb = Edge(c, a, p), wc = Edge(a, b, p);
            // A centre exactly on an edge counts as inside, so two triangles sharing that edge
            // leave no gap; the caller's depth rule settles which one keeps the cell.
            if (wa < 0 || wb < 0 || wc < 0) continue;
            // Depth is linear across the triangle because the projection is orthographic. With
            // three equal weights this is the plain average of za, zb and zc.
            at(x, y, (wa * za + wb * zb + wc * zc) / area);
        }
    }
}

}  // namespace

// Works in view space from start to end and keeps what is already in out, so several meshes can be
// gathered into one list. The order of appending matters later: between flush faces the higher
// index is drawn on top.
void ProjectMesh(const Mesh& mesh, const Mat4& modelView, const Color& tint, const FlatLight& light,
                 std::vector<FlatTriangle>& out) {
    const auto& vertices = mesh.vertices();
    const auto& indices = mesh.indices();
    // The inverse transpose keeps normals perpendicular to their surfaces when modelView scales
    // the axes unequally.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(modelView)));
    // A zero direction cannot be normalised; the light then comes from the eye.
    const Vec3 toLight = glm::length(light.direction) > 0 ? -glm::normalize(light.direction) : Vec3(0, 0, 1);
    // One or two indices left over at the end do not make a triangle and are ignored.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vertex* v[3] = {&vertices[indices[i]], &vertices[indices[i + 1]], &vertices[indices[i + 2]]};
        Vec3 p[3];
        for (int k = 0; k < 3; ++k) p[k] = Vec3(modelView * Vec4(v[k]->position, 1.0f));
        Vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
        const float area = glm::length(n);
        // Collapsed triangles have no direction to face, and must go before the division by their
        // length.
        if (area <= 1e-12f) continue;
        n /= area;
        // The winding of a mesh is not a promise; its vertex normals point out.
        const Vec3 outward = normalMatrix * (v[0]->normal + v[1]->normal + v[2]->normal);
        // The corner order is left alone when the normal flips; Cover accepts both windings.
        if (glm::dot(n, outward) < 0) n = -n;
        if (n.z <= 1e-4f) continue;  // edge-on or facing away
        // Brightness runs from ambient, for faces turned from the light, up to 1. With ambient
        // 0.45 and a dot product of 0.5 it is 0.45 + 0.55 * 0.5 = 0.725.
        const float lit = light.ambient + (1.0f - light.ambient) * std::max(0.0f, glm::dot(n, toLight));
        FlatTriangle t;
        Color c{0, 0, 0, 1};
        for (int k = 0; k < 3; ++k) {
            // View y points up and picture y points down. Negating z likewise makes depth grow
            // away from the eye.
            t.points[k] = Vec2(p[k].x, -p[k].y);
            t.depths[k] = -p[k].z;
            c.r += v[k]->tint.r / 3;
            c.g += v[k]->tint.g / 3;
            c.b += v[k]->tint.b / 3;
        }
        t.depth = (t.depths[0] + t.depths[1] + t.depths[2]) / 3;
        // Tints above 1 are clamped after lighting. Alpha is fixed at 1, whatever the tints hold,
        // since the fill treats triangles as opaque.
        t.color = Color(std::min(1.0f, c.r * tint.r * lit), std::min(1.0f, c.g * tint.g * lit),
                        std::min(1.0f, c.b * tint.b * lit), 1);
        out.push_back(t);
    }
}

// Depths stay in view units, so the kCoplanar test means the same at any picture size. A point (1,
// 2) with scale 10 and offset (5, 5) lands on (15, 25).
void Place(std::vector<FlatTriangle>& triangles, float scale, const Vec2& offset) {
    for (FlatTriangle& t : triangles) {
        for (Vec2& p : t.points) p = p * scale + offset;
    }
}

namespace {

// What one Analyse pass found. Both members refer to triangles by index, so the result is stale as
// soon as the list changes.
struct Overlaps {
    std::vector<char> seen;  // nearest somewhere
    // Directed edges (drawn first << 32 | drawn over it) with the number of cells saying so, sorted.
    std::vector<std::pair<std::uint64_t, int>> edges;

    // Number of cells where over lies directly on under, or 0 when there is no such edge.
    int Cells(std::uint32_t under, std::uint32_t over) const {
        const std::uint64_t e = static_cast<std::uint64_t>(under) << 32 | over;
        // Stored counts start at 1, so the pair (e, 0) sorts just before the entry for e and
        // lower_bound lands on it.
        auto it = std::lower_bound(edges.begin(), edges.end(), std::make_pair(e, 0));
        return it != edges.end() && it->first == e ? it->second : 0;
    }
};

// Samples the triangles on a grid and records, cell by cell, which face is in front and which
// faces lie directly on one another.
Overlaps Analyse(const std::vector<FlatTriangle>& triangles, int grid) {
    Vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const FlatTriangle& t : triangles) {
        for (const Vec2& p : t.points) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    // One scale for both axes keeps the shapes: bounds of 4 x 2 on a grid of 100 give 25, filling
    // 100 x 50 cells. The small floor avoids dividing by zero when the bounds are a single point.
    const float scale = static_cast<float>(grid) / std::max({hi.x - lo.x, hi.y - lo.y, 1e-6f});
    struct Hit {
        std::uint32_t cell;
        float depth;
        std::uint32_t triangle;
    };
    std::vector<Hit> hits;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const FlatTriangle& t = triangles[i];
        Cover(
            (t.points[0] - lo) * scale, (t.points[1] - lo) * scale, (t.points[2] - lo) * scale, t.depths[0],
            t.depths[1], t.depths[2], grid, grid, [&](int x, int y, float z) {
                hits.push_back({static_cast<std::uint32_t>(y * grid + x), z, static_cast<std::uint32_t>(i)});
            });
    }
    // Grouping by cell and then by depth puts each cell's stack in one consecutive stretch,
    // nearest first.
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.cell != b.cell ? a.cell < b.cell : a.depth < b.depth;
    });
    // Between neighbours in each cell's depth order, an edge from the face drawn first to the one drawn
    // over it.
    Overlaps out;
    out.seen.assign(triangles.size(), 0);
    std::vector<std::uint64_t> edges;
    for (std::size_t begin = 0; begin < hits.size();) {
        std::size_t end = begin;
        std::uint32_t front = hits[begin].triangle;
        while (end < hits.size() && hits[end].cell == hits[begin].cell) {
            // Among faces flush with the nearest one the highest index counts as visible, the same
            // preference FillTriangles has for later triangles.
            if (hits[end].depth < hits[begin].depth + kCoplanar) front = std::max(front, hits[end].triangle);
            ++end;
        }
        out.seen[front] = 1;
        // Neighbours are enough: if C is under B and B under A, the chain already puts C before A.
        for (std::size_t i = begin + 1; i < end; ++i) {
            const Hit& a = hits[i - 1];
            const Hit& b = hits[i];
            if (a.triangle == b.triangle) continue;
            const bool flush = b.depth - a.depth < kCoplanar;
            // Triangles 3 and 7 at depths 2.0 and 2.00005 are flush, so 3 goes under 7 by index.
            // At depths 2.0 and 2.5 the farther one, 7, goes under 3.
            const std::uint32_t under = flush ? std::min(a.triangle, b.triangle) : b.triangle;
            const std::uint32_t over = flush ? std::max(a.triangle, b.triangle) : a.triangle;
            edges.push_back(static_cast<std::uint64_t>(under) << 32 | over);
        }
        begin = end;
    }
    std::sort(edges.begin(), edges.end());
    // Equal edges are adjacent after the sort, so each run folds into one entry with its count,
    // and the keys stay in the order Cells searches.
    for (std::uint64_t e : edges) {
        if (out.edges.empty() || out.edges.back().first != e) out.edges.emplace_back(e, 0);
        ++out.edges.back().second;
    }
    return out;
}

// The pieces of t on each side of the plane of by (view space is x, y, depth: the projection is
// orthographic), or none when t lies on one side.
std::vector<FlatTriangle> Split(const FlatTriangle& t, const FlatTriangle& by) {
    auto at = [](const FlatTriangle& f, int k) { return Vec3(f.points[k], f.depths[k]); };
    const Vec3 origin = at(by, 0);
    Vec3 normal = glm::cross(at(by, 1) - origin, at(by, 2) - origin);
    // A degenerate cutter has no plane to cut by.
    if (glm::length(normal) < 1e-12f) return {};
    normal = glm::normalize(normal);
    float d[3];
    // Signed distances of t's corners from the plane; corners with opposite signs mean the plane
    // passes through t.
    for (int k = 0; k < 3; ++k) d[k] = glm::dot(normal, at(t, k) - origin);
    constexpr float kTouch = 1e-5f;
    // A corner that only touches the plane within kTouch is no crossing. Without this margin faces
    // that share an edge could be cut into slivers.
    if (std::max({d[0], d[1], d[2]}) < kTouch || std::min({d[0], d[1], d[2]}) > -kTouch) return {};
    std::vector<FlatTriangle> pieces;
    // The same clipping runs twice with the signs turned, once for the part on each side.
    for (const float side : {1.0f, -1.0f}) {
        std::vector<Vec3> polygon;
        for (int k = 0; k < 3; ++k) {
            const int next = (k + 1) % 3;
            const float a = d[k] * side, b = d[next] * side;
            if (a >= 0) polygon.push_back(at(t, k));
            // The edge crosses the plane here. With a = 1 and b = -3 the crossing is a quarter of
            // the way along. The signs differ, so a - b is not zero.
            if ((a >= 0) != (b >= 0)) polygon.push_back(glm::mix(at(t, k), at(t, next), a / (a - b)));
        }
        // A clipped side has three or four corners in the usual case, fanned out from the first. A
        // plane that parts one corner from the other two gives three pieces in all.
        for (std::size_t k = 1; k + 1 < polygon.size(); ++k) {
            // Copying t carries its colour over; points and depths are replaced below.
            FlatTriangle piece = t;
            const Vec3 corners[3] = {polygon[0], polygon[k], polygon[k + 1]};
            for (int c = 0; c < 3; ++c) {
                piece.points[c] = Vec2(corners[c]);
                piece.depths[c] = corners[c].z;
            }
            piece.depth = (piece.depths[0] + piece.depths[1] + piece.depths[2]) / 3;
            pieces.push_back(piece);
        }
    }
    return pieces;
}

}  // namespace

// Cuts faces that overlap both ways, turns the remaining overlaps into a graph of what must be
// drawn before what, and sorts that graph. The list is replaced by the result, so its size and
// indices change.
void OrderForPainter(std::vector<FlatTriangle>& triangles, int grid) {
    if (triangles.empty() || grid <= 0) return;
    // Faces that pass through each other (a wheel through the floor) overlap both ways: cut one by the
    // other's plane, a few rounds, so that each piece lies on one side.
    Overlaps overlaps = Analyse(triangles, grid);
    for (int round = 0; round < 3; ++round) {
        std::vector<std::vector<FlatTriangle>> pieces(triangles.size());
        bool cut = false;
        for (const auto& [edge, cells] : overlaps.edges) {
            const auto a = static_cast<std::uint32_t>(edge >> 32), b = static_cast<std::uint32_t>(edge);
            // A mutual overlap appears as two edges, a to b and b to a. Only the one with the
            // smaller index first is handled, so the pair is treated once.
            if (a > b || overlaps.Cells(b, a) == 0) continue;
            // A face is cut at most once a round, because its pieces are stored in its one slot.
            // If a is already cut or does not straddle b's plane, b is tried; what remains waits
            // for the next round.
            if (pieces[a].empty() && !(pieces[a] = Split(triangles[a], triangles[b])).empty()) {
                cut = true;
            } else if (pieces[b].empty() && !(pieces[b] = Split(triangles[b], triangles[a])).empty()) {
                cut = true;
            }
        }
        // Nothing changed, so overlaps still matches triangles and can be used below.
        if (!cut) break;
        std::vector<FlatTriangle> next;
        // Pieces take their parent's place in the list, which keeps the build order that decides
        // between flush faces.
        for (std::size_t i = 0; i < triangles.size(); ++i) {
            if (pieces[i].empty()) {
                next.push_back(triangles[i]);
            } else {
                next.insert(next.end(), pieces[i].begin(), pieces[i].end());
            }
        }
        triangles = std::move(next);
        // The indices have shifted, so the old edges no longer name the right triangles.
        overlaps = Analyse(triangles, grid);
    }
    // Whatever still overlaps both ways is drawn the way that covers more cells: the smaller error.
    const std::size_t n = triangles.size();
    std::vector<std::vector<std::uint32_t>> after(n);
    std::vector<std::vector<std::pair<std::uint32_t, int>>> before(n);
    std::vector<int> waiting(n, 0);
    for (const auto& [edge, cells] : overlaps.edges) {
        const auto from = static_cast<std::uint32_t>(edge >> 32), to = static_cast<std::uint32_t>(edge);
        const int back = overlaps.Cells(to, from);
        // If 1 goes under 4 in 10 cells and 4 under 1 in 3, only the edge 1 to 4 stays. On equal
        // counts the edge from the lower index stays, so exactly one of the two survives.
        if (back > cells || (back == cells && from > to)) continue;
        after[from].push_back(to);
        before[to].emplace_back(from, cells);
        ++waiting[to];
    }
    // Kahn's order, farthest first among those ready. A cycle is cut at the face whose unplaced
    // predecessors cover it in the fewest cells: drawing it early costs the least.
    auto farther = [&](std::uint32_t a, std::uint32_t b) { return triangles[a].depth < triangles[b].depth; };
    std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, decltype(farther)> ready(farther);
    std::vector<char> placed(n, 0);
    for (std::uint32_t i = 0; i < n; ++i) {
        if (waiting[i] == 0) ready.push(i);
    }
    std::vector<FlatTriangle> ordered;
    ordered.reserve(n);
    std::size_t done = 0;
    while (done < n) {
        // Faces remain but none is free, so they are held up by a cycle.
        if (ready.empty()) {
            std::uint32_t pick = 0;
            long best = std::numeric_limits<long>::max();
            for (std::uint32_t i = 0; i < n; ++i) {
                if (placed[i]) continue;
                long cost = 0;
                // Predecessors already placed cost nothing, as they are drawn underneath in any
                // case.
                for (const auto& [from, cells] : before[i]) cost += placed[from] ? 0 : cells;
                if (cost < best) {
                    best = cost;
                    pick = i;
                }
            }
            // The queue is empty, so the picked face is popped next, before anything can lower its
            // count again.
            waiting[pick] = 0;
            ready.push(pick);
        }
        const std::uint32_t i = ready.top();
        ready.pop();
        if (placed[i]) continue;
        placed[i] = 1;
        ++done;
        // Hidden faces are dropped only here. They take part in the sort because an order between
        // two visible faces may run through them.
        if (overlaps.seen[i]) ordered.push_back(triangles[i]);
        for (std::uint32_t j : after[i]) {
            // A face placed early by a cut cycle can still have predecessors finishing later; it
            // must not be queued again.
            if (!placed[j] && --waiting[j] == 0) ready.push(j);
        }
    }
    triangles = std::move(ordered);
}

void FillTriangles(const std::vector<FlatTriangle>& triangles, int width, int height, int samples,
                   std::vector<unsigned char>& rgba) {
    if (width <= 0 || height <= 0 || samples <= 0) return;
    // Growing adds transparent pixels. A buffer that already has the size keeps its contents,
    // which serve as the background.
    rgba.resize(static_cast<std::size_t>(width) * height * 4, 0);
    const int sw = width * samples, sh = height * samples;
    // Infinity lets the first triangle to reach a sample win it.
    std::vector<float> depth(static_cast<std::size_t>(sw) * sh, std::numeric_limits<float>::infinity());
    // Points into triangles, which stays unchanged until the samples are resolved.
    std::vector<const FlatTriangle*> owner(depth.size(), nullptr);
    for (const FlatTriangle& t : triangles) {
        const float k = static_cast<float>(samples);
        Cover(t.points[0] * k, t.points[1] * k, t.points[2] * k, t.depths[0], t.depths[1], t.depths[2], sw,
              sh, [&](int x, int y, float z) {
                  const std::size_t i = static_cast<std::size_t>(y) * sw + x;
                  // A later triangle may lie up to kCoplanar behind the stored depth and still
                  // take the sample, so a flush trim shows whole.
                  if (z < depth[i] + kCoplanar) {
                      depth[i] = z;
                      owner[i] = &t;
                  }
              });
    }
    const float perPixel = static_cast<float>(samples * samples);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float r = 0, g = 0, b = 0, covered = 0;
            for (int j = 0; j < samples; ++j) {
                for (int i = 0; i < samples; ++i) {
                    const FlatTriangle* t =
                        owner[static_cast<std::size_t>(y * samples + j) * sw + x * samples + i];
                    if (!t) continue;
                    r += t->color.r;
                    g += t->color.g;
                    b += t->color.b;
                    covered += 1;
                }
            }
            // Pixels no triangle touches keep their bytes, and the divisions below need covered
            // above zero.
            if (covered == 0) continue;
            unsigned char* px = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            const float cover = covered / perPixel;
            // The old pixel shows through the uncovered share. With 8 of 16 samples covered over
            // an opaque pixel, cover and under are both 0.5 and alpha is 1.
            const float under = px[3] / 255.0f * (1 - cover);
            const float alpha = cover + under;
            auto mix = [&](float top, unsigned char bottom) {
                // top is a sum over the covered samples, so dividing by covered gives their
                // average colour. Dividing by alpha at the end returns the blend to straight
                // alpha.
                const float v = (top / covered * cover + bottom / 255.0f * under) / alpha;
                return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
            };
            px[0] = mix(r, px[0]);
            px[1] = mix(g, px[1]);
            px[2] = mix(b, px[2]);
            px[3] = static_cast<unsigned char>(std::lround(alpha * 255));
        }
    }
}

}  // namespace engine
