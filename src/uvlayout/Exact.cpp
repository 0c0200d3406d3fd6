#include "uvlayout/Exact.h"

#include <cmath>
#include <cstddef>

// Built with -ffp-contract=off: a fused multiply-add would break the error-free transforms.
namespace quarvel::uvlayout {
namespace {

struct Pair {
    double high, low;  // high + low exactly
};

Pair TwoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

Pair Split(double a) {
    const double c = 134217729.0 * a;  // 2^27 + 1
    const double high = c - (c - a);
    return {high, a - high};
}

Pair TwoProduct(double a, double b) {
    const double p = a * b;
    const Pair x = Split(a);
    const Pair y = Split(b);
    const double err = x.low * y.low - (((p - x.high * y.high) - x.low * y.high) - x.high * y.low);
    return {p, err};
}

// An expansion of at most 12 parts, smallest first, none overlapping.
struct Expansion {
    double parts[13];
    std::size_t size = 0;

    void Add(double b) {
        double q = b;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const Pair s = TwoSum(q, parts[i]);
            q = s.high;
            if (s.low != 0) parts[kept++] = s.low;
        }
        parts[kept++] = q;
        size = kept;
    }
    int Sign() const {
        for (std::size_t i = size; i-- > 0;) {
            if (parts[i] > 0) return 1;
            if (parts[i] < 0) return -1;
        }
        return 0;
    }
};

}  // namespace

int CrossSign(double ax, double ay, double bx, double by, double cx, double cy) {
    // (bx - ax)(cy - ay) - (by - ay)(cx - ax)
    //   = bx cy - bx ay - ax cy - by cx + by ax + ay cx   (ax ay cancels)
    const Pair products[6] = {TwoProduct(bx, cy),  TwoProduct(-bx, ay), TwoProduct(-ax, cy),
                              TwoProduct(-by, cx), TwoProduct(by, ax),  TwoProduct(ay, cx)};
    Expansion sum;
    for (const Pair& p : products) {
        sum.Add(p.low);
        sum.Add(p.high);
    }
    return sum.Sign();
}

int FastCrossSign(double ax, double ay, double bx, double by, double cx, double cy) {
    const double left = (bx - ax) * (cy - ay);
    const double right = (by - ay) * (cx - ax);
    const double cross = left - right;
    // The bound of a binary64 orientation estimate, (3 + 16 eps) eps (|left| + |right|).
    const double bound = 3.3306690738754716e-16 * (std::abs(left) + std::abs(right));
    if (cross > bound) return 1;
    if (-cross > bound) return -1;
    return CrossSign(ax, ay, bx, by, cx, cy);
}

bool ZeroUvArea(const std::array<TexCoord, 3>& corners) {
    const auto& [a, b, c] = corners;
    for (const TexCoord& p : corners) {
        if (!std::isfinite(p.u) || !std::isfinite(p.w)) {
            const double cross = (double(b.u) - a.u) * (double(c.w) - a.w) -
                                 (double(b.w) - a.w) * (double(c.u) - a.u);
            return cross == 0.0;
        }
    }
    return CrossSign(a.u, a.w, b.u, b.w, c.u, c.w) == 0;
}

}  // namespace quarvel::uvlayout
