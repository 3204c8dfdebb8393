#include "geometry/merge_curves.h"

#include <cmath>
#include <vector>

namespace {

using DP = DOUBLEPOINT;

double Dot(DP a, DP b) { return a.x * b.x + a.y * b.y; }

DP Bezier(const DP c[4], double t) {
    const double s = 1 - t;
    return c[0] * (s * s * s) + c[1] * (3 * s * s * t) + c[2] * (3 * s * t * t) + c[3] * (t * t * t);
}

std::vector<double> ChordLengthParameters(const std::vector<DP>& p) {
    std::vector<double> u(p.size(), 0.0);
    for (size_t i = 1; i < p.size(); ++i) u[i] = u[i - 1] + DP::Distance(p[i], p[i - 1]);
    const double total = u.back();
    for (size_t i = 1; i < p.size(); ++i) u[i] = total > 0 ? u[i] / total : double(i) / double(p.size() - 1);
    return u;
}

void GenerateBezier(const std::vector<DP>& p, const std::vector<double>& u, DP t1, DP t2, DP out[4]) {
    const DP first = p.front(), last = p.back();
    double c00 = 0, c01 = 0, c11 = 0, x0 = 0, x1 = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const double t = u[i], s = 1 - t;
        const double b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
        const DP a1 = t1 * b1, a2 = t2 * b2;
        c00 += Dot(a1, a1);
        c01 += Dot(a1, a2);
        c11 += Dot(a2, a2);
        const DP tmp = p[i] - (first * (b0 + b1) + last * (b2 + b3));
        x0 += Dot(a1, tmp);
        x1 += Dot(a2, tmp);
    }
    const double det = c00 * c11 - c01 * c01;
    double al = 0, ar = 0;
    if (det != 0) {
        al = (x0 * c11 - x1 * c01) / det;
        ar = (c00 * x1 - c01 * x0) / det;
    }
    const double seg = DP::Distance(first, last), eps = 1e-6 * seg;
    if (al < eps || ar < eps) al = ar = seg / 3.0;
    out[0] = first;
    out[1] = first + t1 * al;
    out[2] = last + t2 * ar;
    out[3] = last;
}

double MaxError(const std::vector<DP>& p, const std::vector<double>& u, const DP c[4]) {
    double worst = 0;
    for (size_t i = 1; i + 1 < p.size(); ++i) worst = std::fmax(worst, DP::SquaredDistance(Bezier(c, u[i]), p[i]));
    return worst;
}

void Reparameterize(const std::vector<DP>& p, std::vector<double>& u, const DP c[4]) {
    const DP d1[3] = {(c[1] - c[0]) * 3.0, (c[2] - c[1]) * 3.0, (c[3] - c[2]) * 3.0};
    const DP d2[2] = {(d1[1] - d1[0]) * 2.0, (d1[2] - d1[1]) * 2.0};
    for (size_t i = 0; i < p.size(); ++i) {
        const double t = u[i], s = 1 - t;
        const DP q = Bezier(c, t);
        const DP q1 = d1[0] * (s * s) + d1[1] * (2 * s * t) + d1[2] * (t * t);
        const DP q2 = d2[0] * s + d2[1] * t;
        const DP diff = q - p[i];
        const double num = Dot(diff, q1), den = Dot(q1, q1) + Dot(diff, q2);
        if (den != 0) u[i] = std::fmin(1.0, std::fmax(0.0, t - num / den));
    }
}

}  // namespace

int MergeTwoCurves(const CURVE& c1, const CURVE& c2, CURVE* result, int keep1, int keep2) {
    std::vector<DP> pts;
    LONGPOINT buf[kMaxFlattenSteps + 1];
    auto scaled = [](const CURVE& c) {
        return CURVE(LONGPOINT::Multiply(c.p0, 10), LONGPOINT::Multiply(c.p1, 10), LONGPOINT::Multiply(c.p2, 10),
                     LONGPOINT::Multiply(c.p3, 10));
    };
    pts.push_back(DP::FromLong(c1.p0));
    for (const CURVE& c : {scaled(c1), scaled(c2)}) {
        const int n = c.Flatten(buf, kMaxFlattenSteps);
        for (int i = 0; i < n; ++i) pts.push_back(DP::FromLong(buf[i]) * 0.1);
    }
    // Drop repeated points, which would give zero-length chords.
    std::vector<DP> p;
    for (const DP& q : pts)
        if (p.empty() || q != p.back()) p.push_back(q);
    if (p.size() < 2) return 0;
    const size_t n = p.size();
    DP t1 = keep1 ? DP::FromLong(LONGPOINT::Subtract(c1.p1, c1.p0)).Normalize() : DP();
    DP t2 = keep2 ? DP::FromLong(LONGPOINT::Subtract(c2.p2, c2.p3)).Normalize() : DP();
    if (t1 == DP()) t1 = (p[1] - p[0]).Normalize();
    if (t2 == DP()) t2 = (p[n - 2] - p[n - 1]).Normalize();
    DP c[4];
    auto finish = [&]() {
        *result = CURVE(c1.p0, c[1].Round(), c[2].Round(), c2.p3);
        return 1;
    };
    if (n == 2) {
        const double d = DP::Distance(p[0], p[1]) / 3.0;
        c[1] = p[0] + t1 * d;
        c[2] = p[1] + t2 * d;
        return finish();
    }
    const double error = 10.0;
    std::vector<double> u = ChordLengthParameters(p);
    GenerateBezier(p, u, t1, t2, c);
    double err = MaxError(p, u, c);
    if (err < error) return finish();
    if (err >= error * error) return 0;
    for (int k = 0; k < 6; ++k) {
        Reparameterize(p, u, c);
        GenerateBezier(p, u, t1, t2, c);
        err = MaxError(p, u, c);
        if (err < error) return finish();
    }
    finish();
    return err < error ? 1 : 0;
}
