/*
 * Builds a tree of boxes over a flat array of triangle corners and walks it to find a ray's
 * nearest hit. Building boxes the finite triangles and then partitions a list of triangle numbers
 * in place, so leaves are ranges of that list and the corner data never moves. The walk reads the
 * corners again, so it needs the same positions the tree was built from. Node 0 is the root, and a
 * tree without triangles has no nodes.
 */
#include "scene/TriangleBvh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quarvel {
namespace {

constexpr std::uint32_t kLeafTriangles = 4;

struct Box {
    std::array<float, 3> low{}, high{};
    std::array<float, 3> centre{};
};

// One NaN centre would break the strict ordering that nth_element needs, so all nine floats are
// checked before a triangle enters the order.
bool Finite(const float* p) {
    for (int k = 0; k < 9; ++k) {
        if (!std::isfinite(p[k])) return false;
    }
    return true;
}

Box BoxOf(const float* p) {
    Box box;
    for (std::size_t a = 0; a < 3; ++a) {
        box.low[a] = std::min({p[a], p[3 + a], p[6 + a]});
        box.high[a] = std::max({p[a], p[3 + a], p[6 + a]});
        // Each bound is halved before the sum, which therefore cannot overflow when both are near
        // the largest float.
        box.centre[a] = 0.5f * box.low[a] + 0.5f * box.high[a];
    }
    return box;
}

struct Builder {
    const std::vector<Box>& boxes;
    TriangleBvh& bvh;

    // Fills node `at` with triangles from..to of the order, splitting at the median of the
    // longest axis of their centres.
    void Build(std::uint32_t at, std::uint32_t from, std::uint32_t to) {
        BvhNode node;
        // The bounds start inside out, so the first box replaces both.
        node.low.fill(std::numeric_limits<float>::max());
        node.high.fill(std::numeric_limits<float>::lowest());
        // The centres get bounds of their own because they choose the split axis; one long
        // triangle widens the node's box far more than the spread of centres.
        std::array<float, 3> centreLow = node.low, centreHigh = node.high;
        for (std::uint32_t i = from; i < to; ++i) {
            const Box& box = boxes[bvh.order[i]];
            for (std::size_t a = 0; a < 3; ++a) {
                node.low[a] = std::min(node.low[a], box.low[a]);
                node.high[a] = std::max(node.high[a], box.high[a]);
                centreLow[a] = std::min(centreLow[a], box.centre[a]);
                centreHigh[a] = std::max(centreHigh[a], box.centre[a]);
            }
        }
        if (to - from <= kLeafTriangles) {
            node.first = from;
            node.count = to - from;
            bvh.nodes[at] = node;
            return;
        }
        // Equal extents keep the lower axis.
        std::size_t axis = 0;
        for (std::size_t a = 1; a < 3; ++a) {
            if (centreHigh[a] - centreLow[a] > centreHigh[axis] - centreLow[axis]) axis = a;
        }
        // The split is by count, not by position, so triangles with identical centres still divide
        // and the recursion ends. Nine triangles from 0 give middle 4, thus halves of 4 and 5, and
        // the 5 divides again into 2 and 3.
        const std::uint32_t middle = from + (to - from) / 2;
        // A full sort is not needed: this only ensures that no centre before middle lies beyond
        // one at or after it.
        std::nth_element(bvh.order.begin() + from, bvh.order.begin() + middle,
                         bvh.order.begin() + to, [&](std::uint32_t a, std::uint32_t b) {
                             return boxes[a].centre[axis] < boxes[b].centre[axis];
                         });
        const auto children = static_cast<std::uint32_t>(bvh.nodes.size());
        // Growing the vector may move the nodes, so this node is kept in a local and stored by
        // index afterwards. The two children are added together because a node records only the
        // first of them.
        bvh.nodes.resize(bvh.nodes.size() + 2);
        node.first = children;
        node.count = 0;
        bvh.nodes[at] = node;
        Build(children, from, middle);
        Build(children + 1, middle, to);
    }
};

// Where the ray enters the box, or infinity when it misses it before `limit`.
double Enter(const BvhNode& node, const Ray& ray, const std::array<double, 3>& inverse,
             double limit) {
    // Starting at 0 cuts off what lies behind the origin, so a ray that begins inside the box
    // enters at 0.
    double entry = 0, exit = limit;
    for (std::size_t a = 0; a < 3; ++a) {
        // On an axis with faces at 2 and 4, origin 0 and direction 1 give 2 and 4. A zero
        // direction gives infinities: of opposite sign between the faces, which limits nothing,
        // and of the same sign outside them, which is a miss.
        double t0 = (node.low[a] - ray.origin[a]) * inverse[a];
        double t1 = (node.high[a] - ray.origin[a]) * inverse[a];
        if (t0 > t1) std::swap(t0, t1);
        // NaN (a zero direction on a face of the box) keeps the bounds as they are.
        entry = t0 > entry ? t0 : entry;
        exit = t1 < exit ? t1 : exit;
        if (entry > exit) return std::numeric_limits<double>::infinity();
    }
    return entry;
}

// Moeller and Trumbore's test, on both sides.
std::optional<double> HitDistance(const float* p, const Ray& ray) {
    const double e1[3] = {double(p[3]) - p[0], double(p[4]) - p[1], double(p[5]) - p[2]};
    const double e2[3] = {double(p[6]) - p[0], double(p[7]) - p[1], double(p[8]) - p[2]};
    const auto& d = ray.direction;
    const double q[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2],
                         d[0] * e2[1] - d[1] * e2[0]};
    const double det = e1[0] * q[0] + e1[1] * q[1] + e1[2] * q[2];
    // A zero determinant means the ray is parallel to the triangle's plane or the triangle has no
    // area. Its sign is not tested, which is what lets both sides be hit.
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    const double s[3] = {ray.origin[0] - p[0], ray.origin[1] - p[1], ray.origin[2] - p[2]};
    const double u = (s[0] * q[0] + s[1] * q[1] + s[2] * q[2]) / det;
    // u and v are the weights of the second and third corners; the hit is inside when neither is
    // negative and their sum is at most 1.
    if (u < 0 || u > 1) return std::nullopt;
    const double r[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2],
                         s[0] * e1[1] - s[1] * e1[0]};
    const double v = (d[0] * r[0] + d[1] * r[1] + d[2] * r[2]) / det;
    if (v < 0 || u + v > 1) return std::nullopt;
    const double t = (e2[0] * r[0] + e2[1] * r[1] + e2[2] * r[2]) / det;
    // Written as a negation so that NaN is turned away too.
    if (!(t > 0)) return std::nullopt;
    return t;
}

}  // namespace

TriangleBvh BuildTriangleBvh(const std::vector<float>& positions) {
    const std::size_t triangles = positions.size() / 9;
    // Indexed by triangle number, not by place in the order; the entries of skipped triangles are
    // never read.
    std::vector<Box> boxes(triangles);
    TriangleBvh bvh;
    bvh.order.reserve(triangles);
    for (std::size_t t = 0; t < triangles; ++t) {
        const float* p = positions.data() + 9 * t;
        if (!Finite(p)) continue;
        boxes[t] = BoxOf(p);
        bvh.order.push_back(static_cast<std::uint32_t>(t));
    }
    if (bvh.order.empty()) return bvh;
    // An estimate, not a bound: ten triangles make seven nodes where six are reserved, and Build
    // then grows the vector.
    bvh.nodes.reserve(2 * bvh.order.size() / kLeafTriangles + 1);
    bvh.nodes.resize(1);
    Builder{boxes, bvh}.Build(0, 0, static_cast<std::uint32_t>(bvh.order.size()));
    return bvh;
}

std::optional<RayHit> FirstHit(const TriangleBvh& bvh, const std::vector<float>& positions,
                               const Ray& ray) {
    if (bvh.nodes.empty()) return std::nullopt;
    std::array<double, 3> inverse{};
    for (std::size_t a = 0; a < 3; ++a) inverse[a] = 1.0 / ray.direction[a];
    std::optional<RayHit> best;
    // A missed box enters at infinity, beyond any limit.
    double limit = std::numeric_limits<double>::max();
    // Depth is about log2(n / 4) for the median split; 64 holds any count a mesh can have.
    std::uint32_t stack[64];
    std::size_t depth = 0;
    if (Enter(bvh.nodes[0], ray, inverse, limit) < limit) stack[depth++] = 0;
    while (depth > 0) {
        const BvhNode& node = bvh.nodes[stack[--depth]];
        // The limit may have shrunk since this node was pushed, so its box is tested again.
        if (Enter(node, ray, inverse, limit) > limit) continue;
        if (node.count > 0) {
            for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
                const std::uint32_t t = bvh.order[i];
                const auto distance = HitDistance(positions.data() + 9 * std::size_t{t}, ray);
                // At equal distances the triangle tested first stays.
                if (distance && *distance < limit) {
                    limit = *distance;
                    best = RayHit{t, *distance};
                }
            }
            continue;
        }
        // The nearer child is looked at first, so that the farther is often passed over.
        const double a = Enter(bvh.nodes[node.first], ray, inverse, limit);
        const double b = Enter(bvh.nodes[node.first + 1], ray, inverse, limit);
        const std::uint32_t nearChild = a <= b ? node.first : node.first + 1;
        const std::uint32_t farChild = a <= b ? node.first + 1 : node.first;
        // A missed child is at infinity and fails these tests, so it is never pushed.
        if (std::min(a, b) <= limit) {
            if (std::max(a, b) <= limit) stack[depth++] = farChild;
            // Pushed last, so taken next. Each level leaves at most one waiting sibling behind,
            // which is why the stack grows with the tree's depth and not with its node count.
            stack[depth++] = nearChild;
        }
    }
    return best;
}

}  // namespace quarvel
