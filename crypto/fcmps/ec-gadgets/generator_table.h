// The multiples 2^i·G of a fixed generator G in affine coordinates, the
// public table a discrete-log proof weighs its digits by.
#pragma once

#include <array>
#include <cstddef>

#include "crypto/ed25519/ff.h"
#include "crypto/fcmps/ec-gadgets/dlog_parameters.h"
#include "crypto/fcmps/ec-gadgets/embedded_curve.h"
#include "platform/choice.h"
#include "platform/declassify.h"
#include "platform/fatal.h"

namespace fcmp {

// ScalarBits rows; row i is 2^i·G as (x_i, y_i) on y^2 = x^3 + a·x + b.
// The rows live inside the value; it is written once and only read after.
template <PrimeField F, DlogParameterSet Parameters>
class GeneratorTable {
 public:
  static constexpr size_t kRows = Parameters::ScalarBits;

  // The table of G = (x, y) on the curve of the given coefficients, of
  // which only a is read. Row 0 is (x, y) as given, each further row the
  // double of the one before. Nothing checks that G lies on the curve; a
  // row with y = 0 (a point of order two) has no double and is fatal.
  template <typename Curve>
    requires EmbeddedCurveCoefficients<Curve, F>
  static GeneratorTable new_(const Curve& curve, const F& x, const F& y) {
    GeneratorTable table;
    table.rows_[0] = {x, y};
    for (size_t i = 1; i < kRows; ++i) table.rows_[i] = dbl(curve.a, table.rows_[i - 1]);
    return table;
  }

  // Row i, i < kRows; an index past the end is fatal.
  const AffinePair<F>& row(size_t i) const {
    if (i >= kRows) panic_index_out_of_bounds(kRows, i);
    return rows_[i];
  }
  const std::array<AffinePair<F>, kRows>& rows() const { return rows_; }

 private:
  GeneratorTable() = default;

  // The affine double of (x, y) with tangent slope (3x^2 + a)/(2y), for any
  // pair with y != 0, on a curve or not. The Jacobian double of (x, y, 1) is
  // (T, Y3, 2y); scaling its x by 2y lets one inversion of (2y)^3 serve both
  // coordinates. y = 0 is a fatal assertion (flag 0, expected 1).
  static AffinePair<F> dbl(const F& a, const AffinePair<F>& point) {
    const F& x = point.x;
    const F& y = point.y;
    const F x2 = x * x;
    const F m = x2 + x2.double_() + a;
    const F y2 = (y * y).double_();
    const F z = (y * y2).double_().double_();
    const F w = y2 * y2;
    const F s = (x + y2).square() - x2 - w;
    const F t = m.square() - s.double_();
    const F x3 = (t * y).double_();
    const F y3 = m * (s - t) - w.double_();
    const CtOption<F> z_inverse = z.invert();
    // Generators are public: the branch reveals nothing.
    if (!declassify(z_inverse.is_some)) panic_assert_eq(0, 1);
    return {x3 * z_inverse.value, y3 * z_inverse.value};
  }

  std::array<AffinePair<F>, kRows> rows_;
};

}  // namespace fcmp
