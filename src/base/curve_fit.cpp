#include "base/curve_fit.h"

#include <cmath>
#include <new>

namespace {

using DP = DOUBLEPOINT;

DP FitD(LONGPOINT p) { return DP::FromLong(p); }

double Factorial(int n) {
  static const double table[] = {1,    1,     2,      6,       24,       120,       720,
                                 5040, 40320, 362880, 3628800, 39916800, 479001600, 6227020800.0};
  return table[n];
}
double Binomial(int n, int k) { return Factorial(n) / (Factorial(k) * Factorial(n - k)); }

// The powers 0 to 5 of a piece's start and length, each as std::pow gives
// it: taken once per piece instead of at every term (the sums below come out
// the same to the last bit). The powers 0 and 1 are exact, so only the
// others are asked of std::pow.
struct PIECEPOWERS {
  double s0[6], h[6];
  PIECEPOWERS(double start, double length) {
    s0[0] = h[0] = 1;
    s0[1] = start;
    h[1] = length;
    for (int e = 2; e <= 5; ++e) {
      s0[e] = std::pow(start, e);
      h[e] = std::pow(length, e);
    }
  }
};

// Integral over s from s0 to s0 + h of s^m times the Bernstein polynomial
// B(deg, j) of t = (s - s0) / h. Expanding s^m = (s0 + h t)^m gives terms
// of one sign for a forward piece, so nothing cancels.
double BernsteinMoment(int deg, int j, int m, const PIECEPOWERS& p, double h) {
  double sum = 0;
  for (int k = 0; k <= m; ++k)
    sum += Binomial(m, k) * p.s0[m - k] * p.h[k] * Factorial(deg) * Factorial(j + k) /
           (Factorial(j) * Factorial(deg + k + 1));
  return h * sum;
}

// The factors of BernsteinMoment's terms for pieces of degree deg (1 or 3),
// by k and then j: j! (deg + k + 1)! below, (j + k)! above. All are small
// factorials or products of them, exact in a double.
struct MOMENTFACTORS {
  double above[6][4], below[6][4];
  explicit MOMENTFACTORS(int deg) {
    for (int k = 0; k <= 5; ++k)
      for (int j = 0; j < 4; ++j) {
        above[k][j] = Factorial(j + k);
        below[k][j] = j <= deg ? Factorial(j) * Factorial(deg + k + 1) : 1;
      }
  }
};

// The pieces' exact contributions to the sums: P(s) is a Bernstein
// polynomial in t of degree deg (1 or 3) with control points pts. Each term
// of BernsteinMoment is taken with the same operations in the same order,
// so the sums are the same to the last bit; the leading product of a term
// does not depend on j and is formed once, and the terms of the four j are
// formed side by side (the compiler divides two at a time).
void AddBernsteinMoments(DP* moments, int deg, const DP* pts, double s0, double h) {
  static const MOMENTFACTORS linear(1), cubic(3);
  const MOMENTFACTORS& f = deg == 3 ? cubic : linear;
  const PIECEPOWERS p(s0, h);
  const double degFactorial = Factorial(deg);
  for (int m = 1; m <= 5; ++m) {
    double lead[6];
    for (int k = 0; k <= m; ++k) lead[k] = Binomial(m, k) * p.s0[m - k] * p.h[k] * degFactorial;
    double terms[4] = {0, 0, 0, 0};
    for (int k = 0; k <= m; ++k)
      for (int j = 0; j < 4; ++j) terms[j] += lead[k] * f.above[k][j] / f.below[k][j];
    DP sum;
    for (int j = 0; j <= deg; ++j) sum = sum + pts[j] * (h * terms[j]);
    moments[m - 1] = moments[m - 1] + sum * double((m + 1) * (m + 2));
  }
}

// 5040 * integral of s^m |P(s)|^2 ds for m = 1 and 2 over a piece of degree
// deg: |P|^2 is a Bernstein polynomial of degree 2 deg.
void AddNormSums(double* sum1, double* sum2, int deg, const DP* pts, double s0, double h) {
  const PIECEPOWERS powers(s0, h);
  for (int q = 0; q <= 2 * deg; ++q) {
    double c = 0;
    for (int i = 0; i <= deg; ++i) {
      int j = q - i;
      if (j < 0 || j > deg) continue;
      c += Binomial(deg, i) * Binomial(deg, j) / Binomial(2 * deg, q) * Dot(pts[i], pts[j]);
    }
    *sum1 += 5040 * c * BernsteinMoment(2 * deg, q, 1, powers, h);
    *sum2 += 5040 * c * BernsteinMoment(2 * deg, q, 2, powers, h);
  }
}

// The current curve of a refinement pass, flattened, for nearest-point
// searches.
struct ProjectionContext {
  int count = 0;  // records 1..count after the start record
  double lastStep = 1;
  DP c1, c2, c3;  // power form: C(u) = p0 + c1 u + c2 u^2 + c3 u^3
  DP p0;
  FLATTENRECORD rec[kMaxFlattenSteps + 1];

  bool Set(const CURVE& c) {
    rec[0] = {c.p0.x, c.p0.y, 0};
    count = c.FlattenSteps(rec + 1, kMaxFlattenSteps);
    if (count < 1) return false;
    lastStep = rec[count].step;
    p0 = FitD(c.p0);
    DP a = FitD(c.p1) - FitD(c.p0), b = FitD(c.p2) - FitD(c.p1), e = FitD(c.p3) - FitD(c.p2);
    c1 = a * 3;
    c2 = (b - a) * 3;
    c3 = e - b * 2 + a;
    return true;
  }

  // The parameter of the point of the curve nearest to P: the best
  // candidate on the flattened polyline (ties go to the one nearer uOld),
  // then one guarded Newton step.
  double Nearest(DP P, double uOld) const {
    DP start(rec[0].x, rec[0].y);
    double bestU = 0, best = DP::SquaredDistance(P, start);
    auto consider = [&](double dist, double u) {
      if (dist < best || (dist == best && std::fabs(u - uOld) < std::fabs(bestU - uOld))) {
        best = dist;
        bestU = u;
      }
    };
    for (int i = 1; i <= count; ++i) {
      DP A(rec[i - 1].x, rec[i - 1].y), B(rec[i].x, rec[i].y);
      DP d = B - A, w = P - A;
      double wd = Dot(w, d), dd = Dot(d, d);
      if (wd > 0 && wd < dd) {
        double cr = Cross(w, d);
        consider(cr * cr / dd, (rec[i - 1].step + (wd / dd) * (rec[i].step - rec[i - 1].step)) / lastStep);
      } else if (wd >= dd) {
        consider(DP::SquaredDistance(P, B), rec[i].step / lastStep);
      }
    }
    double u = bestU;
    DP c0 = p0 - P;
    auto Dat = [&](double t) { return c0 + c1 * t + c2 * (t * t) + c3 * (t * t * t); };
    DP Du = Dat(u);
    DP E = c1 + c2 * (2 * u) + c3 * (3 * u * u);
    DP F = c2 * 2 + c3 * (6 * u);
    double denom = Dot(E, E) + Dot(Du, F);
    if (denom != 0) {
      double u2 = u - Dot(Du, E) / denom;
      if (u2 >= 0 && u2 <= 1 && Dot(Dat(u2), Dat(u2)) <= Dot(Du, Du)) u = u2;
    }
    return u;
  }
};

}  // namespace

// ---- ARC_MOMENTS ------------------------------------------------------------

void ARC_MOMENTS::Start(DOUBLEPOINT p) {
  first = last = p;
  length = 0;
  for (DP& m : moments) m = DP();
}

void ARC_MOMENTS::Start(LONGPOINT p) {
  Start(FitD(p));
  handle0 = handle1 = DP();
}

void ARC_MOMENTS::AddPoint(DOUBLEPOINT p) { AddSegmentTo(length + DP::Distance(p, last), p); }

void ARC_MOMENTS::AddSegmentTo(double s1, DOUBLEPOINT p) {
  DP pts[2] = {last, p};
  AddBernsteinMoments(moments, 1, pts, length, s1 - length);
  length = s1;
  last = p;
}

void ARC_MOMENTS::AddCurveTo(double s1, const CURVE& curve) {
  DP pts[4] = {FitD(curve.p0), FitD(curve.p1), FitD(curve.p2), FitD(curve.p3)};
  AddBernsteinMoments(moments, 3, pts, length, s1 - length);
  length = s1;
  last = pts[3];
}

void ARC_MOMENTS::AddCurve(const CURVE& curve) { AddCurveTo(length + curve.ArcLength(20), curve); }

void ARC_MOMENTS::Solve(LONGPOINT T0, LONGPOINT T1) {
  status = 1;
  handle0 = handle1 = DP();
  if (length == 0) return;
  DP N[6];
  double Lp = length * length;  // L^(m+1), starting at m = 1
  for (int m = 1; m <= 5; ++m) {
    N[m] = moments[m - 1] * (1.0 / Lp);
    Lp *= length;
  }
  DP X0 = N[2] * 210 - N[3] * 378 + N[4] * 252 - N[5] * 60 - (first * 25 + last * 17);
  DP X1 = N[3] * 126 - N[4] * 168 + N[5] * 60 - (first * 17 + last * 25);
  DP t0 = FitD(T0), t1 = FitD(T1);
  bool free0 = T0.x == 0 && T0.y == 0, free1 = T1.x == 0 && T1.y == 0;
  if (free0 && free1) {
    handle0 = X0 * (15.0 / 81) - X1 * (12.0 / 81);
    handle1 = X1 * (15.0 / 81) - X0 * (12.0 / 81);
  } else if (free0) {
    double beta = (15 * Dot(X1, t1) - 12 * Dot(X0, t1)) / (81 * Dot(t1, t1));
    handle1 = t1 * beta;
    handle0 = (X0 - handle1 * 12) * (1.0 / 15);
  } else if (free1) {
    double alpha = (15 * Dot(X0, t0) - 12 * Dot(X1, t0)) / (81 * Dot(t0, t0));
    handle0 = t0 * alpha;
    handle1 = (X1 - handle0 * 12) * (1.0 / 15);
  } else {
    double n0 = Dot(t0, t0), n1 = Dot(t1, t1), c = Dot(t0, t1);
    double det = 225 * n0 * n1 - 144 * c * c;
    double alpha = (15 * n1 * Dot(X0, t0) - 12 * c * Dot(X1, t1)) / det;
    double beta = (15 * n0 * Dot(X1, t1) - 12 * c * Dot(X0, t0)) / det;
    handle0 = t0 * alpha;
    handle1 = t1 * beta;
  }
}

CURVE ARC_MOMENTS::BuildCurve() const {
  LONGPOINT f = first.Round(), l = last.Round();
  return CURVE(f, LONGPOINT::Add(f, handle0.Round()), LONGPOINT::Add(l, handle1.Round()), l);
}

CURVE ARC_MOMENTS::FitCurve(LONGPOINT T0, LONGPOINT T1) {
  Solve(T0, T1);
  return BuildCurve();
}

// ---- ARC_FITTER -------------------------------------------------------------

void __ACCURATE_ITEM<CURVE>::AddTo(ARC_FITTER* fitter) const { fitter->AddCurveTo(param, *this); }

void ARC_FITTER::Restart(DOUBLEPOINT p) {
  Start(p);
  FreePoolBlocks(&pool);
  items = nullptr;
  tail = &items;
}

void ARC_FITTER::StopRecording() {
  FreePoolBlocks(&pool);
  items = nullptr;
  tail = nullptr;
}

void ARC_FITTER::AddCurveRecorded(const CURVE& curve) {
  AddCurve(curve);
  if (!tail) return;
  try {
    void* memory = pool.Alloc(int32_t(sizeof(__ACCURATE_ITEM<CURVE>)));
    auto* item = new (memory) __ACCURATE_ITEM<CURVE>(curve, length);
    *tail = item;
    tail = &item->next;
  } catch (int) {
    StopRecording();  // the plain fit still has the moments
  }
}

CURVE ARC_FITTER::FitRefined(LONGPOINT T0, LONGPOINT T1, int iterations) {
  CURVE curve = FitCurve(T0, T1);
  if (!tail) return curve;
  int itemCount = 0;
  for (ACCURATE_ITEM* it = items; it; it = it->next) ++itemCount;
  if (iterations >= 1 && length > 0 && itemCount >= 2) {
    for (ACCURATE_ITEM* it = items; it; it = it->next) it->param /= length;
    DP start = first;
    ProjectionContext context;
    for (int pass = 0; pass < iterations; ++pass) {
      if (!context.Set(curve)) break;
      length = 0;
      for (DP& m : moments) m = DP();
      first = last = start;
      for (ACCURATE_ITEM* it = items; it; it = it->next) {
        it->param = it->next ? context.Nearest(FitD(it->EndPoint()), it->param) : 1.0;
        it->AddTo(this);
      }
      CURVE fresh = FitCurve(T0, T1);
      if (fresh.p1 == curve.p1 && fresh.p2 == curve.p2) break;
      curve.p1 = fresh.p1;
      curve.p2 = fresh.p2;
    }
  }
  status = 1;
  StopRecording();
  return curve;
}

void CURVE::Merge(const CURVE& next, int keepStart, int keepEnd) {
  ARC_MOMENTS fitter;
  fitter.Start(p0);
  fitter.AddCurve(*this);
  fitter.AddCurve(next);
  LONGPOINT T0 = keepStart ? StartTangent() : LONGPOINT();
  LONGPOINT T1 = keepEnd ? next.EndTangent() : LONGPOINT();
  *this = fitter.FitCurve(T0, T1);
}

// ---- RESIDUAL_FITTER ----------------------------------------------------------

void RESIDUAL_FITTER::Start(DOUBLEPOINT p) {
  ARC_MOMENTS::Start(p);
  pointCount = 0;
  normSum1 = normSum2 = 0;
}

void RESIDUAL_FITTER::Start(LONGPOINT p) {
  ARC_MOMENTS::Start(p);
  pointCount = 0;
  normSum1 = normSum2 = 0;
}

void RESIDUAL_FITTER::AddSegmentTo(double s1, DOUBLEPOINT p) {
  DP pts[2] = {last, p};
  AddNormSums(&normSum1, &normSum2, 1, pts, length, s1 - length);
  ARC_MOMENTS::AddSegmentTo(s1, p);
}

void RESIDUAL_FITTER::AddPoint(DOUBLEPOINT p) {
  AddSegmentTo(length + DP::Distance(p, last), p);
  ++pointCount;
}

void RESIDUAL_FITTER::AddCurveTo(double s1, const CURVE& curve) {
  DP pts[4] = {FitD(curve.p0), FitD(curve.p1), FitD(curve.p2), FitD(curve.p3)};
  AddNormSums(&normSum1, &normSum2, 3, pts, length, s1 - length);
  ARC_MOMENTS::AddCurveTo(s1, curve);
}

void RESIDUAL_FITTER::AddCurve(const CURVE& curve) { AddCurveTo(length + curve.ArcLength(20), curve); }

CURVE RESIDUAL_FITTER::FitWithResidual(LONGPOINT T0, LONGPOINT T1) {
  fittedLength = length;
  if (length == 0) {
    residual = 0;
    LONGPOINT f = first.Round(), l = last.Round();
    return CURVE(f, f, l, l);
  }
  handle0 = handle1 = DP();
  double L = length;
  residual = (normSum1 - normSum2 / L) / (L * L);
  Solve(T0, T1);
  CURVE c = BuildCurve();
  DP mu[6];
  double Lp = L * L;
  for (int k = 1; k <= 5; ++k) {
    mu[k] = moments[k - 1] * (1.0 / ((k + 1) * (k + 2) * Lp));
    Lp *= L;
  }
  DP P0 = FitD(c.p0), P1 = FitD(c.p1), P2 = FitD(c.p2), P3 = FitD(c.p3);
  double cross = Dot(P0, mu[1] - mu[2] * 4 + mu[3] * 6 - mu[4] * 4 + mu[5]) +
                 3 * Dot(P1, mu[2] - mu[3] * 3 + mu[4] * 3 - mu[5]) + 3 * Dot(P2, mu[3] - mu[4] * 2 + mu[5]) +
                 Dot(P3, mu[4] - mu[5]);
  DP s1 = (P1 + P2) * 9 + (P0 + P3) * 5, s2 = P0 + P3, s3 = (P2 - P1) * 3 + (P3 - P0) * 5, s4 = P3 - P0;
  double square = Dot(s1, s1) + 14 * Dot(s2, s2) + Dot(s3, s3) + 6 * Dot(s4, s4);
  residual += -10080 * cross + square;
  return c;
}
